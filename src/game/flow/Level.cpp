#include "game/flow/Level.h"

#include <climits>

#include "engine/core/Random.h"
#include "engine/settings/SettingsStore.h"

namespace sb {

const std::vector<FieldInfo>& Level::Fields() {
    static const std::vector<FieldInfo> fields =
        StructFields<Level>()
            .Field<&Level::bonusLevelRequirement>("bonusLevelRequirement", "Level-number divisor that places bonus levels (0: none)")
            .fields;
    return fields;
}

int BonusRemainder(int number, int divisor) {
    if (divisor == 0) return number;
    if (divisor == -1) return 0;
    return number % divisor;
}

bool Level::HasData() const { return SettingsStore::Current().GetInt(kHasDataKey, 0) == 1; }
void Level::SetHasData(bool value) const { SettingsStore::Current().SetInt(kHasDataKey, value ? 1 : 0); }
bool Level::BonusLevel() const { return SettingsStore::Current().GetInt(kBonusLevelKey, 0) == 1; }
void Level::SetBonusLevel(bool value) const { SettingsStore::Current().SetInt(kBonusLevelKey, value ? 1 : 0); }
int Level::LevelNumber() const { return SettingsStore::Current().GetInt(kLevelNumberKey, 1); }
void Level::SetLevelNumber(int value) const { SettingsStore::Current().SetInt(kLevelNumberKey, value); }
int Level::MaxObjectives() const { return SettingsStore::Current().GetInt(kMaxObjectivesKey, 2); }
void Level::SetMaxObjectives(int value) const { SettingsStore::Current().SetInt(kMaxObjectivesKey, value); }

// Each of these states spans keys, so each is one batch: a run killed in between
// never leaves "HasData" without its objective count, or a level moved on with
// the old bonus flag.
void Level::GetNewLevelData() const {
    SettingsStore::Current().SetInts({{kHasDataKey, 1}, {kMaxObjectivesKey, Random::Range(1, 5)}}); // [1, 5): 1 to 4
}

void Level::OnLevelComplete() const {
    const bool bonus = BonusLevel();
    int n = LevelNumber();
    // A hand-edited store can hold INT_MAX; stay there rather than overflow.
    if (!bonus && n != INT_MAX) ++n;
    // R = 0 makes no level a bonus level, whatever number is stored.
    const bool nextBonus = bonusLevelRequirement != 0 && BonusRemainder(n, bonusLevelRequirement) == 0 && !bonus;
    SettingsStore& store = SettingsStore::Current();
    if (bonus)
        store.SetInts({{kHasDataKey, 0}, {kBonusLevelKey, nextBonus ? 1 : 0}});
    else
        store.SetInts({{kHasDataKey, 0}, {kLevelNumberKey, n}, {kBonusLevelKey, nextBonus ? 1 : 0}});
}

} // namespace sb
