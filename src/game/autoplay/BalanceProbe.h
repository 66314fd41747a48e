#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "game/autoplay/BalanceRun.h"

namespace sb {

class Bullet;
class LevelManager;
class World;

// Watches a game played by the automatic player and writes down, level by
// level (the stored level number), what a balance run reports: each try from
// the moment its first layout is laid out until the level is cleared or lost,
// hits by obstacle kind, fever modes and bonus rounds. It tells the runner when
// a level is to be given up (after attemptLimit lost tries: the stored level is
// moved on as the level-complete screen would) or a try has run too long.
class BalanceProbe {
public:
    enum class Action {
        None,
        GiveUp,   // the level was given up: the stored level has moved on; the player restarts
        Reload,   // the try ran past maxTrySeconds: load the scene anew
    };

    BalanceProbe(std::string bot, uint64_t seed, int levelsWanted, int attemptLimit);

    // After each frame, with the frame's real length (the game's real clock).
    Action AfterFrame(World& world, double frameSeconds);
    // The wall-clock cost of a frame, for the soak figures.
    void AddFrameTime(double seconds) {
        frameSecondsSum += seconds;
        ++framesSinceSample;
    }
    // Done once levelsWanted normal levels are over (bonus levels between them are recorded too).
    bool Done() const { return normalLevels >= levelsWanted; }
    const BalanceRun& Run() const { return run; }
    // The human player's skill, written into the run.
    void SetSkill(double skill) { run.skill = skill; }

    // A try that has not ended after this many seconds of play is counted as lost.
    double maxTrySeconds = 300;

    // Soak figures: resident memory and mean frame time, one sample per `sampleEvery` levels.
    struct Sample {
        int levels = 0;
        double residentMB = 0;
        double frameMs = 0;
    };
    int sampleEvery = 100;
    const std::vector<Sample>& Samples() const { return samples; }
    // The process's resident memory now, in megabytes (0 where it cannot be read).
    static double ResidentMB();

private:
    void BeginTry(const Bullet& b, const LevelManager& lm);
    void EndLevel(bool cleared);
    void CountHit(World& world, const Bullet& b);

    BalanceRun run;
    int levelsWanted = 0;
    int normalLevels = 0;
    // The try under way.
    Ref<Bullet> carrier;
    bool inTry = false, tryOver = false;
    BalanceRun::Level current;
    bool haveCurrent = false;
    int lastLives = 0;
    bool lastCollided = false, lastFever = false, lastBonus = false;
    // Soak.
    std::vector<Sample> samples;
    double frameSecondsSum = 0;
    long framesSinceSample = 0;
};

} // namespace sb
