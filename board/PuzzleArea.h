#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class GameManager;

// The board's input surface: an ancestor of every tile, so drags pressed on a tile reach it.
class PuzzleArea : public engine::Behaviour {
 public:
  engine::Ref<GameManager> gameManager;

  std::uint32_t PointerHandlers() const override { return engine::kAnyDrag | engine::kPointerExit; }
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;
  // Leaving the board releases the chain at once.
  void OnPointerExit(const engine::PointerEvent& e) override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "PuzzleArea"; }
};
