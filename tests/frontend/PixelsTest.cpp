#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Composer.h"
#include "frontend/Manifest.h"
#include "frontend/Pixels.h"
#include "frontend/Shapes.h"
#include "frontend/TeamColors.h"
#include "tests/TestTemp.h"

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
  hex.shape = Shape::Hex;
  hex.color = {0.5f, 0.5f, 0.8f, 1};
  DrawShape(*s, hex, 0, 0, 100, 88);
  EXPECT_EQ(At(*s, 50, 44) >> 24, 255u);
  EXPECT_EQ(At(*s, 2, 2) >> 24, 0u);
  EXPECT_EQ(At(*s, 97, 85) >> 24, 0u);
  EXPECT_EQ(At(*s, 2, 44) >> 24, 255u);  // flat-topped: the left point reaches the edge
}

// Each shape the manifest may name is drawn as itself, not as a flat fill of its colour.
TEST(Pixels, EveryShapeTheManifestAcceptsIsDrawnAsItself) {
  Layer flat;
  flat.color = {0.8f, 0.6f, 0.4f, 1};
  Surface fallback = MakeSurface(64, 64);
  SDL_FillRect(fallback.get(), nullptr, 0xFFCC9966);
  for (const auto& [name, shape] : kShapeNames.Entries()) {
    SCOPED_TRACE(std::string(name));
    Layer layer = flat;
    layer.shape = shape;
    Surface s = MakeSurface(64, 64);
    DrawShape(*s, layer, 0, 0, 64, 64);
    int differ = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        differ += At(*s, x, y) != At(*fallback, x, y);
    EXPECT_GT(differ, 64);
  }
}

// Each kind's symbol must read without colour: an outline around a light face, and a
// silhouette of its own.
TEST(Pixels, TileSymbolsHaveAnOutlineAndDistinctSilhouettes) {
  const Shape symbols[] = {Shape::Bolt, Shape::Sword, Shape::Skull};
  std::vector<std::vector<bool>> masks;
  for (Shape shape : symbols) {
    SCOPED_TRACE(std::string(kShapeNames.Name(shape)));
    Surface s = MakeSurface(64, 64);
    Layer sym;
    sym.shape = shape;
    sym.color = {1, 1, 1, 1};
    sym.color2 = {0, 0, 0, 1};
    DrawShape(*s, sym, 0, 0, 64, 64);
    int light = 0, dark = 0;
    std::vector<bool> mask;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        Uint32 p = At(*s, x, y);
        bool opaque = (p >> 24) == 255;
        light += opaque && (p & 0xFF) > 200;
        dark += opaque && (p & 0xFF) < 50;
        mask.push_back(opaque);
      }
    EXPECT_GT(light, 200);
    EXPECT_GT(dark, 150);
    EXPECT_EQ(At(*s, 0, 0) >> 24, 0u);  // the corners stay clear
    masks.push_back(mask);
  }
  for (size_t a = 0; a < masks.size(); ++a)
    for (size_t b = a + 1; b < masks.size(); ++b) {
      int differ = 0;
      for (size_t i = 0; i < masks[a].size(); ++i)
        differ += masks[a][i] != masks[b][i];
      EXPECT_GT(differ, 600) << kShapeNames.Name(symbols[a]) << " and "
                             << kShapeNames.Name(symbols[b]) << " look alike";
    }
}

