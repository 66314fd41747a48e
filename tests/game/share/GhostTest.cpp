// The ghost of another run: shown only while its track has a frame, spinning as a
// real blade does from its own speed along the track, its trail in its tint; and
// the shipped ghost translucent, casting no shadow, in a tint of each theme's own
// that no obstacle, target or blade wears.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/look/BlobShadow.h"
#include "game/look/LevelTheme.h"
#include "game/share/Ghost.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Checks a ghost built by hand, and then the one in the shipped scene. The hand-made root carries
// the Ghost component, with the look below it and the spinner and trail below that; tests hand
// over a track, step frames and read the objects back. The track is set through a static call and
// so belongs to no single ghost, which is why teardown empties it. The shipped half loads the real
// scene and has LevelTheme repaint it once per theme, comparing the ghost's colours with the
// others each time.
class GhostTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tint.SetMainColor(Rgba{0.1f, 0.5f, 0.6f, 0.6f});
        // The top colour differs from the main colour set above, so the trail test can tell which
        // of the two the trail copies: it expects this one.
        tint.SetColor("_TopColor", Rgba{0.4f, 0.9f, 1.0f, 0.6f});
        GameObject* root = Make("Ghost");
        look = Make("Look", &root->transform());
        spin = Make("Spin", &look->transform());
        GameObject* blade = Make("Blade", &spin->transform());
        MeshRenderer* renderer = blade->AddComponent<MeshRenderer>();
        renderer->SetMaterial(&tint);
        trail = Make("Trail", &look->transform())->AddComponent<ParticleSystem>();
        // The component sits on the root, outside the look it switches on and off, so the object
        // it runs on stays active while the ghost is hidden.
        ghost = root->AddComponent<Ghost>();
        ghost->look = Ref<GameObject>(look);
        ghost->spinner = Ref<GameObject>(spin);
        ghost->trail = Ref<ParticleSystem>(trail);
        ghost->tintFrom = Ref<MeshRenderer>(renderer);
        // Half the 0.6 alpha of both tint colours, so a trail that copied the material's alpha
        // would be noticed.
        ghost->trailOpacity = 0.3f;
    }
    void TearDown() override {
        Ghost::SetTrack({});
        EngineFixture::TearDown();
    }
    // A straight track along z at this many world units a second (frames of 1/60 s).
    static std::vector<Vec3> Straight(float speed, int frames) {
        std::vector<Vec3> track;
        // Frame i stands at speed * i / 60 along z: at speed 10, frame 0 is at 0 and frame 30 at
        // 5.
        for (int i = 0; i < frames; ++i) track.push_back(Vec3(0.0f, 1.2f, speed * static_cast<float>(i) / 60.0f));
        return track;
    }

    Material tint;
    GameObject* look = nullptr;
    GameObject* spin = nullptr;
    ParticleSystem* trail = nullptr;
    Ghost* ghost = nullptr;
};

TEST_F(GhostTest, ItShowsOnlyWhileItsTrackHasAFrameAndStandsWhereItSays) {
    Step(2);
    EXPECT_FALSE(look->activeSelf()) << "no track, no ghost";
    const std::vector<Vec3> track = {Vec3(0, 1, 0), Vec3(0.5f, 1, 1), Vec3(1, 2, 2)};
    Ghost::SetTrack(track);
    for (const Vec3& at : track) {
        // One step uses up one track entry, and the first step after SetTrack shows entry 0. The
        // three entries here take three steps, and the fourth step below finds none left.
        Step();
        EXPECT_TRUE(look->activeSelf());
        EXPECT_EQ(ghost->transform().position(), at);
    }
    Step();
    EXPECT_FALSE(look->activeSelf()) << "past its track's last frame";
}

struct SpinCase {
    const char* name;
    float trackSpeed; // world units a second
    float spinRate;   // degrees a second
};
// googletest finds this by overload and prints the case's name in place of its raw bytes.
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class GhostSpinTest : public GhostTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(GhostSpinTest, ItSpinsFromItsSpeedAlongTheTrackAsABladeDoes) {
    const SpinCase& c = GetParam();
    Ghost::SetTrack(Straight(c.trackSpeed, 100));
    Step(31); // the first frame has no speed yet: 30 frames at the track's speed after it
    EXPECT_NEAR(ghost->spinRate, c.spinRate, 0.01f);
    // The first frame turns at rotationSpeedAtStop, and the 30 after it at the case's rate: 500
    // degrees a second adds 250 degrees. At 1440 they add 720, two whole turns, so the sum is
    // wrapped at 360 as the ghost's own angle is.
    const float expected = std::fmod(ghost->rotationSpeedAtStop / 60.0f + c.spinRate * 30.0f / 60.0f, 360.0f);
    EXPECT_NEAR(ghost->spinAngle, expected, 1e-2f);
    const Quat q = spin->transform().localRotation();
    const Quat want = Euler(0.0f, expected, 0.0f);
    // A quaternion and its negative are the same turn, so the dot product may be 1 or -1; its
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.0f, 1e-5f) << "turned about its up axis only";
    EXPECT_EQ(ghost->transform().localRotation(), Quat(1, 0, 0, 0)) << "the ghost's place does not turn, its spinner does";
}

