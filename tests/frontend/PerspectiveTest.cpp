/*
 * Feeds four-corner shapes to SquareUp with a limit of 3 and checks both its answer and the
 * corners it leaves, which must be unchanged when it declines.
 */
#include "frontend/Perspective.h"

#include <gtest/gtest.h>

namespace {

// Wrapping the array makes it copyable, which the in-place call needs.
struct Corners {
  SDL_FPoint p[4];
};

bool Same(const SDL_FPoint (&a)[4], const SDL_FPoint (&b)[4]) {
  for (int i = 0; i < 4; ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST(PerspectiveTest, NearRectanglesAreSquaredUpAndOtherShapesKept) {
  struct Case {
    const char* name;
    Corners in;
    bool squared;
    Corners out;
  };
  // In the trapezoid the left corners, x = 1 and -1, average to 0 and the right ones, 9 and 11, to
  // 10. The shear's 8 exceeds the limit.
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
    EXPECT_EQ(frontend::SquareUp(q.p, 3), c.squared);
    EXPECT_TRUE(Same(q.p, c.out.p));
  }
}

}  // namespace
