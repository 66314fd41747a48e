// The carrier's level cycle and contacts: the opening ramps and first layout,
// lives and the grace period, game over, fever-mode hits, the target, and the
// progression reports. A small scene with real physics: the carrier coasts into
// static boxes on named layers.
#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/generation/GeneratedTarget.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/Bullet.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// The carrier is given layer names, not numbers, so these values just have to agree with the names
// registered in SetUp and with the layers the test objects are put on.
constexpr int kProjectile = 8, kObstacle = 9, kTarget = 11, kTreasure = 12, kBonus = 13, kOther = 3;
using Status = GAProgressionStatus;
using Event = MemoryAnalytics::Event;

// SetUp makes the templates, camera and global state; Build then makes the generator and carrier
// from them. They are separate so that a test can change a template, the time scale or the bonus
// flag before the carrier is created.
class LevelCycleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<PhysicsWorld>();
        engine->physics = physics.get();
        // Fever, the bonus flag, the time scale, the fog and the layer table are global and
        // outlive a test, so they get known values before anything is built.
        GameManager::fever = 0;
        LevelManager::activeBonusRound = false;
        Time::timeScale = 1;
        RenderSettings::fogEndDistance = 300;
        Layers::Reset();
        const std::pair<int, const char*> names[] = {{kProjectile, "Projectile"}, {kObstacle, "Obstacle"},
                                                     {kTarget, "Target"},         {kTreasure, "Treasure"},
                                                     {kBonus, "Bonus"},           {kOther, "Water"}};
        for (auto [layer, name] : names) Layers::SetLayerName(layer, name);
        // Ownership passes to Analytics, and the fixture keeps a bare pointer to read the recorded
        // events. The recorder must be in place before Build, because the carrier reports as soon
        // as it is created.
        auto owned = std::make_unique<MemoryAnalytics>();
        analytics = owned.get();
        Analytics::Install(std::move(owned));

        standard = std::make_unique<Material>();
        // The alpha of 0.8 is the base of the fade checks: during the grace period it is expected
        // at a quarter, 0.2, and afterwards at 0.8 again.
        standard->SetColor("_TopColor", {1, 1, 1, 0.8f});
        transparent = std::make_unique<Material>();
        blade = world().CreateTemplate("Blade");
        blade->SetLayer(kProjectile);
        blade->AddComponent<MeshFilter>();
        blade->AddComponent<MeshRenderer>()->SetMaterial(standard.get());
        auto* s = blade->AddComponent<Shuriken>();
        // The first distance, 1.2, and the sphere radius, 0.3, give the front of the lead blade at
        // 1.5 ahead of the carrier. Wall repeats these numbers, so a change here needs the same
        // change there.
        s->manualHeirarchyBasedDistance = {1.2f, 0.3f, -0.4f};
        s->sphereCol = blade->AddComponent<SphereCollider>();
        s->sphereCol->SetRadius(0.3f);
        s->verticalMovement = Curve::Constant(1);
        s->verticalMoveTime = 1;
        s->verticalSpeed = 4;
        s->maxVerticalMove = 9;

        targetTemplate = world().CreateTemplate("Target");
        targetTemplate->SetLayer(kTarget);
        targetTemplate->AddComponent<BoxCollider>()->SetSize(Vec3(4));
        // The clip stands in for the slicing animation; TargetReached looks for it by name on the
        // target that was hit.
        AnimationClip slice;
        slice.name = "Slice";
        slice.trigger = "Slice";
        slice.length = 1;
        targetTemplate->AddComponent<Animator>()->clips.push_back(slice);
        targetKind = std::make_unique<GeneratedTarget>();
        targetKind->targetObj = targetTemplate;

        rig = Make("Rig");
        GameObject* cam = Make("Main Camera", &rig->transform());
        camera = cam->AddComponent<Camera>();
        shake = cam->AddComponent<CameraShake>();
    }
    void TearDown() override {
        // The engine goes before the physics world it points to, and the globals are put back
        // afterwards so that other fixtures start from the usual state.
        engine.reset();
        physics.reset();
        Layers::Reset();
        Time::timeScale = 1;
        LevelManager::activeBonusRound = false;
        EngineFixture::TearDown();
    }

    // The scene's carrier and generator. Targets stand 30 units ahead (60 in a bonus round).
    void Build(int lives) {
        // Objects made between BeginBuild and EndBuild can be wired to one another first, so the
        // carrier finds its generator, camera and events when it is created.
        world().BeginBuild(world().CurrentSceneHandle());
        generator = Make("Generator")->AddComponent<LevelGenerator>();
        generator->Targets = {targetKind.get()};
        // Fixed distances make the target's place known, and 30 against 60 tells a normal layout
        // from a bonus one.
        generator->OverrideTargetDistance = true;
        generator->overridenTargetDistance = 30;
        generator->overridenBonusTargetDistance = 60;
        generator->DisablePathClear = true;
        // No obstacles are generated, so a hit in these tests comes from a wall the test has
        // placed itself.
        generator->DisableObstacleGeneration = true;
        GameObject* carrier = Make("Carrier");
        carrier->SetLayer(kProjectile);
        body = carrier->AddComponent<Rigidbody>();
        body->useGravity = false;
        // The frozen axes keep the carrier on a straight line along z, so a coast at a given speed
        // reaches a wall at a time that can be worked out. The game over test relies on these
        // constraints being set, as it checks that they are lifted.
        body->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                            RigidbodyConstraints::FreezeRotation;
        bullet = carrier->AddComponent<Bullet>();
        bullet->rb = body;
        bullet->projectile = blade;
        bullet->projectileLife = lives;
        bullet->camParent = &rig->transform();
        bullet->camTransform = &camera->transform();
        bullet->camScript = camera;
        bullet->camShake = shake;
        shake->bullet = bullet;
        bullet->levelGenerator = generator;
        bullet->standardProjectileMat = standard.get();
        bullet->transparentProjectile = transparent.get();
        bullet->forwardForceIncrementCurve = Curve::Constant(0.5f);
        bullet->obstacleLayerName = "Obstacle";
        bullet->treasureLayerName = "Treasure";
        bullet->targetLayerName = "Target";
        bullet->projectileLayerName = "Projectile";
        bullet->bonusLayerName = "Bonus";
        // Each string serves twice: as the name of the carrier's field, found through its class
        // data, and as the name Raises looks for. It must match a field of type Ref<GameEvent>
        // exactly, since the address is cast to that type.
        for (const char* field : {"dangerState", "safeState", "levelFailedState", "gameOverState", "nextLevel",
                                  "levelCompleteState", "obstacleHitEvent"}) {
            auto& channel = channels.emplace_back(std::make_unique<GameEvent>());
            channel->name = field;
            // The response is empty, so a raise is counted and timed without setting off anything
            // else.
            channel->SetResponse(EventCallback{});
            *static_cast<Ref<GameEvent>*>(Bullet::StaticClass()->FindField(field)->Address(bullet)) = channel.get();
        }
        world().EndBuild();
    }
    // Built and past the opening ramps: the first layout is laid out and full speed is back.
    void BuildPlaying(int lives) {
        // The ramp that ends a level takes 1.5 s and the one that starts the next takes 0.75 s.
        // Together that is 2.25 s, and 2.4 leaves a small margin.
        Build(lives);
        StepSeconds(2.4f);
    }
    const GameEvent& Channel(const char* name) const {
        for (auto& c : channels)
            if (c->name == name) return *c;
        // A misspelt name throws, because returning zero raises would let a check for "never
        // raised" pass by mistake.
        throw std::runtime_error(name);
    }
    int Raises(const char* name) const { return Channel(name).RaiseCount(); }
    bool ProjectileHitsObstacles() const { return !Layers::GetIgnoreLayerCollision(kProjectile, kObstacle); }

    // A static box across the track `ahead` units in front of the lead blade.
    GameObject* Wall(int layer, float ahead) {
        GameObject* g = Make("Wall");
        g->SetLayer(layer);
        // The sum is the blade's distance, its radius, half the wall's depth and the wanted gap.
        // With `ahead` at 1 the wall's centre is 3 units from the carrier, its near face 2.5 and
        // the blade's front 1.5, so the gap is 1. It uses the carrier's position at the time of
        // the call.
        g->transform().SetPosition(bullet->transform().position() + Vec3(0, 0, 1.2f + 0.3f + 0.5f + ahead));
        g->AddComponent<BoxCollider>()->SetSize(Vec3(6, 6, 1));
        return g;
    }
    // Coasts forward at `speed` until something stops it or `seconds` of real time pass.
    void Coast(float speed, float seconds) {
        // The speed is set once and nothing pushes afterwards. With the drag back at 0, a gap of 1
        // at speed 5 closes after about 0.2 s, which is why coasts of 0.3 s or more are enough for
        // a hit.
        body->SetVelocity({0, 0, speed});
        StepSeconds(seconds);
    }
    // The target of the layout in play: the one whose collider is still on.
    GameObject* CurrentTarget() {
        std::vector<Animator*> found;
        world().FindObjectsOfType(found);
        // Targets already reached may still be in the scene with their animators, but their
        // colliders have been switched off. The result is null when none is left in play.
        for (Animator* a : found)
            if (a->GetComponent<BoxCollider>()->enabled()) return &a->gameObject();
        return nullptr;
    }
    GameObject* Lead() const { return bullet->projectiles().empty() ? nullptr : bullet->projectiles()[0].Get(); }

    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<Material> standard, transparent;
    std::unique_ptr<GeneratedTarget> targetKind;
    std::vector<std::unique_ptr<GameEvent>> channels;
    MemoryAnalytics* analytics = nullptr;
    GameObject* blade = nullptr;
    GameObject* targetTemplate = nullptr;
    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    CameraShake* shake = nullptr;
    LevelGenerator* generator = nullptr;
    Rigidbody* body = nullptr;
    Bullet* bullet = nullptr;
};

