// Objects marked to interpolate are drawn between their last two physics poses;
// everything but drawing keeps seeing the physics pose.
#include <gtest/gtest.h>

#include <vector>

#include "../physics/helpers/PhysicsFixture.h"
#include "engine/scene/PhysicsInterpolation.h"

namespace sb {
namespace {

using test::CaseName;
using test::PhysicsFixture;

// Stands in for the renderer: notes where the two objects are drawn.
struct PoseProbe final : RenderSystem {
    Transform* body = nullptr;
    Transform* rig = nullptr;
    std::vector<Vec3> bodyDrawn, rigDrawn;
    void Draw(World&) override {
        bodyDrawn.push_back(body->position());
        rigDrawn.push_back(rig->position());
    }
    void DrawImmediate() override {}
};

// Carries the rig along in each physics tick, as the carrier does with its camera rig.
class Follow : public Component {
public:
    Transform* target = nullptr;
    Vec3 offset{0, 5, -7};

protected:
    void FixedUpdate() override { transform().SetPosition(target->position() + offset); }
};

// Reads the pose the way game logic does, in the frame's late tick.
class LateReader : public Component {
public:
    Vec3 seen{0.0f};

protected:
    void LateUpdate() override { seen = transform().position(); }
};

class PhysicsInterpolationTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        PhysicsInterpolation::enabled = true;
        carrier = Make("Carrier");
        carrier->transform().SetLocalPosition(Vec3(0, 1, 0));
        body = carrier->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->SetVelocity(Vec3(0, 0, 30)); // no drag: a steady 30 units a second
        carrier->AddComponent<PhysicsInterpolation>();
        reader = carrier->AddComponent<LateReader>();
        rig = Make("Rig");
        rig->AddComponent<Follow>()->target = &carrier->transform();
        rig->AddComponent<PhysicsInterpolation>();
        probe.body = &carrier->transform();
        probe.rig = &rig->transform();
        engine->renderer = &probe;
    }
    void TearDown() override {
        engine->renderer = nullptr;
        PhysicsInterpolation::enabled = true;
        PhysicsFixture::TearDown();
    }
    // Drawn frames whose pose equals the frame before's.
    static int StillFrames(const std::vector<Vec3>& drawn) {
        int still = 0;
        for (size_t i = 1; i < drawn.size(); ++i) still += drawn[i] == drawn[i - 1];
        return still;
    }

    GameObject* carrier = nullptr;
    GameObject* rig = nullptr;
    Rigidbody* body = nullptr;
    LateReader* reader = nullptr;
    PoseProbe probe;
};

TEST_F(PhysicsInterpolationTest, DrawnPoseLiesBetweenTheTwoPhysicsPosesAndLogicReadsThePhysicsPose) {
    Step(3); // past the first steps, so both poses exist
    Vec3 before = carrier->transform().position(), after = before;
    for (int frame = 0; frame < 120; ++frame) {
        const Vec3 start = carrier->transform().position();
        Step(1, 1.0f / 60.0f);
        const Vec3 physics = carrier->transform().position();
        if (engine->LastFixedSteps() > 0) {
            ASSERT_EQ(engine->LastFixedSteps(), 1) << "one step per 60 fps frame";
            before = start;
            after = physics;
        }
        const Vec3 drawn = probe.bodyDrawn.back();
        EXPECT_GE(drawn.z, before.z) << "frame " << frame;
        EXPECT_LE(drawn.z, after.z) << "frame " << frame;
        EXPECT_LT(drawn.z, after.z + 1e-4f) << "never ahead of the physics";
        EXPECT_EQ(physics, reader->seen) << "the late tick saw the pose the physics left, and drawing put it back bit for bit";
    }
    const Vec3 rigDrawn = probe.rigDrawn.back(), rigPhysics = rig->transform().position();
    EXPECT_LE(rigDrawn.z, rigPhysics.z);
    EXPECT_GT(rigDrawn.z, rigPhysics.z - 30 * 0.02f - 1e-4f) << "the rig lags at most one step too";
}

struct StillCase {
    const char* name;
    float fps;
    bool interpolated;
    int stillFrames; // of one second of frames
};

// Test output names the case, not its bytes.
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class StillFramesTest : public PhysicsInterpolationTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillFramesTest, FramesWithoutMotionWhileTheCarrierMoves) {
    const StillCase c = GetParam();
    PhysicsInterpolation::enabled = c.interpolated;
    Step(3, 1.0f / c.fps);
    probe.bodyDrawn.clear();
    probe.rigDrawn.clear();
    const int frames = static_cast<int>(c.fps);
    Step(frames + 1, 1.0f / c.fps); // one more: the first frame only gives the pose to compare with
    EXPECT_EQ(StillFrames(probe.bodyDrawn), c.stillFrames) << "carrier";
    EXPECT_EQ(StillFrames(probe.rigDrawn), c.stillFrames) << "camera rig";
}

INSTANTIATE_TEST_SUITE_P(Rates, StillFramesTest,
                         ::testing::Values(StillCase{"at 60 fps drawn at the physics pose", 60, false, 10},
                                           StillCase{"at 120 fps drawn at the physics pose", 120, false, 70},
                                           StillCase{"at 60 fps interpolated", 60, true, 0},
                                           StillCase{"at 120 fps interpolated", 120, true, 0},
                                           StillCase{"at 144 fps interpolated", 144, true, 0}),
                         [](const auto& info) { return CaseName(info.param.name); });

// Moves the carrier outside the physics steps, in a frame tick.
class Teleport : public Component {
public:
    bool armed = false;

protected:
    void Update() override {
        if (!armed) return;
        armed = false;
        transform().SetPosition(transform().position() + Vec3(0, 0, 100));
    }
};

TEST_F(PhysicsInterpolationTest, AMoveOutsideThePhysicsStepsShowsAtOnce) {
    auto* jump = carrier->AddComponent<Teleport>();
    Step(5);
    jump->armed = true;
    Step(1);
    const Vec3 physics = carrier->transform().position();
    EXPECT_NEAR(probe.bodyDrawn.back().z, physics.z, 30 * 0.02f + 1e-3f) << "drawn near the new place, not blended across the jump";
}

TEST_F(PhysicsInterpolationTest, AnObjectNotYetThroughAStepIsDrawnWhereItStands) {
    GameObject* late = Make("Late");
    late->transform().SetLocalPosition(Vec3(3, 0, 0));
    late->AddComponent<PhysicsInterpolation>();
    probe.body = &late->transform();
    engine->Frame(0.001f); // no physics step in this frame
    ASSERT_EQ(engine->LastFixedSteps(), 0);
    EXPECT_EQ(probe.bodyDrawn.back(), Vec3(3, 0, 0));
}

} // namespace
} // namespace sb
