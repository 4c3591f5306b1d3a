#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"

class GameManager;
class Line;

// One cell of the battle board. The object keeps its ID for life; row, code and colour change.
class Tile : public engine::Behaviour {
 public:
  engine::Ref<GameManager> gameManager;
  int ID = 0;
  int idx = 0;  // current row, 0 = bottom
  engine::Ref<Line> lineScript;
  float height = 1;  // row height for the tile's own moves
  std::vector<engine::Ref<Tile>> nearTiles;
  bool isMove = false;  // in the chain, or to be cleared
  bool IsChoiced = false;
  int WaitTurns = 0;
  std::vector<std::string> sprites;  // one picture per tile code
  engine::Ref<engine::GameObject> ChoiceAnim;
  engine::Color color = engine::Color::White();

  void SetTileType(int type);
  int GetTileType() const { return type; }
  void SetColor(engine::Color c);
  // The tile image's colour (white when the tile has no image).
  engine::Color TileColor() const;
  void ResetColor() { SetColor(color); }
  void SetChoice();
  void UnSetChoice();
  bool ChoiceImageShown() const;
  // Column number of the tile's line.
  int Column() const;

  // A fall: the tile waits this long hidden (when cleared) or still, then moves in kFallSteps
  // steps, at most one a frame.
  static constexpr double kHiddenBeforeFall = 0.5;
  static constexpr int kFallSteps = 41;

  void MoveTo(int seq);
  void TweenMoveTo(int seq);
  engine::Routine MoveDown(engine::Vec3 target);
  // A fall is waiting or running; the latest one decides where the tile ends.
  bool Falling() const { return falling; }
  engine::Routine DelayAction(float dTime, std::function<void()> callback);
  void OnClickDown();

  void Awake() override;
  void Start() override;
  void Update() override;
  std::uint32_t PointerHandlers() const override {
    return engine::kPointerDown | engine::kPointerUp | engine::kPointerEnter;
  }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnPointerEnter(const engine::PointerEvent& e) override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Tile"; }

 private:
  engine::Routine Pulse();
  void SetStartTurns();
  void ShowPicture(bool on);
  void CutBackTo();

  int type = 0;
  engine::Ref<engine::Image> shapeImage;  // also the tile image whose colour SetColor changes
  engine::Ref<engine::Image> choiceImage;
  engine::Ref<engine::Image> backImage;
  engine::Ref<engine::Text> label;
  engine::Vec3 initialScale = engine::Vec3::One();
  engine::Vec3 maxScale = engine::Vec3::One();
  engine::Vec3 targetScale = engine::Vec3::One();
  int fallsStarted = 0;  // a fall that is no longer the latest ends at its next step
  bool falling = false;
};

// A list of tiles as the harness shows it: their IDs, removed ones left out.
nlohmann::json TileIds(const std::vector<engine::Ref<Tile>>& tiles);