TEST_F(LevelCycleTest, TheOpeningRampsLeaveTheTimeScaleAloneAndLayOutTheFirstLevelAfterOneAndAHalfSeconds) {
    // An unusual value shows that the opening ramp does not write the time scale: 1 could not be
    // told from a reset.
    Time::timeScale = 0.9f; // whatever the scene set
    Build(2);
    EXPECT_EQ(analytics->initializeCalls, 1);
    EXPECT_EQ(analytics->events, (std::vector<Event>{{Status::Complete, "game", 0}})) << "reported on creation";
    EXPECT_FALSE(ProjectileHitsObstacles());
    EXPECT_TRUE(bullet->firstLoad());
    // At 1.45 s the end ramp is just short of its 1.5 s, so drag and fog are near their end values
    // while no level has been laid out yet. The next 0.1 s crosses the boundary.
    StepSeconds(1.45f);
    EXPECT_EQ(Time::timeScale, 0.9f);
    EXPECT_GT(body->drag, 150.0f);
    EXPECT_LT(RenderSettings::fogEndDistance, 70.0f);
    EXPECT_EQ(bullet->levelsStarted(), 0);
    StepSeconds(0.1f);
    // The last step of the end ramp lands exactly on its end values.
    EXPECT_FALSE(bullet->firstLoad());
    EXPECT_EQ(bullet->levelsStarted(), 1);
    EXPECT_EQ(Raises("safeState"), 1);
    EXPECT_NEAR(Channel("safeState").FirstRaiseTime(), 1.5, 2.5 / 60) << "to the frame";
    EXPECT_TRUE(ProjectileHitsObstacles());
    EXPECT_FLOAT_EQ(generator->targetDistance, 30) << "a normal layout";
    // The generator must be given the lead blade of the new column, the same link that the
    // obstacle tests check again after a blade is dropped.
    EXPECT_EQ(generator->shuriken.Get(), &Lead()->transform());
    EXPECT_LT(Time::timeScale, 0.5f) << "the start ramp begins at 0.35";
    // This brings the total to 2.35 s, past the 2.25 s at which the start ramp ends, so time
    // scale, drag and fog can be compared exactly.
    StepSeconds(0.8f);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(body->drag, 0.0f) << "back to the drag the carrier had when the level ended";
    EXPECT_EQ(RenderSettings::fogEndDistance, 400.0f);
    // A start carries no score, which is not the same as a score of 0.
    EXPECT_EQ(analytics->events, (std::vector<Event>{{Status::Complete, "game", 0}, {Status::Start, "game", std::nullopt}}));
}

