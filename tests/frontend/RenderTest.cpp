#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "frontend/ArtCache.h"
#include "frontend/Manifest.h"
#include "frontend/SceneDrawer.h"
#include "frontend/Window.h"
#include "tests/TestTemp.h"
#include "tests/frontend/TinyScene.h"

namespace frontend {
namespace {

// Number of distinct colours in a PNG, and the colour at a point.
struct Shot {
  Surface s;
  explicit Shot(const std::string& path) : s(LoadSurface(path)) {}
  Uint32 At(int x, int y) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
  }
  size_t Colours() const {
    std::set<Uint32> c;
    for (int y = 0; y < s->h; y += 7)
      for (int x = 0; x < s->w; x += 7)
        c.insert(At(x, y));
    return c.size();
  }
};

// Pixels of two pictures that differ by more than a blend's rounding (a few levels).
int PixelsApart(SDL_Surface* a, SDL_Surface* b) {
  int differ = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      auto px = [&](SDL_Surface* s) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
      };
      Uint32 p = px(a), q = px(b);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)) >
            3) {
          ++differ;
          break;
        }
    }
  return differ;
}

engine::Image& PlainSquare(engine::Engine& e, engine::Vec2 at, engine::Color c) {
  auto* canvas = e.Find("Canvas");
  auto& o = e.CreateObject("Marker", canvas);
  o.localPosition = {at.x, at.y, 0};
  auto& img = o.AddComponent<engine::Image>();
  img.size = {60, 60};
  img.color = c;
  return img;
}

TEST(Render, OffscreenPictureOfASceneIsDrawnWithYUp) {
  engine::Engine e;
  frontend_test::TinyScene::Build(e);
  PlainSquare(e, {100, 100}, {1, 0, 0, 1});
  e.RunFrames(1);
  ScopedTempDir temp("hexfray-render");
  std::string path = (temp / "scene.png").string();
  std::string error;
  ASSERT_TRUE(RenderScenePng(e, path, 1080, 1920, {}, error)) << error;
  Shot shot(path);
  ASSERT_TRUE(shot.s);
  EXPECT_EQ(shot.s->w, 1080);
  EXPECT_GT(shot.Colours(), 50u);
  EXPECT_EQ(shot.At(100, 1920 - 100), 0xFF0000u);  // logical (100, 100) is near the bottom
}

TEST(Render, MissingArtDrawsPlaceholdersAndNeverStops) {
  engine::Engine e;
  frontend_test::TinyScene::Build(e);
  e.RunFrames(1);
  WindowOptions o;
  o.artRoot = "/nonexistent-art";
  ScopedTempDir temp("hexfray-render");
  std::string path = (temp / "placeholders.png").string();
  std::string error;
  ASSERT_TRUE(RenderScenePng(e, path, 540, 960, o, error)) << error;
  EXPECT_GT(Shot(path).Colours(), 3u);
}

// World squares seen through a perspective camera: nearer is bigger, behind the camera is unseen.
TEST(Render, PerspectiveCameraShrinksFarThingsAndDropsThingsBehindIt) {
  engine::Engine e;
  auto& cam = e.CreateObject("Main Camera");
  cam.localPosition = {0, 0, -10};
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographic = false;
  camera.fieldOfView = 60;
  camera.background = {0, 0, 0, 1};
  auto square = [&](engine::Vec3 at, engine::Color c) {
    auto& o = e.CreateObject("Square");
    o.localPosition = at;
    auto& img = o.AddComponent<engine::Image>();
    img.size = {1, 1};
    img.color = c;
  };
  square({-2, 0, 0}, {1, 0, 0, 1});   // red, 10 in front of the camera
  square({2, 0, 30}, {0, 1, 0, 1});   // green, 40 in front: a quarter of the size
  square({0, 0, -20}, {0, 0, 1, 1});  // blue, behind the camera
  e.RunFrames(1);
  ScopedTempDir temp("hexfray-render");
  std::string path = (temp / "perspective.png").string();
  std::string error;
  ASSERT_TRUE(RenderScenePng(e, path, 540, 960, {}, error)) << error;
  Shot shot(path);
  auto count = [&](Uint32 colour) {
    int n = 0;
    for (int y = 0; y < shot.s->h; ++y)
      for (int x = 0; x < shot.s->w; ++x)
        n += shot.At(x, y) == colour;
    return n;
  };
  int red = count(0xFF0000), green = count(0x00FF00), blue = count(0x0000FF);
  EXPECT_GT(red, 1000);
  EXPECT_GT(green, 0);
  EXPECT_NEAR(static_cast<double>(green) / red, 1.0 / 16, 0.03);
  EXPECT_EQ(blue, 0);
  // x = -2 at depth 10 with a 60 degree view (half width 3.25) lands at pixel 104 of 540.
  EXPECT_EQ(shot.At(104, 480), 0xFF0000u);
}

// A software target a quarter of the logical screen's size, with an art cache and a drawer on
// `manifest_` once it is read.
class DrawingTest : public ::testing::Test {
 protected:
  void OpenDrawing(const std::string& artRoot) {
    target_ = MakeSurface(270, 480);
    renderer_ = SDL_CreateSoftwareRenderer(target_.get());
    art_ = std::make_unique<ArtCache>(renderer_, manifest_, artRoot);
    drawer_ = std::make_unique<SceneDrawer>(*art_, manifest_);
  }
  void TearDown() override {
    drawer_.reset();
    art_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
  }

