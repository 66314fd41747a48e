// The scene's side of sound: responses, the pause, the flash's hold, the switches.
#include "game/audio/SoundDirector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioResponse.h"
#include "game/audio/SoundSwitch.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Plays sounds through AudioResponse components and checks how SoundDirector and SoundSwitch hold,
// change or silence them. Results are read at the far end: play counts on the clips, bus volumes
// and recorded pitches in the engine's Audio, and the haptics counter. SetUp gives each test fresh
// preferences, one director and two responses, hit on the default bus and tap on the Interface
// bus, so a test can tell held sounds from those let through.
class SoundDirectorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The current preferences are shared by the whole process, so a switch turned off in one
        // test would silence the next without a fresh set.
        Preferences::SetCurrent(std::make_unique<Preferences>());
        // The counter is static too, and the switch test expects exact counts of 0 and then 1.
        Haptics::ResetCounts();
        director = Make("Sound")->AddComponent<SoundDirector>();
        hit.name = "hit";
        tap.name = "tap";
        tap.bus = AudioBus::Interface;
        hitSound = Respond(hit);
        tapSound = Respond(tap);
    }
    void TearDown() override {
        // The engine goes down first, while there are still current preferences for anything that
        // reads them on the way out.
        EngineFixture::TearDown();
        Preferences::SetCurrent(nullptr);
    }
    // The response keeps the clip's address, so the clip must outlive it; the clip's name must be
    // set before, as it names the object.
    AudioResponse* Respond(AudioClip& clip) {
        auto* r = Make(clip.name)->AddComponent<AudioResponse>();
        r->clip = &clip;
        return r;
    }
    Audio& audio() { return engine->audio; }
    AudioClip hit, tap;
    SoundDirector* director = nullptr;
    AudioResponse *hitSound = nullptr, *tapSound = nullptr;
};

TEST_F(SoundDirectorTest, ThePauseToggleHoldsGameSoundsLowersTheMusicAndLetsInterfaceSoundsPlay) {
    director->PauseSounds(EventPayload{true});
    hitSound->Play();
    tapSound->Play();
    EXPECT_EQ(hit.plays, 0);
    EXPECT_EQ(tap.plays, 1);
    EXPECT_FLOAT_EQ(audio().BusVolume(AudioBus::Music), director->musicVolumePaused);
    director->PauseSounds(EventPayload{false});
    hitSound->Play();
    EXPECT_EQ(hit.plays, 1);
    EXPECT_FLOAT_EQ(audio().BusVolume(AudioBus::Music), director->musicVolume);
}

TEST_F(SoundDirectorTest, AFlashHoldsGameSoundsUntilTheNextSceneBegins) {
    director->HoldSounds();
    hitSound->Play();
    EXPECT_EQ(hit.plays, 0);
    Make("Next Scene")->AddComponent<SoundDirector>(); // what the reload builds
    hitSound->Play();
    EXPECT_EQ(hit.plays, 1);
}

TEST_F(SoundDirectorTest, StepsClimbByTheirPitchStepAndQuickRepeatsClimbTooUntilAPause) {
    hitSound->pitchStep = 2;
    // Step n is raised by (n - 1) * pitchStep semitones: with 2, the three plays have pitches 1,
    // 2^(2/12) and 2^(4/12), about 1.26.
    for (int n = 1; n <= 3; ++n) hitSound->PlayStep(EventPayload{n});
    tapSound->pitchStep = 1;
    // The second tap comes 0.1 s after the first, inside this window, and climbs one semitone; the
    // third comes a second later and is back at pitch 1.
    tapSound->repeatWindow = 0.5f;
    tapSound->Play();
    Step(6); // 0.1 s
    tapSound->Play();
    StepSeconds(1);
    tapSound->Play();
    const auto& p = audio().Plays();
    ASSERT_EQ(p.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i].pitch, std::exp2(2.0f * i / 12.0f), 1e-4f) << i;
    EXPECT_FLOAT_EQ(p[3].pitch, 1.0f);
    EXPECT_NEAR(p[4].pitch, std::exp2(1.0f / 12.0f), 1e-4f);
    EXPECT_FLOAT_EQ(p[5].pitch, 1.0f); // the climb starts again after a pause
}

TEST_F(SoundDirectorTest, JitterVariesEachPlayWithinItsBoundWithoutTouchingTheEnginesGenerator) {
    hitSound->pitchJitter = 0.05f;
    // The comma expression seeds and takes the first value. With the same seed set again, any draw
    // the jitter made from Random would shift the value read after the plays.
    const float draw = (Random::InitState(9), Random::Value());
    Random::InitState(9);
    for (int i = 0; i < 20; ++i) hitSound->Play();
    EXPECT_EQ(Random::Value(), draw);
    float low = 2, high = 0;
    for (const auto& p : audio().Plays()) {
        low = std::min(low, p.pitch);
        high = std::max(high, p.pitch);
    }
    EXPECT_GE(low, 0.95f);
    EXPECT_LE(high, 1.05f);
    // Without a lower bound on the spread, a jitter that did nothing would pass the two checks
    // above.
    EXPECT_GT(high - low, 0.02f);
}

TEST_F(SoundDirectorTest, TheSwitchesTurnSoundMusicAndVibrationOffAndOnAndShowIt) {
    GameObject* g = Make("Switch");
    Button* button = g->AddComponent<Button>();
    auto* label = Make("Label")->AddComponent<Text>();
    auto* sw = g->AddComponent<SoundSwitch>();
    sw->label = label;
    sw->OnClick(*button);
    EXPECT_FALSE(Preferences::Current().Get(kSoundOn));
    EXPECT_EQ(label->text, sw->offText);
    hitSound->Play();
    tapSound->Play();
    EXPECT_EQ(hit.plays + tap.plays, 0);
    sw->setting = SoundSetting::Vibration;
    sw->OnClick(*button);
    hitSound->vibration = 0.05f;
    // Sound is still off here as well, so this play adds neither a sound nor a vibration.
    hitSound->Play();
    EXPECT_EQ(Haptics::Count(), 0);
    sw->OnClick(*button);
    sw->setting = SoundSetting::Sound;
    sw->OnClick(*button);
    EXPECT_EQ(label->text, sw->onText);
    hitSound->Play();
    // This is the third Play on hit; the two made while sound was off left no count behind.
    EXPECT_EQ(hit.plays, 1);
    EXPECT_EQ(Haptics::Count(), 1);
}

TEST_F(SoundDirectorTest, ASwitchShowsItsStateOnItsIconAndFace) {
    GameObject* g = Make("Switch");
    Button* button = g->AddComponent<Button>();
    Image* face = g->AddComponent<Image>();
    Image* icon = Make("Icon")->AddComponent<Image>();
    auto* sw = g->AddComponent<SoundSwitch>();
    sw->icon = icon;
    sw->face = face;
    sw->OnClick(*button);
    EXPECT_EQ(icon->shape, ImageShape::SoundOff);
    EXPECT_EQ(icon->color.a, sw->iconOffColor.a);
    EXPECT_EQ(face->color.r, sw->faceOffColor.r);
    sw->OnClick(*button);
    EXPECT_EQ(icon->shape, ImageShape::Sound);
    EXPECT_EQ(icon->color.a, sw->iconOnColor.a);
    EXPECT_EQ(face->color.r, sw->faceOnColor.r);
}

} // namespace
} // namespace sb::test
