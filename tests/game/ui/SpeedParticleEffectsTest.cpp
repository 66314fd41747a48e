// Speed lines: the emitter's climb and fall with the hold, the stream's
// density and tint, and the short lifetime once the drag was raised.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/ui/SpeedParticleEffects.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// A carrier with a rigidbody gets a child object that holds both the particle emitter and the
// effect driving it, and a separate label serves as the colour reference. The tests change the
// carrier's hold time, its drag or the label's active flag, step frames, and read the emitter's
// local position and stream settings. One test follows the climb and fall of the emitter, the
// other the choice of stream and the shortened particle life.
class SpeedParticleEffectsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* carrierObject = Make("Carrier");
        body = carrierObject->AddComponent<Rigidbody>();
        carrier = carrierObject->AddComponent<Bullet>();
        carrier->rb = body;
        GameObject* lines = Make("Speed Lines", &carrierObject->transform());
        emitter = lines->AddComponent<ParticleSystem>();
        effects = lines->AddComponent<SpeedParticleEffects>();
        effects->bullet = carrier;
        reference = Make("Fever Banner")->AddComponent<Text>();
        // The colour differs from white, the tint used while the label is hidden, so the two
        // streams can be told apart.
        reference->color = Rgba{1, 0.5f, 0, 1};
        effects->referenceColor = reference;
    }
    float Z() const { return emitter->transform().localPosition().z; }

    Rigidbody* body = nullptr;
    Bullet* carrier = nullptr;
    ParticleSystem* emitter = nullptr;
    SpeedParticleEffects* effects = nullptr;
    Text* reference = nullptr;
};

TEST_F(SpeedParticleEffectsTest, TheEmitterClimbsWhileHeldAndFallsOnReleaseToItsStops) {
    { Vec3 p = emitter->transform().localPosition(); p.z = 28.5f; emitter->transform().SetLocalPosition(p); }
    // A hold time above zero counts as held. Each 0.02 s step then adds 1 to z, and the stop is
    // tested before moving, so 29.5 still moves and ends at 30.5.
    carrier->tapDuration = 0.1f;
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(Z(), 29.5f);
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(Z(), 30.5f); // the first position at or past 30
    Step(5, 0.02f);
    EXPECT_FLOAT_EQ(Z(), 30.5f);
    carrier->tapDuration = 0;
    // The fall is twice as fast as the climb: 24 steps of 2 take 30.5 down to -17.5. That is still
    // above -18, so one more step follows and ends at -19.5.
    Step(24, 0.02f);
    EXPECT_FLOAT_EQ(Z(), -17.5f);
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(Z(), -19.5f); // the first position at or below -18
    Step(3, 0.02f);
    EXPECT_FLOAT_EQ(Z(), -19.5f);
}

TEST_F(SpeedParticleEffectsTest, TheReferenceLabelsFlagPicksTheStreamAndARaisedDragShortensLife) {
    // The life is noted before the first frame, so the check under normal drag compares against
    // the value the emitter started with.
    const float authoredLife = emitter->startLifetime;
    reference->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(emitter->emissionRate, 500);
    EXPECT_EQ(emitter->startColor, (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(emitter->startLifetime, authoredLife);
    reference->gameObject().SetActive(true);
    // The label and the drag change together but act apart: the label sets the rate and the tint,
    // the drag sets the lifetime.
    body->drag = 10.5f;
    Step();
    EXPECT_EQ(emitter->emissionRate, 2000);
    EXPECT_EQ(emitter->startColor, reference->color);
    EXPECT_FLOAT_EQ(emitter->startLifetime, 1.8f);
    body->drag = 2;
    Step();
    EXPECT_FLOAT_EQ(emitter->startLifetime, 1.8f); // nothing puts it back
}

} // namespace
} // namespace sb::test
