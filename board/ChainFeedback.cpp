/*
 * Shows the player how the chain is doing: a counter beside its last tile and a rating word that
 * pops in. Both work in LateUpdate from what they find that frame, the counter from the
 * controller's chain and the pop from its Text component. Only the pop keeps state, the time since
 * its word appeared.
 */
#include "board/ChainFeedback.h"

#include <algorithm>
#include <string>

#include "board/BoardLink.h"
#include "board/BoardRules.h"
#include "board/Tile.h"
#include "engine/Ui.h"

void ChainCounter::LateUpdate() {
  if (!badge || !label) return;
  int length = 0;
  Tile* last = nullptr;
  if (const GameManager* gm = gameManager.Get())
    for (auto& tile : BoardLink::Chain(*gm))
      if (tile) {
        ++length;
        last = tile.Get();
      }
  // A single tile is no chain yet, so the badge waits for the second.
  bool show = length >= 2 && last;
  badge->SetActive(show);
  if (!show) return;
  gameObject().SetPosition(last->gameObject().Position() + offset);
  label->text = std::to_string(length);
  bool clears = !BoardRules::RatingText(length).empty();
  label->color = BoardRules::IsHeavyChain(length) ? engine::Color{1, 0.55f, 0.25f, 1}
                 : clears                         ? engine::Color{1, 0.86f, 0.3f, 1}
                                                  : engine::Color{1, 1, 1, 1};
}

float RatingPop::PopScale(float t) {
  constexpr float kGrow = 0.12f, kSettle = 0.14f, kFrom = 0.55f, kPeak = 1.18f;
  // Grows from 0.55 to 1.18, then settles to 1: 0.06 s gives 0.865 and 0.19 s gives 1.09.
  if (t < kGrow) return kFrom + (kPeak - kFrom) * (t / kGrow);
  if (t < kGrow + kSettle) return kPeak + (1 - kPeak) * ((t - kGrow) / kSettle);
  return 1;
}

void RatingPop::LateUpdate() {
  auto* text = gameObject().GetComponent<engine::Text>();
  if (!text) return;
  if (!text->enabled) {
    // Forgetting the word while it is hidden lets the next one start its pop from zero.
    shown_ = false;
    gameObject().localScale = engine::Vec3::One();
    return;
  }
  if (!shown_) {
    shown_ = true;
    since_ = 0;
    // Each word its own colour, brighter as the chain grows.
    const std::pair<int, engine::Color> colours[] = {
        {3, {0.6f, 1, 0.45f, 1}}, {4, {1, 0.85f, 0.25f, 1}}, {5, {1, 0.5f, 0.85f, 1}}};
    for (auto& [length, colour] : colours)
      if (text->text == BoardRules::RatingText(length)) text->color = colour;
  } else {
    since_ += DeltaTime();
  }
  float k = PopScale(since_);
  gameObject().localScale = {k, k, 1};
}
