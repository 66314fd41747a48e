#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

// The figures of one balance run: the automatic player playing levels 1…N,
// restarting a failed level as a player would, up to attemptLimit tries.
struct BalanceRun {
    struct Level {
        int level = 0;
        bool bonusLevel = false; // a bonus level, which keeps the number of the level after it
        bool cleared = false;
        int attempts = 0;      // tries, the clearing one included
        double seconds = 0;    // real seconds played over all its tries
        int objectives = 0;    // objectives completed in the last try
        int objectiveCount = 0; // objectives the level asks for
        std::map<std::string, int> hits; // obstacle hits by obstacle kind, over all tries
        int feverModes = 0;    // times fever mode began
        int bonusRounds = 0;   // bonus rounds played
    };
    std::string bot;      // "dodge", "hold" or "human"
    std::optional<double> skill; // the human's skill, 0..1
    uint64_t seed = 0;
    int attemptLimit = 0; // a level failed this many times is given up and the next one played
    std::vector<Level> levels;

    // The balance file: {"bot", "seed", "attemptLimit", "levels": [...], "totals": {...}}.
    nlohmann::json ToJson() const;
    // Back from a balance file; false with an error naming what is wrong.
    static bool FromJson(const nlohmann::json& j, BalanceRun& out, std::string& error);
    static bool Load(const std::string& path, BalanceRun& out, std::string& error);
    bool Save(const std::string& path, std::string& error) const;

    double MedianSeconds() const;
    // The name a table or plot gives the player: the bot, and the human's skill when it is not the default ("human-0.8").
    std::string Label() const;
};

// The runs drawn as an SVG picture: clear rate (first try, and within the tries)
// and median time per level, one line per player (runs of the same player,
// different seeds, pooled).
std::string BalancePlotSvg(const std::vector<BalanceRun>& runs);
// The same figures as a Markdown table, one row per level, with fever modes and
// bonus rounds per play of the level, then rows for ranges of levels.
std::string BalanceTable(const std::vector<BalanceRun>& runs);

} // namespace sb
