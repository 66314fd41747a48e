/*
 * Pins down which texts ParseNumber accepts and what happens to its target. A table of texts is
 * read both as double and as float, with rejected texts required to leave the target as it was.
 * Two further tests cover what the table cannot: a view that ends inside a longer number, and a
 * value that fits a double but not a float.
 */
#include "engine/core/ParseNumber.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sb {
namespace {

struct NumberCase {
    const char* name;
    const char* text;
    bool ok;
    double value; // when ok
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseNumberCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberCases, ReadsTheWholeTextOrLeavesTheTargetAlone) {
    const NumberCase& c = GetParam();
    // No accepted row has the value -7, so finding it afterwards proves that nothing was written.
    double d = -7;
    float f = -7;
    EXPECT_EQ(ParseNumber(c.text, d), c.ok);
    EXPECT_EQ(ParseNumber(c.text, f), c.ok);
    if (c.ok) {
        EXPECT_DOUBLE_EQ(d, c.value);
        EXPECT_FLOAT_EQ(f, static_cast<float>(c.value));
    } else {
        EXPECT_EQ(d, -7);
        EXPECT_EQ(f, -7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberCases,
    ::testing::Values(NumberCase{"Whole", "12", true, 12}, NumberCase{"Fraction", "0.25", true, 0.25},
                      NumberCase{"Negative", "-1.5", true, -1.5}, NumberCase{"LeadingDot", ".5", true, 0.5},
                      NumberCase{"TrailingDot", "3.", true, 3}, NumberCase{"Exponent", "2.5e-3", true, 0.0025},
                      NumberCase{"Empty", "", false, 0}, NumberCase{"LoneMinus", "-", false, 0},
                      NumberCase{"LeadingPlus", "+1", false, 0}, NumberCase{"LeadingSpace", " 1", false, 0},
                      NumberCase{"TrailingSpace", "1 ", false, 0}, NumberCase{"TrailingLetters", "1.5s", false, 0},
                      NumberCase{"Hex", "0x10", false, 0}, NumberCase{"Infinity", "inf", false, 0},
                      NumberCase{"NotANumber", "nan", false, 0}, NumberCase{"Overflow", "1e999", false, 0},
                      NumberCase{"Comma", "1,5", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseNumber, ReadsOnlyTheViewNotTheCharactersAfterIt) {
    // The view covers "0.5" and is not followed by a terminator. A reader that ran on to the end
    // of the string would give 0.5123.
    const std::string text = "0.5123";
    double d = 0;
    ASSERT_TRUE(ParseNumber(std::string_view(text).substr(0, 3), d));
    EXPECT_DOUBLE_EQ(d, 0.5);
}

TEST(ParseNumber, AFloatOutOfFloatRangeIsRejectedThoughADoubleHoldsIt) {
    // The largest float is about 3.4e38, so 1e60 must fail and leave f at 1 instead of turning it
    // into infinity.
    float f = 1;
    double d = 1;
    EXPECT_FALSE(ParseNumber("1e60", f));
    EXPECT_TRUE(ParseNumber("1e60", d));
    EXPECT_EQ(f, 1);
}

} // namespace
} // namespace sb