  engine::Engine e_;
  Surface target_;
  SDL_Renderer* renderer_ = nullptr;
  Manifest manifest_;
  std::unique_ptr<ArtCache> art_;
  std::unique_ptr<SceneDrawer> drawer_;
};

class DrawerTest : public DrawingTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(manifest_.Load(DefaultManifestPath(), error)) << error;
    OpenDrawing(FindArtRoot(manifest_, ""));
    frontend_test::TinyScene::Build(e_);
    e_.RunFrames(1);
  }
  std::uint64_t Frame() {
    drawer_->Build(e_, View::Fit(270, 480, 1080, 1920));
    return drawer_->Hash();
  }
};

TEST_F(DrawerTest, AnUnchangedSceneHashesTheSameAndAnyVisibleChangeDoesNot) {
  e_.Find("Hero")->GetComponent<engine::SkeletonAnimation>()->enabled =
      false;  // its idle bob moves
  Frame();
  std::uint64_t still = Frame();
  EXPECT_EQ(Frame(), still);
  e_.Find("Tile3_3")->localPosition.y += 5;
  std::uint64_t moved = Frame();
  EXPECT_NE(moved, still);
  e_.Find("Moves")->GetComponent<engine::Text>()->text = "Moves 4";
  EXPECT_NE(Frame(), moved);
}

TEST_F(DrawerTest, FillAmountAndStateChangeWhatIsDrawn) {
  e_.Find("Hero")->GetComponent<engine::SkeletonAnimation>()->enabled = false;
  std::uint64_t before = Frame();
  e_.Find("HealthFill")->GetComponent<engine::Image>()->fillAmount = 0.3f;
  EXPECT_NE(Frame(), before);
  // The enemy's hit animation shows other frames and a flash.
  std::uint64_t idle = Frame();
  e_.Find("Enemy")->GetComponent<engine::Animator>()->SetInteger("State", 2);
  EXPECT_NE(Frame(), idle);
}

TEST_F(DrawerTest, EveryShippedPictureComposesToItsOwnArt) {
  if (art_->Root().empty()) GTEST_SKIP() << "the art package is not installed";
  for (auto& [id, recipe] : manifest_.Pictures()) {
    Sprite s = art_->Picture(id, 0, 0);
    EXPECT_NE(s.texture, nullptr) << id;
  }
  EXPECT_TRUE(art_->TakeMissing().empty());
}

// A pulse asks for a new size nearly every frame: the picture must not be made again for each.
// Its copies come at sizes rounded to a few pixels, each made once and then reused.
TEST_F(DrawerTest, APictureThatKeepsChangingSizeIsMadeOnceForEachRoundedSize) {
  std::map<int, SDL_Texture*> bySize;
  for (int frame = 0; frame < 90; ++frame) {
    int size = 100 + (frame % 30) / 2;  // every size asked on two frames in a row
    Sprite s = art_->Picture("tile.5", size, size);
    art_->EndFrame();
    if (frame < 20) continue;  // until it counts as changing size
    EXPECT_EQ(s.w % 4, 0) << s.w;
    auto [it, added] = bySize.emplace(s.w, s.texture);
    EXPECT_EQ(it->second, s.texture) << "made again at " << s.w;
  }
  EXPECT_LE(bySize.size(), 5u);
  // A steady size still gets its own copy at exactly that size.
  Sprite still;
  for (int frame = 0; frame < 130; ++frame) {
    still = art_->Picture("tile.0", 90, 90);
    art_->EndFrame();
  }
  EXPECT_EQ(still.w, 90);
}

// Many objects draw one picture at once, each squashed to its own height (tiles on a turning
// tube): every height must come from a copy made once, or each frame scales or remakes them.
TEST_F(DrawerTest, APictureDrawnAtManyHeightsAtOnceReusesACopyPerRoundedSize) {
  std::map<std::pair<int, int>, SDL_Texture*> bySize;
  for (int frame = 0; frame < 40; ++frame) {
    for (int h = 3; h <= 90; h += 3) {
      Sprite s = art_->Picture("tile.5", 100 + frame % 2, h + frame % 3);
      if (frame < 5) continue;
      EXPECT_EQ(s.w, 100);
      EXPECT_NEAR(s.h, h + frame % 3, 2);
      auto [it, added] = bySize.emplace(std::make_pair(s.w, s.h), s.texture);
      EXPECT_EQ(it->second, s.texture) << "made again at " << s.w << "x" << s.h;
    }
    art_->EndFrame();
  }
  EXPECT_LE(bySize.size(), 30u);
}

// Labels come at many sizes, and each size's font holds glyphs and shaping tables of its own:
// the fonts of sizes no label was made at for a while are closed, and opened again when asked.
TEST_F(DrawerTest, FontsOfSizesNoLongerWrittenAtAreClosed) {
  if (!art_->HasFont()) GTEST_SKIP() << "no font";
  for (int size = 20; size < 40; size += 4)
    ASSERT_NE(art_->Text("Moves " + std::to_string(size), size, true, 0, 1).texture, nullptr);
  EXPECT_EQ(art_->FontsOpen(), 5u);
  for (int frame = 0; frame < 130; ++frame) {
    art_->Text("Moves 20", 20, true, 0, 1);  // drawn on, made long ago
    art_->EndFrame();
  }
  EXPECT_EQ(art_->FontsOpen(), 0u);
  EXPECT_NE(art_->Text("Moves 5", 24, true, 0, 1).texture, nullptr);
  EXPECT_EQ(art_->FontsOpen(), 1u);
}

