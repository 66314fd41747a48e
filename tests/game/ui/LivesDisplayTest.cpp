// The hearts on the heads-up display follow the carrier's lives.
#include <gtest/gtest.h>

#include "game/ui/LivesDisplay.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// A carrier, a display and plain images are put into a bare scene, the life count is set by hand,
// and a stepped frame lets the display recolour its hearts. One test walks the count down and back
// up, and the other leaves the carrier out and looks at the error list and the untouched colour.
class LivesDisplayTest : public EngineFixture {};

TEST_F(LivesDisplayTest, EachHeartShowsFullWhileItsLifeIsLeftAndEmptyOnceLost) {
    Bullet* carrier = Make("Carrier")->AddComponent<Bullet>();
    LivesDisplay* lives = Make("Lives")->AddComponent<LivesDisplay>();
    Image* first = Make("Heart 1")->AddComponent<Image>();
    Image* second = Make("Heart 2")->AddComponent<Image>();
    lives->bullet = carrier;
    lives->hearts = {Ref<Image>(first), Ref<Image>(second)};
    // The heart at index i is full while i is below the count, so 1 gives full then empty. The 3
    // follows the 0 to show that lost hearts refill and that a count above the two hearts still
    // fills both.
    for (const auto& [left, firstFull, secondFull] : {std::tuple{2, true, true}, std::tuple{1, true, false}, std::tuple{0, false, false},
                                                     std::tuple{3, true, true}}) {
        carrier->projectileLife = left;
        Step();
        EXPECT_EQ(first->color, firstFull ? lives->fullColor : lives->emptyColor) << left << " lives";
        EXPECT_EQ(second->color, secondFull ? lives->fullColor : lives->emptyColor) << left << " lives";
    }
}

TEST_F(LivesDisplayTest, WithoutACarrierItSaysSoOnceAndLeavesTheHeartsAlone) {
    LivesDisplay* lives = Make("Lives")->AddComponent<LivesDisplay>();
    Image* heart = Make("Heart")->AddComponent<Image>();
    heart->color = Rgba{0.1f, 0.2f, 0.3f, 1};
    lives->hearts = {Ref<Image>(heart)};
    Step(3);
    // Three frames ran, so an error raised on every frame would leave three entries here.
    EXPECT_EQ(errors, (std::vector<std::string>{"LivesDisplay on \"Lives\": bullet missing"}));
    EXPECT_EQ(heart->color, (Rgba{0.1f, 0.2f, 0.3f, 1}));
}

} // namespace
} // namespace sb::test
