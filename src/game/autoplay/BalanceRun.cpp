/*
 * Stores what a balance run recorded as JSON and compares several runs as an SVG plot and a
 * Markdown table. Save writes what ToJson builds, and Load parses a file and hands it to FromJson.
 * For both reports Pool gathers the runs by Label into Series, whose maps are ordered by Key so
 * that levels come out in play order; small helpers then take counts, rates, medians and means
 * from them. The Series point into the given runs, which must stay in place while a report is
 * built.
 */
#include "game/autoplay/BalanceRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "game/autoplay/AutoPlayer.h"

namespace sb {
namespace {
// Takes its own copy because it sorts. An even count averages the middle two: 1, 2, 4, 10 gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
} // namespace

double BalanceRun::MedianSeconds() const {
    std::vector<double> s;
    for (const Level& l : levels) s.push_back(l.seconds);
    return Median(s);
}

// The name that runs are pooled under. A skill other than the default is added with two
// significant digits, so 0.8 puts "-0.8" after the bot's name, while 0.751 and 0.754 both give
// "-0.75" and share a series.
std::string BalanceRun::Label() const {
    if (!skill || *skill == AutoPlayer::kDefaultSkill) return bot;
    char text[32];
    std::snprintf(text, sizeof text, "-%.2g", *skill);
    return bot + text;
}

// The totals are worked out from the levels here and FromJson ignores them, so the list of levels
// is what counts on loading.
nlohmann::json BalanceRun::ToJson() const {
    nlohmann::json j;
    j["bot"] = bot;
    if (skill) j["skill"] = *skill;
    j["seed"] = seed;
    j["attemptLimit"] = attemptLimit;
    nlohmann::json list = nlohmann::json::array();
    int cleared = 0, firstTry = 0, attempts = 0, fever = 0, bonus = 0, hitCount = 0;
    double seconds = 0;
    std::map<std::string, int> hits;
    for (const Level& l : levels) {
        nlohmann::json e;
        e["level"] = l.level;
        e["bonusLevel"] = l.bonusLevel;
        e["cleared"] = l.cleared;
        e["attempts"] = l.attempts;
        e["seconds"] = l.seconds;
        e["objectives"] = l.objectives;
        e["objectiveCount"] = l.objectiveCount;
        e["hits"] = l.hits;
        e["feverModes"] = l.feverModes;
        e["bonusRounds"] = l.bonusRounds;
        list.push_back(std::move(e));
        cleared += l.cleared;
        firstTry += l.cleared && l.attempts == 1;
        attempts += l.attempts;
        fever += l.feverModes;
        bonus += l.bonusRounds;
        seconds += l.seconds;
        for (const auto& [kind, n] : l.hits) {
            hits[kind] += n;
            hitCount += n;
        }
    }
    j["levels"] = std::move(list);
    nlohmann::json& t = j["totals"];
    t["levels"] = levels.size();
    t["cleared"] = cleared;
    // A share of the levels recorded, not of the attempts: 8 cleared of 10 levels gives 0.8 even
    // if it took 15 tries.
    t["clearRate"] = levels.empty() ? 0.0 : static_cast<double>(cleared) / static_cast<double>(levels.size());
    t["firstTryCleared"] = firstTry;
    t["attempts"] = attempts;
    t["seconds"] = seconds;
    t["medianSeconds"] = MedianSeconds();
    t["hits"] = hitCount;
    t["hitsByKind"] = hits;
    t["feverModes"] = fever;
    t["bonusRounds"] = bonus;
    return j;
}

// Returns false with a reason in error if a needed key is missing or has the wrong type, since at
// and get then throw. Skill and bonusLevel may be absent. After a failure out may hold the part
// read so far.
bool BalanceRun::FromJson(const nlohmann::json& j, BalanceRun& out, std::string& error) {
    out = BalanceRun{};
    try {
        out.bot = j.at("bot").get<std::string>();
        out.seed = j.at("seed").get<uint64_t>();
        if (j.contains("skill")) out.skill = j.at("skill").get<double>();
        out.attemptLimit = j.at("attemptLimit").get<int>();
        for (const auto& e : j.at("levels")) {
            Level l;
            l.level = e.at("level").get<int>();
            l.bonusLevel = e.value("bonusLevel", false);
            l.cleared = e.at("cleared").get<bool>();
            l.attempts = e.at("attempts").get<int>();
            l.seconds = e.at("seconds").get<double>();
            l.objectives = e.at("objectives").get<int>();
            l.objectiveCount = e.at("objectiveCount").get<int>();
            l.hits = e.at("hits").get<std::map<std::string, int>>();
            l.feverModes = e.at("feverModes").get<int>();
            l.bonusRounds = e.at("bonusRounds").get<int>();
            out.levels.push_back(std::move(l));
        }
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not a balance file: ") + e.what();
        return false;
    }
    return true;
}

bool BalanceRun::Load(const std::string& path, BalanceRun& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the balance file \"" + path + "\"";
        return false;
    }
    // With exceptions switched off, a parse failure comes back as a discarded value, which the
    // next test turns into an error message.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = "\"" + path + "\" is not JSON";
        return false;
    }
    if (!FromJson(j, out, error)) {
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

bool BalanceRun::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path);
    if (!out || !(out << ToJson().dump(2) << '\n')) {
        error = "cannot write the balance file \"" + path + "\"";
        return false;
    }
    return true;
}

