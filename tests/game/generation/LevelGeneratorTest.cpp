// The level generator: call throttle, target placement, spawn points, obstacle
// placement and its per-copy operations, falling poles, path clearing and bonus rounds.
#include <memory>

#include "engine/physics/helpers/PhysicsFixture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/generation/BonusTarget.h"
#include "game/generation/BonusTargetGroup.h"
#include "game/generation/GeneratedObject.h"
#include "game/generation/GeneratedTarget.h"
#include "game/generation/LevelGenerator.h"
#include "game/generation/TriggerableObstacle.h"
#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"

namespace sb::test {
namespace {

// Builds a small scene with a carrier at height 1, one target kind and three parent objects, then
// runs whole layouts or single placement operations on a LevelGenerator in it. Most layout tests
// set the distances and kinds, call GenerateLevel or GenerateBonusRound, and read the result from
// spawnPoints and from the children of the parents. A second layout in the same test needs enough
// stepped time before it, or the generator ignores the call. The fixture owns the target and
// obstacle records, and the generator only points at them.
class LevelGeneratorTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Gravity is off so that bodies move only when a test or the tested code moves them.
        Physics::gravity = Vec3(0.0f);
        Layers::SetLayerName(0, "Default");
        Layers::SetLayerName(9, "Obstacle");
        Layers::SetLayerName(11, "Target");
        Layers::SetLayerName(13, "Bonus");
        // The height of 1 shows up in the expected target positions, such as (0, 1, 300): the
        // target takes the carrier's height, not the ground's.
        carrier = Object("Carrier", {0, 1, 0});
        targetTemplate = world().CreateTemplate("Target");
        AddBox(targetTemplate, Vec3(2.0f));
        target = std::make_unique<GeneratedTarget>();
        target->targetObj = targetTemplate;

        GameObject* g = Object("Generator", Vec3(0.0f));
        gen = g->AddComponent<LevelGenerator>();
        gen->bullet = &carrier->transform();
        gen->Targets = {target.get()};
        gen->obstacleParent = &Object("Obstacles", Vec3(0.0f))->transform();
        gen->targetParent = &Object("Targets", Vec3(0.0f))->transform();
        gen->bonusParent = &Object("Bonus", Vec3(0.0f))->transform();
    }
    void TearDown() override {
        // The instance pointer is static and would outlive this test. Left set, it would make
        // KeepGeneratedLevel in a later test treat that test's generator as the second one.
        LevelGenerator::levelGeneratorInstance = nullptr;
        PhysicsFixture::TearDown();
    }
    // An obstacle kind whose template is a unit box with the given name.
    GeneratedObject* Kind(const std::string& name, int count, float bias) {
        // The record is held by unique_ptr, so the raw pointer handed back stays valid when later
        // calls make the vector grow.
        GameObject* t = world().CreateTemplate(name);
        AddBox(t);
        auto kind = std::make_unique<GeneratedObject>();
        kind->generatedObj = t;
        kind->spawnCount = count;
        kind->spawnBias = bias;
        // A plain box has no TweenMove or TweenRotate. With these flags left on, placing a copy
        // would log missing components and upset the tests that compare the error list.
        kind->tweeningVariables.useCustomTweenMove = false;
        kind->tweeningVariables.useCustomTweenRotate = false;
        kinds.push_back(std::move(kind));
        return kinds.back().get();
    }
    // With the default clearance of 100, a target distance of 300 gives candidates at 50, 150 and
    // 250 ahead of the carrier. The distance set here counts for normal levels only; bonus rounds
    // read overridenBonusTargetDistance.
    void Distances(float targetDistance, float fromCarrier, float fromTarget, float clearance = 100) {
        gen->OverrideTargetDistance = true;
        gen->overridenTargetDistance = targetDistance;
        gen->minDistFromProjectile = fromCarrier;
        gen->minDistFromTarget = fromTarget;
        gen->minimumSpawnClearance = clearance;
    }
    int Obstacles() const {
        int n = 0;
        // Copies of the previous layout can still be listed under the parent after they were asked
        // to go, so the ones pending destruction are not counted.
        for (Transform* c : gen->obstacleParent->children()) n += !c->gameObject().IsPendingDestroy();
        return n;
    }
    std::vector<float> ObstacleZ() const {
        std::vector<float> z;
        for (Transform* c : gen->obstacleParent->children())
            if (!c->gameObject().IsPendingDestroy()) z.push_back(c->position().z);
        // Sorting keeps the comparisons independent of the order in which the points were taken.
        std::sort(z.begin(), z.end());
        return z;
    }