// A label breaks where its words allow, and a file's path too long for any line after a '/':
// a message naming a save deep in a player's folders stays inside its panel.
TEST_F(DrawerTest, ALabelKeepsToItsWidthWithAPathLongerThanALine) {
  if (!art_->HasFont()) GTEST_SKIP() << "no font";
  constexpr int kWidth = 860, kSize = 44;
  const Sprite one = art_->Text("hexfray", kSize, true, kWidth, 1);
  const Sprite message = art_->Text(
      "Your save was exported to \"/home/alexandra/.local/share/hexfray/hexfray-export.db\".",
      kSize, true, kWidth, 1);
  // Kept whole, the path would be the second line of two, wider than the panel.
  EXPECT_GE(message.h, 3 * one.h - one.h / 2) << "the sentence, the path's folders, its file";
}

// A frame mended in place must be the very picture a whole redraw would make.
TEST_F(DrawerTest, AFrameMendedInPlaceMatchesOneDrawnWhole) {
  e_.Find("Hero")->GetComponent<engine::SkeletonAnimation>()->enabled = false;
  View view = View::Fit(270, 480, 1080, 1920);
  auto draw = [&] {
    drawer_->Build(e_, view);
    drawer_->Execute(renderer_);
    SDL_RenderFlush(renderer_);
  };
  engine::GameObject* shape = e_.Find("Tile3_3/Shape");
  ASSERT_NE(shape, nullptr);
  for (int i = 0; i < 25; ++i) {  // long enough for what does not pulse to be cached
    float k = i % 2 ? 1.1f : 1.0f;
    shape->localScale = {k, k, 1};
    draw();
  }
  shape->localScale = {1.2f, 1.2f, 1};
  drawer_->Build(e_, view);
  std::vector<SDL_Rect> damage;
  ASSERT_TRUE(drawer_->ExecuteDamaged(renderer_, damage));
  SDL_RenderFlush(renderer_);
  ASSERT_FALSE(damage.empty());
  long area = 0;
  for (const SDL_Rect& d : damage)
    area += static_cast<long>(d.w) * d.h;
  EXPECT_LT(area, 270 * 480 / 10) << "only around the one tile";
  Surface mended = MakeSurface(270, 480);
  SDL_BlitSurface(target_.get(), nullptr, mended.get(), nullptr);
  SDL_FillRect(target_.get(), nullptr, 0);
  draw();
  // Drawing through the cached picture may round a blend differently by a few levels; a fault
  // (something left out, a stale rectangle) differs by far more.
  EXPECT_EQ(PixelsApart(mended.get(), target_.get()), 0);
  // Another object in the list changes the commands' order: that frame is drawn whole.
  e_.CreateObject("Extra", e_.Find("Canvas")).AddComponent<engine::Image>().size = {50, 50};
  drawer_->Build(e_, view);
  EXPECT_FALSE(drawer_->ExecuteDamaged(renderer_, damage));
}

// A window whose pixels have no alpha gets opaque pictures and the cached picture in its own
// format, copied byte for byte: every frame, drawn whole or through the cached picture, is the
// very picture drawn in ARGB.
TEST_F(DrawerTest, AWindowWithoutAlphaDrawsTheVeryPictureInItsOwnFormat) {
  Surface own(SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_RGB888));
  SDL_Renderer* window = SDL_CreateSoftwareRenderer(own.get());
  ASSERT_NE(window, nullptr);
  {
    ArtCache art(window, manifest_, art_->Root());
    art.KeepOpaqueAs(SDL_PIXELFORMAT_RGB888);
    SceneDrawer drawer(art, manifest_);
    drawer.KeepCacheAs(SDL_PIXELFORMAT_RGB888);
    View view = View::Fit(270, 480, 1080, 1920);
    engine::GameObject* shape = e_.Find("Tile3_3/Shape");
    ASSERT_NE(shape, nullptr);
    for (int i = 0; i < 30; ++i) {  // long enough for the cached picture to be made and used
      shape->localScale = {i % 2 ? 1.1f : 1.0f, 1, 1};
      for (auto [d, r] : {std::pair{drawer_.get(), renderer_}, std::pair{&drawer, window}}) {
        d->Build(e_, view);
        d->Execute(r);
        SDL_RenderFlush(r);
      }
      art_->EndFrame();
      art.EndFrame();
    }
    EXPECT_GT(drawer.CachedCount(), 0u);
    int differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 270; ++x) {
        auto px = [&](SDL_Surface* s) {
          return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
        };
        differ += (px(own.get()) & 0xFFFFFF) != (px(target_.get()) & 0xFFFFFF);
      }
    EXPECT_EQ(differ, 0);
  }
  SDL_DestroyRenderer(window);
}

