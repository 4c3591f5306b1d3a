#include "puzzle3d/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;
using Puzzle3d::Slot;

constexpr Vec3 kCell{1, 0.96f, 1};

// Centre of slot i of line n in the board's space, from the layout rules alone.
Vec3 Centre(bool isTube, int n, int i) {
  Vec3 line = Puzzle3d::LinePosition(isTube, n, kCell) + Vec3::Forward() * (i * kCell.y);
  return Quat::AngleAxis(Puzzle3d::BaseAngle(isTube, n, 10), Vec3::Forward()) * line;
}

TEST(GeometryTest, TheTubeHasThirtySixLinesWhateverTheCountSays) {
  for (int total : {0, 10, 36, 50}) {
    EXPECT_EQ(Puzzle3d::LineCount(true, total), 36) << total;
    EXPECT_EQ(Puzzle3d::LineCount(false, total), total) << total;
  }
  // At the default ten degrees the 36 lines close the circle: the seam from the last line to
  // the first is as wide as any other step.
  EXPECT_FLOAT_EQ(Puzzle3d::BaseAngle(true, 35, 10) + 10, 360);
  EXPECT_NEAR(Vec3::Distance(Centre(true, 35, 1), Centre(true, 0, 1)),
              Vec3::Distance(Centre(true, 0, 1), Centre(true, 1, 1)), 1e-4f);
  for (int n : {0, 9, 17, 35})
    EXPECT_NEAR(std::hypot(Centre(true, n, 3).x, Centre(true, n, 3).y), 4, 1e-4f) << n;
}

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_LT(Vec3::Distance(a, b), 1e-5f) << a.x << " " << a.y << " " << a.z;
}

TEST(GeometryTest, OddLinesSitHalfAPitchNearerTheirOrigin) {
  ExpectNear(Puzzle3d::LinePosition(true, 0, kCell), {0, 4, 1.92f});
  ExpectNear(Puzzle3d::LinePosition(true, 1, kCell), {0, 4, 1.44f});
  ExpectNear(Puzzle3d::LinePosition(false, 0, kCell), {-4.5f, 0, 1.92f});
  ExpectNear(Puzzle3d::LinePosition(false, 9, kCell), {4.5f, 0, 1.44f});
  EXPECT_EQ(Puzzle3d::BaseAngle(false, 7, 10), 0);
  EXPECT_EQ(Puzzle3d::NumberedName("Base", 1), "Base001");
  EXPECT_EQ(Puzzle3d::NumberedName("Line", 36), "Line036");
}

