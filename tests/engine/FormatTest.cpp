#include "engine/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

struct RoundCase {
  double in;
  double out;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(GetParam().in), GetParam().out) << GetParam().in;
  EXPECT_EQ(RoundHalfEvenToInt(GetParam().in), static_cast<int>(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Table, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{3.5, 4}, RoundCase{-0.5, 0},
                                           RoundCase{-1.5, -2}, RoundCase{-2.5, -2},
                                           RoundCase{-3.5, -4}, RoundCase{2.4999999, 2},
                                           RoundCase{2.5000001, 3}, RoundCase{-2.5000001, -3},
                                           RoundCase{7, 7}, RoundCase{-7, -7},
                                           RoundCase{1234567.5, 1234568}));

struct TextCase {
  float in;
  const char* out;
};

class FloatTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FloatTextTest, ShortestDecimalWithoutTrailingZeros) {
  EXPECT_EQ(FloatText(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloatTextTest,
    ::testing::Values(TextCase{250, "250"}, TextCase{12.5f, "12.5"}, TextCase{2.0f, "2"},
                      TextCase{0.1f, "0.1"}, TextCase{1.0f / 3.0f, "0.33333334"},
                      TextCase{-12.5f, "-12.5"}, TextCase{-2.0f, "-2"}, TextCase{-0.1f, "-0.1"},
                      TextCase{0, "0"}, TextCase{180, "180"}, TextCase{10000, "10000"},
                      // Round numbers of six or seven digits stay decimal, not "1e+05".
                      TextCase{100000, "100000"}, TextCase{-200000, "-200000"},
                      TextCase{1000000, "1000000"}, TextCase{0.0001f, "0.0001"},
                      TextCase{0.25f, "0.25"}));

TEST(PadTest, ZeroPadsToTheWidth) {
  EXPECT_EQ(Pad(1, 3), "001");
  EXPECT_EQ(Pad(12, 3), "012");
  EXPECT_EQ(Pad(1234, 3), "1234");
  EXPECT_EQ(Pad(-5, 3), "-005");
}

}  // namespace
}  // namespace engine
