#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"
#include "match3/Cell.h"
#include "match3/TilePoint.h"

// One slot's item of the swap board. The item and its cell live as long as the board; a clear
// only hides the picture, and the refill gives the same item a new colour. Press and release
// report to the board; there is no separate click path, which would report a third time.
class MatchItem : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;  // takes the item's input as "OnClickAction"
  std::shared_ptr<Cell> cell;
  TilePoint point;
  bool isUp = false;   // the last input event on the item was a release
  engine::Vec2 delta;  // last release position minus where its press began, screen pixels
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> choice;  // the selection marker

  // The picture of the cell's colour, or none while the cell is empty.
  void ShowCell(const std::vector<std::string>& sprites);
  void SetChoice(bool isOn);
  void HideChoice(float dtime);
  engine::Routine DelayAction(float dTime, std::function<void()> callback);
  // Three pulses of scale and transparency, back where they started after 1.2 s.
  void DrawHint();

  void Awake() override;
  std::uint32_t PointerHandlers() const override {
    return engine::kPointerDown | engine::kPointerUp;
  }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "MatchItem"; }

 private:
  void Report();
  int markerShown_ = 0;  // times the marker was shown: a hide due from before a new show is void
};
