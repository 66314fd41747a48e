// The carrier: blade column, the hold's push, the distance count with its
// fever gain, the plane and rig following, and the field of view.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"
#include "game/flow/GameManager.h"
#include "game/projectile/Bullet.h"
#include "support/EngineFixture.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

// SetUp prepares the surroundings but no carrier: a test calls MakeCarrier and stores the result
// in `bullet` itself, and Hold reads that member, so it must be set before the first hold.
class BulletTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<PhysicsWorld>();
        engine->physics = physics.get();
        // The gauge is static and outlives a test, so a value left by an earlier one would spoil
        // the exact fever sums below.
        GameManager::fever = 0;

        blade = world().CreateTemplate("Blade");
        blade->transform().SetLocalScale(Vec3(0.5f));
        blade->AddComponent<MeshFilter>();
        blade->AddComponent<MeshRenderer>();
        auto* s = blade->AddComponent<Shuriken>();
        s->manualHeirarchyBasedDistance = {1.0f, 0.5f, 0.2f};
        transparent = std::make_unique<Material>();
        standard = std::make_unique<Material>();

        // The offsets of rig and plane are deliberately not zero. The follower test uses them to
        // tell following along z from being placed at the carrier's own position.
        rig = Make("Rig");
        rig->transform().SetLocalPosition({0, 4, -8});
        GameObject* cam = Make("Main Camera", &rig->transform());
        camera = cam->AddComponent<Camera>();
        plane = Make("Plane");
        plane->transform().SetLocalPosition({3, -1, 0});
    }
    // The engine holds a bare pointer to the physics world, so it must be gone before the world it
    // points to is freed.
    void TearDown() override {
        engine.reset();
        physics.reset();
        EngineFixture::TearDown();
    }
    // A carrier built the way the scene builds it: fields first, then creation.
    Bullet* MakeCarrier(int lives = 2) {
        world().BeginBuild(world().CurrentSceneHandle());
        GameObject* carrier = Make("Carrier");
        body = carrier->AddComponent<Rigidbody>();
        body->useGravity = false;
        Bullet* b = carrier->AddComponent<Bullet>();
        b->rb = body;
        b->projectile = blade;
        b->projectileLife = lives;
        b->camParent = &rig->transform();
        b->camTransform = &camera->transform();
        b->camScript = camera;
        b->plane = &plane->transform();
        b->transparentProjectile = transparent.get();
        b->standardProjectileMat = standard.get();
        b->forwardForceIncrementCurve = Curve::Linear(0, 0.5f, 1, 1);
        world().EndBuild();
        // The opening level ramps brake the carrier with drag; flight is measured after them.
        StepSeconds(2.4f);
        errors.clear(); // no generator or layers in this scene
        return b;
    }
    // MoveBullet comes before the step because a hold has to be renewed for the frame it acts in.
    // At the default of 1/50 s, 300 frames are 6 s of holding.
    void Hold(int frames, float dt = 1.0f / 50) {
        for (int i = 0; i < frames; ++i) {
            bullet->MoveBullet();
            Step(1, dt);
        }
    }

    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<Material> transparent, standard;
    GameObject* blade = nullptr;
    GameObject* rig = nullptr;
    GameObject* plane = nullptr;
    Camera* camera = nullptr;
    Rigidbody* body = nullptr;
    Bullet* bullet = nullptr;
};

