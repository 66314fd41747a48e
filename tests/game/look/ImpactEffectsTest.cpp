// Every event answered on screen: a lost life flashes the red vignette and
// throws sparks, a slice bursts and flashes white, a dart trails, fever tints
// the fog and the sky's horizon for as long as it lasts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Transform.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/generation/BonusTarget.h"
#include "game/look/ImpactEffects.h"
#include "game/look/LevelTheme.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Drives the feedback for hits, slices and fever frame by frame and reads back image alphas,
// particle counts, emission rates, colours and the time scale. The fixture wires one ImpactEffects
// to a carrier, two images and three emitters; a test then lowers projectileLife or calls OnSlice,
// steps a chosen frame time and compares with the fade or pause expected by then. The time scale,
// render settings, settings store and BonusTarget hook are static, so what a test changes there
// has to be put back before the next one.
TEST(ImpactFlash, FadesLinearlyFromItsPeakToNothingOverItsSeconds) {
    struct Case {
        float elapsed, alpha;
    };
    // A linear fade gives peak × (1 − elapsed / seconds): 0.15 s into 0.3 s leaves half of 0.35,
    // which is 0.175. Times past the end and before the start both give 0, so neither a negative
    // alpha nor one above the peak comes out.
    for (const Case c : {Case{0, 0.35f}, Case{0.15f, 0.175f}, Case{0.3f, 0}, Case{5, 0}, Case{-1, 0}})
        EXPECT_NEAR(ImpactEffects::FlashAlpha(0.35f, 0.3f, c.elapsed), c.alpha, 1e-6f) << "at " << c.elapsed;
    // Here the fade's ratio would be 0 / 0; the exact comparison fails on a NaN as well as on a
    // full flash.
    EXPECT_EQ(ImpactEffects::FlashAlpha(1, 0, 0), 0) << "no time, no flash";
}

class ImpactEffectsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // An in-memory store keeps stored values from one test, or from the machine, out of the
        // next. SetCurrent takes it over, and TearDown drops it by passing nullptr.
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        RenderSettings::Reset();
        carrier = Make("Carrier")->AddComponent<Bullet>();
        effects = Make("Effects")->AddComponent<ImpactEffects>();
        vignette = Make("Vignette")->AddComponent<Image>();
        flash = Make("Flash")->AddComponent<Image>();
        sparks = Emitter("Sparks");
        burst = Emitter("Burst");
        trail = Emitter("Trail");
        effects->bullet = carrier;
        effects->hitVignette = vignette;
        effects->sliceFlash = flash;
        effects->sparks = sparks;
        effects->sliceBurst = burst;
        effects->dartTrail = trail;
        // The first run happens here, with every reference already set. It installs the
        // BonusTarget hook and lets the effects see the carrier's starting life, from which a
        // test's later drop is measured.
        Step();
    }
    void TearDown() override {
        // A test may end with the scale changed by a pause or by its own cases, and the next
        // test's frames would then run slowed.
        Time::timeScale = 1;
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // With no emission of its own and no play on awake, an emitter holds just the particles the
    // effects ask for, so particleCount can be compared with a burst's size. The 5 s lifetime
    // outlasts the stepped frames, so no particle dies before it is counted.
    ParticleSystem* Emitter(const char* name) {
        ParticleSystem* ps = Make(name)->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->emissionRate = 0;
        ps->simulationSpace = SimulationSpace::World;
        ps->startLifetime = 5;
        return ps;
    }
    Bullet* carrier = nullptr;
    ImpactEffects* effects = nullptr;
    Image *vignette = nullptr, *flash = nullptr;
    ParticleSystem *sparks = nullptr, *burst = nullptr, *trail = nullptr;
};

TEST_F(ImpactEffectsTest, ALostLifeFlashesTheVignetteAndThrowsSparksFromTheBladeOnce) {
    carrier->transform().SetPosition(Vec3(1, 2, 30));
    EXPECT_EQ(vignette->color.a, 0);
    carrier->projectileLife = 1;
    // The frame that notices the lost life shows the full peak, with no time yet taken off. Three
    // more frames of 0.05 s make 0.15 of 0.3 s, hence half, and another three reach 0.
    Step(1, 0.05f);
    EXPECT_NEAR(vignette->color.a, effects->hitVignetteAlpha, 1e-6f);
    EXPECT_EQ(sparks->particleCount(), effects->sparkCount);
    EXPECT_NEAR(glm::length(sparks->transform().position() - Vec3(1, 2, 30)), 0, 1e-4f) << "from the blade (here the carrier)";
    Step(3, 0.05f);
    EXPECT_NEAR(vignette->color.a, effects->hitVignetteAlpha * 0.5f, 1e-5f) << "halfway through its 0.3 s";
    Step(3, 0.05f);
    EXPECT_EQ(vignette->color.a, 0);
    EXPECT_EQ(sparks->particleCount(), effects->sparkCount) << "one burst a hit";
    carrier->projectileLife = 2; // refilled at the next layout: no hit
    Step(2, 0.05f);
    EXPECT_EQ(vignette->color.a, 0);
    EXPECT_EQ(flash->color.a, 0) << "a hit is not a slice";
}