// The rate is 50 degrees per unit travelled, held between 240 and 1440 degrees a second. Speed 2
// would give 100 and is raised to 240, speed 10 gives 500 as it is, and speed 100 would give 5000
// and is cut to 1440.
INSTANTIATE_TEST_SUITE_P(Speeds, GhostSpinTest,
                         ::testing::Values(SpinCase{"StandingStillAtTheSlowestSpin", 0, 240}, SpinCase{"SlowBelowTheSlowest", 2, 240},
                                           SpinCase{"InBetweenFiftyDegreesPerUnit", 10, 500},
                                           SpinCase{"FastAtTheFastestSpin", 100, 1440}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GhostTest, ItsTrailTakesTheTintOfItsBladeAtItsOwnOpacity) {
    Ghost::SetTrack(Straight(10, 10));
    Step();
    EXPECT_EQ(trail->startColor, (Rgba{0.4f, 0.9f, 1.0f, 0.3f}));
    tint.SetColor("_TopColor", Rgba{0.9f, 0.4f, 1.0f, 0.6f}); // another theme painted it
    // One step is enough for the new colour to arrive, so the trail has to read the material as it
    // runs and not just once at the start.
    Step();
    EXPECT_EQ(trail->startColor, (Rgba{0.9f, 0.4f, 1.0f, 0.3f}));
}

// The shipped scene's ghost, painted by each shipped theme.
class ShippedGhostTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The store is put in place before the scene loads, so whatever the scene reads or saves
        // while it is built goes to memory.
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        library = std::make_unique<ContentLibrary>(&world());
        ASSERT_TRUE(library->Open(ShippedContent(), errors)) << Describe(errors);
        // The builder captures `this` and uses `library` and `errors` when the scene loads, so
        // both must be alive at that point.
        const int index = engine->scenes.AddScene("scenes/Main.json", [this](World& w) { return library->BuildScene(w, "scenes/Main.json", errors); });
        ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), index)) << Describe(errors);
    }
    void TearDown() override {
        // The library was given a pointer to the fixture's world, so it goes before the base
        // teardown takes the engine down.
        library.reset();
        SettingsStore::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    std::unique_ptr<ContentLibrary> library;
    // Hides the fixture's list of the same name, which holds strings: in this class `errors` means
    // content errors.
    std::vector<ContentError> errors;
};

// Straight-line distance in RGB, with alpha left out. Pure red to pure green is the square root of
// 2, about 1.41.
float Distance(const Rgba& a, const Rgba& b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

TEST_F(ShippedGhostTest, ItIsTranslucentCastsNoShadowAndWearsATintNoGameplayObjectWears) {
    GameObject* root = world().Find("Ghost");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponentInChildren<BlobShadow>(true), nullptr) << "the ghost casts no shadow";
    std::vector<MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    ASSERT_FALSE(renderers.empty());
    for (const MeshRenderer* r : renderers) {
        // This has to be an ASSERT, because the next line dereferences the material.
        ASSERT_NE(r->sharedMaterial.Get(), nullptr) << r->gameObject().name;
        EXPECT_TRUE(r->sharedMaterial->DrawsTransparent()) << r->gameObject().name << " would hide what is behind it";
    }
    const Ghost* ghost = root->GetComponent<Ghost>();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->tintFrom && ghost->look && ghost->spinner && ghost->trail);
    // A reference and not a copy, so the opacity read inside the loop below is that of the
    // material as each theme has just painted it.
    const Material& ghostMaterial = *ghost->tintFrom->sharedMaterial;
    const float opacity = ghostMaterial.opacity();
    EXPECT_LT(opacity, 0.75f);

    LevelTheme* theme = world().FindObjectOfType<LevelTheme>(true);
    ASSERT_NE(theme, nullptr);
    for (size_t i = 0; i < theme->themes.size(); ++i) {
        // The first level of theme i, counting levels from 1: with five levels to a theme, theme 2
        // starts at 2 * 5 + 1 = 11.
        const int level = static_cast<int>(i) * theme->levelsPerTheme + 1;
        theme->Apply(level);
        const Theme& t = *theme->current();
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(t.Has("ghost"));
        EXPECT_FLOAT_EQ(ghostMaterial.opacity(), opacity) << "painting keeps it see-through";
        const Rgba tint = t.Color("ghost");
        for (const char* role : {"obstacle1", "obstacle2", "obstacle3", "accent", "track"})
            EXPECT_GT(Distance(tint, t.Color(role)), 0.3f) << "the ghost's tint is too near " << role;
        // The player's blade is near white: the ghost's tint is a colour, not a grey.
        const float chroma = std::max({tint.r, tint.g, tint.b}) - std::min({tint.r, tint.g, tint.b});
        // The spread between the strongest and weakest channel is 0 for every grey from black to
        // white. A tint of (0.4, 0.9, 1.0) has 1.0 - 0.4 = 0.6 and passes.
        EXPECT_GT(chroma, 0.4f);
    }
}

} // namespace
} // namespace sb::test