// The hero is drawn before the board and moves all the time (a flash, a lunge): the board must
// stay in the cached picture all the same, and what is drawn through it must be what a whole
// redraw makes, also once a cached tile moves and while the hero moves beneath the board.
TEST_F(DrawerTest, ASteadyBoardStaysCachedWhileSomethingDrawnBeforeItKeepsChanging) {
  View view = View::Fit(270, 480, 1080, 1920);
  engine::GameObject* hero = e_.Find("Hero");
  auto drawAndCompare = [&](const char* what) {
    SCOPED_TRACE(what);
    drawer_->Build(e_, view);
    drawer_->Execute(renderer_);
    SDL_RenderFlush(renderer_);
    Surface cached = MakeSurface(270, 480);
    SDL_BlitSurface(target_.get(), nullptr, cached.get(), nullptr);
    SDL_FillRect(target_.get(), nullptr, 0);
    SceneDrawer whole(*art_, manifest_);
    whole.Build(e_, view);
    whole.Execute(renderer_);
    SDL_RenderFlush(renderer_);
    EXPECT_EQ(whole.CachedCount(), 0u);
    EXPECT_EQ(PixelsApart(cached.get(), target_.get()), 0);
  };
  for (int i = 0; i < 30; ++i) {
    hero->localPosition.x += i % 2 ? 0.05f : -0.05f;
    drawer_->Build(e_, view);
    drawer_->Execute(renderer_);
  }
  hero->localPosition.x += 0.05f;
  drawAndCompare("the hero moved again");
  EXPECT_GT(drawer_->CachedCount(), drawer_->CommandCount() / 2) << "the board is cached";
  e_.Find("Tile3_3")->localPosition.y += 20;
  drawAndCompare("a cached tile moved");
  hero->localPosition.y = -3;  // behind the middle of the board
  for (int i = 0; i < 30; ++i) {
    hero->localPosition.x += i % 2 ? 0.05f : -0.05f;
    drawer_->Build(e_, view);
    drawer_->Execute(renderer_);
  }
  hero->localPosition.x += 0.05f;
  drawAndCompare("the hero moves beneath the cached board");
  EXPECT_GT(drawer_->CachedCount(), drawer_->CommandCount() / 2);
}

// A picture drawn mirrored, as a sprite turned by its flag or as a canvas picture turned by its
// object's scale, is the same picture flipped left to right (made once as a mirrored copy, which
// the software renderer draws without a surface of its own each frame).
class MirrorTest : public DrawerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MirrorTest, AMirroredPictureIsItsPictureFlippedLeftToRight) {
  for (const char* name : {"Backdrop", "Canvas", "Hero", "Enemy"})
    e_.Find(name)->SetActive(false);
  bool onCanvas = GetParam();
  auto& canvas = e_.CreateObject("Pictures");
  canvas.AddComponent<engine::Canvas>();
  for (bool mirrored : {false, true}) {
    if (onCanvas) {
      // 2.5 world units at 25 output px a unit are 250 logical px at 4 logical px an output one.
      auto& o = e_.CreateObject(mirrored ? "Mirrored" : "Plain", &canvas);
      o.localPosition = {540 + (mirrored ? 250.0f : -250.0f), 960, 0};
      if (mirrored) o.localScale = {-1, 1, 1};
      auto& img = o.AddComponent<engine::Image>();
      img.sprite = "ui.key";
      img.size = {300, 300};
      continue;
    }
    auto& o = e_.CreateObject(mirrored ? "Mirrored" : "Plain");
    o.localPosition = {mirrored ? 2.5f : -2.5f, 0, 0};
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "ui.key";
    sprite.size = {3, 3};
    sprite.flipX = mirrored;
  }
  View view = View::Fit(270, 480, 1080, 1920);
  drawer_->Build(e_, view);
  drawer_->Build(e_, view);  // a steady size: drawn from its own copy
  drawer_->Execute(renderer_);
  SDL_RenderFlush(renderer_);
  auto px = [&](int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch)[x];
  };
  // 2.5 units either side of the centre at 25 px a unit (9.6 units high over 480 px / 2).
  int left = 135 - 62, right = 269 - left, differ = 0, shown = 0;  // mirrored about x = 134.5
  for (int y = 200; y < 280; ++y)
    for (int dx = -35; dx <= 35; ++dx) {
      Uint32 a = px(left + dx, y), b = px(right - dx, y);
      shown += a != px(0, y);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) >
            3) {
          ++differ;
          break;
        }
    }
  EXPECT_GT(shown, 500) << "the pictures are drawn where expected";
  EXPECT_LT(differ, shown / 50);
}

INSTANTIATE_TEST_SUITE_P(SpriteAndCanvasPicture, MirrorTest, ::testing::Bool());

// A scene loaded during a frame is built at its end, before its behaviours start: a picture
// of that frame would show every panel its starts close.
class ClosesOnStart : public engine::Behaviour {
 public:
  void Start() override { gameObject().SetActive(false); }
};
class LoadsOnStart : public engine::Behaviour {
 public:
  void Start() override { EXPECT_TRUE(engine().LoadScene("Shown")); }
};