    GameObject* carrier = nullptr;
    GameObject* targetTemplate = nullptr;
    std::unique_ptr<GeneratedTarget> target;
    std::vector<std::unique_ptr<GeneratedObject>> kinds;
    LevelGenerator* gen = nullptr;
};

TEST_F(LevelGeneratorTest, DefaultsPutTheTarget300AheadWithNoObstaclesOnTheFirstLevel) {
    // Ten copies at a bias of 1000 are asked for, so a count of zero can only come from the lack
    // of spawn points.
    Kind("Block", 10, 1000);
    gen->Obstacles = {kinds[0].get()};
    gen->GenerateLevel();
    EXPECT_FLOAT_EQ(gen->targetDistance, 300.0f);
    EXPECT_EQ(gen->targetPosition, Vec3(0, 1, 300));
    // Candidates at 50 and 150 lie within 200 of the carrier, 250 within 200 of the target.
    EXPECT_TRUE(gen->spawnPoints.empty());
    EXPECT_EQ(Obstacles(), 0);
    ASSERT_EQ(gen->targetParent->childCount(), 1);
    EXPECT_EQ(gen->targetParent->GetChild(0)->position(), Vec3(0, 1, 300));
}

// The carrier moves 100 ahead between the calls, which makes an accepted call visible: the target
// would go from 300 to 400. At 0.2 s it stays at 300, and at 0.5 s it moves.
TEST_F(LevelGeneratorTest, CallsInsideTheIntervalAreIgnoredAndLaterOnesAccepted) {
    Distances(300, 0, 0);
    gen->GenerateLevel();
    const Vec3 first = gen->targetPosition;
    { Vec3 p = carrier->transform().localPosition(); p.z = 100; carrier->transform().SetLocalPosition(p); }
    Step(12, 1.0f / 60); // 0.2 s
    // A bonus round is used here to show that both kinds of layout share one throttle.
    gen->GenerateBonusRound();
    EXPECT_EQ(gen->targetPosition, first) << "the second call is ignored";
    EXPECT_EQ(gen->targetParent->childCount(), 1);
    Step(18, 1.0f / 60); // 0.5 s in all
    // Once accepted, the call measures from the carrier's new place, 100 + 300 = 400, and starts
    // levelElapsedTime again from 0.
    gen->GenerateLevel();
    EXPECT_EQ(gen->targetPosition, Vec3(0, 1, 400));
    EXPECT_FLOAT_EQ(gen->levelElapsedTime, 0.0f);
}

// One layout with the points expected from it. The spacing is 100 throughout, and PrintTo makes a
// failure show the case's name instead of raw bytes.
struct SpawnCase {
    const char* name;
    float targetDistance, fromCarrier, fromTarget;
    std::vector<float> expectedZ; // ahead of a carrier at z 0
    friend void PrintTo(const SpawnCase& c, std::ostream* os) { *os << c.name; }
};

class SpawnPointTest : public LevelGeneratorTest, public ::testing::WithParamInterface<SpawnCase> {};

// The count is the target distance divided by the spacing, rounded with halves going to the even
// number: 2.5 gives 2 and 3.5 gives 4. A point is dropped only when it is nearer than a limit.
// With a carrier limit of 250, the points at 50 and 150 go and the one at exactly 250 stays.
TEST_P(SpawnPointTest, CountRoundsHalvesToEvenAndTheClearanceIsStrict) {
    const SpawnCase& c = GetParam();
    Distances(c.targetDistance, c.fromCarrier, c.fromTarget);
    // Only the points are of interest here, so the later clearing of the path is switched off.
    gen->DisablePathClear = true;
    gen->GenerateLevel();
    std::vector<float> z;
    for (Vec3 p : gen->spawnPoints) z.push_back(p.z);
    EXPECT_EQ(z, c.expectedZ);
}

