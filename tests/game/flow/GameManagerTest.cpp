// The game manager: the fever trigger and fever mode, the banner rules, pause
// and focus, home and restart behind the flash with the "Restarting" flag.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelTestSupport.h"
#include "engine/core/Time.h"
#include "engine/input/EventInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/Fader.h"

namespace sb::test {
namespace {

// Used both to attach the probes and to wire the manager, so a channel added here is recorded and
// connected together. The order of the names says nothing about the order of the raises.
const std::vector<std::string> kChannels{"preGameLoadedEvent", "gameLoadedEvent", "pauseToggledEvent",
                                         "levelRestartedEvent", "feverMode", "normalMode"};

// A slow-motion ramp on real time, like the carrier's level end: it sets the time scale at every frame end.
class SlowMotionRamp : public Component {
public:
    // Sets the scale at once and then again at each frame end. It does not finish by itself, so it
    // competes with whatever else writes the time scale.
    Routine Hold(float scale) {
        for (;;) {
            Time::timeScale = scale;
            co_await WaitEndOfFrame{};
        }
    }
};

// Builds a small scene around the game manager and records what it raises on its channels. Tests
// call LoadManagerScene first, since the object pointers are null until then.
class GameManagerTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The fever value is static and outlives both scenes and tests, so it is reset before and
        // after each one.
        GameManager::fever = 0;
        // All probes write to one journal, which makes the order across channels visible. They are
        // attached before any scene exists, so raises made during creation are recorded too.
        for (const std::string& c : kChannels) Probe(c).journal = &journal;
    }
    void TearDown() override {
        GameManager::fever = 0;
        LevelFixture::TearDown();
    }
    // The scene: carrier, banners, gauge and bar, a flash, and the game manager with its channels.
    void LoadManagerScene() {
        // The builder sets the fixture's pointers anew each time it runs, so after a reload they
        // refer to the new scene. A copy taken before a reload must not be used afterwards.
        LoadScene([this](World& w) {
            carrier = w.CreateGameObject("Carrier")->AddComponent<Bullet>();
            carrier->feverDecrement = 0; // the gauge changes only as the tests say
            // With a full gauge of 100, two seconds mean 50 a second, or 12.5 for a frame of 0.25
            // s. The draining test counts on these numbers.
            carrier->feverModeDuration = 2;
            fever = w.CreateGameObject("Fever");
            danger = w.CreateGameObject("Danger");
            bonus = w.CreateGameObject("Bonus");
            gauge = w.CreateGameObject("Gauge")->AddComponent<Image>();
            gauge->color = Rgba{0, 0.5f, 1, 1};
            bar = w.CreateGameObject("Progress")->AddComponent<Slider>();
            GameObject* flash = w.CreateGameObject("Flash");
            flash->AddComponent<Fader>()->overlayImage = flash->AddComponent<Image>();
            gm = w.CreateGameObject("Game Manager")->AddComponent<GameManager>();
            gm->bullet = carrier;
            gm->feverText = fever;
            gm->dangerText = danger;
            gm->bonusText = bonus;
            gm->feverBar = gauge;
            gm->progressionBar = bar;
            WireChannels(*gm, kChannels);
        });
        // Called after the load, because the routines to be stopped are started by it; a reload
        // has to do the same again.
        Quiet();
    }
    void ReloadManagerScene() {
        LoadAgain();
        Quiet();
    }
    // The carrier's own level cycle ramps the time scale and refills lives; these tests hold both still.
    void Quiet() { carrier->StopAllRoutines(); }
    // The order is bonus, danger, fever, and the expected values below are written in it without
    // field names.
    struct Banners {
        bool bonus, danger, fever;
        bool operator==(const Banners&) const = default;
    };
    Banners Shown() const { return {bonus->activeSelf(), danger->activeSelf(), fever->activeSelf()}; }
    // Counts from the start of the test and across reloads, so the load's own announcement is
    // included.
    size_t Raised(const std::string& channel) { return Probe(channel).received.size(); }
    // Keys from a script, as the window would deliver them.
    void Keys(const char* script) {
        InputScript parsed;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(script, "test", parsed, error)) << error;
        // Each script line gives a time in seconds, the word "key" and the key's name.
        keys.SetScript(std::move(parsed));
        engine->input = &keys;
    }

    // A member and not a local of Keys, since the engine keeps a pointer to it while the test
    // steps on.
    EventInput keys;

    GameManager* gm = nullptr;
    Bullet* carrier = nullptr;
    GameObject *fever = nullptr, *danger = nullptr, *bonus = nullptr;
    Image* gauge = nullptr;
    Slider* bar = nullptr;
};

