#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sb {
namespace {

TEST(Slider, ValueAndItsShareOfTheRangeStayFiniteAndInside) {
    Slider s;
    s.minValue = 10;
    s.maxValue = 20;
    s.SetValue(15);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
    s.SetValue(99);
    EXPECT_FLOAT_EQ(s.value, 20);
    s.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s.value, 10);
    s.value = std::numeric_limits<float>::infinity(); // written directly, as a 1/0 progress ratio would be
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
    s.value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0);
    s.maxValue = s.minValue; // an empty range shows an empty bar, never a division by zero
    s.value = 10;
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0);
    s.SetValue(12);
    EXPECT_FLOAT_EQ(s.value, 10);
    s.maxValue = 20;
    s.wholeNumbers = true;
    s.SetValue(12.6f);
    EXPECT_FLOAT_EQ(s.value, 13);
}

} // namespace
} // namespace sb
