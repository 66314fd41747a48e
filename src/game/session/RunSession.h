#pragma once
// The run the game is playing, for the whole process: the main game on the player's
// own settings store, or a run that plays in memory (the daily run, a shared run's
// replay) and leaves the player's stored level, preferences and analytics as they
// were. The command line and the title's buttons start runs through here alike.
//
// It also records what a run's share code needs: at every scene build (a level's
// start, or the daily run's) it notes the stored level, the generator's state, the
// clocks and the values that outlive a scene load, and records the input from there.
// A replay that restores them plays that level frame for frame as it was played.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputRecorder.h"
#include "engine/preferences/Preferences.h"
#include "engine/settings/SettingsStore.h"
#include "game/daily/DailyRun.h"
#include "game/share/ShareCode.h"

namespace sb {

// The stored level a run starts from; objectives 0 when the store holds no level data yet.
struct RunLevelStart {
    int levelNumber = 1;
    bool bonusLevel = false;
    int maxObjectives = 0;
};

class RunSession {
public:
    enum class Mode { Main, Daily, Replay, Turn };

    using LevelStart = RunLevelStart;
    static LevelStart ReadLevelStart();

    // A store in memory holding `start` as the game itself leaves such a state (the keys it
    // would have written and no others), analytics in memory, and preferences in memory with
    // the player's sound switches. The player's own are set aside the first time, untouched.
    static void PlayInMemory(const LevelStart& start);
    // A store in memory holding `start` as the game leaves such a state (the keys it would have written).
    static std::unique_ptr<SettingsStore> MemoryStore(const LevelStart& start);
    // The player's own store, preferences and analytics back, and the main game's mode.
    static void GiveBack();
    static bool InMemory();
    // The player's own preferences, also while they are set aside (the daily best goes there).
    static Preferences& PlayerPreferences();

    // The daily run of `day`: its seed in the generator, its levels in memory. Returns the seed.
    static uint64_t BeginDaily(const DailyDate& day);
    // A shared run's replay in memory from its level; `resume` is where it picked up, put
    // back at the next scene build (ArmResume again before each build that starts it over).
    static void BeginReplay(const SharedRun& run);
    static void ArmResume();
    static Mode CurrentMode() { return mode; }
    // A daily run, played or replayed.
    static bool DailyRun() { return runKind == SharedRun::Mode::Daily && (mode == Mode::Daily || mode == Mode::Replay); }
    // After a replay: the player's turn on its layouts (its first scene shows YOUR TURN).
    static void BeginTurn() {
        mode = Mode::Turn;
        turnStarting = true;
    }
    // True once, at the first scene of the player's turn.
    static bool TakeTurnStart() { return std::exchange(turnStarting, false); }
    static const DailyDate& Day() { return day; }

    // From a button: at the next scene build, today's daily run, playing at once; or back to the main game.
    static void RequestDaily(const DailyDate& day);
    static void RequestMainGame();
    // The scene builder calls this after the old scene is gone and before the new one is built.
    static void BeforeSceneBuild();

    // The daily run's end, from the level reached and the objectives done in it: the score,
    // recorded in the player's preferences if it beats the day's best, with the run's code
    // (dailyBestCode), whose ghost the day's next daily run shows.
    struct DailyEnd {
        int score = 0;
        int best = 0;
        bool newBest = false;
    };
    static DailyEnd FinishDaily(int levelReached, int objectivesDone);

    // After every frame: the frame's input goes to the run's recording.
    static void CaptureFrame();
    // The run recorded so far (the daily run from its start, else the level from its start):
    // false, with why, when there is none.
    static bool RecordedRun(SharedRun& run, std::string& error);
    // The content version codes are stamped with (the app reads it at start-up).
    static inline uint32_t contentVersion = 0;
    // Hands a code to the player (log, clipboard, the page); returns the word the Share button
    // shows. Set by the runner; unset, the code is logged.
    static inline std::function<std::string(const std::string& code)> deliver;

    // Replays a run where no one sees it and returns its lead blade after every frame (the app
    // sets it: it takes an engine of its own). Unset, or false: no ghost.
    static inline std::function<bool(const SharedRun& run, std::vector<Vec3>& track)> replayTrack;
    // While a hidden replay builds its scenes: they only get its start put back.
    static void BeginHidden(const SharedRun::Resume& at);
    static void EndHidden();

    // Back as at start-up (tests).
    static void Reset();

private:
    static void StartRecording();
    static void ShowBestOfTheDay();
    static void ApplyResume();

    static inline Mode mode = Mode::Main;
    static inline DailyDate day;
    static inline LevelStart runStart;
    static inline SharedRun::Mode runKind = SharedRun::Mode::Level;
    static inline SharedRun::Resume resumeAt, recordedFrom;
    static inline bool resumeArmed = false;
    static inline uint64_t recordedSeed = 0;
    static inline int64_t recordedFrames = 0;
    static inline bool recording = false;
    static inline bool turnStarting = false;
    static inline bool hidden = false;
    static inline SharedRun::Resume hiddenSaved;
    static inline bool hiddenSavedArmed = false;
    static inline bool dailyRequested = false, mainRequested = false;
    static inline DailyDate requestedDay;
    static inline std::unique_ptr<InputRecorder> recorder;
};

} // namespace sb