TEST(Render, ASceneIsFirstPicturedOnceItsBehavioursHaveStarted) {
  engine::Engine e;
  e.RegisterScene(0, "Loader",
                  [](engine::Engine& s) { s.CreateObject("Loader").AddComponent<LoadsOnStart>(); });
  e.RegisterScene(1, "Shown", [](engine::Engine& s) {
    s.CreateObject("Canvas").AddComponent<engine::Canvas>();
    for (auto [name, colour] : {std::pair{"Page", engine::Color{0, 1, 0, 1}},
                                std::pair{"Panel", engine::Color{1, 0, 0, 1}}}) {
      engine::Image& img = PlainSquare(s, {540, 960}, colour);
      img.size = {1080, 1920};
      if (std::string(name) == "Panel") img.gameObject().AddComponent<ClosesOnStart>();
    }
  });
  ASSERT_TRUE(e.LoadSceneNow("Loader"));
  WindowOptions o;
  ScopedTempDir temp("hexfray-render");
  std::string path = (temp / "first-frame.png").string();
  o.screenshotPath = path;
  o.screenshotAt = 0;
  std::ostringstream err;
  ASSERT_EQ(RunHeadlessScreenshot(e, o, err), 0) << err.str();
  EXPECT_EQ(e.ActiveSceneName(), "Shown");
  EXPECT_EQ(Shot(path).At(540, 960), 0x00FF00u) << "the panel closed at its start";
}

// The picture's moment counts the game's steps, as a script's wait does: a paused scene (its
// scaled clock standing still) is pictured after as many steps as a running one, not never.
TEST(Render, APicturesMomentComesAfterItsStepsPausedOrNot) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    engine::Engine e;
    frontend_test::TinyScene::Build(e);
    e.GameClock().SetTimeScale(timeScale);
    WindowOptions o;
    ScopedTempDir temp("hexfray-render");
    std::string path = (temp / "paused.png").string();
    o.screenshotPath = path;
    o.screenshotAt = 0.5;
    constexpr int kBound = 120;  // a picture that never came due would stop here
    int steps = 0;
    o.beforeFrame = [&steps](engine::Engine&) { return ++steps <= kBound; };
    std::ostringstream err;
    ASSERT_EQ(RunHeadlessScreenshot(e, o, err), 0) << err.str();
    EXPECT_EQ(steps, 30);
    EXPECT_DOUBLE_EQ(e.GameClock().Time(), 0.5 * timeScale);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

// Pictures drawn without the art package: an opaque wall, see-through glass, small marks.
constexpr const char* kCoverArt = R"({"pictures": {
  "t.wall": {"size": [64, 64], "layers": [{"shape": "rect", "color": "#204060ff"}]},
  "t.glass": {"size": [64, 64], "layers": [{"shape": "rect", "color": "#20406080"}]},
  "t.under": {"size": [32, 32], "layers": [{"shape": "rect", "color": "#ff0000ff"}]},
  "t.front": {"size": [32, 32], "layers": [{"shape": "rect", "color": "#ffff00ff"}]},
  "t.far": {"size": [32, 32], "layers": [{"shape": "rect", "color": "#00ff00ff"}]},
  "t.closed": {"size": [32, 32], "layers": [{"shape": "rect", "color": "#0000ffff"}]}}})";

// The home page over the map: a picture hiding the whole view, things under and over it, one
// beyond the screen's edge and one on a closed panel.
class CoverTest : public DrawingTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(manifest_.Parse(kCoverArt, "art.json", error)) << error;
    OpenDrawing("");
    e_.CreateObject("Canvas").AddComponent<engine::Canvas>();
    Put("t.under", {540, 960}, {300, 300});
    wall_ = &Put("t.wall", {540, 960}, {1080, 1920});
    Put("t.front", {300, 300}, {100, 100});
    Put("t.far", {540, 2400}, {100, 100});
    Put("t.closed", {540, 960}, {100, 100}).gameObject().SetActive(false);
    e_.RunFrames(1);
  }
  engine::Image& Put(const char* sprite, engine::Vec2 at, engine::Vec2 size) {
    engine::Image& img = PlainSquare(e_, at, {1, 1, 1, 1});
    img.sprite = sprite;
    img.size = size;
    return img;
  }
  // As a window's first frame of a scene: what it shows is made first.
  size_t FirstFrameCommands() {
    art_->Prefetch(drawer_->PictureIds(e_, view_).shown);
    drawer_->Build(e_, view_);
    return drawer_->CommandCount();
  }

  View view_ = View::Fit(270, 480, 1080, 1920);
  engine::Image* wall_ = nullptr;
};

TEST_F(CoverTest, OnlyWhatTheFrameShowsIsMadeBeforeIt) {
  SceneDrawer::SceneArt art = drawer_->PictureIds(e_, view_);
  EXPECT_EQ(art.shown, (std::vector<std::string>{"t.wall", "t.front"}));
  std::sort(art.hidden.begin(), art.hidden.end());
  EXPECT_EQ(art.hidden, (std::vector<std::string>{"t.closed", "t.far", "t.under"}));
  art_->Prefetch(art.shown, art.hidden);
  EXPECT_TRUE(art_->KnownOpaque("t.wall"));
  EXPECT_FALSE(art_->KnownOpaque("t.under")) << "made after the frame, not before it";
  // A picture waiting to be made aside is made at once when a frame asks for it.
  art_->EndFrame();
  EXPECT_NE(art_->Picture("t.under", 0, 0).texture, nullptr);
  EXPECT_TRUE(art_->KnownOpaque("t.under"));
  art_->Prefetch({"t.far", "t.closed"});
  EXPECT_TRUE(art_->KnownOpaque("t.far") && art_->KnownOpaque("t.closed"));
}