// In the fourth case the target stands at 500, so 450 and 350 are 50 and 150 away from it and go,
// while 250 is exactly at the limit and stays. The lambda turns the case name into the test name,
// which must hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SpawnPointTest,
    ::testing::Values(SpawnCase{"TwoAndAHalfGivesTwo", 250, 0, 0, {50, 150}},
                      SpawnCase{"ThreeAndAHalfGivesFour", 350, 0, 0, {50, 150, 250, 350}},
                      SpawnCase{"ExactlyAtTheCarrierLimitIsKept", 500, 250, 0, {250, 350, 450}},
                      SpawnCase{"ExactlyAtTheTargetLimitIsKept", 500, 0, 250, {50, 150, 250}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelGeneratorTest, EarlierKindsTakeThePointsFirstAndPlacementStopsWhenTheyRunOut) {
    Distances(300, 0, 0);
    // There are three points and the first kind asks for five copies. The second kind has the same
    // full bias, so running out of points is all that can keep it out.
    gen->Obstacles = {Kind("First", 5, 1000), Kind("Second", 5, 1000), Kind("Never", 5, 0)};
    gen->GenerateLevel();
    ASSERT_EQ(Obstacles(), 3);
    for (Transform* c : gen->obstacleParent->children()) EXPECT_EQ(c->gameObject().name, "First");
    EXPECT_EQ(ObstacleZ(), (std::vector<float>{50, 150, 250}));
    EXPECT_TRUE(gen->spawnPoints.empty());
}

TEST_F(LevelGeneratorTest, ANewLayoutClearsTheOldObstaclesAndStartsFromFreshPoints) {
    Distances(400, 0, 0);
    gen->Obstacles = {Kind("Block", 2, 1000)};
    gen->GenerateLevel();
    ASSERT_EQ(Obstacles(), 2);
    // A distance of 400 gives four points and the two copies use up two. The other two stay in the
    // list, where the next layout could take them by mistake if it did not start afresh.
    EXPECT_EQ(gen->spawnPoints.size(), 2u);
    { Vec3 p = carrier->transform().localPosition(); p.z = 1000; carrier->transform().SetLocalPosition(p); }
    // Time has to pass before the next call, or the throttle would ignore it and the old layout
    // would still stand.
    Step(40);
    gen->GenerateLevel();
    EXPECT_EQ(Obstacles(), 2) << "the old two are asked to go";
    // Leftover points behind the carrier are not drawn again.
    for (float z : ObstacleZ())
        if (z < 1000) ADD_FAILURE() << "obstacle left behind the carrier at z " << z;
    for (Vec3 p : gen->spawnPoints) EXPECT_GT(p.z, 1000.0f);
}

TEST_F(LevelGeneratorTest, FallingPolesNearTheCarrierFallAtOnceAndFarOnesWait) {
    Distances(500, 200, 0);
    GeneratedObject* poles = Kind("FallingPole", 3, 1000);
    poles->generatedObj->AddComponent<TriggerableObstacle>();
    // The body goes on the template before the level is generated, so the copies come with a body
    // of their own. The field lookup below sets the template's rb by name.
    auto* body = poles->generatedObj->AddComponent<Rigidbody>();
    // Kinematic is the waiting state: the body holds its place until the pole falls, and falling
    // clears the flag. The check below reads that flag to tell the two apart.
    body->isKinematic = true;
    *static_cast<Ref<Rigidbody>*>(TriggerableObstacle::StaticClass()->FindField("rb")->Address(
        poles->generatedObj->GetComponent<TriggerableObstacle>())) = body;
    gen->Obstacles = {poles};
    gen->GenerateLevel();
    // Points at 250, 350 and 450; nearer than 400 from the carrier falls at once.
    ASSERT_EQ(Obstacles(), 3);
    for (Transform* c : gen->obstacleParent->children()) {
        const float z = c->position().z;
        // The poles at 250 and 350 are nearer than 400 and have been let go; the one at 450 is
        // still held.
        EXPECT_EQ(c->GetComponent<Rigidbody>()->isKinematic, z > 400) << "pole at " << z;
    }
}

TEST_F(LevelGeneratorTest, ThePathToTheTargetIsClearedOfBlockersThreeFrameEndsLater) {
    Distances(300, 0, 0);
    // The mask has one bit per layer, here 9 for obstacles and 11 for targets. Default is layer 0
    // and is not in it, which is why the box called Scenery survives on the path.
    gen->pathBlockerLayers = (1u << 9) | (1u << 11);
    targetTemplate->SetLayer(11); // a target on a blocker layer goes with the blockers
    GameObject* blade = Object("Blade", {0, 1, 0}, &carrier->transform());
    blade->AddComponent<MeshFilter>();
    blade->AddComponent<MeshRenderer>();
    AddSphere(blade, 0.4f)->SetTrigger(true);
    gen->shuriken = &blade->transform();

    BoxCollider* onPath = Box("OnPath", {0, 1, 120});
    onPath->gameObject().SetLayer(9);
    // A unit box at x 5 reaches in to 4.5, far outside a blade of radius 0.4 travelling along x 0.
    // It shares the blocker layer with the box on the path, so its place alone saves it.
    BoxCollider* aside = Box("Aside", {5, 1, 120});
    aside->gameObject().SetLayer(9);
    Box("Scenery", {0, 1, 160});
    gen->GenerateLevel(); // the call's frame counts as the first
    Step(2);
    // The blocker has to be there still after two frame ends. Without this check, clearing the
    // path at once would pass as well.
    EXPECT_NE(world().Find("OnPath"), nullptr);
    Step(1);
    EXPECT_EQ(world().Find("OnPath"), nullptr);
    EXPECT_NE(world().Find("Aside"), nullptr);
    EXPECT_NE(world().Find("Scenery"), nullptr) << "not on a blocker layer";
    EXPECT_EQ(gen->targetParent->childCount(), 0) << "the target was on a blocker layer";
}

TEST_F(LevelGeneratorTest, BoardStandsOffByTheTargetRendererSizeOrFiveUnits) {
    // The target template has no renderer yet, so the first board falls back to an offset of 5 on
    // each axis.
    Distances(300, 0, 0);
    gen->targetBoard = world().CreateTemplate("Board");
    gen->GenerateLevel();
    ASSERT_EQ(gen->targetParent->childCount(), 2);
    EXPECT_EQ(gen->targetParent->GetChild(1)->position(), gen->targetPosition + Vec3(5.0f));

    targetTemplate->AddComponent<MeshFilter>();
    targetTemplate->AddComponent<MeshRenderer>();
    // A unit mesh scaled by (2, 3, 4) has renderer bounds of that size, and the board's offset
    // follows them axis by axis.
    targetTemplate->transform().SetLocalScale({2, 3, 4});
    Step(40);
    gen->GenerateLevel();
    // A layout adds its target and then its board. The first layout's pair is still there at 0 and
    // 1, so the second board is child 3.
    EXPECT_EQ(gen->targetParent->GetChild(3)->position(), gen->targetPosition + Vec3(2, 3, 4));
}

TEST_F(LevelGeneratorTest, OverriddenDistancesApplyToNormalLevelsAndBonusRounds) {
    // One switch turns on both overrides, but the two distances are separate. The bonus round must
    // give 150 and not the 500 of the level before it.
    gen->OverrideTargetDistance = true;
    gen->overridenTargetDistance = 500;
    gen->overridenBonusTargetDistance = 150;
    gen->GenerateLevel();
    EXPECT_FLOAT_EQ(gen->targetDistance, 500.0f);
    Step(40);
    gen->GenerateBonusRound();
    EXPECT_FLOAT_EQ(gen->targetDistance, 150.0f);
    EXPECT_EQ(gen->targetPosition, Vec3(0, 1, 150));
}

TEST_F(LevelGeneratorTest, TargetsOfOldLayoutsAreDroppedBeyondTheKeptOnes) {
    Distances(300, 0, 0);
    gen->targetBoard = world().CreateTemplate("Board");
    // A layout here is a target with its board, so two kept layouts mean four children and not
    // two.
    gen->keptTargetLayouts = 2;
    // The carrier stands at 0, 300 and so on up to 1500, which puts the targets at 300 to 1800.
    // The last two layouts, at 1500 and 1800, are the ones that must remain.
    for (int i = 0; i < 6; ++i) {
        { Vec3 p = carrier->transform().localPosition(); p.z = 300.0f * static_cast<float>(i); carrier->transform().SetLocalPosition(p); }
        gen->GenerateLevel();
        // The wait comes after each call so that the next one is not throttled; a skipped call
        // would leave fewer layouts to drop.
        Step(40);
    }
    ASSERT_EQ(gen->targetParent->childCount(), 4);
    EXPECT_EQ(gen->targetParent->GetChild(0)->position().z, 1500.0f);
    EXPECT_EQ(gen->targetParent->GetChild(1)->position().z, 1505.0f) << "its board";
    EXPECT_EQ(gen->targetParent->GetChild(2)->position().z, 1800.0f);
}

// A target 100000 ahead with a spacing of 1 would make a bonus round of a million objects.
TEST_F(LevelGeneratorTest, ALayoutTakesAtMostItsBoundOfSpawnPointsWithOneErrorLine) {
    // Both distance limits are zero, so no point is filtered out and the size of the list shows
    // the bound itself.
    Distances(100000, 0, 0, 1);
    gen->GenerateLevel();
    ASSERT_EQ(gen->spawnPoints.size(), static_cast<size_t>(LevelGenerator::kMaxSpawnPoints));
    // Points start half a spacing ahead and go on in whole spacings, so the 256th stands at 0.5 +
    // 255 × 1 = 255.5. The bound cuts off the far end and leaves the spacing as it was.
    EXPECT_FLOAT_EQ(gen->spawnPoints.back().z, 255.5f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "LevelGenerator: 100000 spawn points asked for (target distance / spacing); laying out the first 256");
}

TEST_F(LevelGeneratorTest, BonusGroupsStandOnEveryOtherPointAndSwayLikeASnake) {
    Distances(500, 0, 0);
    gen->overridenBonusTargetDistance = 500; // bonus rounds take their own override
    GameObject* groupTemplate = world().CreateTemplate("BonusGroup");
    groupTemplate->AddComponent<BonusTargetGroup>();
    gen->bonusTargetGroup = groupTemplate;
    // The fruits are copies of the target template. They need renderers because the group's
    // trigger volume is sized from the bounds of its children.
    targetTemplate->AddComponent<MeshFilter>();
    targetTemplate->AddComponent<MeshRenderer>();
    gen->GenerateBonusRound();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Five points at 50 … 450: groups on the first, third and fifth; the second and fourth stay.
    ASSERT_EQ(gen->bonusParent->childCount(), 3);
    std::vector<float> groupZ, leftZ;
    for (Transform* g : gen->bonusParent->children()) groupZ.push_back(g->position().z);
    for (Vec3 p : gen->spawnPoints) leftZ.push_back(p.z);
    EXPECT_EQ(groupZ, (std::vector<float>{50, 250, 450}));
    EXPECT_EQ(leftZ, (std::vector<float>{150, 350}));

    Transform* group = gen->bonusParent->GetChild(0);
    // The number of fruits is drawn at random from 4 to 10, so the expectations below are written
    // in terms of n.
    const int n = group->childCount();
    EXPECT_GE(n, 4);
    EXPECT_LE(n, 10);
    for (int j = 0; j < n; ++j) {
        GameObject& fruit = group->GetChild(j)->gameObject();
        EXPECT_EQ(fruit.layer(), 13);
        EXPECT_NE(fruit.GetComponent<BonusTarget>(), nullptr);
        EXPECT_TRUE(fruit.GetComponent<BoxCollider>()->isTrigger());
        // The row runs back from the spawn point towards the carrier, 5 units per fruit: the
        // fourth fruit of the first group stands at 50 − 15 = 35.
        EXPECT_FLOAT_EQ(fruit.transform().position().z, 50.0f - 5.0f * static_cast<float>(j));
        auto* sway = fruit.GetComponent<TweenMove>();
        ASSERT_NE(sway, nullptr);
        EXPECT_TRUE(sway->customStartMode);
        // Each fruit starts a quarter of a second after the one before it, the fourth at 0.75 s.
        // The same motion with a growing delay is what makes the row wind.
        EXPECT_FLOAT_EQ(sway->customStartTime, 0.25f * static_cast<float>(j));
        EXPECT_FLOAT_EQ(sway->duration, 3.0f);
        EXPECT_EQ(sway->loopType, TweenLoopMode::PingPong);
        EXPECT_EQ(sway->easeType, EaseType::EaseIn);
        // The tween's end is at minus twice the sway width, so the width is found by halving and
        // negating: an end of −10 means a width of 5. The width can have either sign, so its size
        // is checked through fabs.
        const float w = -sway->toPosition.x / 2;
        EXPECT_GE(std::fabs(w), 3.0f);
        EXPECT_LE(std::fabs(w), 7.0f);
    }
    // The group's trigger volume: shifted by the sway and 2 per child, sized from its children.
    const float w = -group->GetChild(0)->GetComponent<TweenMove>()->toPosition.x / 2;
    auto* volume = group->GetComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());
    EXPECT_EQ(volume->center(), Vec3(w, 0, 2.0f * static_cast<float>(n)));
    // No frame has been stepped since the round was made, so the fruits have not begun to sway and
    // the bounds match those the volume was sized from.
    const Vec3 rowSize = LevelGenerator::_GetChildRendererBounds(group->gameObject()).size;
    // With a width of −4 and a row 1 wide, the volume is 4 × 1.25 × 1 = 5 wide. The sign must not
    // reach the size.
    EXPECT_NEAR(volume->size().x, std::fabs(w) * 1.25f * rowSize.x, 1e-4f);
    EXPECT_NEAR(volume->size().z, 1.25f * rowSize.z, 1e-4f);
    EXPECT_EQ(gen->obstacleParent->childCount(), 0);
}

