#pragma once
#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "game/generation/LevelGenerator.h"

namespace sb {

// Makes later levels harder in ways a player sees: nearer spacing of the spawn
// points, more obstacles of each kind and faster obstacle motions, each an
// authored curve against the stored level number. Applied when the scene is
// created, before the first layout: it sets the generator's spawn spacing and
// the catalogue records' spawn bias and motion speed from their authored values
// (kept from the first time a record is seen, since records outlive scenes).
// A curve without keys leaves its value alone.
class LevelDifficulty : public Component {
    SB_CLASS(LevelDifficulty)
public:
    Ref<LevelGenerator> generator;
    // World units between spawn points, against the level number.
    Curve spawnClearance;
    // Multiplier of every kind's authored spawn bias (kept within 0..1000), against the level number.
    Curve spawnBias;
    // Multiplier of the speed of every kind's motion (shorter moves, faster turns), against the level number.
    Curve motionSpeed;

    // The level number the values were set for (0 before creation).
    int AppliedLevel() const { return appliedLevel; }
    // Sets the values for level `number`.
    void Apply(int number);

protected:
    void Awake() override;

private:
    int appliedLevel = 0;
};

} // namespace sb
