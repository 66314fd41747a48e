// The mixer on the null device: the voice cap, the pause, the hold, music (rendered here and on
// other threads), a missing device.
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicTrack.h"
#include "engine/audio/NullAudioDevice.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class AudioTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto d = std::make_unique<NullAudioDevice>();
        device = d.get();
        audio().Open(std::move(d), 3);
    }
    Audio& audio() { return engine->audio; }
    // A prepared clip of `seconds` on `bus`.
    AudioClip& Clip(const std::string& name, float seconds, AudioBus bus = AudioBus::Effects) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = name;
        clip->bus = bus;
        clip->layers[0].attack = clip->layers[0].decay = 0;
        clip->layers[0].hold = seconds;
        clip->layers[0].release = 0;
        audio().Prepare(*clip);
        clips.push_back(std::move(clip));
        return *clips.back();
    }
    NullAudioDevice* device = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(AudioTest, APlayOverTheCapTakesTheOldestVoiceWhichFadesOut) {
    AudioClip& c = Clip("c", 2);
    std::vector<Audio::Handle> h;
    for (int i = 0; i < 4; ++i) {
        h.push_back(audio().Play(c));
        Step(1);
    }
    EXPECT_FALSE(audio().IsPlaying(h[0])); // stolen
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(audio().IsPlaying(h[i])) << i;
    EXPECT_EQ(audio().VoicesInUse(), 3);
    EXPECT_EQ(audio().MaxVoicesInUse(), 3);
    EXPECT_EQ(c.plays, 4);
    // The stolen sound fades on a spare voice rather than being cut: the new one took another voice.
    EXPECT_NE(h[3].voice, h[0].voice);
    ASSERT_EQ(device->Starts().size(), 4u);
}

TEST_F(AudioTest, ALoopIsStolenOnlyWhenEveryVoiceIsOne) {
    AudioClip& wind = Clip("wind", 1);
    wind.loop = true;
    AudioClip& c = Clip("c", 2);
    Audio::Handle loop = audio().Play(wind);
    Step(1);
    std::vector<Audio::Handle> h;
    for (int i = 0; i < 3; ++i) {
        h.push_back(audio().Play(c));
        Step(1);
    }
    EXPECT_TRUE(audio().IsPlaying(loop));
    EXPECT_FALSE(audio().IsPlaying(h[0]));
}

TEST_F(AudioTest, SoundsEndWhenTheirClipIsOverAndFreeTheirVoice) {
    AudioClip& c = Clip("c", 0.5f);
    Audio::Handle h = audio().Play(c);
    StepSeconds(0.45f);
    EXPECT_TRUE(audio().IsPlaying(h));
    StepSeconds(0.1f);
    EXPECT_FALSE(audio().IsPlaying(h));
    EXPECT_EQ(audio().VoicesInUse(), 0);
}

TEST_F(AudioTest, ThePauseHoldsGameSoundsButNotInterfaceSounds) {
    AudioClip& game = Clip("game", 0.5f);
    AudioClip& ui = Clip("ui", 0.5f, AudioBus::Interface);
    Audio::Handle sounding = audio().Play(game);
    StepSeconds(0.2f);
    audio().SetPaused(true);
    EXPECT_EQ(audio().Play(game).voice, -1); // refused while paused
    EXPECT_NE(audio().Play(ui).voice, -1);
    StepSeconds(2.0f);
    EXPECT_TRUE(audio().IsPlaying(sounding)); // held where it was, not run out
    audio().SetPaused(false);
    StepSeconds(0.2f);
    EXPECT_TRUE(audio().IsPlaying(sounding));
    StepSeconds(0.2f);
    EXPECT_FALSE(audio().IsPlaying(sounding)); // the rest of it played after the pause
    EXPECT_EQ(game.plays, 1);
    EXPECT_EQ(ui.plays, 1);
    EXPECT_EQ(audio().Refused(), 1);
}

