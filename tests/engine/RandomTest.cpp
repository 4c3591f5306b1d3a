/*
 * Checks how Random maps raw draws onto ranges: float ranges can return both ends, integer ranges
 * stop one below the top. The edges are reached with seeds picked for their extreme first draw,
 * the middle with long runs from fixed seeds, so results repeat from run to run.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace engine {
namespace {

// Seeds whose first raw draw has the lowest and the highest 24 top bits, found by search:
// with them the mapping of the extreme raw values shows.
constexpr std::uint64_t kLowestFirstDraw = 3054910;
constexpr std::uint64_t kHighestFirstDraw = 19333426;

TEST(RandomTest, ExtremeRawDrawsMapOntoTheRangeEnds) {
  // Guards the seeds: if the generator changes, this fails first and the range checks below no
  // longer prove anything about the edges.
  ASSERT_EQ(Random(kLowestFirstDraw).NextU32() >> 8, 0u);
  ASSERT_EQ(Random(kHighestFirstDraw).NextU32() >> 8, 0xFFFFFFu);

  EXPECT_EQ(Random(kLowestFirstDraw).Range(0.5f, 2.0f), 0.5f);
  EXPECT_EQ(Random(kHighestFirstDraw).Range(0.5f, 2.0f), 2.0f) << "floats include the top";
  EXPECT_EQ(Random(kHighestFirstDraw).Range(-3.0f, -1.0f), -1.0f);
  EXPECT_EQ(Random(kLowestFirstDraw).Range(0, 10), 0);
  EXPECT_EQ(Random(kHighestFirstDraw).Range(0, 10), 9) << "integers exclude the top";
  EXPECT_EQ(Random(kHighestFirstDraw).Range(-5, 5), 4);
  // A range of width one has a single possible result, even for the highest draw.
  EXPECT_EQ(Random(kHighestFirstDraw).Range(1, 2), 1);
}

TEST(RandomTest, IntegerRangesCoverEveryValueBelowTheTop) {
  struct Case {
    int a, b;
  };
  Random r(42);
  for (Case c : {Case{0, 10}, Case{1, 6}, Case{3, 6}, Case{-2, 2}, Case{1, 9}}) {
    std::set<int> seen;
    // At most 10 values share 2000 draws, so a value that stays missing points to the mapping and
    // not to chance.
    for (int i = 0; i < 2000; ++i)
      seen.insert(r.Range(c.a, c.b));
    EXPECT_EQ(*seen.begin(), c.a);
    EXPECT_EQ(*seen.rbegin(), c.b - 1);
    EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a);
  }
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its start";
  EXPECT_EQ(r.Range(5, 3), 5);
}

TEST(RandomTest, FloatsStayWithinBothEnds) {
  Random r(7);
  for (int i = 0; i < 20000; ++i) {
    float v = r.Range(0.1f, 0.3f);
    ASSERT_GE(v, 0.1f);
    ASSERT_LE(v, 0.3f);
    Vec2 p = r.InsideUnitCircle();
    // The rim of the circle is allowed, hence no strict comparison.
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    Quat q = r.Rotation();
    ASSERT_NEAR(Quat::Dot(q, q), 1.0f, 1e-5f);
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(2024), b(2024), c(2025);
  std::vector<std::uint32_t> sa, sb, sc;
  for (int i = 0; i < 64; ++i) {
    sa.push_back(a.NextU32());
    sb.push_back(b.NextU32());
    sc.push_back(c.NextU32());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  a.Seed(2024);
  EXPECT_EQ(a.NextU32(), sa.front()) << "seeding again restarts the sequence";
}

}  // namespace
}  // namespace engine
