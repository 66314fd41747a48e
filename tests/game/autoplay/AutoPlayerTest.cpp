// The automatic player's decisions on small hand-built layouts: the carrier at
// the origin running down +z at 30 units a second, its flat lead blade resting
// 1.2 ahead at height 1.2, and obstacles given as the boxes a player sees.
#include "game/autoplay/AutoPlayer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace sb {
namespace {

using Swipe = AutoPlayer::Swipe;

// Shows AutoPlayer one made-up BotView after another and checks the Finger it answers with and the
// swipe, tap or coast it remembers. The bot keeps state between calls to Decide, so the tests
// first show it an empty path to get the finger down, and only then the obstacle of interest. The
// parameterised layouts cover a single decision each, while the tests after them cover what
// depends on earlier looks: a move still running, a released hold, a tap in progress.
Bounds Box(Vec3 min, Vec3 max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// The clock stands at 10 in every view made here, so successive looks share one moment unless a
// test moves the time itself.
BotView Playing(std::vector<Bounds> boxes = {}, Vec3 velocity = Vec3(0.0f)) {
    BotView v;
    v.playing = true;
    v.time = 10;
    v.realTime = 10;
    v.speed = 30;
    v.bladeRest = Vec3(0, 1.2f, 1.2f);
    v.blade.center = v.bladeRest;
    // The blade reaches 0.55 to each side of its centre, so its front edge is at z = 1.2 + 0.55 =
    // 1.75, the point Ahead measures from.
    v.blade.size = Vec3(1.1f, 0.1f, 1.1f);
    for (const Bounds& b : boxes) v.obstacles.push_back({b, velocity, &b});
    return v;
}

// An obstacle whose near side is `ahead` units in front of the blade, one unit deep.
Bounds Ahead(float ahead, float x0, float x1, float y0, float y1) { return Box({x0, y0, 1.75f + ahead}, {x1, y1, 2.75f + ahead}); }

struct LayoutCase {
    const char* name;
    std::vector<Bounds> obstacles;
    Swipe expected;
};

// GoogleTest finds this overload by the argument's type and prints the name when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// In the first layout the block spans x from -1.1 to 0.1 and the blade from -0.55 to 0.55.
// Clearing it takes 0.65 to the right but 1.65 to the left, so right is the way expected; the
// second layout is its mirror image.
TEST_P(LayoutTest, TheDodgingPlayerSwipesTheFreeWay) {
    AutoPlayer bot(AutoPlayer::Kind::Dodge);
    const Finger pressed = bot.Decide(Playing()); // the finger goes down first: no swipe on the press
    ASSERT_TRUE(pressed.down);
    const Finger f = bot.Decide(Playing(GetParam().obstacles));
    EXPECT_TRUE(f.down) << "it keeps holding";
    EXPECT_EQ(bot.LastSwipe(), GetParam().expected);
    // A swipe shows as the finger's travel since the press. A real one must pass 0.05 on its axis
    // and holding must stay under 0.01, so a drift between the two fails either way.
    const Vec2 moved = f.viewport - pressed.viewport;
    switch (GetParam().expected) {
    case Swipe::Right: EXPECT_GT(moved.x, 0.05f); break;
    case Swipe::Left: EXPECT_LT(moved.x, -0.05f); break;
    case Swipe::Up: EXPECT_GT(moved.y, 0.05f); break;
    case Swipe::Down: EXPECT_LT(moved.y, -0.05f); break;
    case Swipe::None: EXPECT_LT(glm::length(moved), 0.01f) << "no swipe-sized movement"; break;
    }
}

// 3 units ahead at 30 units a second: the blade meets it in a tenth of a second, swipe now.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(LayoutCase{"obstacle dead ahead on the left of the path goes right", {Ahead(3, -1.1f, 0.1f, 0, 2.2f)}, Swipe::Right},
                      LayoutCase{"obstacle dead ahead on the right of the path goes left", {Ahead(3, -0.1f, 1.1f, 0, 2.2f)}, Swipe::Left},
                      LayoutCase{"gate with a low bar across the path rises over it", {Ahead(3, -3, 3, 0, 1.3f)}, Swipe::Up},
                      LayoutCase{"gate with a high bar across the path ducks under it", {Ahead(3, -3, 3, 1.0f, 4)}, Swipe::Down},
                      LayoutCase{"gate with posts on both sides and a bar goes through the opening",
                                 {Ahead(3, -3, -0.2f, 0, 4), Ahead(3, 2.2f, 3, 0, 4), Ahead(3, -3, 3, 2.1f, 4)}, Swipe::Right},
                      LayoutCase{"obstacle beside the path is left alone", {Ahead(3, 2, 3, 0, 2)}, Swipe::None},
                      LayoutCase{"obstacle far ahead waits for its moment", {Ahead(25, -1.1f, 0.1f, 0, 2.2f)}, Swipe::None},
                      LayoutCase{"obstacle already passed is forgotten", {Box({-1, 0, -4}, {1, 2, -2})}, Swipe::None},
                      LayoutCase{"wall with no way round keeps holding", {Ahead(3, -6, 6, 0, 8)}, Swipe::None}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest takes only letters, digits and underscores in a parameter name, and the names
        // must be unique: two cases that differ only in punctuation would clash. The cast is
        // needed because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(AutoPlayerTest, WithASidewaysMoveStillRunningItGoesOverInstead) {
    AutoPlayer bot(AutoPlayer::Kind::Dodge);
    bot.Decide(Playing());
    // The same block sends the bot right in the layouts. Here it is only 1.5 high, so a blade 0.1
    // thick resting at 1.2 clears it by rising a little over 0.35.
    BotView v = Playing({Ahead(3, -1.1f, 0.1f, 0, 1.5f)});
    v.bladeMovingSideways = true;
    bot.Decide(v);
    EXPECT_EQ(bot.LastSwipe(), Swipe::Up);
}

TEST(AutoPlayerTest, BoxedInBySomethingThatMovesItLetsGoUntilTheWayClears) {
    AutoPlayer bot(AutoPlayer::Kind::Dodge);
    bot.Decide(Playing());
    // The velocity passed with this wall matters: the still wall in the layouts, just as
    // impassable, keeps the finger down.
    const Bounds wall = Ahead(10, -6, 6, 0, 8);
    EXPECT_FALSE(bot.Decide(Playing({wall}, Vec3(4, 0, 0))).down) << "released: the carrier coasts while it moves";
    EXPECT_TRUE(bot.Coasting());
    // A second look at the same wall must not press again; coasting lasts until the way is clear.
    EXPECT_FALSE(bot.Decide(Playing({wall}, Vec3(4, 0, 0))).down);
    EXPECT_TRUE(bot.Decide(Playing()).down) << "the way is clear: holding again";
    EXPECT_FALSE(bot.Coasting());
}

TEST(AutoPlayerTest, TheHoldingPlayerNeverSwipes) {
    AutoPlayer bot(AutoPlayer::Kind::Hold);
    bot.Decide(Playing());
    // This is the block that makes the dodging player swipe right.
    const Finger f = bot.Decide(Playing({Ahead(3, -1.1f, 0.1f, 0, 2.2f)}));
    EXPECT_TRUE(f.down);
    EXPECT_EQ(bot.LastSwipe(), Swipe::None);
    EXPECT_EQ(bot.Swipes(), 0);
}

TEST(AutoPlayerTest, OneSwipeAnAxisUntilTheBladeIsBack) {
    AutoPlayer bot(AutoPlayer::Kind::Dodge);
    bot.Decide(Playing());
    bot.Decide(Playing({Ahead(3, -1.1f, 0.1f, 0, 2.2f)}));
    ASSERT_EQ(bot.LastSwipe(), Swipe::Right);
    BotView later = Playing({Ahead(3, -1.1f, 0.1f, 0, 2.2f)});
    later.time += 0.1; // the first move is still out: a second swipe would be dropped by the blade
    bot.Decide(later);
    // Only a repeat on the same axis is ruled out; a vertical swipe or none at all would both
    // pass.
    EXPECT_NE(bot.LastSwipe(), Swipe::Right);
}

TEST(AutoPlayerTest, OnAScreenItTapsTheButtonThatGoesOnAndNeverPauseOrHome) {
    AutoPlayer bot(AutoPlayer::Kind::Dodge);
    bot.Decide(Playing()); // holding when the level ends
    BotView screen;
    screen.realTime = 20;
    // The button to press comes last, so taking the first one listed would fail.
    screen.buttons = {{"pause button", {0.9f, 0.95f}}, {"home button home", {0.3f, 0.2f}}, {"next button next level", {0.7f, 0.2f}}};
    EXPECT_FALSE(bot.Decide(screen).down) << "the hold is let go first";
    // Screens are timed by realTime, which has to move on between letting go of the hold and the
    // tap. The release after the press needs no such wait: it comes at the same realTime.
    screen.realTime += 1;
    const Finger press = bot.Decide(screen);
    EXPECT_TRUE(press.down);
    EXPECT_EQ(press.viewport, Vec2(0.7f, 0.2f));
    EXPECT_FALSE(bot.Decide(screen).down) << "released over the button: a click";
    EXPECT_EQ(bot.Taps(), 1);
    screen.realTime += 0.1;
    EXPECT_FALSE(bot.Decide(screen).down) << "no second tap before the screen has had time to change";

    BotView paused;
    paused.buttons = {{"pause button", {0.9f, 0.95f}}};
    EXPECT_FALSE(bot.Decide(paused).down) << "nothing to go on with: no tap";
    EXPECT_EQ(bot.Taps(), 1);
}

} // namespace
} // namespace sb