namespace {
// Levels in play order: a bonus level comes just before the normal level of its number.
int Key(const BalanceRun::Level& l) { return l.level * 2 + (l.bonusLevel ? 0 : 1); }
// Undoes Key by integer division: level 7 has key 15, its bonus level 14, and both give 7.
int LevelOf(int key) { return key / 2; }
bool BonusKey(int key) { return key % 2 == 0; }

// Per player kind and level, over the runs of that kind: each run's record of the level.
struct Series {
    std::string bot;
    std::map<int, std::vector<const BalanceRun::Level*>> levels;
};

// Series keep the order in which their labels first appear in runs, which sets the colours in the
// plot and the columns in the table. A run with no levels still gets a series.
std::vector<Series> Pool(const std::vector<BalanceRun>& runs) {
    std::vector<Series> out;
    for (const BalanceRun& r : runs) {
        auto it = std::find_if(out.begin(), out.end(), [&](const Series& s) { return s.bot == r.Label(); });
        // Inserting may move the vector's elements, so the iterator is taken from the result.
        if (it == out.end()) it = out.insert(out.end(), Series{r.Label(), {}});
        for (const BalanceRun::Level& l : r.levels) it->levels[Key(l)].push_back(&l);
    }
    return out;
}

bool FirstTry(const BalanceRun::Level* l) { return l->cleared && l->attempts == 1; }
bool Cleared(const BalanceRun::Level* l) { return l->cleared; }

template <class Pred> int CountOf(const std::vector<const BalanceRun::Level*>& v, Pred p) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), p));
}
double Rate(const std::vector<const BalanceRun::Level*>& v, bool (*p)(const BalanceRun::Level*)) {
    return v.empty() ? 0.0 : static_cast<double>(CountOf(v, p)) / static_cast<double>(v.size());
}
std::vector<double> Seconds(const std::vector<const BalanceRun::Level*>& v) {
    std::vector<double> s;
    for (const BalanceRun::Level* l : v) s.push_back(l->seconds);
    return s;
}
double Mean(const std::vector<const BalanceRun::Level*>& v, int BalanceRun::Level::*field) {
    double sum = 0;
    for (const BalanceRun::Level* l : v) sum += l->*field;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

// All four values reach snprintf, which ignores those the format has no place for. They are
// doubles, so whole numbers need a conversion such as %.0f too, and text has to be joined on
// outside. Output beyond 255 characters is cut.
std::string Format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}
} // namespace