TEST_F(GameManagerTest, CreationAnnouncesTheLoadAndTheFirstRunEmptiesTheGauge) {
    // Stands for a value left over from an earlier run. Loading alone leaves it at 40; the first
    // frame is what empties it.
    GameManager::fever = 40;
    LoadManagerScene();
    EXPECT_EQ(journal, (std::vector<std::string>{"preGameLoadedEvent", "gameLoadedEvent"}));
    EXPECT_EQ(GameManager::fever, 40);
    Step();
    EXPECT_EQ(GameManager::fever, 0);
    EXPECT_EQ(gauge->fillAmount, 0);
    EXPECT_EQ(bar->value, 0); // no target distance yet
}

TEST_F(GameManagerTest, FeverModeStartsExactlyAtTheFullMarkAndOnlyOnce) {
    LoadManagerScene();
    Step();
    // The largest float below the full mark, which pins the condition to the exact value and rules
    // out a tolerance.
    GameManager::fever = std::nextafter(carrier->maxFeverValue, 0.0f);
    Step();
    EXPECT_FALSE(carrier->onFeverMode);
    EXPECT_EQ(Raised("feverMode"), 0u);
    GameManager::fever = carrier->maxFeverValue;
    gm->TriggerFeverIfReady();
    EXPECT_TRUE(carrier->onFeverMode); // before the trigger returns
    EXPECT_EQ(Raised("feverMode"), 1u);
    EXPECT_EQ(Shown(), (Banners{false, false, true}));
    // The gauge is filled again while the mode is on. Neither the three frames nor the direct call
    // may announce it a second time.
    GameManager::fever = carrier->maxFeverValue;
    Step(3);
    gm->TriggerFeverIfReady();
    EXPECT_EQ(Raised("feverMode"), 1u);
}

TEST_F(GameManagerTest, FeverModeDrainsOverItsDurationBlinkingAndStandsStillWhilePaused) {
    LoadManagerScene();
    Step();
    // One life, so that the danger banner takes over once fever mode has ended.
    carrier->projectileLife = 1;
    const Rgba original = gauge->color;
    GameManager::fever = carrier->maxFeverValue;
    Step(1, 0.25f); // the trigger runs at the end of the frame tick, and the drain again at the frame's end
    EXPECT_EQ(gauge->color, GameManager::kGaugeYellow);
    // The first frame drains twice, once from the trigger and once at the frame's end: 100 less
    // two times 12.5 leaves 75.
    EXPECT_FLOAT_EQ(GameManager::fever, 100 - 2 * 12.5f);
    Step(1, 0.25f);
    EXPECT_EQ(gauge->color, GameManager::kGaugeOrange);

    gm->TogglePause(true);
    const float held = GameManager::fever;
    // Twenty frames of 0.25 s make five seconds, longer than the whole two-second mode, so a drain
    // that ignored the pause would have emptied the gauge.
    Step(20, 0.25f);
    EXPECT_EQ(GameManager::fever, held);
    EXPECT_EQ(gauge->color, GameManager::kGaugeOrange);
    gm->TogglePause(false);

    // 62.5 was left, which takes five frames at 12.5 each; the sixth gives the mode room to end.
    Step(6, 0.25f);
    EXPECT_EQ(GameManager::fever, 0);
    EXPECT_FALSE(carrier->onFeverMode);
    EXPECT_EQ(Raised("normalMode"), 1u);
    EXPECT_EQ(Shown(), (Banners{false, true, false})); // one life left: danger
    Step(2, 0.25f);
    EXPECT_EQ(gauge->color, original);
}

TEST_F(GameManagerTest, BannersFollowLivesFeverAndTheBonusRound) {
    struct Case {
        bool bonusRound;
        float bonusTime;
        int lives;
        bool feverOn;
        Banners shown;
    };
    // All cases run in one scene, and each sets every input it depends on. Together they give the
    // precedence: bonus first, then fever, then danger. The bonus banner yields at exactly 3
    // seconds, which is why 2.9 shows it and 3 does not.
    const std::vector<Case> cases{
        {false, 0, 2, false, {false, false, false}}, {false, 0, 1, false, {false, true, false}},
        {false, 0, 0, false, {false, true, false}},  {false, 0, 1, true, {false, false, true}},
        {true, 0, 1, true, {true, false, false}},    {true, 2.9f, 0, false, {true, false, false}},
        {true, 3, 1, false, {false, true, false}},   {true, 3, 0, true, {false, false, true}},
    };
    LoadManagerScene();
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bonusRound << " " << c.bonusTime << " " << c.lives << " " << c.feverOn);
        LevelManager::activeBonusRound = c.bonusRound;
        gm->bonusTime = c.bonusTime;
        carrier->projectileLife = c.lives;
        carrier->onFeverMode = c.feverOn;
        // Eight frames of 0.01 s stay far below the 1.5 s after which the danger banner would
        // vanish by itself.
        Step(1, 0.01f);
        EXPECT_EQ(Shown(), c.shown);
        // The bonus time grows by the frame's length while below 3, stays put from there on, and
        // goes back to 0 outside a bonus round. So 2.9 becomes 2.91, while 3 remains 3.
        EXPECT_FLOAT_EQ(gm->bonusTime, c.bonusRound ? c.bonusTime + (c.bonusTime < 3 ? 0.01f : 0) : 0);
    }
}

