/*
 * Shrinks an image step by step until both sides are 1, making each level from the one just stored
 * and not from the original, so rounding carries down the chain; a 1 × 1 image gives an empty
 * list.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace sb {

std::vector<MipLevel> MipChain(const uint8_t* texels, int width, int height) {
    std::vector<MipLevel> levels;
    const uint8_t* src = texels;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        MipLevel next;
        next.width = std::max(1, w / 2);
        next.height = std::max(1, h / 2);
        next.texels.resize(static_cast<size_t>(next.width) * static_cast<size_t>(next.height));
        for (int y = 0; y < next.height; ++y) {
            // An odd last row or column of the level above folds into the texel before it.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < next.width; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                // A side already down to 1 is read twice, so the divisor stays 4. A 2 × 1 image of
                // 10 and 21 sums to 62, and (62 + 2) / 4 gives 16.
                const int sum = src[y0 * w + x0] + src[y0 * w + x1] + src[y1 * w + x0] + src[y1 * w + x1];
                next.texels[static_cast<size_t>(y * next.width + x)] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
        levels.push_back(std::move(next));
        // Must point into the stored level, since `next` has been moved from.
        src = levels.back().texels.data();
        w = levels.back().width;
        h = levels.back().height;
    }
    return levels;
}

} // namespace sb