// The per-copy operations.

TEST_F(LevelGeneratorTest, OffsetsDrawXThenYThenZAndApplyTheirRules) {
    PositionOffsetRange r;
    r.maxXAxisOffset = 2;
    r.fixedXAxisOffset = 1;
    r.maxYAxisOffset = 3;
    r.maxZAxisOffset = 4;
    r.fixedZAxisOffset = -1;
    Random::InitState(7);
    // The separate declarations fix the order of the draws as x, y, z. Written as arguments of one
    // Vec3 call, they could be evaluated in another order and replay the seed wrongly.
    const float dx = Random::Range(-2.0f, 2.0f), dy = Random::Range(-3.0f, 3.0f), dz = Random::Range(-4.0f, 4.0f);
    Random::InitState(7);
    // The same seed is set again so that the method draws the same three numbers. The fixed part
    // is added to the draw: x is 10 + 1 + dx and z is 30 − 1 + dz.
    EXPECT_EQ(gen->ApplyPositionOffsetRange({10, 20, 30}, r), Vec3(11 + dx, 20 + dy, 29 + dz));

    PositionOffsetRange rot;
    rot.fixedYRotationOffset = 30;
    rot.maxZRotationOffset = 10;
    Random::InitState(8);
    // A range of zero still uses up a draw. These two stand for x and y, so that the next one
    // matches the method's z.
    Random::Range(0.0f, 0.0f);
    Random::Range(0.0f, 0.0f);
    const float rz = Random::Range(-10.0f, 10.0f);
    Random::InitState(8);
    // The −10 comes back as 350 because the rotation is read as angles from 0 up to 360. The fixed
    // 30 is added after that reading, and so 350 + 30 stays at 380.
    const Vec3 e = gen->ApplyRotationOffsetRange(Euler(-10, 350, 0), rot);
    EXPECT_NEAR(e.x, 350.0f, 1e-3f);
    EXPECT_NEAR(e.y, 380.0f, 1e-3f) << "no wrapping into [0, 360)";
    EXPECT_NEAR(e.z, rz, 1e-3f);

    // An untouched record must change nothing. For scale this rests on zero meaning a factor of 1,
    // as plain multiplication by its zeros would flatten the object.
    PositionOffsetRange none;
    EXPECT_EQ(gen->ApplyPositionOffsetRange({1, 2, 3}, none), Vec3(1, 2, 3));
    EXPECT_EQ(gen->ApplyScaleOffsetRange({1, 2, 3}, none), Vec3(1, 2, 3));
    // An all-zero record leaves a rotation as it was, tipped 89.5° onto a pole too.
    const Vec3 tipped = gen->ApplyRotationOffsetRange(Euler(89.5f, 30, 40), none);
    EXPECT_NEAR(tipped.x, 89.5f, 0.01f);
    EXPECT_NEAR(tipped.y, 30.0f, 0.01f);
    EXPECT_NEAR(tipped.z, 40.0f, 0.01f);
}