TEST_F(AudioTest, TheHoldFadesGameSoundsOutAndRefusesNewOnesUntilLetGo) {
    AudioClip& game = Clip("game", 2);
    AudioClip& ui = Clip("ui", 2, AudioBus::Interface);
    Audio::Handle sounding = audio().Play(game);
    audio().SetHeld(true);
    EXPECT_FALSE(audio().IsPlaying(sounding)); // fading out
    Step(2);
    EXPECT_EQ(audio().VoicesInUse(), 0);
    EXPECT_EQ(audio().Play(game).voice, -1);
    EXPECT_NE(audio().Play(ui).voice, -1);
    audio().SetHeld(false);
    EXPECT_NE(audio().Play(game).voice, -1);
}

TEST_F(AudioTest, ABusAtZeroPlaysNothing) {
    AudioClip& c = Clip("c", 1);
    audio().SetBusVolume(AudioBus::Effects, 0);
    EXPECT_EQ(audio().Play(c).voice, -1);
    EXPECT_EQ(c.plays, 0);
}

// A track of base and intense layers, a few steps long.
void Pattern(MusicTrack& t) {
    t.steps = 4;
    t.instruments.push_back(MusicInstrument{"bass", SynthVoice{}, {48}, MusicLayer::Base, 0.5f});
    t.instruments.push_back(MusicInstrument{"arp", SynthVoice{}, {72}, MusicLayer::Intense, 0.5f});
}

TEST_F(AudioTest, TheSameTrackCarriesOnAndAnotherCrossfades) {
    MusicTrack title, play;
    title.name = "title";
    play.name = "play";
    for (MusicTrack* t : {&title, &play}) {
        Pattern(*t);
        audio().Prepare(*t);
    }
    audio().PlayMusic(&title);
    const size_t started = device->StartCount();
    EXPECT_EQ(started, 2u); // base and intense layers together, in step
    StepSeconds(3);
    audio().PlayMusic(&title);
    EXPECT_EQ(device->StartCount(), started); // no restart across a reload
    audio().PlayMusic(&play);
    EXPECT_EQ(audio().Music(), &play);
    EXPECT_EQ(device->StartCount(), started + 2);
}

class BackgroundMusicTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
#ifdef __EMSCRIPTEN__
        GTEST_SKIP() << "the page's build has no threads: its music renders at load (AudioTest.OnThePage...)";