TEST_F(BulletTest, SpawnsARankedColumnAndTopsUpOnlyTheMissingBlades) {
    bullet = MakeCarrier(3);
    ASSERT_EQ(bullet->projectiles().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        GameObject& g = *bullet->projectiles()[static_cast<size_t>(i)];
        EXPECT_EQ(g.GetComponent<Shuriken>()->spawnHeirarchy, i);
        // Size falls by a factor of 0.65 per rank: 0.5, then 0.325, then 0.21125. The lead blade
        // wears the standard material and those behind it the transparent one.
        EXPECT_NEAR(g.transform().localScale().x, 0.5f * std::pow(0.65f, static_cast<float>(i)), 1e-6);
        EXPECT_EQ(g.GetComponent<MeshRenderer>()->sharedMaterial.Get() == transparent.get(), i > 0) << i;
    }
    // Two blades lost: the survivor moves to the front and the column refills behind it.
    GameObject* survivor = bullet->projectiles()[2].Get();
    Destroy(bullet->projectiles()[0].Get());
    Destroy(bullet->projectiles()[1].Get());
    Step(1);
    // The order matters: the survivor is first promoted from rank 2 to rank 0, with its full size
    // back, and then the two free places behind it are filled.
    bullet->SwitchProjectile();
    bullet->SpawnProjectiles();
    ASSERT_EQ(bullet->projectiles().size(), 3u);
    EXPECT_EQ(bullet->projectiles()[0].Get(), survivor);
    EXPECT_EQ(survivor->GetComponent<Shuriken>()->spawnHeirarchy, 0);
    EXPECT_FLOAT_EQ(survivor->transform().localScale().x, 0.5f);
    EXPECT_EQ(bullet->projectileScript(), survivor->GetComponent<Shuriken>());
    EXPECT_NEAR(bullet->projectiles()[2]->transform().localScale().x, 0.5f * 0.4225f, 1e-6);
}

// Eleven frames run here, one idle and ten held, yet each missing reference is reported once. The
// list is compared in order, camera first, and the carrier must not have moved.
TEST_F(BulletTest, MissingBodyOrCameraIsLoggedOnceNotEveryFrame) {
    bullet = MakeCarrier();
    bullet->rb = nullptr;
    bullet->camScript = nullptr;
    Step(1);
    Hold(10);
    EXPECT_EQ(errors, (std::vector<std::string>{"Bullet missing camScript", "Bullet missing rb"}));
    EXPECT_EQ(bullet->transform().position(), Vec3(0.0f));
}

TEST_F(BulletTest, HoldPushesForwardAndTheFieldOfViewEasesTowardsMax) {
    bullet = MakeCarrier();
    Step(1);
    camera->fieldOfView = 50;
    Hold(300); // the ease is slow: a few percent of the gap per frame
    EXPECT_GT(bullet->transform().position().z, 0.5f);
    EXPECT_GT(bullet->totalDistanceTravelled(), 0);
    EXPECT_NEAR(camera->fieldOfView, bullet->maxFOV, 0.5f);
    bullet->StopBullet();
    EXPECT_EQ(bullet->tapDuration, 0.0f);
    Step(300, 1.0f / 50);
    EXPECT_NEAR(camera->fieldOfView, bullet->minFOV, 0.5f);
}

// Comparing two runs by their ratio keeps the test independent of the force's actual size. The
// second run builds another carrier in the same world and repoints `bullet` and `body` to it.
TEST_F(BulletTest, FeverModePushesHarderForTheSameHold) {
    auto travelled = [&](bool fever) {
        bullet = MakeCarrier();
        bullet->onFeverMode = fever;
        Step(1);
        Hold(30);
        return bullet->transform().position().z;
    };
    float normal = travelled(false);
    float feverZ = travelled(true);
    EXPECT_NEAR(feverZ / normal, 1.15f, 0.01f);
}

