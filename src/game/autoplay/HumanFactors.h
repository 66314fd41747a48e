#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/autoplay/BotView.h"

namespace sb {

// What keeps the human-like automatic player from playing perfectly: it sees the
// obstacles as they were a reaction time ago (carried forward by the motion it
// saw, as a player anticipates), misjudges how far away each one is, swipes
// early or late by a random error, now and then much too late or the wrong way,
// and no faster than a thumb can. Its own draws, from its own generator, so the
// layouts a seed gives are the same for every kind of player.
class HumanFactors {
public:
    // The limits at a skill of 0 (a first-time player) to 1 (a practised one).
    struct Limits {
        float reactionSeconds = 0.25f;  // how old what it sees is
        float timingErrorSeconds = 0.07f; // spread of the swipe moment
        float distanceError = 0.05f;    // spread of judged distance, a share of the distance
        float lateChance = 0.1f;        // a swipe much too late ...
        float lateSeconds = 0.15f;      // ... by about this much
        float wrongWayChance = 0.06f;   // a swipe the wrong way
        float swipeGapSeconds = 0.3f;   // shortest time between two swipes
        static Limits ForSkill(float skill);
    };

    HumanFactors(float skill, uint64_t seed);

    // Fills `seen` with `now` as the player perceives it (buttons are not copied).
    void Perceive(const BotView& now, BotView& seen);

    // A fresh draw for a new obstacle to swipe past: how much later (negative:
    // earlier) than the right moment the swipe comes.
    float SwipeLateness();
    // Whether this swipe goes the wrong way.
    bool WrongWay() { return Uniform() < limits.wrongWayChance; }
    // Which of `count` choices a slip picks.
    int Pick(int count) { return static_cast<int>(Uniform() * static_cast<float>(count)) % count; }
    // Whether the thumb is ready for another swipe at this real time.
    bool ThumbReady(double realTime) const { return realTime - lastSwipeAt >= limits.swipeGapSeconds; }
    void Swiped(double realTime) { lastSwipeAt = realTime; }

    float Skill() const { return skill; }
    const Limits& GetLimits() const { return limits; }

    static constexpr int kHistory = 64; // frames kept: a second at 60 fps

private:
    struct Snapshot {
        double time = 0, realTime = -1;
        std::vector<BotView::Obstacle> obstacles;
    };
    float Uniform();  // in [0, 1)
    float Gaussian(); // mean 0, spread 1
    // A lasting error for one obstacle, drawn when it is first looked at.
    float DistanceErrorOf(const void* id);

    float skill;
    Limits limits;
    uint64_t state;
    struct Judged {
        const void* id = nullptr;
        float error = 0;
    };
    std::array<Judged, 512> judged; // the errors of the obstacles looked at in this level
    int judgedCount = 0;
    std::array<Snapshot, kHistory> history;
    int head = 0;
    double lastSwipeAt = -10;
};

} // namespace sb
