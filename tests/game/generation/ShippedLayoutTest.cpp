// The shipped main scene and catalogue: layouts hold every obstacle kind, and
// the recycled track and the volumes riding with the camera keep up with a
// carrier that runs a long way.
#include <map>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/generation/GeneratedObject.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/Bullet.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class ShippedLayoutTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<PhysicsWorld>();
        engine->physics = physics.get();
        library = std::make_unique<ContentLibrary>(&world());
        std::vector<ContentError> errs;
        ASSERT_TRUE(library->Open(ShippedContent(), errs)) << Describe(errs);
        library->Settings().Apply();
        const int index = engine->scenes.AddScene("scenes/Main.json", [this](World& w) {
            return library->BuildScene(w, "scenes/Main.json", errs_);
        });
        ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), index)) << Describe(errs_);
        gen = world().FindObjectOfType<LevelGenerator>();
        carrier = world().FindObjectOfType<Bullet>();
        ASSERT_NE(gen, nullptr);
        ASSERT_NE(carrier, nullptr);
        gen->shuriken = &carrier->projectileScript()->transform();
        errors.clear();
    }
    void TearDown() override {
        engine.reset();
        physics.reset();
        Layers::Reset();
        EngineFixture::TearDown();
    }
    // The carrier driven at a steady speed; its body would otherwise slow with drag.
    void Run(float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            carrier->rb->SetVelocity({0, 0, speed});
            Step(1, 0.02f);
        }
    }
    // Past the carrier's opening level (whose start lays out a layout of its own and lets the
    // blade and obstacles collide again); from then on the blade passes through obstacles and
    // targets, so it keeps its speed and no hit ends the run.
    void PassThroughAfterTheOpeningLevel() {
        StepSeconds(2.4f, 0.02f);
        Physics::IgnoreLayerCollision(Layers::NameToLayer("Shuriken"), Layers::NameToLayer("Obstacle"));
        Physics::IgnoreLayerCollision(Layers::NameToLayer("Shuriken"), Layers::NameToLayer("Target"));
    }
    bool TrackCovers(float z) {
        for (const auto& o : world().Objects())
            if (o && o->name.rfind("Track Segment", 0) == 0 && std::fabs(o->transform().position().z - z) <= 268.7f / 2)
                return true;
        return false;
    }

    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<ContentLibrary> library;
    std::vector<ContentError> errs_;
    LevelGenerator* gen = nullptr;
    Bullet* carrier = nullptr;
};

TEST_F(ShippedLayoutTest, LayoutsHoldEveryObstacleKindAtTheirTargetDistances) {
    std::map<std::string, int> seen;
    for (int layout = 0; layout < 30; ++layout) {
        gen->GenerateLevel();
        EXPECT_GE(gen->targetDistance, 170.0f);
        EXPECT_LE(gen->targetDistance, 300.0f);
        int placed = 0;
        for (Transform* o : gen->obstacleParent->children())
            if (!o->gameObject().IsPendingDestroy()) ++seen[o->gameObject().name], ++placed;
        EXPECT_GE(placed, 3) << "layout " << layout;
        Step(30, 0.02f);
    }
    for (const char* kind : {"FallingPole", "OrientationGate", "RotatingBar", "SlidingBlock", "StaticBlock"})
        EXPECT_GT(seen[kind], 0) << kind;
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ShippedLayoutTest, TrackAndVolumesKeepUpWithALongRun) {
    PassThroughAfterTheOpeningLevel();
    gen->GenerateLevel();
    Step(5, 0.02f);
    for (int leg = 0; leg < 10; ++leg) {
        Run(200, 25); // 100 units a leg
        const float z = carrier->transform().position().z;
        for (float ahead = -10; ahead <= 400; ahead += 10) EXPECT_TRUE(TrackCovers(z + ahead)) << "at " << z << " + " << ahead;
    }
    const float z = carrier->transform().position().z;
    ASSERT_GT(z, 900.0f);
    // Everything passed long ago has been switched off; the camera's volume made it see-through first.
    int passed = 0;
    for (const auto& o : world().Objects()) {
        if (!o || o->IsTemplate() || o->layer() != Layers::NameToLayer("Obstacle")) continue;
        if (o->transform().position().z < z - 60 && o->transform().parent() == gen->obstacleParent.Get()) {
            ++passed;
            EXPECT_FALSE(o->activeSelf()) << o->name << " at " << o->transform().position().z;
        }
    }
    EXPECT_GT(passed, 0);
}

TEST_F(ShippedLayoutTest, FallingPolesDropAcrossThePathJustAheadOfTheBlade) {
    // Past the opening level; fever mode keeps every hit from costing a life, and the poles
    // still see the blade. The layout comes from a seed of its own, whatever ran before: in
    // many layouts the path clearing takes most poles, and in some every one.
    StepSeconds(2.4f, 0.02f);
    carrier->onFeverMode = true;
    Random::InitState(12345);
    // Poles alone, far enough out that none falls at once.
    GeneratedObject* poles = nullptr;
    for (const Ref<GeneratedObject>& o : gen->Obstacles)
        if (o && o->name == "fallingPole") poles = o.Get();
    ASSERT_TRUE(poles) << "the shipped catalogue has falling poles";
    gen->Obstacles = {poles};
    // Every attempt places one, so some stand clear of the path whatever the tuning of the day.
    poles->spawnCount = 6;
    poles->spawnBias = 1000;
    gen->minDistFromProjectile = 45;
    gen->OverrideTargetDistance = true;
    gen->overridenTargetDistance = 300;
    gen->GenerateLevel();
    // The path to the target is cleared three frame ends after the layout; only the poles
    // left standing are followed (held by handle: a cleared one is freed).
    Step(4, 0.02f);
    // Those nearer than twice minDistFromProjectile fall at once: only the ones that wait for the blade count.
    // So do those beside the target, which the blade reaches as it slices the target and the next
    // layout takes away.
    std::vector<Ref<Transform>> placed;
    const Vec3 from = carrier->transform().position();
    for (Transform* t : gen->obstacleParent->children())
        if (!t->gameObject().IsPendingDestroy() && glm::distance(t->position(), from) >= 2 * gen->minDistFromProjectile + 5 &&
            t->position().z < gen->targetPosition.z - 30)
            placed.emplace_back(t);
    ASSERT_FALSE(placed.empty());
    std::vector<float> yWhenReached(placed.size(), 1e9f);
    // Until the blade has reached every pole: the last may stand just short of the target
    // (300 ahead), beyond which the next layout clears them.
    size_t reached = 0;
    for (int frame = 0; frame < 500 && reached < placed.size(); ++frame) {
        Run(40, 1);
        const float bladeZ = carrier->projectileScript()->transform().position().z;
        for (size_t i = 0; i < placed.size(); ++i)
            if (yWhenReached[i] == 1e9f && placed[i] && bladeZ >= placed[i]->position().z - 2) {
                yWhenReached[i] = placed[i]->position().y;
                ++reached;
            }
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_LT(yWhenReached[i], 6.0f) << "pole " << i << " still up when the blade got there, or gone before it did";
        EXPECT_GT(yWhenReached[i], -3.0f) << "pole " << i << " fell long before the blade got there";
    }
}

TEST_F(ShippedLayoutTest, BonusRoundPlacesSwayingGroups) {
    gen->GenerateBonusRound();
    EXPECT_GE(gen->bonusParent->childCount(), 1);
    Step(100, 0.02f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace sb::test
