#include <gtest/gtest.h>

#include "frontend/Pixels.h"

namespace frontend {
namespace {

Uint32 At(SDL_Surface& s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch)[x];
}
void Put(SDL_Surface& s, int x, int y, Uint32 v) {
  reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch)[x] = v;
}

constexpr const char* kColours = R"(
[color_range]
    id=blue
    rgb=2E419B,FFFFFF,0F0F0F,0000FF
[/color_range]
[color_palette]
    magenta=F49AC1,3F0016,EC008C,FDE9F1
[/color_palette]
)";

TEST(TeamColors, KeyShadesFollowTheTeamRangeByBrightness) {
  const Uint32 mid = 0x2E419B, max = 0xFFFFFF, min = 0x0F0F0F;
  EXPECT_EQ(RecolorKey(0xEC008C, 0xEC008C, mid, max, min), mid);
  EXPECT_EQ(RecolorKey(0x000000, 0xEC008C, mid, max, min), min);
  EXPECT_EQ(RecolorKey(0xFFFFFF, 0xEC008C, mid, max, min), max);
  Uint32 dark = RecolorKey(0x3F0016, 0xEC008C, mid, max, min);
  EXPECT_LT(dark & 0xFF, mid & 0xFF);  // a darker key gives a darker blue
}

TEST(TeamColors, RecolourReplacesOnlyKeyPixelsAndKeepsAlpha) {
  TeamColors teams;
  ASSERT_TRUE(teams.Parse(kColours));
  EXPECT_TRUE(teams.Has("blue"));
  Surface s = MakeSurface(3, 1);
  Put(*s, 0, 0, 0xFFEC008C);  // the key
  Put(*s, 1, 0, 0x80EC008C);  // the key, half transparent
  Put(*s, 2, 0, 0xFFEC008D);  // close to the key, but art
  teams.Recolor(*s, "blue");
  EXPECT_EQ(At(*s, 0, 0), 0xFF2E419Bu);
  EXPECT_EQ(At(*s, 1, 0), 0x802E419Bu);
  EXPECT_EQ(At(*s, 2, 0), 0xFFEC008Du);
  teams.Recolor(*s, "no-such-team");  // unknown teams leave the picture alone
  EXPECT_EQ(At(*s, 0, 0), 0xFF2E419Bu);
}

TEST(Pixels, NearestScalingKeepsPixelArtHardEdged) {
  Surface s = MakeSurface(2, 1);
  Put(*s, 0, 0, 0xFFFF0000);
  Put(*s, 1, 0, 0xFF0000FF);
  Surface big = ScaleSurface(*s, 8, 4, true);
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(At(*big, x, 2), x < 4 ? 0xFFFF0000u : 0xFF0000FFu) << x;
  Surface smooth = ScaleSurface(*s, 8, 4, false);
  Uint32 middle = At(*smooth, 4, 2);
  EXPECT_NE(middle, 0xFFFF0000u);
  EXPECT_NE(middle, 0xFF0000FFu);
}

TEST(Pixels, HexShapeCoversItsCentreAndLeavesTheCornersClear) {
  Surface s = MakeSurface(100, 88);
  Layer hex;
  hex.shape = "hex";
  hex.color = {0.5f, 0.5f, 0.8f, 1};
  DrawShape(*s, hex, 0, 0, 100, 88);
  EXPECT_EQ(At(*s, 50, 44) >> 24, 255u);
  EXPECT_EQ(At(*s, 2, 2) >> 24, 0u);
  EXPECT_EQ(At(*s, 97, 85) >> 24, 0u);
  EXPECT_EQ(At(*s, 2, 44) >> 24, 255u);  // flat-topped: the left point reaches the edge
}

}  // namespace
}  // namespace frontend