// Draws two panels one above the other, clear rate and median time, with a legend at the right.
// The x axis follows Key, so bonus levels have their own places, and a variable called level in
// here holds such a key.
std::string BalancePlotSvg(const std::vector<BalanceRun>& runs) {
    const std::vector<Series> series = Pool(runs);
    std::set<int> levelSet;
    double maxSeconds = 10;
    for (const Series& s : series)
        for (const auto& [level, plays] : s.levels) {
            levelSet.insert(level);
            maxSeconds = std::max(maxSeconds, Median(Seconds(plays)));
        }
    // Rounds the top of the time axis up to a multiple of ten: a highest median of 43 s gives 50.
    // The starting value of 10 keeps it above zero when there are no plays.
    maxSeconds = std::ceil(maxSeconds / 10.0) * 10.0;
    const int first = levelSet.empty() ? 1 : *levelSet.begin(), last = levelSet.empty() ? 1 : *levelSet.rbegin();
    constexpr double W = 720, H = 560, left = 70, right = 150, panelH = 190, gap = 80, top = 50;
    const double plotW = W - left - right;
    // The plot is 500 wide, so with keys 3 to 13, key 8 lands at 70 + 500 * 5 / 10 = 320. A single
    // key would divide by zero and goes to the middle instead.
    auto x = [&](int level) { return left + (last == first ? plotW / 2 : plotW * (level - first) / (last - first)); };
    static const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e"};

    std::string svg = Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
                             "font-family=\"sans-serif\" font-size=\"12\">\n",
                             W, H, W, H);
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += Format("<text x=\"%.0f\" y=\"24\" font-size=\"16\">Balance by level</text>\n", left);
    struct Panel {
        const char* title;
        double maxValue;
        const char* unit;
        bool rate;
    };
    const Panel panels[] = {{"Clear rate (solid: first try, dashed: within the tries)", 100, "%", true},
                            {"Median time played", maxSeconds, "s", false}};
    for (int p = 0; p < 2; ++p) {
        const Panel& panel = panels[p];
        const double y0 = top + p * (panelH + gap), y1 = y0 + panelH;
        // SVG's y grows downwards, so 0 sits at y1 and the panel's maximum at y0. In the first
        // panel, from 50 to 240, a rate of 50 lands at 145.
        auto y = [&](double v) { return y1 - panelH * std::clamp(v / panel.maxValue, 0.0, 1.0); };
        svg += Format("<text x=\"%.0f\" y=\"%.0f\" font-weight=\"bold\">", left, y0 - 8) + panel.title + "</text>\n";
        for (int i = 0; i <= 4; ++i) {
            const double v = panel.maxValue * i / 4;
            svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, y(v), left + plotW, y(v));
            svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.0f", left - 6, y(v) + 4, v) + panel.unit + "</text>\n";
        }
        svg += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" stroke=\"#333\"/>\n", left, y0, plotW, panelH);
        for (int key : levelSet)
            svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%.0f", x(key), y1 + 16, LevelOf(key)) +
                   (BonusKey(key) ? "b" : "") + "</text>\n";
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">level (b: its bonus level)</text>\n", left + plotW / 2, y1 + 34);
        for (size_t s = 0; s < series.size(); ++s) {
            // Colours repeat from the sixth series on; the legend picks them by the same index, so
            // line and legend agree.
            const char* colour = colours[s % std::size(colours)];
            // The clear-rate panel draws two lines a player: first try, and within the tries.
            for (int line = 0; line < (panel.rate ? 2 : 1); ++line) {
                std::string points;
                for (int level : levelSet) {
                    const auto found = series[s].levels.find(level);
                    // A level this series has no plays of gets no point, and the line runs
                    // straight between the points on either side.
                    if (found == series[s].levels.end()) continue;
                    const double v = panel.rate ? 100 * Rate(found->second, line == 0 ? FirstTry : Cleared) : Median(Seconds(found->second));
                    points += Format("%.1f,%.1f ", x(level), y(v));
                    svg += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"", x(level), y(v)) + colour + "\"/>\n";
                }
                const char* cls = !panel.rate ? "seconds" : line == 0 ? "first-try" : "clear-rate";
                svg += std::string("<polyline class=\"") + cls + " bot-" + series[s].bot + "\" fill=\"none\" stroke=\"" + colour +
                       "\" stroke-width=\"2\"" + (line == 1 ? " stroke-dasharray=\"6 4\"" : "") + " points=\"" + points + "\"/>\n";
            }
        }
    }
    for (size_t s = 0; s < series.size(); ++s) {
        const double ly = top + 10 + 20 * static_cast<double>(s);
        const char* colour = colours[s % std::size(colours)];
        size_t count = 0;
        for (const BalanceRun& r : runs) count += r.Label() == series[s].bot;
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke-width=\"3\" stroke=\"", left + plotW + 16, ly, left + plotW + 40, ly) +
               colour + "\"/>\n";
        svg += Format("<text x=\"%.1f\" y=\"%.1f\">", left + plotW + 46, ly + 4) + series[s].bot +
               Format(" (%.0f runs)</text>\n", static_cast<double>(count));
    }
    svg += "</svg>\n";
    return svg;
}

