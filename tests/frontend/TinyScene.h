/*
 * Builds a small battle scene that the window tests draw and drag a pointer across. Build puts the
 * backdrop and fighters in world units and the board, line, label and bar under a canvas in
 * logical pixels. Only the hex tiles are meant to answer the pointer, so the images laid around
 * and on them are taken out of hit testing. When given a list, Build hangs a logger on each tile,
 * and all loggers append to that one list, which keeps events in order across tiles.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace frontend_test {

// Records the pointer entering, pressing and releasing tiles, in order ("enter:", "down:",
// "up:" and the tile's name).
class EnterLog : public engine::Behaviour {
 public:
  // Borrowed, not owned: it must be set before the first pointer event and outlive the scene,
  // since the handlers use it unchecked.
  std::vector<std::string>* log = nullptr;
  bool all = false;  // presses and releases too, not only enters
  // Presses and releases are asked for even when all is false; the handlers then drop them.
  std::uint32_t PointerHandlers() const override {
    return engine::kPointerEnter | engine::kPointerDown | engine::kPointerUp;
  }
  void OnPointerEnter(const engine::PointerEvent&) override {
    // With all false the bare name is logged, as "Tile2_2" rather than "enter:Tile2_2".
    log->push_back((all ? "enter:" : "") + gameObject().name);
  }
  void OnPointerDown(const engine::PointerEvent&) override {
    if (all) log->push_back("down:" + gameObject().name);
  }
  void OnPointerUp(const engine::PointerEvent&) override {
    if (all) log->push_back("up:" + gameObject().name);
  }
};

struct TinyScene {
  static constexpr int kCols = 7, kRows = 6;
  static constexpr float kCell = 140, kRow = 134.4f;

  // Centre of a tile in logical pixels (y up): odd columns sit half a row lower.
  static engine::Vec2 TileCentre(int c, int r) {
    // Tile (2, 2) is at x 540 - 140 = 400 and y 260 + 268.8 + 67.2 = 596; tile (3, 2) is at 540,
    // 528.8, half a row lower.
    return {540 + (c - 3) * kCell, 260 + r * kRow + (c % 2 ? 0 : kRow / 2)};
  }

  // A battle-like scene: backdrop, board of hex tiles, a chain line, labels, two fighters.
  static void Build(engine::Engine& e, std::vector<std::string>* entered = nullptr,
                    bool logPresses = false) {
    auto& cam = e.CreateObject("Main Camera");
    cam.localPosition = {0, 0, -10};
    // Half the backdrop's height of 19.2 units, so the backdrop spans the view from top to bottom.
    cam.AddComponent<engine::Camera>().orthographicSize = 9.6f;

    auto& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Positions are relative to the parent, so a child at {0, 0} sits on its parent's centre. The
    // component is returned for callers to adjust further.
    auto image = [&](const std::string& name, const std::string& sprite, engine::Vec2 at,
                     engine::Vec2 size, engine::GameObject* parent) -> engine::Image& {
      auto& o = e.CreateObject(name, parent);
      o.localPosition = {at.x, at.y, 0};
      auto& img = o.AddComponent<engine::Image>();
      img.sprite = sprite;
      img.size = size;
      return img;
    };
    auto& bg = e.CreateObject("Backdrop");
    bg.localPosition = {0, 0, 5};
    auto& bgSprite = bg.AddComponent<engine::SpriteRenderer>();
    bgSprite.sprite = "bg.Forest";
    bgSprite.size = {10.8f, 19.2f};
    image("Frame", "board.frame", {540, 620}, {1040, 900}, &canvas).raycastTarget = false;
    for (int c = 0; c < kCols; ++c) {
      for (int r = 0; r < kRows; ++r) {
        engine::Vec2 at = TileCentre(c, r);
        auto& hex = image("Tile" + std::to_string(c) + "_" + std::to_string(r), "tile.hex", at,
                          {150, 130}, &canvas);
        // The boxes are 150 wide on columns 140 apart, so they overlap; ellipses keep a tile's
        // corners from claiming its neighbour's pixels.
        hex.hitShape = engine::Graphic::Shape::Ellipse;
        if (entered) {
          auto& log = hex.gameObject().AddComponent<EnterLog>();
          log.log = entered;
          log.all = logPresses;
        }
        // Varies the sprites without chance, so each build looks the same: column 1, row 2 gives
        // (3 + 4) % 5 = 2, "tile.2".
        auto& shape = image("Shape", "tile." + std::to_string((c * 3 + r * 2) % 5), {0, 0},
                            {112, 112}, &hex.gameObject());
        // Otherwise the shape on top would be hit first, under the name "Shape" instead of its
        // tile's.
        shape.raycastTarget = false;
      }
    }
    auto& line = e.CreateObject("Line", &canvas).AddComponent<engine::LineSegment>();
    engine::Vec2 a = TileCentre(2, 2), b = TileCentre(3, 2);
    line.start = {a.x, a.y, 0};
    line.end = {b.x, b.y, 0};
    line.startWidth = line.endWidth = 18;
    line.startColor = line.endColor = {1, 0.95f, 0.7f, 0.9f};

    auto& moves = e.CreateObject("Moves", &canvas);
    moves.localPosition = {540, 1780, 0};
    auto& text = moves.AddComponent<engine::Text>();
    text.text = "Moves 5";
    text.fontSize = 72;
    text.size = {600, 100};
    text.color = {1, 0.9f, 0.4f, 1};

    auto& bar = image("HealthBack", "ui.bar.back", {300, 1650}, {400, 40}, &canvas);
    bar.raycastTarget = false;
    // Smaller than the back by 8 each way, which leaves a rim of 4 pixels all round.
    auto& fill = image("HealthFill", "ui.bar.fill.health", {300, 1650}, {392, 32}, &canvas);
    fill.filled = true;
    fill.fillAmount = 0.7f;
    fill.raycastTarget = false;

    // Fighters have no canvas parent, so x and 3.2 are world units. Skeleton and skin are set
    // before Initialize is called.
    auto fighter = [&](const std::string& name, const std::string& skeleton,
                       const std::string& skin, float x) {
      auto& o = e.CreateObject(name);
      o.localPosition = {x, 3.2f, 0};
      auto& sk = o.AddComponent<engine::SkeletonAnimation>();
      sk.skeleton = skeleton;
      sk.initialSkinName = skin;
      sk.size = {3, 3};
      sk.Initialize();
      o.AddComponent<engine::Animator>();
    };
    fighter("Hero", "hero.male", "shamshir1", -2.6f);
    fighter("Enemy", "enemy.Dragon", "LVL 1", 2.6f);
    e.FlushAwake();
  }
};

}  // namespace frontend_test
