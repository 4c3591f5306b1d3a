#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "tests/frontend/RendererPair.h"
#include "tests/frontend/TinyScene.h"
#include "tests/frontend/WindowChild.h"

namespace frontend {
namespace {

using frontend_test::RendererPair;

// The battle-like scene and, over it, what the drawer treats its own way: a picture mirrored on
// the canvas, a sprite turned by its flag and one tinted, a pulse, a radial fill.
void BuildScene(engine::Engine& e) {
  frontend_test::TinyScene::Build(e);
  auto* canvas = e.Find("Canvas");
  auto image = [&](const char* name, const char* sprite, engine::Vec2 at, float size) {
    auto& o = e.CreateObject(name, canvas);
    o.localPosition = {at.x, at.y, 0};
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.size = {size, size};
    return &img;
  };
  image("Mirrored", "ui.key", {150, 1450}, 180)->gameObject().localScale = {-1, 1, 1};
  image("Pulse", "tile.5", {930, 1450}, 200);
  engine::Image* clock = image("Clock", "ui.badge", {540, 1450}, 160);
  clock->filled = true;
  clock->fillMethod = engine::FillMethod::Radial360;
  clock->fillAmount = 0.6f;
  for (int i = 0; i < 2; ++i) {
    auto& o = e.CreateObject(i ? "Tinted" : "Turned");
    o.localPosition = {i ? 3.5f : -3.5f, -7.5f, 0};
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "ui.key";
    sprite.size = {2, 2};
    sprite.flipX = i == 0;
    if (i) sprite.color = {0.5f, 1, 0.6f, 1};
  }
  e.FlushAwake();
}

// Frames that move what the cached picture must not hold (the hero, the pulse), then a cached
// tile, then the hero behind the board: each frame on both renderers must look the same.
void DrawAndCompare(RendererPair& pair, engine::Engine& e) {
  engine::GameObject* hero = e.Find("Hero");
  engine::GameObject* pulse = e.Find("Canvas/Pulse");
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 40) e.Find("Canvas/Tile3_3")->localPosition.y += 20;
    if (frame == 45) hero->localPosition.y = -3;
    hero->localPosition.x += frame % 2 ? 0.05f : -0.05f;
    float k = 1 + 0.15f * static_cast<float>(frame % 12) / 12;
    pulse->localScale = {k, k, 1};
    e.Step(engine::kFixedStep);
    pair.Draw(e);
    std::string differs = pair.Differs(frame == 0);
    ASSERT_EQ(differs, "") << "frame " << frame;
  }
  EXPECT_GT(pair.CachedCommands(), 0u) << "the frame cache took part";
}

constexpr int kNoGl = 77;

void InDisplay(int w, int h) {
  RendererPair pair;
  std::string why;
  if (!pair.Open(w, h, why)) {
    std::cerr << why << "\n";
    std::exit(kNoGl);
  }
  engine::Engine e;
  BuildScene(e);
  e.RunFrames(1);
  DrawAndCompare(pair, e);
}

// The window's own size and a wider one, whose bars beside the portrait screen show the
// backdrop dimmed.
TEST(TextureRenderer, DrawsEveryFrameAsTheSoftwareRendererDoes) {
  if (const char* inner = std::getenv("HEXFRAY_RENDERER_PAIR")) {
    InDisplay(std::atoi(inner), 960);
    return;
  }
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int width : {540, 700}) {
    SCOPED_TRACE(width);
    std::string child = "env HEXFRAY_RENDERER_PAIR=" + std::to_string(width) +
                        " SDL_AUDIODRIVER=dummy " + frontend_test::LeakRules() + " " + self +
                        " --gtest_filter=TextureRenderer.* 2>&1";
    std::string command = frontend_test::OnADisplay(child);
    if (command.empty()) GTEST_SKIP() << "no display and no xvfb-run";
    int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoGl) GTEST_SKIP() << "no GL renderer";
    EXPECT_EQ(status, 0) << command;
  }
}

}  // namespace
}  // namespace frontend