// The home page's drifting backdrop: two opaque copies meeting edge to edge hide the view
// together, so what lies under both is neither drawn nor made first; a gap between them
// shows it again.
TEST_F(CoverTest, OpaquePicturesSideBySideHideWhatLiesUnderThemTogether) {
  wall_->gameObject().SetActive(false);
  engine::Image& left = Put("t.wall", {240, 960}, {480, 1920});
  engine::Image& right = Put("t.wall", {780, 960}, {600, 1920});
  EXPECT_EQ(FirstFrameCommands(), 2u) << "the two halves alone";
  EXPECT_EQ(drawer_->PictureIds(e_, view_).shown, (std::vector<std::string>{"t.wall", "t.wall"}));
  drawer_->Execute(renderer_);
  right.gameObject().localPosition.x += 40;  // a gap of 40 px at the middle
  EXPECT_EQ(FirstFrameCommands(), 4u) << "what lies under them shows through the gap";
  left.gameObject().localPosition.x += 40;  // meeting again, both moved: the left edge is bare
  EXPECT_EQ(FirstFrameCommands(), 4u);
  // Where nothing lies under the bare edge, it shows the background, not the wall drawn before.
  for (engine::Image* img : e_.FindObjectsOfType<engine::Image>())
    if (img->sprite == "t.under" || img->sprite == "t.front") img->gameObject().SetActive(false);
  EXPECT_EQ(FirstFrameCommands(), 2u);
  drawer_->Execute(renderer_);
  SDL_RenderFlush(renderer_);
  Uint32 bare =
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + 20 * target_->pitch)[4];
  EXPECT_EQ(bare & 0xFFFFFF, 0x14121Au);
}

// Controls over a backdrop that drifts all the time (the home page): a cached picture of the
// controls would be drawn over again with the backdrop on every frame, so none is kept; once
// the backdrop stands still, one is made.
TEST_F(CoverTest, NoCachedPictureIsKeptOfWhatMovesBeneathItAllTheTime) {
  wall_->gameObject().SetActive(false);
  engine::Image& left = Put("t.wall", {240, 960}, {480, 1920});
  engine::Image& right = Put("t.wall", {780, 960}, {600, 1920});
  for (int sprite = 0; sprite < 4; ++sprite)
    Put("t.front", {150 + 250.0f * sprite, 1500}, {200, 200});
  auto frames = [&](int n, float drift) {
    for (int i = 0; i < n; ++i) {
      float step = i % 2 ? drift : -drift;  // back and forth, hiding the view all along
      left.gameObject().localPosition.x += step;
      right.gameObject().localPosition.x += step;
      drawer_->Build(e_, view_);
      drawer_->Execute(renderer_);
    }
  };
  frames(60, 4);
  EXPECT_EQ(drawer_->CacheBytes(), 0u);
  frames(30, 0);
  EXPECT_GT(drawer_->CacheBytes(), 0u);
  EXPECT_GT(drawer_->CachedCount(), 4u);
  frames(60, 4);
  EXPECT_EQ(drawer_->CacheBytes(), 0u) << "let go once the backdrop drifts again";
}

// A window's frame does not stop for a big copy at a new steady size: the picture is drawn from
// its own size, scaled, until the copy made aside is done.
TEST_F(CoverTest, ABigCopyIsMadeAsideWhileThePictureIsDrawnScaled) {
  art_->ComposeCopiesAside(true);
  auto ask = [&](int w, int h) { return art_->Picture("t.wall", w, h); };
  EXPECT_EQ(ask(600, 400).w, 64) << "a size asked once is not copied";
  EXPECT_EQ(ask(600, 400).w, 64) << "the copy is being made aside";
  EXPECT_EQ(ask(100, 80).w, 64) << "small copies are made at once, on the next ask";
  EXPECT_EQ(ask(100, 80).w, 100);
  art_->FinishCopies();
  Sprite copy = ask(600, 400);
  EXPECT_EQ(copy.w, 600);
  EXPECT_EQ(copy.h, 400);
  EXPECT_TRUE(copy.opaque);
}

TEST_F(CoverTest, NothingUnderAPictureHidingTheWholeViewIsDrawn) {
  EXPECT_EQ(FirstFrameCommands(), 2u) << "the wall and what lies over it";
  drawer_->Execute(renderer_);
  SDL_RenderFlush(renderer_);
  auto at = [&](int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch)[x];
  };
  EXPECT_EQ(at(135, 240), at(20, 240)) << "the wall alone at the centre, where the red lies under";
  // What shows through a wall is drawn: a faded wall, a wall of glass.
  wall_->color.a = 0.5f;
  EXPECT_EQ(FirstFrameCommands(), 3u);
  wall_->color.a = 1;
  wall_->sprite = "t.glass";
  EXPECT_EQ(FirstFrameCommands(), 3u);
  EXPECT_FALSE(art_->KnownOpaque("t.glass"));
}

// A backdrop-sized painted picture, red on its left half and blue on its right, and small ones.
constexpr const char* kMemoryArt = R"({"pictures": {
  "m.big": {"size": [600, 600], "layers": [{"shape": "rect", "color": "#0000ffff"},
            {"shape": "rect", "color": "#ff0000ff", "rect": [0, 0, 0.5, 1]}]},
  "m.next": {"size": [600, 600], "layers": [{"shape": "rect", "color": "#00ff00ff"}]},
  "m.small": {"size": [32, 32], "layers": [{"shape": "rect", "color": "#ffff00ff"}]},
  "m.mark": {"size": [32, 32], "layers": [{"shape": "rect", "color": "#00ffffff"}]}}})";

