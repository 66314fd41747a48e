// The share codes' packing: what it packs comes back byte for byte, and a hostile packing is refused within its bound.
#include "engine/core/ByteCompression.h"

#include <gtest/gtest.h>

namespace sb::test {
namespace {

// The bound handed to Decompress is exactly the input's size, so output that just reaches the
// limit has to be accepted.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& in) {
    const std::vector<uint8_t> packed = Compress(in.data(), in.size());
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(Decompress(packed.data(), packed.size(), in.size(), out, error)) << error;
    return out;
}

TEST(ByteCompressionTest, WhatIsPackedUnpacksExactlyAndRepeatsShrink) {
    std::vector<uint8_t> empty, one(1, 7), run(5000, 0xab), noise(3000), swipes;
    uint32_t x = 12345;
    // The multiplication wraps modulo 2^32, so the noise is the same on each run. The top byte is
    // taken because the low bits of such a generator repeat after short periods.
    for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    // 200 records of 7 bytes make 1400, and the fifth byte cycles through three values, so the
    // whole pattern repeats every 21 bytes. The packing must stay below 350.
    for (int i = 0; i < 200; ++i) swipes.insert(swipes.end(), {0xed, 0x88, 0x04, 0x00, static_cast<uint8_t>(0xa0 + i % 3), 0xe2, 0x20});
    for (const auto* in : {&empty, &one, &run, &noise, &swipes}) EXPECT_EQ(RoundTrip(*in), *in);
    EXPECT_LT(Compress(run.data(), run.size()).size(), 20u) << "one byte repeated is one match";
    EXPECT_LT(Compress(swipes.data(), swipes.size()).size(), swipes.size() / 4);
    EXPECT_LT(Compress(noise.data(), noise.size()).size(), noise.size() + 16) << "noise costs little more than itself";
}

TEST(ByteCompressionTest, AHostilePackingIsRefusedWithinItsBound) {
    struct Case {
        std::vector<uint8_t> packed;
        const char* reason;
    };
    // In {1, 9, 4, 2, 0} one literal, 9, is followed by a match of length 4 reaching 2 back, with
    // only 1 byte out so far.
    const Case cases[] = {
        {{}, "ends in the middle"},
        {{3, 1, 2}, "counts more bytes than it holds"},
        {{1, 9, 4, 2, 0}, "before its start"},
        {{1, 9, 4, 0, 0}, "before its start"},
        // One byte, then a match of 2^35 bytes of it: a bomb.
        {{1, 9, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 1, 0}, "unpacks to more than 1000 bytes"},
        {{1, 9, 0, 5}, "bytes follow"},
        {{1, 9, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "ends in the middle"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(Decompress(c.packed.data(), c.packed.size(), 1000, out, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Several cases fail after the literal 9 was read, and even then no partial output may be
        // left.
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
} // namespace sb::test