TEST_F(BulletTest, FeverGainsOncePerPhysicsTickAndDecaysWhenReleased) {
    bullet = MakeCarrier();
    Step(1);
    body->SetVelocity({0, 0, 0.1f}); // creeps: the count lags, the gauge still rises every tick
    // Three frames of 1/150 s between physics ticks: one count per tick, not per frame.
    for (int tick = 0; tick < 4; ++tick) {
        // Three frames of 1/150 s make one physics tick of 0.02 s, so the loop calls MoveBullet
        // twelve times while the gauge may rise only four times.
        for (int f = 0; f < 3; ++f) {
            bullet->MoveBullet();
            Step(1, 1.0f / 150);
        }
    }
    EXPECT_FLOAT_EQ(GameManager::fever, 4 * bullet->feverIncrement);
    bullet->StopBullet();
    Step(1, 0.02f); // the count started by the last held frame lands on this tick
    // The fifth gain and the first decay fall on the same tick: the count was already under way
    // when the hold ended, and the release lets the decay begin at once.
    EXPECT_FLOAT_EQ(GameManager::fever, 5 * bullet->feverIncrement - bullet->feverDecrement);
    // A gauge just above zero shows the rule for decay: 0.1 is positive, so a full 0.25 comes off
    // and leaves -0.15. The next tick finds a gauge that is not positive and leaves it alone.
    GameManager::fever = 0.1f;
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(GameManager::fever, 0.1f - 0.25f) << "no clamp at zero";
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(GameManager::fever, 0.1f - 0.25f) << "an empty gauge does not decay further";
}

struct RoundCase {
    float distance;
    int expected;
    friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << "distance " << c.distance << " counts " << c.expected; }
};
class DistanceRounding : public BulletTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(DistanceRounding, HalvesGoToTheEvenNeighbourAndACoastCatchesUpInOneStep) {
    bullet = MakeCarrier();
    bullet->forwardForceIncrementCurve = Curve::Constant(0); // the count alone, no push
    Step(1);
    // Coasting without a hold moves nothing in the count.
    bullet->transform().SetPosition({0, 0, GetParam().distance});
    body->SetVelocity({0, 0, 0});
    Step(5, 0.02f);
    EXPECT_EQ(bullet->totalDistanceTravelled(), 0);
    bullet->MoveBullet();
    body->SetVelocity({0, 0, 0});
    Step(1, 0.02f);
    EXPECT_EQ(bullet->totalDistanceTravelled(), GetParam().expected);
    EXPECT_FLOAT_EQ(GameManager::fever, bullet->feverIncrement) << "once, not once per unit";
}

// The halves tell this rounding from rounding up: 0.5 gives 0 and 2.5 gives 2, while 1.5 gives 2.
// The 7.2 case shows seven units arriving in one step for a single fever gain.
INSTANTIATE_TEST_SUITE_P(Cases, DistanceRounding,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{2.5f, 2},
                                           RoundCase{7.2f, 7}),
                         ::sb::test::NamedByPrint());

// The count keeps its highest value: after reaching 6, a carrier put back to 2 still reads 6. The
// followers do go back with it, so the rig stands at about -6, its offset of -8 from the carrier.
TEST_F(BulletTest, MovingBackNeverLowersTheCountAndNoLifeFreezesTheFollowers) {
    bullet = MakeCarrier();
    bullet->forwardForceIncrementCurve = Curve::Constant(0);
    Step(1);
    bullet->transform().SetPosition({0, 0, 6});
    bullet->MoveBullet();
    Step(1, 0.02f);
    EXPECT_EQ(bullet->totalDistanceTravelled(), 6);
    bullet->transform().SetPosition({0, 0, 2});
    bullet->MoveBullet();
    Step(1, 0.02f);
    EXPECT_EQ(bullet->totalDistanceTravelled(), 6);
    EXPECT_FLOAT_EQ(plane->transform().position().z, bullet->transform().position().z);
    // The plane keeps its own x of 3, which shows that it follows along the track and not
    // sideways.
    EXPECT_FLOAT_EQ(plane->transform().position().x, 3);
    EXPECT_FLOAT_EQ(rig->transform().position().z, bullet->transform().position().z - 8);

    // With no life left, a carrier moved to 20 changes neither the rig nor the count, although the
    // hold is still reported.
    bullet->projectileLife = 0;
    Vec3 rigAt = rig->transform().position();
    bullet->transform().SetPosition({0, 0, 20});
    bullet->MoveBullet();
    Step(2, 0.02f);
    EXPECT_EQ(rig->transform().position(), rigAt);
    EXPECT_EQ(bullet->totalDistanceTravelled(), 6);
}

} // namespace
} // namespace sb::test