// What the art cache holds: a big picture only as its texture, and no picture of a scene left
// behind, nor of what the frame does not show.
class MemoryTest : public DrawingTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(manifest_.Parse(kMemoryArt, "art.json", error)) << error;
    OpenDrawing("");
  }
  // The colour a sprite's texture has at (x, y) of its own pixels, drawn unscaled, each channel
  // read as full, half or none (a shape's shading moves it by a few levels).
  Uint32 DrawnAt(const Sprite& s, int x, int y) {
    SDL_Rect to{5 - x, 5 - y, s.w, s.h};
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, s.texture, nullptr, &to);
    SDL_RenderFlush(renderer_);
    Uint32 p =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + 5 * target_->pitch)[5];
    Uint32 out = 0;
    for (int shift : {0, 8, 16}) {
      Uint32 v = (p >> shift) & 255;
      out |= (v > 192 ? 255u : v > 96 ? 128u : 0u) << shift;
    }
    return out;
  }
  static constexpr size_t kBig = 4 * 600 * 600;
};

TEST_F(MemoryTest, ABigPaintedPictureKeepsOnlyItsTextureAndStillMakesItsTurnedAndTintedCopies) {
  Sprite plain = art_->Picture("m.big", 0, 0);
  EXPECT_EQ(art_->Footprint().pictures, kBig);
  EXPECT_EQ(art_->Footprint().own, 0u) << "no pixels kept beside the texture";
  EXPECT_EQ(DrawnAt(plain, 10, 10), 0xFF0000u);
  Sprite mirrored = art_->Picture("m.big", 0, 0, true);
  EXPECT_EQ(DrawnAt(mirrored, 10, 10), 0x0000FFu) << "made again from its recipe, then turned";
  EXPECT_EQ(DrawnAt(mirrored, 590, 10), 0xFF0000u);
  Sprite tinted;
  for (int frame = 0; frame < 2; ++frame) {  // a colour asked on two frames in a row
    tinted = art_->Picture("m.big", 0, 0, false, SDL_Color{128, 255, 255, 255});
    art_->EndFrame();
  }
  EXPECT_TRUE(tinted.tinted);
  EXPECT_EQ(DrawnAt(tinted, 10, 10), 0x800000u);
  EXPECT_EQ(art_->Footprint().own, 0u);
  art_->Picture("m.small", 0, 0);
  EXPECT_GT(art_->Footprint().own, 0u) << "a small one keeps its pixels for its copies";
}

TEST_F(MemoryTest, ASceneLeftBehindKeepsNoneOfItsBigPictures) {
  art_->Prefetch({"m.big", "m.small"});
  art_->Picture("m.big", 0, 0, true);
  EXPECT_EQ(art_->Footprint().pictures + art_->Footprint().mirrored, 2 * kBig + 4 * 32 * 32);
  art_->Prefetch({"m.next"}, {"m.small"});
  EXPECT_EQ(art_->Footprint().pictures, kBig + 4 * 32 * 32) << "the new scene's and the small";
  EXPECT_EQ(art_->Footprint().mirrored, 0u);
  EXPECT_TRUE(art_->KnownOpaque("m.next"));
  EXPECT_FALSE(art_->KnownOpaque("m.big"));
}

// Nothing the frame does not show is made: a faded effect waiting on the canvas, a sprite
// beside the screen (a backdrop's twin before it scrolls in).
TEST_F(MemoryTest, WhatTheFrameDoesNotShowAsksForNoArt) {
  e_.CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 9.6f;
  e_.CreateObject("Canvas").AddComponent<engine::Canvas>();
  engine::Image& faded = PlainSquare(e_, {540, 960}, {1, 1, 1, 0});
  faded.sprite = "m.big";
  auto& twin = e_.CreateObject("Twin");
  twin.localPosition = {10.8f, 0, 5};
  auto& sprite = twin.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = "m.next";
  sprite.size = {10.8f, 19.2f};
  sprite.flipX = true;
  e_.RunFrames(1);
  View view = View::Fit(270, 480, 1080, 1920);
  SceneDrawer::SceneArt art = drawer_->PictureIds(e_, view);
  EXPECT_EQ(art.shown, (std::vector<std::string>{"m.big"})) << "the twin waits until later";
  drawer_->Build(e_, view);
  drawer_->Build(e_, view);
  EXPECT_EQ(drawer_->CommandCount(), 0u);
  ArtCache::Held held = art_->Footprint();
  EXPECT_EQ(held.pictures + held.mirrored + held.copies, 0u);
  twin.localPosition.x = 2;  // scrolling in
  drawer_->Build(e_, view);
  EXPECT_EQ(drawer_->CommandCount(), 1u);
  held = art_->Footprint();
  EXPECT_EQ(held.copies, 4u * 270 * 480) << "turned, at the size it is drawn at";
}