TEST_F(GameManagerTest, DangerShowsForItsSecondsAfterEachHitFadingAtTheEndAndHoldsWhilePaused) {
    LoadManagerScene();
    Text* label = danger->AddComponent<Text>();
    // The alpha is deliberately not 1: the fade must scale the label's own 0.9, giving 0.45 at the
    // halfway point.
    label->color = Rgba{1, 0.3f, 0.25f, 0.9f};
    Step();
    EXPECT_FALSE(danger->activeSelf());
    carrier->projectileLife = 1; // a hit leaves one life
    Step(1, 0.1f);
    EXPECT_TRUE(danger->activeSelf());
    gm->TogglePause(true);
    // Three seconds, twice the banner's lifetime, so one timed in real time would be gone.
    Step(30, 0.1f); // no game time passes behind the pause panel
    EXPECT_TRUE(danger->activeSelf());
    gm->TogglePause(false);
    Step(13, 0.1f); // the frame that begins 1.3 s after the hit
    EXPECT_TRUE(danger->activeSelf());
    EXPECT_NEAR(label->color.a, 0.9f, 1e-4f);
    Step(1, 0.1f); // 1.4 s: halfway through the fade
    EXPECT_TRUE(danger->activeSelf());
    EXPECT_NEAR(label->color.a, 0.45f, 1e-4f);
    Step(1, 0.1f);
    EXPECT_FALSE(danger->activeSelf()) << "gone after 1.5 s with the life count unchanged";
    Step(20, 0.1f);
    EXPECT_FALSE(danger->activeSelf());
    // Falling from one life to none counts as a new hit, so the timer and the alpha start over.
    carrier->projectileLife = 0; // the next hit brings it back at full strength
    Step(1, 0.1f);
    EXPECT_TRUE(danger->activeSelf());
    EXPECT_NEAR(label->color.a, 0.9f, 1e-4f);
    carrier->projectileLife = 2; // lives refilled at the next layout: no danger
    Step(1, 0.1f);
    EXPECT_FALSE(danger->activeSelf());
}

TEST_F(GameManagerTest, TheBonusBannersThreeSecondsAreRealTimeAndStartAgainAfterAReload) {
    LevelManager::activeBonusRound = true;
    LoadManagerScene();
    // Paused, so game time stands still and the banner can only run out on real time.
    gm->TogglePause(true);
    // Eleven frames of 0.25 s come to 2.75 s, still within the three seconds. The twelfth reaches
    // 3, and by the thirteenth the banner must be gone.
    Step(11, 0.25f);
    EXPECT_TRUE(bonus->activeSelf());
    Step(1, 0.25f);
    Step(1, 0.25f);
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_FLOAT_EQ(gm->bonusTime, 3.0f); // kept until the bonus round is over
    ReloadManagerScene();
    Step(1, 0.25f);
    EXPECT_TRUE(bonus->activeSelf());
}

TEST_F(GameManagerTest, ResumingSetsTheTimeScaleToExactlyOneAndEachToggleIsAnnounced) {
    LoadManagerScene();
    // The scale in force before the pause is not remembered: resuming gives 1 and not 0.3.
    Time::timeScale = 0.3f; // a slow-motion phase
    gm->TogglePause(true);
    EXPECT_EQ(Time::timeScale, 0.0f);
    gm->TogglePause(false);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The payload carries the new state: true for paused and false for resumed.
    const std::vector<EventPayload> expected{EventPayload{true}, EventPayload{false}};
    EXPECT_EQ(Probe("pauseToggledEvent").received, expected);
}

TEST_F(GameManagerTest, APauseHoldsAgainstASlowMotionRampAndResumeHandsTimeBack) {
    LoadManagerScene();
    auto* ramp = Make("Ramp")->AddComponent<SlowMotionRamp>();
    ramp->StartRoutine(ramp->Hold(0.35f));
    Step(2);
    gm->TogglePause(true);
    // The ramp writes 0.35 at each of these frame ends, so the manager has to set the zero again
    // for it to hold.
    Step(5, 0.25f);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(gm->IsPaused());
    gm->TogglePause(false);
    EXPECT_EQ(Time::timeScale, 1.0f);
    Step();
    EXPECT_EQ(Time::timeScale, 0.35f); // the ramp has its way again
}