// A colour-blind player tells the tiles apart by their grey picture alone: every pair of kinds,
// each on its board hexagon, must differ clearly in mean grey. A potion and a tap bomb drawn as
// dark items on mid-grey gems (12.4), or tap and time bombs told apart by hue alone (10.0),
// fall below the bar.
TEST(TileArt, EveryPairOfKindsDiffersInGrey) {
  Manifest manifest;
  std::string error;
  ASSERT_TRUE(manifest.Load(DefaultManifestPath(), error)) << error;
  std::string root = FindArtRoot(manifest, "");
  if (root.empty()) GTEST_SKIP() << "the art package is not installed";
  TeamColors teams;
  Composer composer(root, teams);
  constexpr int kSide = 96;
  auto grey = [&](const std::string& id) {
    Surface board = MakeSurface(kSide, kSide);
    SDL_FillRect(board.get(), nullptr, 0xFF000000);
    std::vector<std::string> missing;
    for (const std::string& layer : {std::string("tile.hex"), id}) {
      Surface picture = composer.Compose(*manifest.Picture(layer), missing);
      Surface sized = ScaleSurface(*picture, kSide, kSide, false);
      SDL_SetSurfaceBlendMode(sized.get(), SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(sized.get(), nullptr, board.get(), nullptr);
    }
    EXPECT_TRUE(missing.empty()) << id;
    std::vector<int> out;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        Uint32 p = At(*board, x, y);
        out.push_back((((p >> 16) & 255) * 77 + ((p >> 8) & 255) * 151 + (p & 255) * 28) >> 8);
      }
    return out;
  };
  // The tile kinds are the manifest's "tile.0", "tile.1", ... pictures, one per code.
  std::vector<std::vector<int>> greys;
  while (manifest.Picture("tile." + std::to_string(greys.size())))
    greys.push_back(grey("tile." + std::to_string(greys.size())));
  ASSERT_GT(greys.size(), 10u);
  for (size_t a = 0; a < greys.size(); ++a)
    for (size_t b = a + 1; b < greys.size(); ++b) {
      double sum = 0;
      for (size_t i = 0; i < greys[a].size(); ++i)
        sum += std::abs(greys[a][i] - greys[b][i]);
      double mean = sum / greys[a].size();
      EXPECT_GT(mean, 13.0) << "tile." << a << " and tile." << b << " read alike in grey";
    }
}

// A small painted item enlarged three times must not turn into blocks; pixel art must.
TEST(Pixels, PaintedArtIsEnlargedSmoothlyAndPixelArtByWholePixels) {
  ScopedTempDir temp("hexfray-pixels");
  std::string dir = temp.Path().string();
  Surface file = MakeSurface(2, 1);
  Put(*file, 0, 0, 0xFFFF0000);
  Put(*file, 1, 0, 0xFF0000FF);
  ASSERT_EQ(IMG_SavePNG(file.get(), (dir + "/two.png").c_str()), 0);
  TeamColors teams;
  Composer composer(dir, teams);
  for (bool pixelArt : {false, true}) {
    SCOPED_TRACE(pixelArt ? "pixel art" : "painted");
    PictureSpec recipe;
    recipe.width = 6;
    recipe.height = 3;
    recipe.pixelArt = pixelArt;
    Layer layer;
    layer.file = "two.png";
    recipe.layers.push_back(layer);
    std::vector<std::string> missing;
    Surface out = composer.Compose(recipe, missing);
    ASSERT_TRUE(out);
    Uint32 left = At(*out, 2, 1), right = At(*out, 3, 1);
    if (pixelArt) {
      EXPECT_EQ(left, 0xFFFF0000u);
      EXPECT_EQ(right, 0xFF0000FFu);
    } else {
      EXPECT_NE(left, 0xFFFF0000u);  // a blend of the two
      EXPECT_NE(right, 0xFF0000FFu);
    }
  }
}