// A blow's moment of its own: play slowed for a few real frames, then handed back
// as it was, unless something else took the time scale meanwhile.
TEST_F(ImpactEffectsTest, AHitAndASliceSlowPlayForTheirPauseThenHandTheTimeScaleBack) {
    // At 0.01 s a frame these are 5 and 7 frames; the different lengths show that each kind of
    // blow uses its own pause.
    effects->hitPauseSeconds = 0.05f;
    effects->slicePauseSeconds = 0.07f;
    struct Case {
        const char* name;
        float before;        // the time scale when the blow lands
        bool slice;
        float setMeanwhile;  // < 0: nothing else touches it
        float after;         // the time scale once the pause has run
        bool pauses;
    };
    const Case cases[] = {
        {"a hit at full speed", 1.0f, false, -1, 1.0f, true},
        {"a slice in slow motion", 0.35f, true, -1, 0.35f, true},
        {"a hit while the pause panel is up", 0.0f, false, -1, 0.0f, false},
        {"a hit, then the pause panel during it", 1.0f, false, 0.0f, 0.0f, true},
        {"a slice, then a new level's full speed during it", 0.35f, true, 1.0f, 1.0f, true},
    };
    // Carried across the cases so that each hit is a fresh drop: the three hits take it 3 → 2 → 1
    // → 0, and the slices leave it alone.
    int lives = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::timeScale = c.before;
        carrier->projectileLife = lives;
        // One frame at this life and time scale before the blow, so the blow is the change the
        // next frame sees.
        Step(1, 0.01f);
        if (c.slice) effects->OnSlice();
        else carrier->projectileLife = --lives; // the late tick sees the life go
        Step(1, 0.01f);
        // With play already stopped no pause may begin: taking the scale from 0 to pauseTimeScale
        // would set the game moving behind the panel.
        EXPECT_EQ(effects->isHitPausing(), c.pauses);
        if (c.pauses) {
            EXPECT_EQ(Time::timeScale, effects->pauseTimeScale);
        }
        if (c.setMeanwhile >= 0) Time::timeScale = c.setMeanwhile;
        const float seconds = c.slice ? effects->slicePauseSeconds : effects->hitPauseSeconds;
        // One frame has run since the blow, so a hit gets 5 − 2 = 3 more and stands at 4 of 5, a
        // slice 5 more and stands at 6 of 7. The two frames after the check carry both past their
        // end.
        Step(static_cast<int>(seconds / 0.01f) - 2, 0.01f);
        if (c.pauses && c.setMeanwhile < 0) {
            EXPECT_EQ(Time::timeScale, effects->pauseTimeScale) << "still in its pause, one frame short";
        }
        Step(2, 0.01f);
        // This holds even in the case that sets the scale to 0 in mid-pause, where no scaled time
        // passes at all.
        EXPECT_FALSE(effects->isHitPausing());
        EXPECT_EQ(Time::timeScale, c.after);
    }
}

TEST_F(ImpactEffectsTest, AHitPauseEndsWithTheEffectsThatBeganIt) {
    carrier->projectileLife = 2;
    Step(1, 0.01f);
    carrier->projectileLife = 1;
    Step(1, 0.01f);
    // Without a pause under way the last check would pass while proving nothing.
    ASSERT_TRUE(effects->isHitPausing());
    world().Destroy(&effects->gameObject());
    Step(1, 0.01f);
    EXPECT_EQ(Time::timeScale, 1.0f) << "a reload in mid-pause left the game slowed";
}

