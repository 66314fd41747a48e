/*
 * Gives each calendar day its own seed and keeps the best score of that day. The clock is turned
 * into a date, the date into a seed and a fixed-width text, and that text is stored beside the
 * score. A stored score counts only while its date text matches the day asked for, so a new day
 * starts from zero without any clearing step.
 */
#include "game/daily/DailyRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace sb {

DailyDate DailyDateAt(int64_t unixSeconds) {
    // Floor division: a second before midnight belongs to the day before, also before 1970.
    int64_t days = unixSeconds / 86400;
    // Division truncates towards zero, so -1 s gives day 0 with remainder -1 and is moved to day
    // -1, 1969-12-31.
    if (unixSeconds % 86400 < 0) --days;
    // Days since 1970-01-01 to the proleptic Gregorian date (Howard Hinnant's
    // days_from_civil inverse): eras of 400 years from 0000-03-01, so the leap day
    // falls at the end of each year of the era.
    days += 719468;
    // Day 0 becomes 719468, which is era 4, day 135080 of it, year 369 and day 306 counted from
    // March, and so 1970-01-01.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;                                            // [0, 146096]
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365; // [0, 399]
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);           // [0, 365]
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                                             // [0, 11]
    DailyDate d;
    d.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    d.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

std::string DailyDateText(const DailyDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

uint64_t DailySeed(const DailyDate& date) {
    // 2031-03-07 becomes 20310307; two digits each for month and day keep the seeds of different
    // dates apart.
    return static_cast<uint64_t>(date.year) * 10000u + static_cast<uint64_t>(date.month) * 100u + static_cast<uint64_t>(date.day);
}

bool ParseDailyDate(std::string_view text, DailyDate& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    const int y = parts[0], m = parts[1], d = parts[2];
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. 2000-02-29 passes and 2100-02-29 fails, and on
    // failure the caller's date is left untouched.
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    date = DailyDate{y, m, d};
    return true;
}

DailyDate DailyToday() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return DailyDateAt(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

int DailyScore(int levelReached, int objectivesDone) {
    const int cleared = std::clamp(levelReached - DailyRules::kFirstLevel, 0, DailyRules::kLevels);
    // Once all levels are cleared, objectives in hand no longer count, which caps the score at
    // kLevels times kObjectives times the points for one.
    const int inHand = cleared == DailyRules::kLevels ? 0 : std::clamp(objectivesDone, 0, DailyRules::kObjectives);
    return (cleared * DailyRules::kObjectives + inHand) * DailyRules::kPointsPerObjective;
}

int DailyBest(const Preferences& preferences, const DailyDate& date) {
    if (preferences.Get(kDailyDateKey) != DailyDateText(date)) return 0;
    return std::max(0, preferences.Get(kDailyBestKey));
}

int RecordDailyScore(Preferences& preferences, const DailyDate& date, int score) {
    const int best = DailyBest(preferences, date);
    // On the same day a score of 200 against a best of 300 writes nothing and returns 300. On a
    // new day even a score of 0 is written, because the stored date has to change.
    if (score <= best && preferences.Get(kDailyDateKey) == DailyDateText(date)) return best;
    // Date first: a run stopped between the two writes leaves today's date with
    // yesterday's score at worst, never yesterday's date with today's best.
    preferences.Set(kDailyDateKey, DailyDateText(date));
    preferences.Set(kDailyBestKey, std::max(score, 0));
    return std::max(score, 0);
}

} // namespace sb
