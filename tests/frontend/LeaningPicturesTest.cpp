/*
 * Tests two ways of drawing a picture whose four corners are not an exact upright rectangle.
 * SquareUp snaps a near rectangle straight in place, and Strips cuts a picture with upright sides
 * and a sloping top into level bands. Each also has to refuse shapes it cannot handle: SquareUp
 * returns false and leaves the corners alone, and Strips returns no bands.
 */
#include "frontend/LeaningPictures.h"

#include <gtest/gtest.h>

namespace {

// Corners go round from the picture's own top left, so a mirrored picture starts on the right. The
// struct makes the array copyable, which lets SquareUp change a copy of a const case.
struct Corners {
  SDL_FPoint p[4];
};

bool Same(const SDL_FPoint (&a)[4], const SDL_FPoint (&b)[4]) {
  for (int i = 0; i < 4; ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST(LeaningPicturesTest, NearRectanglesAreSquaredUpAndOtherShapesKept) {
  struct Case {
    const char* name;
    Corners in;
    bool squared;
    Corners out;
  };
  const Case cases[] = {
      {"a rectangle stays as it is",
       {{{0, 0}, {10, 0}, {10, 20}, {0, 20}}},
       true,
       {{{0, 0}, {10, 0}, {10, 20}, {0, 20}}}},
      {"a trapezoid 2 px off",
       {{{1, 0}, {9, 0}, {11, 20}, {-1, 20}}},
       true,
       {{{0, 0}, {10, 0}, {10, 20}, {0, 20}}}},
      {"a mirrored picture stays mirrored",
       {{{10, 1}, {0, 0}, {0, 20}, {10, 21}}},
       true,
       {{{10, 0.5f}, {0, 0.5f}, {0, 20.5f}, {10, 20.5f}}}},
      {"a shear of 8 px is drawn as it is",
       {{{8, 0}, {18, 0}, {10, 20}, {0, 20}}},
       false,
       {{{8, 0}, {18, 0}, {10, 20}, {0, 20}}}},
      {"a picture seen edge on",
       {{{5, 0}, {5, 0}, {5, 20}, {5, 20}}},
       false,
       {{{5, 0}, {5, 0}, {5, 20}, {5, 20}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Corners q = c.in;
    // With a tolerance of 3, the trapezoid's left corners at 1 and -1 meet at 0, while the 8 px
    // shear is refused.
    EXPECT_EQ(frontend::SquareUp(q.p, 3), c.squared);
    EXPECT_TRUE(Same(q.p, c.out.p));
  }
}

// A tile near the tube's end: upright sides, top and bottom rising 8 px over 40. Its bands must
// cover every column of the picture once, side by side, each on the slope within the tolerance.
TEST(LeaningPicturesTest, ALeaningPictureBecomesBandsOnItsSlope) {
  SDL_FPoint leaning[4] = {{100, 50}, {140, 58}, {140, 88}, {100, 80}};
  std::vector<frontend::Strip> strips = frontend::Strips(leaning, 40, 30, 1.5f);
  ASSERT_GT(strips.size(), 1u);
  int column = 0;
  for (const frontend::Strip& b : strips) {
    EXPECT_EQ(b.srcX, column);
    EXPECT_EQ(b.x, 100 + column);
    // A level band strays furthest from the slope at its two edges. At column 20 the slope is at
    // 54, so y may lie between 52 and 56.
    for (int x : {b.srcX, b.srcX + b.w})
      EXPECT_NEAR(b.y, 50 + 8.0f * x / 40, 1.5f + 0.5f) << "column " << x;
    column += b.w;
  }
  EXPECT_EQ(column, 40);

  struct Case {
    const char* name;
    Corners in;
    int w, h;
  };
  // In the last case, a level band within 1.5 px of the slope covers at most 3 px of rise, so 60
  // px would need 20 bands.
  const Case refused[] = {
      {"sides that lean", {{{108, 50}, {148, 58}, {140, 88}, {100, 80}}}, 40, 30},
      {"one side twice the other's height",
       {{{100, 50}, {140, 40}, {140, 100}, {100, 80}}},
       40,
       30},
      {"mirrored", {{{140, 58}, {100, 50}, {100, 80}, {140, 88}}}, 40, 30},
      {"a picture of another size", {{{100, 50}, {140, 58}, {140, 88}, {100, 80}}}, 20, 30},
      {"too steep for a dozen bands", {{{100, 0}, {140, 60}, {140, 90}, {100, 30}}}, 40, 30},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(frontend::Strips(c.in.p, c.w, c.h, 1.5f).empty());
  }
}

}  // namespace
