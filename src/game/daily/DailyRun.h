#pragma once
// The daily run: one set of layouts a day for every player, seeded from the UTC
// date alone (a player's time zone never moves the day), played under rules of
// its own in a level store that lives in memory, so the main game's stored
// level is never read or written. The best score of the day is a record in
// preferences.json.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/preferences/Preferences.h"

namespace sb {

struct DailyDate {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    bool operator==(const DailyDate&) const = default;
};

struct DailyRules {
    // The run's levels, the first of them and how many; each starts with this
    // many objectives, so the run is the same length for everyone.
    static constexpr int kFirstLevel = 3;
    static constexpr int kLevels = 3;
    static constexpr int kObjectives = 3;
    // Points for each objective done; a cleared level counts them all.
    static constexpr int kPointsPerObjective = 100;
};

// The UTC calendar day of a moment given as seconds since 1970-01-01 00:00 UTC
// (negative before it).
DailyDate DailyDateAt(int64_t unixSeconds);
// "2026-12-26".
std::string DailyDateText(const DailyDate& date);
// The day's seed, its date as the number YYYYMMDD: readable, and one a day.
uint64_t DailySeed(const DailyDate& date);
// A day written YYYY-MM-DD (years 1970 to 9999); false for anything else or a day the month lacks.
bool ParseDailyDate(std::string_view text, DailyDate& date);
// Today, by the machine's clock, in UTC.
DailyDate DailyToday();

// The run's score from the stored level it reached (kFirstLevel and up) and
// the objectives done in that level.
int DailyScore(int levelReached, int objectivesDone);

// The best of the day: the record kept in preferences is the day's date and its
// best score; a record of another day counts as none.
constexpr PreferenceKey<std::string_view> kDailyDateKey{"dailyDate", ""};
constexpr PreferenceKey<int32_t> kDailyBestKey{"dailyBest", 0};
// The share code of the run that set the day's best: its ghost races the player's next try.
constexpr PreferenceKey<std::string_view> kDailyBestCodeKey{"dailyBestCode", ""};
int DailyBest(const Preferences& preferences, const DailyDate& date);
// Keeps `score` if it beats the day's best (a new day starts afresh); returns the best.
int RecordDailyScore(Preferences& preferences, const DailyDate& date, int score);

} // namespace sb