TEST_F(GameManagerTest, AFocusChangeEitherWayPausesOnlyDuringPlay) {
    LoadManagerScene();
    engine->SetApplicationFocus(false);
    Step();
    EXPECT_EQ(Time::timeScale, 1.0f);
    gm->ToggleGameplayState(true);
    for (bool focus : {false, true}) {
        // Put back to 1 by hand, so that the zero found after the step comes from this pass and
        // not the one before.
        Time::timeScale = 1;
        // The first pass reports a loss of focus again, although focus was already lost above;
        // during play that pauses all the same. Gaining focus pauses too and does not resume.
        engine->SetApplicationFocus(focus);
        Step();
        EXPECT_EQ(Time::timeScale, 0.0f) << focus;
    }
    EXPECT_EQ(Raised("pauseToggledEvent"), 2u);
}

TEST_F(GameManagerTest, EscapeDuringPlayPausesAndResumesAndIsIgnoredOutsidePlay) {
    LoadManagerScene();
    // The presses lie 0.2 s apart and the steps below advance 0.2 s at a time, so each pair of
    // frames receives one press.
    Keys("0.1 key escape\n0.3 key escape\n0.5 key escape\n0.7 key escape\n");
    Step(2, 0.1f);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the title screen has no pause";
    gm->ToggleGameplayState(true);
    Step(2, 0.1f);
    EXPECT_TRUE(gm->IsPaused());
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The press at 0.5 s arrives although the time scale is 0, so script time does not stand still
    // with the game.
    Step(2, 0.1f);
    EXPECT_FALSE(gm->IsPaused());
    EXPECT_EQ(Time::timeScale, 1.0f);
    const std::vector<EventPayload> expected{EventPayload{true}, EventPayload{false}};
    EXPECT_EQ(Probe("pauseToggledEvent").received, expected);
    gm->ToggleGameplayState(false);
    Step(2, 0.1f);
    EXPECT_FALSE(gm->IsPaused());
}

TEST_F(GameManagerTest, EscapeCannotResumeWhileTheFlashOfGoingHomeIsUp) {
    LoadManagerScene();
    Keys("0.1 key escape\n");
    gm->ToggleGameplayState(true);
    gm->TogglePause(true);
    // Home is called while paused, and the single press falls within the flash that follows. Taken
    // as a toggle, it would set time running again.
    gm->Home();
    Step(1, 0.1f);
    EXPECT_TRUE(gm->IsPaused());
    EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(GameManagerTest, RestartReloadsBehindTheFlashAndTheFlagCrossesTheReload) {
    LoadManagerScene();
    Step();
    Time::timeScale = 0; // restarting from the pause panel
    gm->RestartLevel();
    // The flag is stored at once and not at the reload, so it is already there if the run ends
    // during the flash.
    EXPECT_EQ(store().GetInt("Restarting"), 1);
    // The flash moves on although the time scale is 0. After 0.5 s no reload has happened; the
    // third frame brings it.
    Step(2, 0.25f);
    EXPECT_EQ(Raised("gameLoadedEvent"), 1u); // still darkening
    Step(1, 0.25f);
    EXPECT_EQ(Raised("gameLoadedEvent"), 2u); // reloaded at full darkness
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Raised("levelRestartedEvent"), 1u);
    // The new scene's manager reads the flag, announces the restart and sets the flag back to 0,
    // so one restart is announced once.
    EXPECT_EQ(store().GetInt("Restarting"), 0);

    // Removing the key altogether makes any write by Home visible, even one of 0. By now `gm` is
    // the manager of the reloaded scene.
    store().DeleteKey("Restarting");
    gm->Home();
    Step(3, 0.25f);
    EXPECT_EQ(Raised("gameLoadedEvent"), 3u);
    EXPECT_FALSE(store().HasKey("Restarting")); // home neither reads nor writes it
    EXPECT_EQ(Raised("levelRestartedEvent"), 1u);
}

TEST_F(GameManagerTest, ARestartThatNeverReloadedIsHonouredAtTheNextLoad) {
    // Set before any scene exists, so the first load has to act on it.
    store().SetInt("Restarting", 1); // an earlier run ended during the flash
    LoadManagerScene();
    EXPECT_EQ(Raised("levelRestartedEvent"), 1u);
    EXPECT_EQ(store().GetInt("Restarting"), 0);
    // With the flag at 2 the count stays at one, so the test is for exactly 1 and not for any
    // value other than zero.
    store().SetInt("Restarting", 2); // only 1 reads as set
    ReloadManagerScene();
    EXPECT_EQ(Raised("levelRestartedEvent"), 1u);
}

} // namespace
} // namespace sb::test
