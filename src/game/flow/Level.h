#pragma once
#include <vector>

#include "engine/reflect/ClassDB.h"

namespace sb {

// Where the player stands: level number, bonus flag and objective count, kept
// in the settings store so they survive between runs. Nothing is cached: every
// property read and write goes straight to SettingsStore::Current().
struct Level {
    static constexpr const char* kLevelNumberKey = "LevelNumber";
    static constexpr const char* kHasDataKey = "HasData";
    static constexpr const char* kBonusLevelKey = "BonusLevel";
    static constexpr const char* kMaxObjectivesKey = "MaxObjectives";

    // The level-number divisor that places bonus levels; 0 means no bonus levels.
    int bonusLevelRequirement = 0;

    // "HasData": true only when the stored value is 1; missing reads false.
    bool HasData() const;
    void SetHasData(bool value) const;
    // "BonusLevel": true only when the stored value is 1; missing reads false.
    bool BonusLevel() const;
    void SetBonusLevel(bool value) const;
    // "LevelNumber": missing reads 1.
    int LevelNumber() const;
    void SetLevelNumber(int value) const;
    // "MaxObjectives": missing reads 2.
    int MaxObjectives() const;
    void SetMaxObjectives(int value) const;

    // Marks data as present and draws a new objective count from 1 to 4.
    void GetNewLevelData() const;
    // The stored-level advance when the player moves on: the next load draws a
    // new objective count; a normal level moves the number on, a bonus level
    // keeps it; a multiple of bonusLevelRequirement toggles the bonus flag.
    void OnLevelComplete() const;

    static const std::vector<FieldInfo>& Fields();
};

// a mod d for the bonus rules, without the two traps of the % operator: a
// divisor of 0 gives the number itself (no division happens) and a divisor of
// -1 gives 0 (INT_MIN % -1 overflows).
int BonusRemainder(int number, int divisor);

} // namespace sb
