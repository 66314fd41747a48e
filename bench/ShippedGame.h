#pragma once
// The shipped main scene, loaded from the content folder as the app loads it
// (physics attached, the event input as the input system), for the benchmarks
// that step the shipped game headless.
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/preferences/Preferences.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/audio/SoundDirector.h"
#include "game/GameModule.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"

namespace sb::bench {

constexpr float kFrameTime = 1.0f / 60.0f;
// A swipe every this many frames: shorter than a blade move, so some swipes land
// while a move still runs and are ignored, as in play.
constexpr int kSwipePeriod = 20;
// Pointer movement of one swipe, in viewport units: well above the scene's threshold.
constexpr float kSwipeStep = 0.1f;

// The player's saved progress and preferences stay untouched: both go to memory for the run.
struct MemorySettings {
    MemorySettings() {
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        Preferences::SetCurrent(std::make_unique<Preferences>());
    }
    ~MemorySettings() {
        SettingsStore::SetCurrent(nullptr);
        Preferences::SetCurrent(nullptr);
    }
};

// Counts the log lines and shows the errors only: the content's information lines
// (channels it raises but leaves unwired) would repeat with every benchmark run.
struct QuietLog {
    int lines = 0;
    QuietLog() {
        Log::SetSink([this](Log::Level level, std::string_view line) {
            ++lines;
            if (level == Log::Level::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    }
    ~QuietLog() { Log::SetSink(nullptr); }
};

struct ShippedGame {
    QuietLog log;
    MemorySettings settings; // before the engine, gone after it: the scene may save as it goes
    EventInput input;
    PhysicsWorld physics; // outlives the engine, whose objects leave it on destruction
    Engine engine;
    Vec2 pointer{0.5f, 0.4f}; // viewport units, clear of the interface's buttons
    int frame = 0;
    bool loaded = false;

    // seed: the engine's generator; physicsSystem: what the engine steps, when not the world
    // itself (one that wraps it); device: the sound device to open (the null device when
    // none); sound false turns the player's sound and music off, as the switches do;
    // musicInBackground renders the music's loops on other threads, as a window does.
    explicit ShippedGame(uint64_t seed = 0, PhysicsSystem* physicsSystem = nullptr, std::unique_ptr<AudioDevice> device = {},
                         bool sound = true, bool musicInBackground = false) {
        RegisterEngineTypes();
        RegisterGameTypes();
        if (device) engine.audio.Open(std::move(device));
        engine.audio.RenderMusicInBackground(musicInBackground);
        Preferences::Current().Set(kSoundOn, sound);
        Preferences::Current().Set(kMusicOn, sound);
        // Level starts and ends are reported to memory, not to the user's analytics file.
        Analytics::Install(std::make_unique<MemoryAnalytics>());
        Random::InitState(seed);
        engine.physics = physicsSystem ? physicsSystem : &physics;
        engine.input = &input;
        loaded = app::SetUpMainScenes(engine, app::Options{});
    }

    void Send(InputEvent::Type type) {
        InputEvent e;
        e.type = type;
        e.position = pointer * Screen::size();
        input.Push(e);
    }

    // The pointer goes up, down, right, left in turn, so it keeps coming back to where it started.
    void Swipe() {
        static constexpr Vec2 kTurns[] = {{0, kSwipeStep}, {0, -kSwipeStep}, {kSwipeStep, 0}, {-kSwipeStep, 0}};
        pointer += kTurns[(frame / kSwipePeriod) % 4];
        Send(InputEvent::Type::Move);
    }

    void Step(bool held) {
        if (held && frame % kSwipePeriod == kSwipePeriod / 2) Swipe();
        engine.Frame(kFrameTime);
        ++frame;
    }
};

} // namespace sb::bench
