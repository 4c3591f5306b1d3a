// GameManager: showing every possible chain of three.
#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Tile.h"
#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"

// The saved flag makes this a one-time hint: it is set only after the hint has been shown, and
// every later call returns at once. HintBadge reads the same flag.
void GameManager::ShowHint() {
  if (Prefs().GetInt(SaveKeys::ShowHint) != 0) return;
  ShowHintOnad();
  Prefs().SetInt(SaveKeys::ShowHint, 1);
}

// Dims every live tile first and whitens chain tiles afterwards, so a tile shared by two chains
// stays lit.
void GameManager::ShowHintOnad() {
  std::vector<Tile*> tiles = LiveTiles(t);
  for (Tile* tile : tiles)
    tile->SetColor(DisableColor);
  for (const auto& chain : BoardRules::FindChainsOfThree(SearchInfo(tiles), BaseDistance)) {
    // The chain's members are indices into tiles, so SearchInfo must keep its order and length.
    PlaceHintEffect(tiles[chain.a], HF1);
    PlaceHintEffect(tiles[chain.b], HF2);
    PlaceHintEffect(tiles[chain.c], HF3);
    for (int i : {chain.a, chain.b, chain.c})
      tiles[i]->SetColor(engine::Color::White());
    MatchAvailable = true;
  }
}

void GameManager::PlaceHintEffect(Tile* tile, engine::Ref<engine::GameObject>& slot) {
  if (!HintEffect || !grid) return;
  engine::GameObject& glow = engine().Instantiate(*HintEffect, grid.Get());
  glow.localScale = engine::Vec3::One();
  glow.SetPosition(tile->gameObject().Position());
  // Each chain overwrites the slot, so after several chains HF1 to HF3 refer to the last one's
  // effects.
  slot = &glow;
}

void GameManager::ResetColors() {
  for (Tile* tile : LiveTiles(TutTile))
    tile->SetColor(engine::Color::White());
}

void GameManager::ReflectHints(engine::Reflection& r) {
  r.Field("HintButton", HintButton);
  r.Field("AdonHint", AdonHint);
  r.Field("HF1", HF1);
  r.Field("HF2", HF2);
  r.Field("HF3", HF3);
  r.Operation("ShowHint", [this] { ShowHint(); });
  r.Operation("ShowHintOnad", [this] { ShowHintOnad(); });
  r.Operation("ResetColors", [this] { ResetColors(); });
}