// A backdrop drawn at another size than its own (a window smaller than the screen, a stretch of
// the map) is composed at that size only, ahead of the first frame or when first drawn.
TEST_F(MemoryTest, ABigPaintedPictureIsMadeOnlyAtTheSizeItIsDrawnAt) {
  art_->PrefetchDrawn({{"m.big", {300, 200}}});
  ArtCache::Held held = art_->Footprint();
  EXPECT_EQ(held.pictures, 0u);
  EXPECT_EQ(held.copies, 4u * 300 * 200);
  EXPECT_TRUE(art_->KnownOpaque("m.big"));
  Sprite s = art_->Picture("m.big", 300, 200);
  EXPECT_EQ(s.w, 300);
  EXPECT_EQ(DrawnAt(s, 10, 10), 0xFF0000u);
  EXPECT_EQ(DrawnAt(s, 290, 10), 0x0000FFu);
  EXPECT_EQ(art_->Picture("m.next", 400, 500).w, 400);
  EXPECT_EQ(art_->Footprint().pictures, 0u);
}
// A panel over the whole screen shown for a moment (an advert) is a small picture copied at a
// big size: that copy goes once it is not drawn for a while, as a big picture does.
TEST_F(MemoryTest, ABigCopyOfASmallPictureGoesOnceNotDrawnForAWhile) {
  for (int frame = 0; frame < 2; ++frame) {  // a size asked on two frames in a row
    art_->Picture("m.small", 600, 600);
    art_->Picture("m.mark", 100, 100);
    art_->EndFrame(10);
  }
  EXPECT_EQ(art_->Footprint().copies, 4u * (600 * 600 + 100 * 100));
  art_->EndFrame(11);
  EXPECT_EQ(art_->Footprint().copies, 4u * (600 * 600 + 100 * 100));
  art_->EndFrame(12);
  EXPECT_EQ(art_->Footprint().copies, 4u * 100 * 100) << "the small copy waits longer";
}

// A page that hides another and shows big pictures of its own (the map over the home page, its
// stretches made as they scroll into view) keeps only the big ones the last frames drew; while
// no big one is made, one not drawn waits as long as before.
TEST_F(MemoryTest, ABigPictureMadeTakesThePlaceOfTheBigOnesNoLongerDrawn) {
  double now = 10;
  auto frame = [&](std::vector<std::pair<std::string, SDL_Point>> drawn) {
    for (auto& [id, size] : drawn)
      art_->Picture(id, size.x, size.y);
    art_->EndFrame(now += 0.02);
  };
  const size_t big = 4 * 600 * 500, next = 4 * 520 * 520, small = 4 * 32 * 32;
  art_->EndFrame(now);  // the clock the sweeps go by
  frame({{"m.big", {600, 500}}, {"m.small", {0, 0}}});
  for (int i = 0; i < 4; ++i)
    frame({{"m.small", {0, 0}}});
  EXPECT_EQ(art_->Footprint().copies, big) << "nothing big made since";
  frame({{"m.next", {520, 520}}, {"m.small", {0, 0}}});
  EXPECT_EQ(art_->Footprint().copies, next);
  EXPECT_EQ(art_->Footprint().pictures, small) << "the small one stays";
  frame({{"m.next", {520, 520}}});
  frame({{"m.next", {520, 520}}, {"m.big", {600, 500}}});
  EXPECT_EQ(art_->Footprint().copies, next + big) << "what is drawn stays";
  frame({{"m.big", {600, 500}}});
  for (int i = 0; i < 2; ++i)  // a new size asked on two frames in a row gets its copy
    frame({{"m.big", {600, 500}}, {"m.next", {560, 480}}});
  EXPECT_EQ(art_->Footprint().copies, big + 4 * 560 * 480)
      << "the one drawn on the frames before kept, the size no longer drawn gone";
}

// A long session comes to every scene: what the cache holds stays within its budget, the
// pictures drawn longest ago going first and the one drawn now staying.
TEST(ArtBudget, ASessionOfManyScenesStaysWithinTheBudget) {
  std::string art = R"({"pictures": {)";
  // 1 MB each, well past the budget together; just below a big picture's size, which goes
  // sooner once not drawn.
  constexpr int kPictures = 40;
  for (int i = 0; i < kPictures; ++i)
    art += (i ? "," : "") + std::string("\"p.") + std::to_string(i) +
           R"(": {"size": [500, 500], "layers": [{"shape": "rect", "color": "#336699ff"}]})";
  art += "}}";
  Manifest manifest;
  std::string error;
  ASSERT_TRUE(manifest.Parse(art, "art.json", error)) << error;
  Surface target = MakeSurface(64, 64);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
  {
    ArtCache cache(renderer, manifest, "");
    auto held = [&] {
      ArtCache::Held h = cache.Footprint();
      return h.pictures + h.own + h.copies + h.mirrored + h.tinted + h.frames + h.texts;
    };
    for (int frame = 0; frame < 240; ++frame) {  // swept every 60 frames: the last is one
      cache.Picture("p." + std::to_string(frame % kPictures), 0, 0);
      cache.EndFrame();
    }
    EXPECT_LE(held(), ArtCache::kHeldBytes);
    EXPECT_GT(held(), ArtCache::kHeldBytes / 2) << "only as much goes as must";
    cache.Picture("p.0", 0, 0);
    EXPECT_TRUE(cache.KnownOpaque("p.0")) << "made again when drawn again";
  }
  SDL_DestroyRenderer(renderer);
}

}  // namespace
}  // namespace frontend
