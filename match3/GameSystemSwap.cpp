#include <cmath>
#include <cstdlib>

#include "engine/EventSystem.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

using engine::Vec3;

namespace {

constexpr float kSwapMotion = 0.2f;  // seconds of a swap's slide, there or back
constexpr float kSwapCheckDelay = 0.5f;
constexpr float kMarkersShown = 1.0f;  // seconds both markers stay after a swap starts
constexpr float kFillDelay = 0.5f;     // from a clear to the gravity and refill
constexpr float kFallTime = 0.5f;
constexpr float kAttackDelay = 0.7f;  // from a clear to the enemy's damage
constexpr float kEffectNearer = 5;    // the explosion lies this much nearer the viewer

}  // namespace

void GameSystem::OnClickAction(MatchItem* tile) {
  if (isDoing || !tile || !started_) return;
  // A release that stays within the drag threshold of its press is a tap: a finger never lifts
  // exactly where it went down, and a tap must not swap with a neighbour picked by its jitter.
  float length = tile->delta.Length();
  bool tap = length < engine().Events().dragThreshold;
  MatchItem* cur = curTile.Get();
  if (!cur) {
    if (!tile->isUp) {
      tile->SetChoice(true);
      curTile = tile;
    }
    return;
  }
  if (cur == tile) {
    if (tile->isUp) {
      if (tap) return;
      engine::Vec2 d = tile->delta;
      TilePoint p = tile->point;
      TilePoint next = std::fabs(d.x) > std::fabs(d.y)
                           ? TilePoint{d.x >= 0 ? p.x + 1 : p.x - 1, p.y}
                           : TilePoint{p.x, d.y >= 0 ? p.y - 1 : p.y + 1};
      curTile = nullptr;
      if (MatchItem* neighbour = FindTile(next))
        StartSwap(tile, neighbour);
      else
        tile->SetChoice(false);
    } else if (tap) {
      tile->SetChoice(false);
      curTile = nullptr;
    }
    return;
  }
  if (std::abs(cur->point.x - tile->point.x) + std::abs(cur->point.y - tile->point.y) == 1)
    StartSwap(cur, tile);
  else
    cur->SetChoice(false);
  curTile = nullptr;
}

void GameSystem::StartSwap(MatchItem* a, MatchItem* b) {
  b->SetChoice(true);
  isDoing = true;
  ++swapsMade;
  DoSwapTile(a, b);
  DoSwapMotion(a, b);
  StartCoroutine(CheckMatch3Tile(kSwapCheckDelay, a, b));
  a->HideChoice(kMarkersShown);
  b->HideChoice(kMarkersShown);
}

void GameSystem::DoSwapTile(MatchItem* a, MatchItem* b) {
  if (!a || !b) return;
  std::swap(cells[a->point.x][a->point.y], cells[b->point.x][b->point.y]);
  std::swap(a->point, b->point);
}

void GameSystem::DoSwapMotion(MatchItem* a, MatchItem* b) {
  if (!a || !b) return;
  Vec3 from = a->gameObject().localPosition, to = b->gameObject().localPosition;
  auto& tweens = engine().Tweens();
  tweens.MoveLocal(a->gameObject(), to, kSwapMotion).SetEase(engine::Ease::OutQuad);
  tweens.MoveLocal(b->gameObject(), from, kSwapMotion).SetEase(engine::Ease::OutQuad);
}

engine::Routine GameSystem::CheckMatch3Tile(float delayTime, engine::Ref<MatchItem> a,
                                            engine::Ref<MatchItem> b) {
  co_await engine::Wait{delayTime};
  MatchMap found = FindMatch(cells);
  if (!found.empty()) {
    CheckMatch3(found);
    co_return;
  }
  DoSwapTile(a.Get(), b.Get());
  DoSwapMotion(a.Get(), b.Get());
  ++swapsUndone;
  // Input waits for the slide back to end: a swap started halfway would send an item to where
  // its neighbour happened to be, off its slot.
  co_await engine::Wait{kSwapMotion};
  ReadyGameTurn();
}

Vec3 GameSystem::EffectPosition(TilePoint p) const {
  Vec3 g = grid ? grid->localPosition : Vec3{};
  Vec3 slot = SlotPosition(p.x, p.y);
  return {slot.x + g.x, slot.y + g.y, g.z - kEffectNearer};
}

void GameSystem::CheckMatch3(const MatchMap& stack) {
  std::vector<engine::Ref<MatchItem>> items;
  for (const auto& entry : stack)
    if (MatchItem* item = FindTile(entry.point)) items.emplace_back(item);
  for (auto& item : items) {
    if (!item) continue;
    Data::TileTypes type = item->cell->cellType;
    PlayMatchSound(type);
    item->cell->cellType = Data::TileTypes::Empty;
    if (item->icon) item->icon->enabled = false;
    Vec3 at = EffectPosition(item->point);
    if (explosionPrefab && effectArea)
      engine().Instantiate(*explosionPrefab, effectArea.Get()).localPosition = at;
    DoStarEffect(at, type);
  }
  ++clearSteps;
  itemsCleared += static_cast<int>(items.size());
  StartCoroutine(AttackMonster(kAttackDelay));
  StartCoroutine(FillEmpty(kFillDelay));
}

engine::Routine GameSystem::FillEmpty(float delayTime) {
  co_await engine::Wait{delayTime};
  DoEmptyDown();
}

void GameSystem::DoEmptyDown() {
  for (auto [p, q] : Match3Rules::GravitySwaps(Match3Rules::TypesOf(cells)))
    DoSwapTile(FindTile(p), FindTile(q));
  for (int x = 0; x < Data::tileWidth; ++x) {
    int lowest = -1;
    for (int y = Data::tileHeight - 1; y >= 0 && lowest < 0; --y)
      if (cells[x][y]->IsEmpty()) lowest = y;
    // The emptied items restart stacked above the column, in the order they will land.
    for (int row = 0; row <= lowest; ++row) {
      MatchItem* item = FindTile({x, row});
      if (!item) continue;
      item->gameObject().localPosition = SlotPosition(x, row - (lowest + 1));
      item->cell->SetRandomTile(Data::colourCount, Rng());
      item->ShowCell(sprites);
    }
  }
  for (auto& tile : tiles)
    if (tile)
      engine()
          .Tweens()
          .MoveLocal(tile->gameObject(), SlotPosition(tile->point.x, tile->point.y), kFallTime)
          .SetEase(easeType);
  StartCoroutine(CheckMatch3TileOnly(kFallTime));
}

engine::Routine GameSystem::CheckMatch3TileOnly(float delayTime) {
  co_await engine::Wait{delayTime};
  MatchMap found = FindMatch(cells);
  if (found.empty())
    ReadyGameTurn();
  else
    CheckMatch3(found);
}
