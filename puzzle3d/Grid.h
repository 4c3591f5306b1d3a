#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/ImmediateGui.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Ui.h"
#include "puzzle3d/Geometry.h"

namespace engine {
class Template;
}

namespace Puzzle3d {

class Line;
class Tile;

// The 3D hex board: lines of seven tiles on a turning tube (or a flat board), chains drawn in
// drag mode or whole groups cleared by a tap in auto mode.
class Grid : public engine::Behaviour {
 public:
  // Layout ----------------------------------------------------------------------------------
  const engine::Template* cellItemPrefab = nullptr;  // a Tile with a HexCollider
  bool isTube = true;
  int total = 10;                      // lines; the tube always has 36
  float angle = 10;                    // degrees between neighbouring lines around the tube
  engine::Vec3 cellSize{1, 0.96f, 1};  // x: line spacing on the flat board; y: tile pitch
  engine::Vec3 cellScale = engine::Vec3::One();
  std::vector<engine::Ref<engine::GameObject>> lines;
  std::vector<engine::Ref<Line>> lineList;
  std::vector<engine::Ref<Tile>> items;
  engine::Ref<engine::GameObject> cam;

  void InitArena();
  void InitNears();

  // Play -------------------------------------------------------------------------------------
  bool isAuto = false;
  std::vector<engine::Ref<Tile>> choiceList;
  bool isDrag = false;
  bool isInput = false;  // pointer play only while set
  int oldX = -1, oldY = -1, oldType = -1;
  bool isLeftMove = false, isRightMove = false;

  void ChoiceCell(Tile* cell, int x, int y, int type, bool isMove);
  void DoneDrag();
  void DoAutoClear(Tile* tile);
  void RotateLeft();
  void RotateRight();
  engine::Routine DelayAction(float dTime, std::function<void()> callback);

  // The tile a ray from the main camera through a screen point meets first, if any.
  Tile* PickAt(engine::Vec2 screen) const;
  Tile* TileAt(int line, int slot) const;

  // The scenes the board's keys and buttons load, and the controls' rectangles.
  static constexpr const char* kScenes[4] = {"Game1", "Game2", "Game3", "Game4"};
  static constexpr const char* kSceneKeys[4] = {"Q", "W", "E", "R"};
  // A finger's size each: the scene buttons along the top, the turn buttons below them at both
  // edges, where each thumb finds one.
  static constexpr float kButtonSide = engine::kFingerSide;
  static constexpr engine::GuiRect SceneButton(int k) {
    return {10 + (kButtonSide + 10) * static_cast<float>(k), 10, kButtonSide, kButtonSide};
  }
  static constexpr engine::GuiRect kLeftButton{10, 20 + kButtonSide, kButtonSide, kButtonSide};
  static constexpr engine::GuiRect kRightButton{engine::kLogicalScreen.x - 10 - kButtonSide,
                                                20 + kButtonSide, kButtonSide, kButtonSide};
  static constexpr float kTurnStep = 10;   // degrees the board aims past its rotation
  static constexpr float kTurnRate = 4;    // fraction of that step per second
  static constexpr float kInputPause = 1;  // seconds after a clear
  static constexpr float kPickDistance = 1000;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Grid"; }

 private:
  void Turn(float degrees);
  void ClosePointerPlay();
};

}  // namespace Puzzle3d
