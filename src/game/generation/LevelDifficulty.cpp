#include "game/generation/LevelDifficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Log.h"
#include "game/flow/Level.h"
#include "game/generation/GeneratedObject.h"

namespace sb {
namespace {
// A record's values: as authored, before any level changed them, and as last written.
struct Values {
    float spawnBias = 0;
    float duration = 0;
    float rotationSpeed = 0;
    bool operator==(const Values&) const = default;
};
struct Seen {
    Values authored, written;
};
Values Of(const GeneratedObject& r) { return {r.spawnBias, r.tweeningVariables.duration, r.tweeningVariables.rotationSpeed}; }
// Records outlive scenes. One that does not hold what was last written to it is
// new (or was edited): what it holds now is authored. Keyed by instance id, never
// by address: a record made where a freed one stood is another record.
Seen& Remembered(const GeneratedObject& record) {
    static std::unordered_map<uint64_t, Seen> seen;
    auto [it, fresh] = seen.try_emplace(record.InstanceId());
    if (fresh || !(Of(record) == it->second.written)) it->second.authored = Of(record);
    return it->second;
}
} // namespace

SB_REGISTER(LevelDifficulty, Component)
void LevelDifficulty::Bind(ClassBinder<LevelDifficulty>& b) {
    b.Field<&LevelDifficulty::generator>("generator")
        .Field<&LevelDifficulty::spawnClearance>("spawnClearance")
        .Field<&LevelDifficulty::spawnBias>("spawnBias")
        .Field<&LevelDifficulty::motionSpeed>("motionSpeed");
}

void LevelDifficulty::Awake() { Apply(Level{}.LevelNumber()); }

void LevelDifficulty::Apply(int number) {
    LevelGenerator* g = generator.Get();
    if (!g) {
        Log::Error("LevelDifficulty missing generator");
        return;
    }
    appliedLevel = number;
    const float n = static_cast<float>(number);
    if (!spawnClearance.keys.empty()) g->minimumSpawnClearance = std::max(1.0f, spawnClearance.Evaluate(n));
    const float bias = spawnBias.keys.empty() ? 1.0f : std::max(0.0f, spawnBias.Evaluate(n));
    const float speed = motionSpeed.keys.empty() ? 1.0f : std::max(0.01f, motionSpeed.Evaluate(n));
    for (const Ref<GeneratedObject>& r : g->Obstacles) {
        GeneratedObject* record = r.Get();
        if (!record) continue;
        Seen& seen = Remembered(*record);
        const Values& a = seen.authored;
        record->spawnBias = std::clamp(std::round(a.spawnBias * bias), 0.0f, 1000.0f);
        record->tweeningVariables.duration = a.duration / speed;
        record->tweeningVariables.rotationSpeed = a.rotationSpeed * speed;
        seen.written = Of(*record);
    }
}

} // namespace sb
