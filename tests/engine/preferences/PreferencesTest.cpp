// The player's preferences: typed keys, kept across processes, never touching the level data.
#include "engine/preferences/Preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/settings/FileSettingsStore.h"
#include "engine/settings/helpers/SettingsTestSupport.h"

namespace sb::test {
namespace {

// Each key pairs a stored name with the default that Get falls back to. The flag defaults to true
// so that a stored false can be told from a missing value.
constexpr PreferenceKey<bool> kFlag{"flag", true};
constexpr PreferenceKey<int32_t> kBest{"best", 0};
constexpr PreferenceKey<std::string_view> kName{"name", "none"};

// Returns the whole file as text. A file that cannot be opened gives an empty string, which
// json::parse then rejects by throwing.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PreferencesTest : public ::testing::Test {
protected:
    TempDirectory dir;
    LogCapture log;
};

TEST_F(PreferencesTest, KeysReadTheirDefaultsUntilSet) {
    Preferences p(dir.Path());
    EXPECT_TRUE(p.Get(kFlag));
    EXPECT_EQ(p.Get(kBest), 0);
    EXPECT_EQ(p.Get(kName), "none");
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.json")); // reading writes nothing
}

TEST_F(PreferencesTest, WhatOneProcessSetsTheNextReads) {
    // The child has its own copy of memory, so its values can reach the parent only through the
    // directory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Preferences p(dir.Path());
        p.Set(kFlag, false);
        p.Set(kBest, 1234);
        p.Set(kName, "blade");
        // Leaves without unwinding, so neither p nor the fixture is destroyed in the child. The
        // values must therefore already be on disk when each Set returns, and the directory stays
        // the parent's to clean up.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Waiting first orders the read after the child's writes; a child killed by a signal fails
    // here, not as a puzzling wrong value below.
    ASSERT_TRUE(WIFEXITED(status));
    Preferences p(dir.Path());
    EXPECT_FALSE(p.Get(kFlag));
    EXPECT_EQ(p.Get(kBest), 1234);
    EXPECT_EQ(p.Get(kName), "blade");
    EXPECT_TRUE(log.errors.empty());
}

// Keys are first set in play (a hint done, a record): the file then holds those keys and
// their values, however many and however long, and no key made ready for them.
TEST_F(PreferencesTest, TheFileHoldsExactlyTheKeysSet) {
    // Forty characters exceed the inline buffer of the common std::string implementations, so this
    // key needs heap storage.
    static const std::string longName(40, 'n');
    const PreferenceKey<bool> longFlag{longName.c_str(), false};
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back("record" + std::to_string(i));
    {
        Preferences p(dir.Path());
        for (int i = 0; i < 20; ++i) p.Set(PreferenceKey<int32_t>{names[static_cast<size_t>(i)].c_str(), 0}, i * 10);
        p.Set(longFlag, true);
        p.Set(kFlag, false);
        EXPECT_FALSE(p.Has("0"));
        EXPECT_EQ(p.Get(PreferenceKey<int32_t>{"record19", 0}), 190);
    }
    const nlohmann::json saved = nlohmann::json::parse(Read(dir / "preferences.json"));
    nlohmann::json expected = {{"flag", false}, {longName, true}};
    for (int i = 0; i < 20; ++i) expected[names[static_cast<size_t>(i)]] = i * 10;
    // Comparing whole documents catches an extra key as well as a missing one: 20 records, the
    // flag and the long name make 22 entries.
    EXPECT_EQ(saved, expected);

    // Built without a directory, it keeps values in memory. The flag reads true although the file
    // above holds false, so nothing was loaded from there.
    Preferences inMemory;
    inMemory.Set(kBest, 5);
    EXPECT_EQ(inMemory.Get(kBest), 5);
    EXPECT_FALSE(inMemory.Has("0"));
    EXPECT_TRUE(inMemory.Get(kFlag));
}

TEST_F(PreferencesTest, ACorruptFileMeansTheDefaultsOneLineAndTheLevelDataUntouched) {
    {
        FileSettingsStore store(dir.Path());
        store.SetInts({{"LevelNumber", 7}, {"HasData", 1}});
    }
    // Taken before the preferences are opened, so the later comparison covers both the failed load
    // and the write after it.
    const std::string levelData = Read(dir / "settings.json");
    // Cut off inside "false", so parsing fails. The temporary stream closes at the end of the
    // statement, which puts the text on disk before Preferences opens it.
    std::ofstream(dir / "preferences.json") << "{\"flag\": fal";
    Preferences p(dir.Path());
    EXPECT_TRUE(p.Get(kFlag));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("preferences.json is corrupt"), std::string::npos) << log.errors[0];
    p.Set(kFlag, false); // the next write starts a good file
    // A new object has to read the disk, and false differs from the default, so this proves the
    // write arrived.
    EXPECT_FALSE(Preferences(dir.Path()).Get(kFlag));
    EXPECT_EQ(Read(dir / "settings.json"), levelData);
    EXPECT_EQ(FileSettingsStore(dir.Path()).GetInt("LevelNumber"), 7);
    // rfind with position 0 tests for a prefix, and each match adds 1. The bad file is set aside
    // once; the later write and the reopening must not add a second copy.
    int asideCopies = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        asideCopies += e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0;
    EXPECT_EQ(asideCopies, 1);
}

TEST_F(PreferencesTest, AValueOfAnotherTypeReadsAsTheDefaultAndSurvivesOtherWrites) {
    // Two known keys hold the wrong type and "later" matches no key used here.
    std::ofstream(dir / "preferences.json") << R"({"flag": 3, "best": "high", "later": [1.5, {"x": 2}]})";
    Preferences p(dir.Path());
    EXPECT_TRUE(p.Get(kFlag));
    EXPECT_EQ(p.Get(kBest), 0);
    // Setting an unrelated key rewrites the file, which must carry the entries it could not
    // interpret through unchanged.
    p.Set(kName, "blade");
    const nlohmann::json doc = nlohmann::json::parse(Read(dir / "preferences.json"));
    EXPECT_EQ(doc["flag"], 3);
    EXPECT_EQ(doc["best"], "high");
    EXPECT_EQ(doc["later"], nlohmann::json::parse("[1.5, {\"x\": 2}]"));
    EXPECT_EQ(doc["name"], "blade");
    EXPECT_TRUE(log.errors.empty());
}

} // namespace
} // namespace sb::test
