// The balance file and its picture, on a made-up pair of runs.
#include "game/autoplay/BalanceRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sb {
namespace {

// Builds balance runs by hand and checks what is made of them: the JSON with its totals, the
// errors from loading a bad file, and the plot and table that pool runs by player. L fills in part
// of a level from its arguments: 2 of 2 objectives when cleared and otherwise 1, one fever mode on
// level 2 and one bonus round on level 3. The expected totals and table cells rest on those
// values, so a change to L moves them too.
BalanceRun::Level L(int level, bool cleared, int attempts, double seconds, std::map<std::string, int> hits = {}) {
    BalanceRun::Level l;
    l.level = level;
    l.cleared = cleared;
    l.attempts = attempts;
    l.seconds = seconds;
    l.objectiveCount = 2;
    l.objectives = cleared ? 2 : 1;
    l.hits = std::move(hits);
    l.feverModes = level == 2;
    l.bonusRounds = level == 3;
    return l;
}

BalanceRun MakeRun(const std::string& bot, uint64_t seed, std::vector<BalanceRun::Level> levels) {
    BalanceRun r;
    r.bot = bot;
    r.seed = seed;
    r.attemptLimit = 3;
    r.levels = std::move(levels);
    return r;
}

TEST(BalanceRunTest, TheFileHoldsEveryLevelAndTheTotals) {
    // The totals below follow from these three levels: attempts 1 + 2 + 3 = 6, seconds 30 + 50 +
    // 80 = 160 with 50 in the middle, and hits 2 + 1 + 4 = 7.
    const BalanceRun run = MakeRun("dodge", 7, {L(1, true, 1, 30), L(2, true, 2, 50, {{"Pole", 2}, {"Saw", 1}}), L(3, false, 3, 80, {{"Pole", 4}})});
    const nlohmann::json j = run.ToJson();
    EXPECT_EQ(j["bot"], "dodge");
    EXPECT_EQ(j["seed"], 7);
    EXPECT_EQ(j["attemptLimit"], 3);
    // Stops the test on a wrong count, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(j["levels"].size(), 3u);
    const auto& second = j["levels"][1];
    EXPECT_EQ(second["level"], 2);
    EXPECT_EQ(second["bonusLevel"], false);
    EXPECT_EQ(second["cleared"], true);
    EXPECT_EQ(second["attempts"], 2);
    EXPECT_EQ(second["seconds"], 50.0);
    EXPECT_EQ(second["objectives"], 2);
    EXPECT_EQ(second["objectiveCount"], 2);
    // A braced list of pairs that each start with a string becomes a JSON object, so this compares
    // by key and not by order.
    EXPECT_EQ(second["hits"], (nlohmann::json{{"Pole", 2}, {"Saw", 1}}));
    EXPECT_EQ(second["feverModes"], 1);
    EXPECT_EQ(j["levels"][2]["bonusRounds"], 1);
    const auto& t = j["totals"];
    EXPECT_EQ(t["levels"], 3);
    EXPECT_EQ(t["cleared"], 2);
    EXPECT_NEAR(t["clearRate"].get<double>(), 2.0 / 3.0, 1e-9);
    EXPECT_EQ(t["attempts"], 6);
    EXPECT_EQ(t["seconds"], 160.0);
    EXPECT_EQ(t["medianSeconds"], 50.0);
    EXPECT_EQ(t["hits"], 7);
    EXPECT_EQ(t["hitsByKind"], (nlohmann::json{{"Pole", 6}, {"Saw", 1}}));
    EXPECT_EQ(t["feverModes"], 1);
    EXPECT_EQ(t["bonusRounds"], 1);

    BalanceRun back;
    std::string error;
    ASSERT_TRUE(BalanceRun::FromJson(j, back, error)) << error;
    // Comparing the JSON written again covers every field ToJson writes, with no need for an
    // equality operator on BalanceRun.
    EXPECT_EQ(back.ToJson(), j) << "read back unchanged";
}

TEST(BalanceRunTest, AFileThatIsNotABalanceFileIsAnErrorNamingIt) {
    const auto path = std::filesystem::temp_directory_path() / "spinblade-not-balance.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens it.
    std::ofstream(path) << R"({"bot": "dodge", "levels": []})";
    BalanceRun r;
    std::string error;
    EXPECT_FALSE(BalanceRun::Load(path.string(), r, error));
    EXPECT_NE(error.find("spinblade-not-balance.json"), std::string::npos) << error;
    // The path does not contain this word, so a match can only come from the message about the
    // key.
    EXPECT_NE(error.find("seed"), std::string::npos) << "names the missing key: " << error;
    std::filesystem::remove(path);
    // With the file removed, the same path now tests the other failure, a file that cannot be
    // opened.
    EXPECT_FALSE(BalanceRun::Load(path.string(), r, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(BalanceRunTest, ThePlotAndTablePoolSeedsPerPlayer) {
    // It shares the number 2 with a normal level, and only the flag keeps the two in separate
    // table rows.
    BalanceRun::Level bonus = L(2, true, 1, 15);
    bonus.bonusLevel = true;
    BalanceRun human = MakeRun("human", 1, {L(1, true, 1, 25), bonus, L(2, true, 1, 35)});
    human.skill = 0.8;
    const std::vector<BalanceRun> runs = {MakeRun("dodge", 1, {L(1, true, 1, 20), L(2, true, 1, 40)}),
                                          MakeRun("dodge", 2, {L(1, true, 2, 30), L(2, false, 3, 90)}),
                                          MakeRun("hold", 1, {L(1, false, 3, 60), L(2, false, 3, 70)}), human};
    const std::string svg = BalancePlotSvg(runs);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    for (const char* line : {"first-try bot-dodge", "clear-rate bot-dodge", "seconds bot-dodge", "first-try bot-hold", "seconds bot-hold",
                             "first-try bot-human-0.8"})
        EXPECT_NE(svg.find(line), std::string::npos) << line;
    EXPECT_NE(svg.find("dodge (2 runs)"), std::string::npos);
    EXPECT_NE(svg.find("hold (1 runs)"), std::string::npos);

    // Per level: first try, within the tries, median seconds, fever modes and bonus rounds a play.
    const std::string table = BalanceTable(runs);
    EXPECT_NE(table.find("| human-0.8 first try |"), std::string::npos) << "a skill other than the default names its own player";
    // Each player has five cells. The dodge runs cleared level 1 in one and two tries, which gives
    // 1/2 at first try, 2/2 in all and a median of (20 + 30) / 2 = 25.
    EXPECT_NE(table.find("| 1 | 1/2 | 2/2 | 25.0 | 0.00 | 0.00 | 0/1 | 0/1 | 60.0 | 0.00 | 0.00 | 1/1 | 1/1 | 25.0 | 0.00 | 0.00 |"),
              std::string::npos)
        << table;
    // Players with no bonus level get dashes, not zeros, so not played is kept apart from not
    // cleared.
    EXPECT_NE(table.find("| 2 bonus | – | – | – | – | – | – | – | – | – | – | 1/1 | 1/1 | 15.0 | 1.00 | 0.00 |"), std::string::npos) << table;
    // For dodge the median is (40 + 90) / 2 = 65, and two fever modes over two plays make 1.00.
    EXPECT_NE(table.find("| 2 | 1/2 | 1/2 | 65.0 | 1.00 | 0.00 | 0/1 | 0/1 | 70.0 | 1.00 | 0.00 |"), std::string::npos) << table;
    // Ranges count normal levels; bonus levels have a row of their own.
    EXPECT_NE(table.find("| levels 1-5 | 2/4 (50%) | 3/4 (75%) | 35.0 | 0.50 | 0.00 | 0/2 (0%) | 0/2 (0%) | 65.0 | 0.50 | 0.00 | 2/2 (100%) |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("| bonus levels | – | – | – | – | – | – | – | – | – | – | 1/1 (100%) |"), std::string::npos) << table;
    EXPECT_NE(table.find("| all | 2/4 (50%) | 3/4 (75%) | 35.0 |"), std::string::npos) << table;

    BalanceRun back;
    std::string error;
    ASSERT_TRUE(BalanceRun::FromJson(human.ToJson(), back, error)) << error;
    EXPECT_EQ(back.skill, 0.8) << "the skill is kept in the file";
}

} // namespace
} // namespace sb