TEST(GeometryTest, NeighbourListsOfShiftedAndUnshiftedLines) {
  struct Case {
    bool isTube;
    int lines;
    Slot tile;
    std::vector<Slot> expected;
  };
  const Case cases[] = {
      // An even line: the lines beside it at slots i and i + 1.
      {true, 36, {4, 3}, {{5, 3}, {5, 4}, {3, 3}, {3, 4}, {4, 2}, {4, 4}}},
      // An odd line: slots i and i - 1.
      {true, 36, {5, 3}, {{6, 3}, {6, 2}, {4, 3}, {4, 2}, {5, 2}, {5, 4}}},
      // Slot 0 of an odd line has no slot -1 beside it; slot 6 of an even line no slot 7.
      {true, 36, {5, 0}, {{6, 0}, {4, 0}, {5, 1}}},
      {true, 36, {4, 6}, {{5, 6}, {3, 6}, {4, 5}}},
      // The seam: line 35 is followed by line 0, and line 0 preceded by line 35.
      {true, 36, {35, 2}, {{0, 2}, {0, 1}, {34, 2}, {34, 1}, {35, 1}, {35, 3}}},
      {true, 36, {0, 2}, {{1, 2}, {1, 3}, {35, 2}, {35, 3}, {0, 1}, {0, 3}}},
      // The flat board's first and last lines have neighbours on one side only.
      {false, 10, {0, 2}, {{1, 2}, {1, 3}, {0, 1}, {0, 3}}},
      {false, 10, {9, 2}, {{8, 2}, {8, 1}, {9, 1}, {9, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.isTube ? "tube " : "flat ") << c.tile.line << "," << c.tile.slot);
    EXPECT_EQ(Puzzle3d::NeighbourSlots(c.tile.line, c.tile.slot, c.lines, c.isTube), c.expected);
  }
}

// The rule and the layout agree: a tile's neighbours are exactly the tiles nearer than a
// little over one pitch, on the tube and on the flat board.
TEST(GeometryTest, NeighboursAreTheTilesThatTouchInTheLayout) {
  for (bool isTube : {true, false}) {
    int lines = Puzzle3d::LineCount(isTube, 10);
    for (int j = 0; j < lines; ++j)
      for (int i = 0; i < Puzzle3d::kSlots; ++i) {
        std::vector<Slot> near;
        for (int k = 0; k < lines; ++k)
          for (int s = 0; s < Puzzle3d::kSlots; ++s)
            if ((k != j || s != i) &&
                Vec3::Distance(Centre(isTube, j, i), Centre(isTube, k, s)) < 1.2f)
              near.push_back({k, s});
        std::vector<Slot> rule = Puzzle3d::NeighbourSlots(j, i, lines, isTube);
        auto less = [](Slot a, Slot b) {
          return a.line != b.line ? a.line < b.line : a.slot < b.slot;
        };
        std::sort(rule.begin(), rule.end(), less);
        EXPECT_EQ(rule, near) << (isTube ? "tube " : "flat ") << j << "," << i;
      }
  }
}

// Tiles numbered line by line; types from a colouring in which no two neighbours match.
struct Board {
  int lines;
  bool isTube;
  std::vector<std::vector<int>> neighbours;
  std::vector<int> types;

  Board(int lines, bool isTube) : lines(lines), isTube(isTube) {
    for (int j = 0; j < lines; ++j)
      for (int i = 0; i < Puzzle3d::kSlots; ++i) {
        neighbours.emplace_back();
        for (Slot s : Puzzle3d::NeighbourSlots(j, i, lines, isTube))
          neighbours.back().push_back(Index(s.line, s.slot));
        int r = i - (j + 1) / 2;  // axial hex coordinates (j, r)
        types.push_back(2 + ((j + 2 * r) % 3 + 3) % 3);
      }
  }
  static int Index(int line, int slot) { return line * Puzzle3d::kSlots + slot; }
  std::vector<int> Group(int line, int slot) const {
    std::vector<int> g = Puzzle3d::ConnectedGroup(Index(line, slot), neighbours, types);
    std::sort(g.begin(), g.end());
    return g;
  }
};

TEST(GeometryTest, TappedGroupIsExactlyTheConnectedTilesOfItsType) {
  Board tube(36, true);
  // The colouring holds: every tile stands alone.
  for (int k = 0; k < static_cast<int>(tube.types.size()); ++k)
    ASSERT_EQ(Puzzle3d::ConnectedGroup(k, tube.neighbours, tube.types), std::vector<int>{k});

  // A group across the seam: 34,3 - 35,3 - 0,3 - 0,4 - 1,4 (line 0 is even: 1,4 touches 0,4).
  for (Slot s : {Slot{34, 3}, Slot{35, 3}, Slot{0, 3}, Slot{0, 4}, Slot{1, 4}})
    tube.types[Board::Index(s.line, s.slot)] = 0;
  tube.types[Board::Index(3, 0)] = 0;  // same type, not connected
  std::vector<int> expected = {Board::Index(0, 3), Board::Index(0, 4), Board::Index(1, 4),
                               Board::Index(34, 3), Board::Index(35, 3)};
  for (Slot from : {Slot{34, 3}, Slot{0, 4}, Slot{1, 4}})
    EXPECT_EQ(tube.Group(from.line, from.slot), expected) << from.line << "," << from.slot;
  EXPECT_EQ(tube.Group(3, 0), std::vector<int>{Board::Index(3, 0)});

  // The flat board has no seam: the same tiles split in two.
  Board flat(36, false);
  for (Slot s : {Slot{35, 3}, Slot{0, 3}})
    flat.types[Board::Index(s.line, s.slot)] = 1;
  EXPECT_EQ(flat.Group(35, 3), std::vector<int>{Board::Index(35, 3)});

  // The tapped tile comes first; a start outside the board clears nothing.
  EXPECT_EQ(Puzzle3d::ConnectedGroup(Board::Index(0, 4), tube.neighbours, tube.types).front(),
            Board::Index(0, 4));
  EXPECT_TRUE(Puzzle3d::ConnectedGroup(-1, tube.neighbours, tube.types).empty());
}

TEST(GeometryTest, RayPicksTheTileThroughItsCentreAndNoneThroughAGap) {
  // Two tiles of one line on a flat board seen from above, 0.96 apart along z.
  std::vector<Puzzle3d::TileFace> faces = {
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 0.96f}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  auto down = [](float x, float z) { return engine::Ray{{x, 10, z}, {0, -1, 0}}; };
  const float r = 0.4f;  // flat edges 0.346 from the centre, corners 0.4
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0), faces, r, 1000), 0);
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0.96f), faces, r, 1000), 1);
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0.48f), faces, r, 1000), -1);    // between the flat edges
  EXPECT_EQ(Puzzle3d::PickFace(down(0.39f, 0), faces, r, 1000), 0);     // just inside a corner
  EXPECT_EQ(Puzzle3d::PickFace(down(0.3f, 0.3f), faces, r, 1000), -1);  // beside a slanted edge
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0), faces, r, 5), -1);           // beyond the distance
  // Behind the ray's origin is not hit.
  EXPECT_EQ(Puzzle3d::PickFace({{0, -1, 0}, {0, -1, 0}}, faces, r, 1000), -1);

  // Of two tiles in line with the ray, the nearer one; a tile facing away is never met, as the
  // back of a tube seen through a gap.
  faces[1] = {{0, -8, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0), faces, r, 1000), 0);
  std::swap(faces[0], faces[1]);
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0), faces, r, 1000), 1);
  faces[1].normal = {0, -1, 0};
  EXPECT_EQ(Puzzle3d::PickFace(down(0, 0), faces, r, 1000), 0);

  // A scaled tile is bigger: its axes carry the scale.
  Puzzle3d::TileFace big{{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, 2}};
  EXPECT_TRUE(Puzzle3d::RayHitsHex(down(0.7f, 0), big, r));
  EXPECT_FALSE(Puzzle3d::RayHitsHex(down(0.9f, 0), big, r));
}

}  // namespace