// A picture composed for a smaller window (a backdrop at the size it is drawn at) is the same
// picture smaller: its tiled ground repeats as often across it, not in tiles of the full size.
TEST(Pixels, ARecipeComposedSmallerTilesAsOftenAcrossIt) {
  ScopedTempDir temp("hexfray-pixels");
  std::string dir = temp.Path().string();
  Surface file = MakeSurface(2, 2);
  for (int y = 0; y < 2; ++y) {
    Put(*file, 0, y, 0xFFFF0000);
    Put(*file, 1, y, 0xFF0000FF);
  }
  ASSERT_EQ(IMG_SavePNG(file.get(), (dir + "/stripe.png").c_str()), 0);
  TeamColors teams;
  Composer composer(dir, teams);
  PictureSpec recipe;
  recipe.width = 64;
  recipe.height = 32;
  recipe.pixelArt = true;
  Layer ground;
  ground.file = "stripe.png";
  ground.tile = 16;
  recipe.layers.push_back(ground);
  auto tilesAcross = [&](int w, int h) {
    std::vector<std::string> missing;
    Surface out = composer.Compose(ResizedRecipe(recipe, w, h), missing);
    EXPECT_TRUE(out && out->w == w && out->h == h);
    if (!out) return 0;
    int starts = 0;  // red after blue or at the left edge: one tile each
    for (int x = 0; x < w; ++x)
      if (At(*out, x, h / 2) == 0xFFFF0000u && (x == 0 || At(*out, x - 1, h / 2) != 0xFFFF0000u))
        ++starts;
    return starts;
  };
  EXPECT_EQ(tilesAcross(64, 32), 4);
  EXPECT_EQ(tilesAcross(32, 16), 4);
  EXPECT_EQ(tilesAcross(128, 64), 4);
}

// A composer reads each file once for the pictures that share it, but does not keep every file
// a long session has read: past a few megabytes it lets the old ones go, and still draws them.
TEST(Pixels, AComposerKeepsAFewMegabytesOfTheFilesItRead) {
  ScopedTempDir temp("hexfray-pixels");
  std::string dir = temp.Path().string();
  Surface big = MakeSurface(700, 700);  // about 2 MB once read
  SDL_FillRect(big.get(), nullptr, 0xFF336699);
  TeamColors teams;
  Composer composer(dir, teams);
  size_t most = 0;
  for (int i = 0; i < 8; ++i) {
    std::string name = "backdrop" + std::to_string(i) + ".png";
    ASSERT_EQ(IMG_SavePNG(big.get(), (dir + "/" + name).c_str()), 0);
    PictureSpec recipe;
    recipe.width = recipe.height = 8;
    Layer layer;
    layer.file = name;
    recipe.layers.push_back(layer);
    std::vector<std::string> missing;
    Surface out = composer.Compose(recipe, missing);
    ASSERT_TRUE(out && missing.empty()) << name;
    EXPECT_EQ(At(*out, 4, 4), 0xFF336699u);
    most = std::max(most, composer.DecodedBytes());
  }
  EXPECT_GT(most, 0u);
  EXPECT_LE(most, size_t{7} << 20) << "four megabytes, and the file read past them";
}

// A backdrop's photograph is read for the pictures of one frame only; a small sheet stays.
TEST(Pixels, AComposerLetsGoOfABigFileReadAndKeepsTheSmallOnes) {
  ScopedTempDir temp("hexfray-pixels");
  std::string dir = temp.Path().string();
  TeamColors teams;
  Composer composer(dir, teams);
  auto compose = [&](const std::string& name, int side) {
    Surface file = MakeSurface(side, side);
    SDL_FillRect(file.get(), nullptr, 0xFF336699);
    if (!std::filesystem::exists(dir + "/" + name)) {
      EXPECT_EQ(IMG_SavePNG(file.get(), (dir + "/" + name).c_str()), 0);
    }
    PictureSpec recipe;
    recipe.width = recipe.height = 8;
    Layer layer;
    layer.file = name;
    recipe.layers.push_back(layer);
    std::vector<std::string> missing;
    Surface out = composer.Compose(recipe, missing);
    return out && missing.empty() ? At(*out, 4, 4) : 0u;
  };
  EXPECT_EQ(compose("photo.png", 700), 0xFF336699u);  // about 2 MB once read
  EXPECT_EQ(compose("sheet.png", 64), 0xFF336699u);
  composer.ForgetBigFiles();
  EXPECT_EQ(composer.DecodedBytes(), size_t{64 * 64 * 4});
  EXPECT_EQ(compose("photo.png", 700), 0xFF336699u) << "read again when next used";
}

}  // namespace
}  // namespace frontend