TEST_F(LevelGeneratorTest, ScaleFixedZeroMeansOneAnExactZeroDrawMeansOneAndTheFloorHolds) {
    PositionOffsetRange r;
    r.fixedYScaleOffset = 2;   // doubles y; x and z keep the 0 that means 1
    r.maxZScaleOffset = 0.5f;  // every draw in [−0.5, 0.5] …
    r.minZScaleOffset = 0.8f;  // … is raised to 0.8
    // On x the range is zero, so the draw is exactly 0 and counts as 1. On z a draw of at most 0.5
    // is lifted to 0.8, which gives 2 × 0.8 = 1.6 whatever was drawn, so fifty rounds must agree.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(gen->ApplyScaleOffsetRange({1, 1, 2}, r), Vec3(1, 2, 1.6f));
    // A negative draw under a floor of 0 gives a zero scale.
    PositionOffsetRange neg;
    neg.maxXScaleOffset = 1;
    int zeros = 0;
    for (int i = 0; i < 200; ++i) zeros += gen->ApplyScaleOffsetRange({1, 1, 1}, neg).x == 0.0f;
    // About half of the draws in [−1, 1] are negative, so some 100 zeros are expected in 200
    // rounds. Asking for more than 50 leaves wide room for chance.
    EXPECT_GT(zeros, 50);
}

