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

void Level::GetNewLevelData() const {
    SetHasData(true);
    SetMaxObjectives(Random::Range(1, 5)); // [1, 5): 1 to 4
}

void Level::OnLevelComplete() const {
    SetHasData(false);
    // A hand-edited store can hold INT_MAX; stay there rather than overflow.
    if (!BonusLevel()) {
        int n = LevelNumber();
        SetLevelNumber(n == INT_MAX ? n : n + 1);
    }
    const int n = LevelNumber();
    // R = 0 makes no level a bonus level, whatever number is stored.
    if (bonusLevelRequirement == 0 || BonusRemainder(n, bonusLevelRequirement) != 0)
        SetBonusLevel(false);
    else
        SetBonusLevel(!BonusLevel());
}

} // namespace sb
