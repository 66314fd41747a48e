// The font atlas's smaller levels, made on the CPU: sizes as GL takes them, texels the
// mean of those they cover.
#include <gtest/gtest.h>

#include "engine/render/MipChain.h"

namespace sb {
namespace {

TEST(MipChainTest, LevelsHalveDownToOneTexelAsGlSizesThem) {
    std::vector<uint8_t> image(1024 * 516, 0);
    const std::vector<MipLevel> levels = MipChain(image.data(), 1024, 516);
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels[0].width, 512);
    EXPECT_EQ(levels[0].height, 258);
    EXPECT_EQ(levels[2].height, 64); // 129 halves to 64
    EXPECT_EQ(levels[8].width, 2);
    EXPECT_EQ(levels[8].height, 1);
    EXPECT_EQ(levels[9].width, 1);
    EXPECT_EQ(levels[9].height, 1);
    for (const MipLevel& l : levels) EXPECT_EQ(l.texels.size(), static_cast<size_t>(l.width * l.height));
}

TEST(MipChainTest, EachTexelIsTheRoundedMeanOfTheTexelsItCovers) {
    // 3 × 2: the odd last column folds into the first texel's neighbour.
    const uint8_t image[] = {0, 255, 9, 255, 0, 9};
    const std::vector<MipLevel> levels = MipChain(image, 3, 2);
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].width, 1);
    EXPECT_EQ(levels[0].texels[0], 128); // (0 + 255 + 255 + 0 + 2) / 4
}

TEST(MipChainTest, AOneTexelImageHasNoSmallerLevel) {
    const uint8_t texel = 7;
    EXPECT_TRUE(MipChain(&texel, 1, 1).empty());
}

} // namespace
} // namespace sb