TEST_F(LevelGeneratorTest, MissingMotionComponentsAreLoggedAndTheOtherSettingsStillApply) {
    GameObject* copy = Object("Spinner", {4, 2, 30});
    auto* rotate = copy->AddComponent<TweenRotate>();
    TweeningVariables tv;
    // Both motions are asked for, but the first object has only the rotating component and the
    // second only the moving one. This way each missing part is tried against a present one.
    tv.useCustomTweenMove = true;
    tv.useCustomTweenRotate = true;
    tv.rotationSpeed = 90;
    tv.axis = {0, 1, 0};
    // The copy itself is returned even though one component was missing.
    EXPECT_EQ(gen->ApplyTweeningVariables(copy, tv), copy);
    EXPECT_EQ(errors, std::vector<std::string>{"Object Spinner is missing a TweenMove component"});
    EXPECT_FLOAT_EQ(rotate->rotationSpeed, 90.0f);
    EXPECT_EQ(rotate->axis, Vec3(0, 1, 0));

    GameObject* slider = Object("Slider", {4, 2, 30});
    auto* move = slider->AddComponent<TweenMove>();
    // The generator is moved off the origin because z is worked out relative to it, while x and y
    // are added to the copy's own position: 4 + 3 = 7 and 2 + 1 = 3.
    gen->transform().SetLocalPosition({0, 0, 10});
    tv.toPosition = {3, 1, 5};
    tv.duration = 2;
    tv.loopType = TweenLoopMode::PingPong;
    gen->ApplyTweeningVariables(slider, tv);
    EXPECT_EQ(errors.back(), "Object Slider is missing a TweenRotate component");
    EXPECT_EQ(move->fromPosition, Vec3(4, 2, 30));
    EXPECT_EQ(move->toPosition, Vec3(7, 3, 25)); // z: 5 + (30 − 10)
    EXPECT_FLOAT_EQ(move->duration, 2.0f);
    EXPECT_EQ(move->loopType, TweenLoopMode::PingPong);
}

