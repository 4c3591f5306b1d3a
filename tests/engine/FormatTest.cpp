/*
 * Checks rounding, float formatting, parsing and zero padding against small tables and against the
 * standard library's charconv. The tables pin the values where a rule is decided, such as halves
 * and round numbers of six digits, while the library comparisons cover many bit patterns and
 * malformed texts. The library is the reference there, so the host needs to_chars and from_chars
 * for floating point.
 */
#include "engine/Format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace engine {
namespace {

struct RoundCase {
  double in;
  double out;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

// A tie goes to the even side: 2.5 gives 2 and 3.5 gives 4. EXPECT_EQ treats 0 and -0 as equal, so
// the sign of the result for -0.5 is not checked.
TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(GetParam().in), GetParam().out) << GetParam().in;
  EXPECT_EQ(RoundHalfEvenToInt(GetParam().in), static_cast<int>(GetParam().out));
}

// 2.4999999 and 2.5000001 need double precision: narrowed to float both become 2.5, and the second
// would give 2 instead of 3.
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

// The expected text is the shortest that reads back as the same float, hence "0.1" for 0.1f but
// eight digits for a third.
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

// The text is built without the library's float conversions (the web build has none); this host
// has them, so every form is checked against them: plain in the game's range, else the shorter.
TEST(FloatTextTest, MatchesTheLibraryConversionOverManyFloats) {
  std::mt19937 random(17);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    // Random bits rather than random values spread the samples over all exponents, subnormals
    // included. The fixed seed lets a failing pattern come up again.
    std::uint32_t pattern = bits(random);
    float x;
    std::memcpy(&x, &pattern, sizeof x);
    if (!std::isfinite(x) || x == 0.0f) continue;
    char buf[64];
    float magnitude = std::fabs(x);
    // Fixed form applies from 1e-4 up to but not including 1e7; at 1e7 the plain overload prefers
    // the shorter "1e+07" to "10000000".
    auto res = magnitude >= 1e-4f && magnitude < 1e7f
                   ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, x);
    ASSERT_EQ(FloatText(x), std::string(buf, res.ptr)) << pattern;
  }
}

// Read as the library's from_chars reads it (checked against it here, where it exists).
TEST(ParseRealTest, AcceptsAndRefusesWhatFromCharsDoes) {
  for (const char* text :
       {"1.5",       "-2",    "0",      "-0",  "1e3", "2.5E-3",    ".5", "5.", "0.1",
        "123456789", "1e999", "1e-999", "nan", "inf", "-infinity", "+1", " 1", "1 ",
        "0x10",      "1p3",   "abc",    "",    "-",   "1.2.3",     "1e", "--1"}) {
    SCOPED_TRACE(text);
    std::string_view s(text);
    // No text in the list parses to -7, so this value shows whether a refused text left the output
    // alone.
    double expected = -7, parsed = -7;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
    // The whole text has to be consumed: from_chars reads 1.2 from "1.2.3" and 0 from "0x10"
    // without an error, yet both count as refused.
    bool ok = ec == std::errc() && end == s.data() + s.size();
    ASSERT_EQ(ParseReal(s, parsed), ok);
    if (!ok) {
      EXPECT_EQ(parsed, -7);  // untouched on failure
    } else if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(parsed));
    } else {
      EXPECT_EQ(parsed, expected);
    }
    float expectedFloat = -7, parsedFloat = -7;
    auto [endFloat, ecFloat] = std::from_chars(s.data(), s.data() + s.size(), expectedFloat);
    bool okFloat = ecFloat == std::errc() && endFloat == s.data() + s.size();
    ASSERT_EQ(ParseReal(s, parsedFloat), okFloat);
    if (okFloat && !std::isnan(expectedFloat)) {
      EXPECT_EQ(parsedFloat, expectedFloat);
    }
  }
}

TEST(PadTest, ZeroPadsToTheWidth) {
  EXPECT_EQ(Pad(1, 3), "001");
  EXPECT_EQ(Pad(12, 3), "012");
  EXPECT_EQ(Pad(1234, 3), "1234");
  // The minus sign does not count towards the width.
  EXPECT_EQ(Pad(-5, 3), "-005");
}

}  // namespace
}  // namespace engine