// The flag is read when the first layout is made, so it has to be set before the build. It must
// still be set afterwards, which shows that laying out a bonus round does not use it up.
TEST_F(LevelCycleTest, ABonusFlagAsksForABonusRoundAndIsLeftAsItWas) {
    LevelManager::activeBonusRound = true;
    BuildPlaying(2);
    EXPECT_FLOAT_EQ(generator->targetDistance, 60);
    EXPECT_TRUE(LevelManager::activeBonusRound);
}

// One row describes a hit and its full outcome. `shake` is a multiple: an ordinary hit shakes at
// twice the carrier's intensity and a fever hit at once.
struct HitCase {
    const char* name;
    int lives;
    bool fever;
    int livesAfter;
    size_t bladesAfter;
    int danger;
    bool graceAfter;
    bool pushedBack;
    float shake; // times collisionShakeIntensity
    friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};
class ObstacleHits : public LevelCycleTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ObstacleHits, CostALifeDropTheLeadBladeAndPushBackOnlyWithLivesToSpare) {
    const HitCase& c = GetParam();
    blade->transform().SetPosition({0, 0, -1000}); // out of the fever explosion's reach
    BuildPlaying(c.lives);
    // Changed after the spare blades got their copies ready: the new lead's copy is of the
    // material as it is at the hit.
    standard->SetMainColor({0.2f, 0.4f, 0.6f, 1});
    bullet->onFeverMode = c.fever;
    GameObject* oldLead = Lead();
    Wall(kObstacle, 1);
    // Contact comes after about 0.2 s, which leaves 0.3 s for the push back to show and for the
    // dropped blade to come loose.
    Coast(5, 0.5f);
    EXPECT_EQ(bullet->projectileLife, c.livesAfter);
    EXPECT_EQ(bullet->projectiles().size(), c.bladesAfter);
    EXPECT_EQ(Raises("dangerState"), c.danger);
    EXPECT_EQ(Raises("obstacleHitEvent"), 1); // in fever too: the strike is heard and felt
    EXPECT_EQ(bullet->onBreathTime, c.graceAfter);
    EXPECT_TRUE(bullet->hasCollided());
    EXPECT_TRUE(shake->isShaking);
    EXPECT_FLOAT_EQ(shake->intensity, c.shake * bullet->collisionShakeIntensity);
    EXPECT_EQ(Raises("gameOverState"), 0);
    // The push back: maxForwardForce × curve for one step of a 1 kg body, 10 units per second.
    if (c.pushedBack) {
        // The bounds lie well apart: a push back gives about -10, while a carrier merely stopped
        // by the wall stays near 0.
        EXPECT_LT(body->velocity().z, -5.0f);
    } else {
        EXPECT_GT(body->velocity().z, -1.0f);
    }
    // A blade was dropped when one fewer is left than there were lives: 2 lives with 1 blade left
    // qualifies, 2 lives with 2 blades left in fever does not.
    if (c.bladesAfter + 1 == static_cast<size_t>(c.lives)) {
        // The dropped blade falls by physics alone; the spare took its place at full size.
        EXPECT_EQ(oldLead->transform().parent(), nullptr);
        EXPECT_NE(oldLead->GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(Lead()->transform().localScale(), oldLead->transform().localScale());
        Material* copy = Lead()->GetComponent<MeshRenderer>()->material();
        // The new lead must wear a copy of its own, since fading the shared material would change
        // whatever else uses it. The copy's colours must still match the standard material as
        // changed above.
        EXPECT_NE(copy, standard.get());
        EXPECT_EQ(copy->GetColor("_Color"), standard->GetColor("_Color"));
        EXPECT_EQ(copy->GetColor("_TopColor"), standard->GetColor("_TopColor"));
        EXPECT_EQ(generator->shuriken.Get(), &Lead()->transform());
    } else {
        EXPECT_EQ(Lead(), oldLead);
    }
}

// The rows separate the rules. Going from 2 lives to 1 brings danger and no push back, going from
// 3 to 2 the reverse. In fever no life is lost, so a push back depends on the lives held: 2 get
// one, 1 does not.
INSTANTIATE_TEST_SUITE_P(Cases, ObstacleHits,
                         ::testing::Values(HitCase{"TwoLivesLeaveOneAndDanger", 2, false, 1, 1, 1, true, false, 2},
                                           HitCase{"ThreeLivesLeaveTwoAndPushBack", 3, false, 2, 2, 0, true, true, 2},
                                           HitCase{"FeverCostsNothingAndShakesHalf", 2, true, 2, 2, 0, false, true, 1},
                                           HitCase{"FeverWithOneLifeRaisesNoDanger", 1, true, 1, 1, 0, false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCycleTest, AFeverHitPushesTheCarrierAwayFromTheBladeTemplateWithinFiveUnits) {
    BuildPlaying(1); // one life: no push back to mix in
    bullet->onFeverMode = true;
    // The template lies ahead of the carrier, so the knock points backwards. Taken at the full 4
    // units the formula gives 100000 × 0.2 × 0.02 = 400 units per second, so the bound of -50
    // leaves wide room for the distance at impact.
    blade->transform().SetPosition(bullet->transform().position() + Vec3(0, 0, 4)); // just past the lead blade
    Wall(kObstacle, 1);
    Coast(5, 0.5f);
    EXPECT_EQ(bullet->projectileLife, 1);
    EXPECT_LT(body->velocity().z, -50.0f) << "a knock of about 100000 × (1 − d/5) × 0.02 s for 1 kg";
}

// Two hits are needed, and the second counts only once the first one's grace period has run out.
// The test therefore flies through the first wall, waits, and puts a second wall ahead.
TEST_F(LevelCycleTest, TheLastLifeEndsTheRunAndTheFailedStateFollowsThreeRealSecondsLater) {
    BuildPlaying(2);
    Wall(kObstacle, 1);
    Coast(5, 0.5f);
    ASSERT_EQ(bullet->projectileLife, 1);
    Coast(5, 1.0f); // through the wall while obstacles are ignored
    // With the end of the first coast and the second of flight before it, this makes about 3.4 s
    // since the hit, more than the 3 s of grace.
    StepSeconds(2.1f);
    ASSERT_FALSE(bullet->onBreathTime);
    Wall(kObstacle, 2);
    bullet->MoveBullet(); // a hold after the shake clears the hit mark
    EXPECT_FALSE(bullet->hasCollided());
    // A tap length other than zero is set so that its reset by the game over can be seen.
    bullet->tapDuration = 2;
    Coast(5, 0.8f);
    EXPECT_EQ(bullet->projectileLife, 0);
    EXPECT_TRUE(bullet->gameOver());
    EXPECT_EQ(Raises("gameOverState"), 1);
    EXPECT_EQ(Raises("dangerState"), 1) << "only from the first hit";
    EXPECT_EQ(Time::timeScale, 0.2f);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_EQ(bullet->tapDuration, 0.0f);
    EXPECT_EQ(bullet->projectiles().size(), 1u) << "the last blade is not dropped";
    // At a time scale of 0.2 these 3.2 s are just 0.64 s of game time, so the failed state could
    // not have come yet if its delay followed scaled time.
    StepSeconds(3.2f);
    ASSERT_EQ(Raises("levelFailedState"), 1);
    EXPECT_NEAR(Channel("levelFailedState").FirstRaiseTime() - Channel("gameOverState").FirstRaiseTime(), 3.0, 1.5 / 60);
    // A failed level sends no report; the hold no longer moves the carrier.
    EXPECT_EQ(analytics->events.size(), 2u);
    const Vec3 before = bullet->transform().position();
    body->SetVelocity({0, 0, 0});
    // Half a second of holding with the speed set to zero would move a live carrier; here z has to
    // stay exactly the same.
    for (int i = 0; i < 30; ++i) {
        bullet->MoveBullet();
        Step(1);
    }
    EXPECT_EQ(bullet->transform().position().z, before.z);
}

TEST_F(LevelCycleTest, TheGracePeriodIgnoresObstaclesFadesAndBlinksTheBladeAndEndsOnScaledTime) {
    BuildPlaying(3);
    // The material is taken before the hit because projectileMaterial() refers to the new lead
    // afterwards, while the fade was applied to the blade that was dropped.
    Material* dropped = bullet->projectileMaterial();
    Wall(kObstacle, 1);
    Coast(5, 0.3f);
    ASSERT_TRUE(bullet->onBreathTime);
    EXPECT_FLOAT_EQ(dropped->GetColor("_TopColor").a, 0.8f * 0.25f) << "the faded blade is the one dropped";
    EXPECT_FALSE(ProjectileHitsObstacles());
    // Even with the layers colliding, an obstacle touched now costs nothing.
    Layers::IgnoreLayerCollision(kProjectile, kObstacle, false);
    // The wall is half a unit away and reached in about 0.1 s, well inside the grace period. One
    // of the 3 lives went to the first wall, so 2 must remain.
    Wall(kObstacle, 0.5f);
    Coast(5, 0.3f);
    EXPECT_EQ(bullet->projectileLife, 2);
    // The blink: transparent 0.25 s, normal 0.125 s, on the new lead blade.
    MeshRenderer* lead = bullet->projectileMeshRend();
    int transparentFrames = 0;
    // 45 frames are 0.75 s. Two cycles hold 2 × 0.25 = 0.5 s of the transparent material, hence 30
    // frames; the tolerance covers starting in the middle of a cycle.
    for (int i = 0; i < 45; ++i) { // two whole cycles of 0.375 s
        Step(1);
        transparentFrames += lead->sharedMaterial.Get() == transparent.get();
    }
    EXPECT_NEAR(transparentFrames, 30, 2);
    Time::timeScale = 0.5f; // the grace period counts scaled time
    // About 1.15 s of grace are used up by now. Three real seconds at half speed add 1.5, making
    // 2.65 of 3, so it still runs; two more add 1 and end it. On real time it would already be
    // over at the first check.
    StepSeconds(3.0f);
    EXPECT_TRUE(bullet->onBreathTime);
    StepSeconds(2.0f);
    EXPECT_FALSE(bullet->onBreathTime);
    EXPECT_TRUE(ProjectileHitsObstacles());
    EXPECT_FLOAT_EQ(bullet->projectileMaterial()->GetColor("_TopColor").a, 0.8f);
    // The blink need not stop in the same frame as the grace period, so it gets 0.3 s before the
    // material is compared.
    StepSeconds(0.3f);
    EXPECT_EQ(lead->sharedMaterial.Get(), bullet->projectileMaterial()) << "the blink stopped on the normal material";
}

// The carrier cannot leave an obstacle sideways: pushed on, its blade stays pressed
// against one. A contact that fever mode or the grace period passed over strikes once
// they are over, if the blade is still pressed against the obstacle.
struct PassedOverCase {
    const char* name;
    bool fever; // else the grace period, with the layers made to collide
    int lives;
    int livesAfter;
    friend void PrintTo(const PassedOverCase& c, std::ostream* os) { *os << c.name; }
};
class PassedOverContacts : public LevelCycleTest, public ::testing::WithParamInterface<PassedOverCase> {
protected:
    // Holds the screen for `seconds` of frames.
    void Press(float seconds) {
        // Rounding keeps the frame count right when the product falls just short of a whole
        // number: 0.1 s has to be 6 frames, not 5.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            bullet->MoveBullet();
            Step(1);
        }
    }
};

// In the first part the blade is held against a wall that may not hurt it; in the second the
// protection ends with the contact unbroken. No new contact begins then, so the strike has to come
// from the one that is still there.
TEST_P(PassedOverContacts, StrikeWhenTheBladeIsStillPressedAgainstTheObstacleOnceTheyAreOver) {
    const PassedOverCase& c = GetParam();
    blade->transform().SetPosition({0, 0, -1000}); // out of the fever explosion's reach
    BuildPlaying(c.lives);
    if (c.fever) {
        bullet->onFeverMode = true;
    } else {
        Wall(kObstacle, 1);
        Coast(5, 0.3f);
        ASSERT_TRUE(bullet->onBreathTime);
        Layers::IgnoreLayerCollision(kProjectile, kObstacle, false);
    }
    // In the grace case the first wall has already taken a life, so this is 2 and not the 3 the
    // case began with.
    const int livesBefore = bullet->projectileLife;
    GameObject* wall = Wall(kObstacle, 0.5f);
    Press(1.0f);
    EXPECT_EQ(bullet->projectileLife, livesBefore) << "passed over";
    // The held push and the wall cancel out, so the position is steady and serves as the mark for
    // the later check that the carrier got through.
    const float pressedAt = bullet->transform().position().z;
    EXPECT_LT(pressedAt, wall->transform().position().z) << "held in front of the wall";
    EXPECT_NEAR(body->velocity().z, 0.0f, 0.1f);

    if (c.fever) bullet->onFeverMode = false;
    // In fever, 6 frames after the mode ends are enough for the strike. In the other case 2.5 s
    // outlast the 1.7 s of grace still left, and the strike then starts a new grace period.
    Press(c.fever ? 0.1f : 2.5f); // the grace period has 3 s, of which 1.3 are gone
    EXPECT_EQ(bullet->projectileLife, c.livesAfter);
    EXPECT_EQ(bullet->gameOver(), c.livesAfter == 0);
    if (c.livesAfter > 0) {
        EXPECT_TRUE(bullet->onBreathTime) << "a strike like any other";
        Press(1.0f);
        // The wall is 1 unit deep, so 3 units beyond the pressed position puts the carrier clearly
        // past it.
        EXPECT_GT(bullet->transform().position().z, pressedAt + 3) << "through the wall while obstacles are ignored";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PassedOverContacts,
                         ::testing::Values(PassedOverCase{"FeverModeWithTheLastLife", true, 1, 0},
                                           PassedOverCase{"FeverModeWithLivesToSpare", true, 2, 1},
                                           PassedOverCase{"TheGracePeriod", false, 3, 1}),
                         ::sb::test::NamedByPrint());

TEST_F(LevelCycleTest, TreasureAndUnknownLayersOnlyLogOrDoNothing) {
    BuildPlaying(2);
    Wall(kTreasure, 1);
    Coast(5, 0.5f);
    EXPECT_TRUE(Logged("collide with treasure"));
    // This wall is placed from wherever the first one left the carrier, so the order of the two
    // coasts matters.
    Wall(kOther, 1);
    Coast(5, 0.5f);
    EXPECT_EQ(bullet->projectileLife, 2);
    EXPECT_FALSE(bullet->hasCollided());
    EXPECT_FALSE(shake->isShaking);
    for (auto& c : channels) {
        // The safe state is excepted because the opening layout has already raised it.
        if (c->name != std::string("safeState")) {
            EXPECT_EQ(c->RaiseCount(), 0) << c->name;
        }
    }
}

struct TargetCase {
    const char* name;
    bool duringGracePeriod;
    friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};
class TargetReached : public LevelCycleTest, public ::testing::WithParamInterface<TargetCase> {};

// The steps follow the level's end in real time from the contact: complete at 0.75 s, the next
// layout at 1.5 s and full speed at 2.25 s. Each wait stops just before or just after one of these
// marks.
TEST_P(TargetReached, SlicesOnceEndsTheLayoutAndLaysOutTheNextAhead) {
    BuildPlaying(3);
    if (GetParam().duringGracePeriod) {
        Wall(kObstacle, 1);
        Coast(5, 0.3f);
        ASSERT_TRUE(bullet->onBreathTime);
    }
    // The target has to be picked out before the hit, because its collider, by which CurrentTarget
    // knows it, is switched off on contact.
    GameObject* target = CurrentTarget();
    ASSERT_NE(target, nullptr);
    body->SetVelocity({0, 0, 30});
    double reachedAt = -1;
    // At 30 units per second the target is about a second away; 120 frames limit the wait to 2 s.
    // Stopping on the very step of the contact gives the later times their zero point.
    for (int i = 0; i < 120 && reachedAt < 0; ++i) {
        Step(1);
        if (Raises("nextLevel") == 1) reachedAt = Time::unscaledTime;
    }
    ASSERT_GE(reachedAt, 0);
    EXPECT_EQ(target->GetComponent<Animator>()->CurrentClip()->name, "Slice");
    EXPECT_FALSE(target->GetComponent<BoxCollider>()->enabled());
    EXPECT_NEAR(Time::timeScale, 0.6f, 0.01f);
    EXPECT_FALSE(ProjectileHitsObstacles());
    StepSeconds(0.76f);
    EXPECT_EQ(Raises("levelCompleteState"), 1);
    EXPECT_NEAR(Channel("levelCompleteState").FirstRaiseTime() - reachedAt, 0.75, 1.5 / 60) << "real time";
    // The total is now 1.48 s, the last moments of the end ramp, where time scale and drag are
    // close to their final values.
    StepSeconds(0.72f);
    EXPECT_NEAR(Time::timeScale, 0.35f, 0.01f);
    EXPECT_GT(body->drag, 190.0f) << "all but stopped";
    StepSeconds(0.05f);
    EXPECT_EQ(bullet->levelsStarted(), 2);
    // The grace case came here with 2 lives and 2 blades, so this also shows that a new level
    // refills both.
    EXPECT_EQ(bullet->projectileLife, 3);
    EXPECT_EQ(bullet->projectiles().size(), 3u);
    EXPECT_GT(generator->targetPosition.z, bullet->transform().position().z + 20) << "the next layout stands ahead";
    // The total is about 2.29 s, just past the end of the start ramp. Had that ramp run on game
    // time, which starts at 0.35 of real time, it would still be under way.
    StepSeconds(0.76f);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the 0.75 s start ramp lasts 0.75 s of real time at 0.35";
    EXPECT_EQ(Raises("nextLevel"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetReached,
                         ::testing::Values(TargetCase{"InPlay", false}, TargetCase{"DuringTheGracePeriod", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An obstacle that notes how many targets had been reached when it was touched.
class ObstacleProbe : public Component {
public:
    // This must be set before the first contact, since OnCollisionEnter reads through it without a
    // check.
    const GameEvent* nextLevel = nullptr;
    std::vector<int> reachedBefore;

protected:
    void OnCollisionEnter(const Collision&) override { reachedBefore.push_back(nextLevel->RaiseCount()); }
};

struct SameStepCase {
    const char* name;
    bool obstacleFirst;
    friend void PrintTo(const SameStepCase& c, std::ostream* os) { *os << c.name; }
};
class SliceAndLastHitInOneStep : public LevelCycleTest, public ::testing::WithParamInterface<SameStepCase> {};

// Both contacts fall into one physics step, and whichever is told first, the completed level must
// win. So a last hit told before the target cannot end the run straight away.
TEST_P(SliceAndLastHitInOneStep, CompletesTheLevelAndNeverFailsIt) {
    BuildPlaying(1);
    // Two walls in the same place: the one made first is told first.
    ObstacleProbe* probe = nullptr;
    auto wall = [&](int layer) {
        GameObject* g = Wall(layer, 1);
        if (layer == kTarget) {
            // This wall takes the place of a generated target, so it needs the template's clips
            // for the slice to play.
            g->AddComponent<Animator>()->clips = targetTemplate->GetComponent<Animator>()->clips;
        } else {
            probe = g->AddComponent<ObstacleProbe>();
            probe->nextLevel = &Channel("nextLevel");
        }
    };
    wall(GetParam().obstacleFirst ? kObstacle : kTarget);
    wall(GetParam().obstacleFirst ? kTarget : kObstacle);
    body->SetVelocity({0, 0, 5});
    const int levelsBefore = bullet->levelsStarted();
    // The loop ends on the step in which the obstacle is touched, before later frames can move the
    // time scale far from 0.6. The gap of 1 takes about 0.2 s, so 60 frames are ample.
    for (int i = 0; i < 60 && probe->reachedBefore.empty(); ++i) Step(1);
    // This confirms that the case really ran in its order: 0 means the obstacle was told before
    // the level ended, 1 means after. The single entry also shows that the obstacle was touched
    // once.
    ASSERT_EQ(probe->reachedBefore, std::vector<int>{GetParam().obstacleFirst ? 0 : 1}) << "the case's order";
    EXPECT_EQ(Raises("nextLevel"), 1);
    EXPECT_EQ(Raises("gameOverState"), 0);
    EXPECT_FALSE(bullet->gameOver());
    EXPECT_EQ(bullet->projectileLife, 1) << "the last hit is forgiven";
    EXPECT_NEAR(Time::timeScale, 0.6f, 0.01f) << "the level end's ramp, not the failure's 0.2";
    EXPECT_NE(body->constraints, RigidbodyConstraints::None);
    Destroy(&probe->gameObject()); // as the next layout clears the old obstacles
    // Four seconds cover both the 2.25 s level cycle and the 3 s after which a failed state would
    // have followed, so a failure still pending would show.
    StepSeconds(4);
    EXPECT_EQ(Raises("levelCompleteState"), 1);
    EXPECT_EQ(Raises("levelFailedState"), 0);
    EXPECT_EQ(Raises("gameOverState"), 0);
    EXPECT_EQ(bullet->levelsStarted(), levelsBefore + 1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The next layout plays: a hold moves the carrier and the count goes on.
    const int counted = bullet->totalDistanceTravelled();
    for (int i = 0; i < 60; ++i) {
        bullet->MoveBullet();
        Step(1);
    }
    EXPECT_GT(bullet->totalDistanceTravelled(), counted);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliceAndLastHitInOneStep,
                         ::testing::Values(SameStepCase{"ObstacleToldFirst", true}, SameStepCase{"TargetToldFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Gaining focus is tested as well as losing it, because a return to the game could otherwise lift
// the slow motion.
enum class PauseBy { Button, FocusLost, FocusGained };
struct LostPauseCase {
    const char* name;
    PauseBy by;
    friend void PrintTo(const LostPauseCase& c, std::ostream* os) { *os << c.name; }
};
class PauseAfterTheLastLife : public LevelCycleTest, public ::testing::WithParamInterface<LostPauseCase> {};

TEST_P(PauseAfterTheLastLife, DoesNothingAndTheFailedStateFollowsInSlowMotion) {
    BuildPlaying(1);
    auto* gm = Make("Game Manager")->AddComponent<GameManager>();
    gm->bullet = bullet;
    gm->ToggleGameplayState(true);
    Wall(kObstacle, 1);
    // The hit comes after about 0.2 s, so the pause is tried roughly a tenth of a second into the
    // 3 s before the failed state.
    Coast(5, 0.3f);
    ASSERT_TRUE(bullet->gameOver());
    switch (GetParam().by) {
    case PauseBy::Button: gm->TogglePause(true); break;
    case PauseBy::FocusLost: engine->SetApplicationFocus(false); break;
    case PauseBy::FocusGained: engine->SetApplicationFocus(true); break;
    }
    Step(2);
    EXPECT_FALSE(gm->IsPaused());
    // The value is checked here and again at the end: a pause that took hold would change it now,
    // and one undone later could leave it at normal speed.
    EXPECT_EQ(Time::timeScale, 0.2f);
    StepSeconds(3);
    EXPECT_EQ(Raises("levelFailedState"), 1);
    EXPECT_EQ(Time::timeScale, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseAfterTheLastLife,
                         ::testing::Values(LostPauseCase{"PauseButton", PauseBy::Button},
                                           LostPauseCase{"FocusLost", PauseBy::FocusLost},
                                           LostPauseCase{"FocusGained", PauseBy::FocusGained}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCycleTest, ALevelsScoreIsTheDistanceCountWhenItBegan) {
    BuildPlaying(2);
    auto reachTarget = [&] {
        GameObject* target = CurrentTarget();
        ASSERT_NE(target, nullptr);
        // The target is brought close to save the flight of 30 units. Its box reaches 2 units
        // towards the carrier, so its face is 2 ahead and the blade's front 1.5, a gap of 0.5 that
        // closes in about 0.05 s at speed 10.
        target->transform().SetPosition(bullet->transform().position() + Vec3(0, 0, 4));
        Coast(10, 0.5f);
        StepSeconds(2.4f);
    };
    reachTarget(); // the first level began with a count of 0
    bullet->forwardForceIncrementCurve = Curve::Constant(0);
    bullet->transform().SetPosition({0, 0, 260});
    bullet->MoveBullet();
    body->SetVelocity({0, 0, 0});
    // Two frames of 1/60 s last longer than one physics tick of 0.02 s, so the count has certainly
    // had a tick in which to catch up to 260.
    Step(2);
    ASSERT_EQ(bullet->totalDistanceTravelled(), 260);
    reachTarget(); // the second began at 0 as well; the count moved to 260 during it
    reachTarget(); // the third began at 260
    // The first pair comes from the opening and the other three from the targets. The jump to 260
    // shows up one report late, because a level is scored by the count at its start.
    std::vector<Event> expected{{Status::Complete, "game", 0}, {Status::Start, "game", std::nullopt},
                                {Status::Complete, "game", 0}, {Status::Start, "game", std::nullopt},
                                {Status::Complete, "game", 0}, {Status::Start, "game", std::nullopt},
                                {Status::Complete, "game", 260}, {Status::Start, "game", std::nullopt}};
    EXPECT_EQ(analytics->events, expected);
}

TEST_F(LevelCycleTest, ADroppedBladeNoLongerDartsOnSwipesAimedAtTheTemplate) {
    BuildPlaying(3);
    GameObject* dropped = Lead();
    Wall(kObstacle, 1);
    Coast(5, 0.3f);
    ASSERT_EQ(dropped->transform().parent(), nullptr);
    EventCallback swipe;
    CallbackEntry& e = swipe.entries.emplace_back();
    // The swipe names the template as its target, as a wired scene event does, and not one of the
    // spawned blades. Those in the column must still answer it, while the dropped one must have
    // stopped listening.
    e.target = blade->GetComponent<Shuriken>();
    e.operation = "SwipeUp";
    swipe.Invoke(EventPayload::Empty());
    EXPECT_FALSE(dropped->GetComponent<Shuriken>()->IsMovingVertically());
    for (const auto& g : bullet->projectiles()) EXPECT_TRUE(g->GetComponent<Shuriken>()->IsMovingVertically());
}

TEST_F(LevelCycleTest, AHitMidRollLetsTheCarriersRollFinishWhileTheDroppedBladesDartEnds) {
    Shuriken* s = blade->GetComponent<Shuriken>();
    // A straight curve at speed 2 makes the roll slow enough for a hit to land in the middle of
    // it.
    s->orientationMovement = Curve::Linear(0, 0, 1, 1);
    s->orientationMoveTime = 1;
    s->orientationSpeed = 2; // about half a second to stand upright
    BuildPlaying(3);
    GameObject* dropped = Lead();
    // The roll belongs to the carrier and the dart to the lead blade. Both are started before the
    // hit, so the test can show that dropping the blade ends one and not the other.
    bullet->SwitchOrientation(false);
    bullet->projectileScript()->SwipeUp();
    // A gap of 0.3 at speed 5 closes in 0.06 s, early in a roll of about half a second.
    Wall(kObstacle, 0.3f);
    Coast(5, 0.1f);
    ASSERT_EQ(dropped->transform().parent(), nullptr);
    ASSERT_LT(bullet->transform().eulerAngles().z, 80.0f) << "hit before the roll ended";
    const float yAtDrop = dropped->transform().position().y;
    // One second is twice what the roll needs, and enough for a dart still running to have lifted
    // the dropped blade visibly.
    StepSeconds(1.0f);
    EXPECT_NEAR(bullet->transform().eulerAngles().z, 90.0f, 1.0f);
    EXPECT_FALSE(dropped->GetComponent<Shuriken>()->IsMovingVertically());
    EXPECT_LE(dropped->transform().position().y, yAtDrop) << "it falls; the dart no longer lifts it";
}

TEST_F(LevelCycleTest, ABonusVolumeTurnsTheBladeFlatUnlessAHitIsMarked) {
    BuildPlaying(2);
    Shuriken* lead = bullet->projectileScript();
    auto volume = [&] {
        GameObject* v = Wall(kBonus, 1);
        v->GetComponent<BoxCollider>()->SetTrigger(true);
        // The blade is turned upright first, so a flat blade afterwards can be put down to the
        // volume alone.
        lead->isHorizontalOrientation = false;
        Coast(5, 1.0f);
        EXPECT_GT(bullet->transform().position().z, v->transform().position().z) << "a volume does not stop the carrier";
        // The volume is removed so that it cannot affect the next run, which places another one.
        Destroy(v);
        return lead->isHorizontalOrientation;
    };
    EXPECT_TRUE(volume());
    // Without a dropped blade, `lead` still refers to the blade in front when the volume is tried
    // again.
    bullet->onFeverMode = true; // a hit that drops no blade
    blade->transform().SetPosition({0, 0, -1000});
    // The wall goes after 0.3 s, once it has been struck, or it would block the way to the second
    // volume. No hold follows, so the mark of the hit is still there when that volume is reached.
    Destroy(Wall(kObstacle, 1), 0.3f);
    Coast(5, 0.3f);
    ASSERT_TRUE(bullet->hasCollided());
    EXPECT_FALSE(volume()) << "ignored while the hit is marked";
}

} // namespace
} // namespace sb::test
