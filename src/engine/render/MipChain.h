#pragma once
#include <cstdint>
#include <vector>

namespace sb {

// The smaller levels of a one-channel image, made on the CPU: each level halves the
// one above (floor, never below 1, as GL sizes them) and each texel is the mean of the
// up to four texels it covers. Software GL builds mips far slower than this loop does
// (the font atlas's took 100 ms), and the atlas needs them: text is drawn smaller than
// its glyphs' size too.
struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> texels;
};

// Levels 1 up to 1 × 1, for an image of width × height texels, row after row.
std::vector<MipLevel> MipChain(const uint8_t* texels, int width, int height);

} // namespace sb