// Builds a Markdown table: a row for each level in play order, then rows for ranges of levels. A
// series fills five columns, so the header, the rule, the cells and the dashes for no plays must
// keep the same number.
std::string BalanceTable(const std::vector<BalanceRun>& runs) {
    const std::vector<Series> series = Pool(runs);
    std::set<int> levelSet;
    for (const Series& s : series)
        for (const auto& entry : s.levels) levelSet.insert(entry.first);
    std::string t = "| level |";
    std::string rule = "|---|";
    for (const Series& s : series) {
        t += " " + s.bot + " first try | " + s.bot + " in 3 tries | " + s.bot + " median s | " + s.bot + " fever | " + s.bot + " bonus rounds |";
        rule += "---|---|---|---|---|";
    }
    t += "\n" + rule + "\n";
    // With percent, 3 first-try clears in 4 plays read "3/4 (75%)"; without it, "3/4". The rows
    // for single levels leave the percentage out.
    auto cells = [](const std::vector<const BalanceRun::Level*>& v, bool percent) {
        const double n = static_cast<double>(v.size());
        const double first = CountOf(v, FirstTry), cleared = CountOf(v, Cleared);
        std::string c = percent ? Format(" %.0f/%.0f (%.0f%%) |", first, n, n > 0 ? 100 * first / n : 0) +
                                      Format(" %.0f/%.0f (%.0f%%) |", cleared, n, n > 0 ? 100 * cleared / n : 0)
                                : Format(" %.0f/%.0f | %.0f/%.0f |", first, n, cleared, n);
        return c + Format(" %.1f | %.2f | %.2f |", Median(Seconds(v)), Mean(v, &BalanceRun::Level::feverModes),
                          Mean(v, &BalanceRun::Level::bonusRounds));
    };
    for (int level : levelSet) {
        t += Format("| %.0f", LevelOf(level)) + (BonusKey(level) ? " bonus |" : " |");
        for (const Series& s : series) {
            const auto found = s.levels.find(level);
            t += found == s.levels.end() ? " – | – | – | – | – |" : cells(found->second, false);
        }
        t += "\n";
    }
    // Ranges of normal levels, then the bonus levels, then everything.
    struct Range {
        const char* name;
        int from, to; // level numbers; 0..0: the bonus levels; -1: all
    };
    // The ranges overlap: level 5 counts in the first, in the open-ended one and in the last. 1 <<
    // 30 serves as no upper limit.
    const Range ranges[] = {{"levels 1-5", 1, 5}, {"levels 6-15", 6, 15}, {"levels 16-20", 16, 20}, {"levels 5 and up", 5, 1 << 30},
                            {"bonus levels", 0, 0},  {"all", -1, -1}};
    for (const Range& r : ranges) {
        t += std::string("| ") + r.name + " |";
        for (const Series& s : series) {
            std::vector<const BalanceRun::Level*> v;
            for (const auto& [key, plays] : s.levels) {
                // A from of 0 takes bonus levels alone; a positive one takes normal levels alone,
                // so the bonus level of level 3 is not in levels 1-5.
                const bool in = r.from < 0 || (r.from == 0 ? BonusKey(key) : !BonusKey(key) && LevelOf(key) >= r.from && LevelOf(key) <= r.to);
                // Plays are gathered before the figures are taken, so a range's median is that of
                // all its plays, not an average of the levels' medians.
                if (in) v.insert(v.end(), plays.begin(), plays.end());
            }
            t += v.empty() ? " – | – | – | – | – |" : cells(v, true);
        }
        t += "\n";
    }
    return t;
}

} // namespace sb