TEST_F(ImpactEffectsTest, ASliceBurstsInTheThemesAccentAndFlashesWhite) {
    Theme look;
    look.colors = {{"accent", Rgba{1, 0.5f, 0.8f, 1}}};
    LevelTheme* theme = Make("Theme")->AddComponent<LevelTheme>();
    theme->themes = {Ref<Theme>(&look)};
    effects->theme = theme;
    // Lets the theme component pick its current theme on its first run, so there is an accent to
    // read when the slice comes.
    Step();
    effects->OnSlice(); // as the late tick does when the carrier's count of sliced targets grows
    // OnSlice starts the flash before the frame, so this frame's 0.02 s already counts: 1 − 0.02 /
    // 0.1 = 0.8 of the peak. A hit, noticed within its frame, still shows the full peak there.
    Step(1, 0.02f);
    EXPECT_NEAR(flash->color.a, effects->sliceFlashAlpha * 0.8f, 1e-5f) << "0.02 s into its 0.1 s";
    EXPECT_EQ(burst->particleCount(), effects->burstCount);
    EXPECT_EQ(burst->Particles().front().color, (Rgba{1, 0.5f, 0.8f, 1}));
    Step(5, 0.02f);
    EXPECT_EQ(flash->color.a, 0) << "gone after 0.1 s";
    EXPECT_EQ(vignette->color.a, 0);
}

TEST_F(ImpactEffectsTest, ASlicedBonusObjectBurstsWhereItStandsUntilTheEffectsAreGone) {
    ASSERT_TRUE(BonusTarget::onSliced) << "the first run sets the hook";
    GameObject* fruit = Make("Fruit");
    fruit->transform().SetPosition(Vec3(2, 1, 50));
    BonusTarget* target = fruit->AddComponent<BonusTarget>();
    // No frame is stepped before the checks, so the hook has to move the emitter and burst within
    // the call.
    BonusTarget::onSliced(*target); // as its trigger does when the blade enters it
    EXPECT_EQ(burst->particleCount(), effects->bonusBurstCount);
    EXPECT_NEAR(glm::length(burst->transform().position() - Vec3(2, 1, 50)), 0, 1e-4f);
    world().Destroy(&effects->gameObject());
    Step();
    // The hook is static and would outlive the effects; left set, the next sliced target would
    // call into a destroyed component.
    EXPECT_FALSE(BonusTarget::onSliced);
}

TEST_F(ImpactEffectsTest, TheTrailStreamsOnlyWhileTheBladeMovesAcrossTheCarrier) {
    Step(2);
    EXPECT_EQ(trail->emissionRate, 0);
    carrier->transform().SetPosition(Vec3(0, 0, 10)); // the carrier's own flight is no dart
    Step();
    EXPECT_EQ(trail->emissionRate, 0);
    // Without a lead blade the trail follows the carrier itself; here nothing moves across it.
    Step(3);
    EXPECT_EQ(trail->emissionRate, 0);
}

// Uses an Engine of its own instead of the fixture, so it sets and clears the static settings
// itself. White fog and horizon against a black accent make each channel read as 1 minus the tint
// applied.
TEST(FeverTint, LeansFogAndHorizonTowardTheAccentWhileFeverLastsThenBack) {
    Engine engine;
    SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    RenderSettings::Reset();
    Theme look;
    look.colors = {{"fog", Rgba{1, 1, 1, 1}}, {"horizon", Rgba{1, 1, 1, 1}}, {"accent", Rgba{0, 0, 0, 1}}};
    Material sky;
    Bullet* carrier = engine.world.CreateGameObject("Carrier")->AddComponent<Bullet>();
    LevelTheme* theme = engine.world.CreateGameObject("Theme")->AddComponent<LevelTheme>();
    theme->themes = {Ref<Theme>(&look)};
    theme->paints = {{Ref<Material>(&sky), "horizon", "_Color", 0}};
    theme->feverTint = 0.5f;
    theme->feverEaseSeconds = 0.2f;
    engine.Frame(0.1f);
    EXPECT_EQ(RenderSettings::fogColor, (Rgba{1, 1, 1, 1}));
    carrier->onFeverMode = true;
    // One 0.1 s frame is half of the 0.2 s ease, so half of the 0.5 tint applies: 1 − 0.25 = 0.75.
    // The second frame completes the ease at 0.5 and the third shows that it holds there.
    engine.Frame(0.1f);
    EXPECT_NEAR(RenderSettings::fogColor.r, 0.75f, 1e-5f) << "halfway through the ease";
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_NEAR(RenderSettings::fogColor.r, 0.5f, 1e-5f);
    EXPECT_NEAR(sky.color().g, 0.5f, 1e-5f);
    carrier->onFeverMode = false;
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    // Compared exactly: the way back must end on the theme's own colour, with no remainder of the
    // tint left in the fog or the material.
    EXPECT_EQ(RenderSettings::fogColor, (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(sky.color(), (Rgba{1, 1, 1, 1}));
    RenderSettings::Reset();
    SettingsStore::SetCurrent(nullptr);
}

} // namespace
} // namespace sb::test