TEST_F(LevelGeneratorTest, MaterialIsTheRecordsWhenSetAndTheTemplatesOtherwise) {
    Material own, record;
    GameObject* copy = Object("Copy", Vec3(0.0f));
    copy->AddComponent<MeshFilter>();
    auto* r = copy->AddComponent<MeshRenderer>();
    r->SetMaterial(&own);
    // A null record material leaves the renderer alone, so the copy keeps the material it already
    // had.
    gen->ApplyMaterial(copy, nullptr);
    EXPECT_EQ(r->sharedMaterial.Get(), &own);
    EXPECT_EQ(gen->ApplyMaterial(copy, &record), copy);
    EXPECT_EQ(r->sharedMaterial.Get(), &record);
}

TEST_F(LevelGeneratorTest, ChildRendererBoundsEncloseActiveRenderersAndAreZeroWithoutAny) {
    GameObject* root = Object("Root", {0, 0, 0});
    // With nothing to enclose, the result is a zero box at the origin. The root sits there too, so
    // this does not show whether the centre would follow a root elsewhere.
    EXPECT_EQ(LevelGenerator::_GetChildRendererBounds(*root).size, Vec3(0.0f));
    EXPECT_EQ(LevelGenerator::_GetChildRendererBounds(*root).center, Vec3(0.0f));
    auto part = [&](const char* name, Vec3 p) {
        GameObject* g = Object(name, p, &root->transform());
        g->AddComponent<MeshFilter>();
        g->AddComponent<MeshRenderer>();
        return g;
    };
    part("A", {-2, 0, 0});
    part("B", {2, 0, 4});
    // If the inactive part were counted, the box would reach out to x 50.5.
    part("Hidden", {50, 0, 0})->SetActive(false);
    // The parts are unit cubes. In x they span −2.5 to 2.5 and in z −0.5 to 4.5, which gives the
    // size (5, 1, 5) around the centre (0, 0, 2).
    const Bounds b = LevelGenerator::_GetChildRendererBounds(*root);
    EXPECT_EQ(b.center, Vec3(0, 0, 2));
    EXPECT_EQ(b.size, Vec3(5, 1, 5));
}