#endif
        audio().RenderMusicInBackground(true);
    }
    // Frames until the other threads have handed every track back (a bounded wait: the
    // loops take milliseconds).
    void StepUntilRendered() {
        for (int i = 0; i < 5000 && audio().TracksRendering() > 0; ++i) {
            Step(1);
            if (audio().TracksRendering() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(audio().TracksRendering(), 0u);
    }
};

#ifdef __EMSCRIPTEN__
TEST_F(AudioTest, OnThePageMusicAskedForInTheBackgroundIsRenderedAtOnce) {
    audio().RenderMusicInBackground(true);
    MusicTrack title;
    Pattern(title);
    audio().Prepare(title);
    EXPECT_EQ(audio().TracksRendering(), 0u);
    audio().PlayMusic(&title);
    EXPECT_EQ(device->StartCount(), 2u);
}
#endif

TEST_F(BackgroundMusicTest, ATrackPlayedBeforeItsLoopsAreReadyStartsBothLayersTogetherWhenTheyAre) {
    MusicTrack title, same;
    Pattern(title);
    Pattern(same);
    audio().Prepare(title);
    audio().PlayMusic(&title);
    EXPECT_EQ(audio().Music(), &title); // the bookkeeping starts at once
    EXPECT_EQ(device->StartCount(), 0u);
    size_t before = 0;
    for (int i = 0; i < 5000 && device->StartCount() == 0; ++i) {
        before = device->StartCount();
        Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(before, 0u);
    ASSERT_EQ(device->StartCount(), 2u); // in one frame, in step
    EXPECT_TRUE(device->Starts()[0].loop && device->Starts()[1].loop);
    same.Render(); // the same loops as rendered here
    EXPECT_EQ(title.Samples(MusicLayer::Base), same.Samples(MusicLayer::Base));
    EXPECT_EQ(title.Samples(MusicLayer::Intense), same.Samples(MusicLayer::Intense));
    EXPECT_TRUE(errors.empty());
}

TEST_F(BackgroundMusicTest, ATrackPlayedWhileItRendersCrossfadesFromTheOneBeforeWhenReady) {
    MusicTrack title, play;
    Pattern(title);
    Pattern(play);
    audio().Prepare(title);
    audio().PlayMusic(&title);
    StepUntilRendered();
    ASSERT_EQ(device->StartCount(), 2u);
    audio().Prepare(play);
    audio().PlayMusic(&play);
    EXPECT_EQ(device->StartCount(), 2u); // the title fades out meanwhile
    StepUntilRendered();
    ASSERT_EQ(device->StartCount(), 4u);
    EXPECT_EQ(device->Starts()[2].voice, device->Starts()[0].voice + 2); // beside the title's pair
    EXPECT_EQ(audio().Music(), &play);
}

TEST_F(BackgroundMusicTest, ATrackFreedOrANewDeviceWhileItRendersLosesNothing) {
    auto freed = std::make_unique<MusicTrack>();
    Pattern(*freed);
    audio().Prepare(*freed);
    audio().PlayMusic(freed.get());
    audio().PlayMusic(nullptr);
    freed.reset(); // its loops come back to nobody
    MusicTrack kept;
    Pattern(kept);
    audio().Prepare(kept);
    audio().Open(std::make_unique<NullAudioDevice>(), 3); // waits, and the track keeps its loops
    EXPECT_EQ(audio().TracksRendering(), 0u);
    EXPECT_TRUE(kept.Rendered());
    StepUntilRendered();
    audio().Prepare(kept); // for the new device: buffers at once, nothing to render
    EXPECT_EQ(audio().TracksRendering(), 0u);
    audio().PlayMusic(&kept);
    EXPECT_EQ(static_cast<NullAudioDevice&>(audio().Device()).StartCount(), 2u);
}

// A device that never opens, as on a machine without a sound card.
class NoDevice final : public AudioDevice {
public:
    bool Open(int) override { return false; }
    const char* Name() const override { return "none"; }
    int CreateBuffer(const float*, size_t, int) override { return -1; }
    void Start(int, int, float, float, bool) override {}
    void SetGain(int, float) override {}
    void SetPitch(int, float) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void Stop(int) override {}
    void Suspend(bool) override {}
};

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentAfterOneLine) {
    infos.clear();
    EXPECT_FALSE(audio().Open(std::make_unique<NoDevice>()));
    EXPECT_FALSE(audio().DeviceOpened());
    EXPECT_EQ(infos.size(), 1u);
    EXPECT_TRUE(Logged("runs silent"));
    AudioClip& c = Clip("c", 0.2f);
    EXPECT_NE(audio().Play(c).voice, -1); // the null device stands in: plays are still counted
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioTest, AClipPreparedByAnEarlierMixerIsPreparedAgainNotPlayedOnAStaleBuffer) {
    AudioClip& c = Clip("c", 0.2f);
    {
        Audio earlier;
        earlier.Prepare(c);
    }
    audio().Open(std::make_unique<NullAudioDevice>(), 3); // a new device: its own buffers
    EXPECT_EQ(audio().Play(c).voice, -1);
    audio().Prepare(c);
    EXPECT_NE(audio().Play(c).voice, -1);
    EXPECT_EQ(audio().Clips().size(), 1u);
}

TEST_F(AudioTest, AClipPlayedBeforeItIsPreparedLogsOnceAndPlaysNothing) {
    AudioClip c;
    c.name = "raw";
    audio().Play(c);
    audio().Play(c);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(c.plays, 0);
}

} // namespace
} // namespace sb::test
