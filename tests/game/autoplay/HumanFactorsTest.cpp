// The human-like player's limits, on hand-built looks at the world: what it
// sees lags a reaction time behind, and its swipes keep a thumb's pace.
#include "game/autoplay/HumanFactors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/autoplay/AutoPlayer.h"

namespace sb {
namespace {

Bounds Box(Vec3 min, Vec3 max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// The carrier at the origin running down +z, its blade resting 1.2 ahead.
BotView Playing(double t) {
    BotView v;
    v.playing = true;
    v.time = t;
    v.realTime = t;
    v.speed = 30;
    v.bladeRest = Vec3(0, 1.2f, 1.2f);
    v.blade.center = v.bladeRest;
    v.blade.size = Vec3(1.1f, 0.1f, 1.1f);
    return v;
}

int kId = 0;

TEST(HumanFactorsTest, WhatItSeesIsAReactionTimeOldAndCarriedForwardByTheMotionItSaw) {
    HumanFactors human(0.5f, 1);
    const float reaction = human.GetLimits().reactionSeconds;
    ASSERT_NEAR(reaction, 0.25f, 1e-6f);
    BotView seen;
    // A block sliding right at 4 units a second appears at t = 0.
    const Vec3 velocity(4, 0, 0);
    double t = 0;
    for (int frame = 0; t < reaction - 1e-6; ++frame, t = frame / 60.0) {
        BotView now = Playing(t);
        now.obstacles.push_back({Box({-1.0f + 4 * static_cast<float>(t), 0, 20}, {1.0f + 4 * static_cast<float>(t), 2, 21}), velocity, &kId});
        human.Perceive(now, seen);
        EXPECT_TRUE(seen.obstacles.empty()) << "not seen yet at " << t << " s";
    }
    for (int frame = 15; frame < 40; ++frame) {
        t = frame / 60.0;
        BotView now = Playing(t);
        now.obstacles.push_back({Box({-1.0f + 4 * static_cast<float>(t), 0, 20}, {1.0f + 4 * static_cast<float>(t), 2, 21}), velocity, &kId});
        human.Perceive(now, seen);
        ASSERT_EQ(seen.obstacles.size(), 1u) << t;
        EXPECT_NEAR(seen.obstacles[0].box.center.x, now.obstacles[0].box.center.x, 1e-4f) << "anticipated where it has slid to";
        EXPECT_NEAR(seen.obstacles[0].box.center.z, 20.5f, 20.5f * 0.25f) << "a misjudged distance, within reason";
    }
    BotView now = Playing(1);
    human.Perceive(now, seen);
    EXPECT_TRUE(seen.obstacles.empty()) << "what has gone is not seen either";
}

TEST(HumanFactorsTest, ANewObstacleWhereAnOldOneLivedInMemoryIsJudgedAfresh) {
    // The same play, except that the first obstacle sat at the address the second later takes:
    // what the player sees of the second must not depend on where memory fell.
    int other = 0, second = 0;
    auto play = [&](const void* firstId) {
        HumanFactors human(0.5f, 3);
        BotView seen;
        for (int frame = 0; frame < 120; ++frame) {
            const double t = frame / 60.0;
            BotView now = Playing(t);
            if (frame < 40) now.obstacles.push_back({Box({-1, 0, 30}, {1, 2, 31}), Vec3(0.0f), firstId});
            else if (frame >= 60) now.obstacles.push_back({Box({-1, 0, 50}, {1, 2, 51}), Vec3(0.0f), &second});
            human.Perceive(now, seen);
        }
        return seen.obstacles.empty() ? 0.0f : seen.obstacles[0].box.center.z;
    };
    const float judgedAtItsOwnAddress = play(&other), judgedWhereTheFirstLived = play(&second);
    EXPECT_NE(judgedAtItsOwnAddress, 0.0f) << "seen by the end";
    EXPECT_EQ(judgedWhereTheFirstLived, judgedAtItsOwnAddress);
}

TEST(HumanFactorsTest, SkillShortensTheReactionAndNarrowsTheErrors) {
    const auto newcomer = HumanFactors::Limits::ForSkill(0), practised = HumanFactors::Limits::ForSkill(1);
    EXPECT_GT(newcomer.reactionSeconds, practised.reactionSeconds);
    EXPECT_GT(newcomer.timingErrorSeconds, practised.timingErrorSeconds);
    EXPECT_GT(newcomer.wrongWayChance, practised.wrongWayChance);
    EXPECT_GT(newcomer.swipeGapSeconds, practised.swipeGapSeconds);
    EXPECT_EQ(HumanFactors::Limits::ForSkill(7).reactionSeconds, practised.reactionSeconds) << "skill is kept within 0..1";
    // The spread of the swipe moment follows the limit.
    HumanFactors a(0, 9), b(1, 9);
    double sa = 0, sb = 0;
    for (int i = 0; i < 2000; ++i) {
        sa += std::abs(a.SwipeLateness());
        sb += std::abs(b.SwipeLateness());
    }
    EXPECT_GT(sa, 2 * sb);
}

// A row of posts on the left of the path, one every 3 units, coming at the
// blade at 30 units a second (here the track moves, not the carrier): a post
// to swipe past every tenth of a second.
BotView Posts(double t) {
    static int ids[64];
    BotView v = Playing(t);
    for (int k = 0; k < 64; ++k) {
        const float z = 10 + 3.0f * static_cast<float>(k) - 30 * static_cast<float>(t);
        if (z + 1 < 0.6f || z > 150) continue;
        v.obstacles.push_back({Box({-1.1f, 0, z}, {0.1f, 2.2f, z + 1}), Vec3(0, 0, -30), &ids[k]});
    }
    return v;
}

// Seconds of the first swipe and the shortest time between two swipes, over 5 s.
void Swipes(AutoPlayer& bot, double& first, double& shortestGap) {
    bot.Decide(Playing(0)); // the finger goes down
    first = -1;
    shortestGap = 10;
    double last = -1;
    for (int frame = 1; frame < 300; ++frame) {
        bot.Decide(Posts(frame / 60.0));
        if (bot.LastSwipe() == AutoPlayer::Swipe::None) continue;
        if (first < 0) first = frame / 60.0;
        if (last >= 0) shortestGap = std::min(shortestGap, frame / 60.0 - last);
        last = frame / 60.0;
    }
}

TEST(HumanFactorsTest, TheHumanSwipesOnlyOnceItHasSeenTheWayAndNoFasterThanAThumb) {
    AutoPlayer dodge(AutoPlayer::Kind::Dodge), human(AutoPlayer::Kind::Human, 0.5f, 4);
    double dodgeFirst, dodgeGap, humanFirst, humanGap;
    Swipes(dodge, dodgeFirst, dodgeGap);
    Swipes(human, humanFirst, humanGap);
    const HumanFactors::Limits& limits = human.Human()->GetLimits();
    ASSERT_GE(dodgeFirst, 0);
    ASSERT_GE(humanFirst, 0) << "the human swiped too";
    EXPECT_GE(humanFirst, limits.reactionSeconds - 1e-6) << "not before it could have seen the first post";
    EXPECT_LT(dodgeGap, limits.swipeGapSeconds) << "the posts ask for swipes faster than a thumb";
    EXPECT_GE(humanGap, limits.swipeGapSeconds - 1e-6) << "the human keeps a thumb's pace";
}

} // namespace
} // namespace sb