TEST_F(LevelGeneratorTest, AMissingCarrierOrTargetKindIsLoggedAndNothingIsPlaced) {
    // With bullet null the generator has to look through the scene, and the carrier here is a bare
    // object that must not be taken for one.
    gen->bullet = nullptr;
    carrier->name = "Not a carrier";
    gen->GenerateLevel();
    EXPECT_EQ(errors, std::vector<std::string>{"LevelGenerator found no Bullet in the scene; nothing was placed"});
    gen->bullet = &carrier->transform();
    gen->Targets.clear();
    // The wait puts the second call beyond the interval, whether or not the failed call counted
    // towards it.
    Step(40);
    gen->GenerateLevel();
    EXPECT_EQ(errors.back(), "LevelGenerator has no Targets; nothing was placed");
    EXPECT_EQ(gen->targetParent->childCount(), 0);
}

TEST_F(LevelGeneratorTest, WithoutTheirParentNoObstaclesOrGroupsArePlacedThatNoLayoutCouldClear) {
    Distances(500, 0, 0);
    gen->overridenBonusTargetDistance = 500;
    gen->Obstacles = {Kind("Block", 3, 1000)};
    GameObject* groupTemplate = world().CreateTemplate("BonusGroup");
    groupTemplate->AddComponent<BonusTargetGroup>();
    gen->bonusTargetGroup = groupTemplate;
    gen->obstacleParent = nullptr;
    gen->bonusParent = nullptr;
    gen->DisablePathClear = true;
    // Without a parent, stray copies would stand loose in the world where no child count sees
    // them. The search therefore goes through the world's objects, passing over empty slots and
    // templates, which share the copies' names.
    auto live = [&](const char* name) {
        int n = 0;
        for (const auto& o : world().Objects()) n += o && !o->IsTemplate() && o->name == name;
        return n;
    };
    gen->GenerateLevel();
    EXPECT_EQ(errors, std::vector<std::string>{"LevelGenerator has no obstacleParent; no obstacles were placed"});
    EXPECT_EQ(live("Block"), 0);
    // A missing parent stops only what belongs under it; the rest of the layout goes on.
    EXPECT_EQ(gen->targetParent->childCount(), 1) << "the target is still placed";
    Step(40);
    gen->GenerateBonusRound();
    EXPECT_EQ(errors.back(), "LevelGenerator has no bonusParent; no bonus groups were placed");
    EXPECT_EQ(live("BonusGroup"), 0);
}

TEST_F(LevelGeneratorTest, KeepGeneratedLevelKeepsTheFirstGeneratorOnly) {
    gen->KeepGeneratedLevel();
    EXPECT_EQ(LevelGenerator::levelGeneratorInstance, gen);
    // Asked again, the kept generator stays: destroying it would leave its object kept across
    // loads with no generator on it.
    gen->KeepGeneratedLevel();
    Step(1);
    EXPECT_EQ(gen->gameObject().GetComponent<LevelGenerator>(), gen);
    EXPECT_EQ(LevelGenerator::levelGeneratorInstance, gen);
    auto* second = Object("Second", Vec3(0.0f))->AddComponent<LevelGenerator>();
    // The object is noted first because the call below destroys the component, which could then no
    // longer be asked for it.
    GameObject* secondObject = &second->gameObject();
    second->KeepGeneratedLevel();
    // Destruction takes effect when the frame is stepped, so the component is looked for only
    // after that. Just the component goes; its object stays in the scene.
    Step(1);
    EXPECT_EQ(secondObject->GetComponent<LevelGenerator>(), nullptr);
    EXPECT_NE(world().Find("Second"), nullptr);
    EXPECT_EQ(LevelGenerator::levelGeneratorInstance, gen);
}

} // namespace
} // namespace sb::test
