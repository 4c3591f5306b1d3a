// GameManager: what the harness and messages see of the battle controller.
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Polyline.h"
#include "board/Tile.h"
#include "combat/CameraControler.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"

namespace {

// Columns and rows a script may give the board: every one of them fits the screen.
constexpr engine::Range kBoardSide{1, 32};

nlohmann::json Ids(const std::vector<engine::Ref<Tile>>& tiles) {
  nlohmann::json ids = nlohmann::json::array();
  for (auto& tile : tiles)
    if (tile) ids.push_back(tile->ID);
  return ids;
}

template <class T>
nlohmann::json Names(const std::vector<engine::Ref<T>>& list) {
  nlohmann::json names = nlohmann::json::array();
  for (auto& item : list)
    names.push_back(item ? nlohmann::json(item->ReflectedName()) : nullptr);
  return names;
}

void ReflectBoard(engine::Reflection& r, GameManager& g) {
  r.Field("totalCols", g.totalCols, kBoardSide);
  r.Field("totalRows", g.totalRows, kBoardSide);
  r.Field("cellSize", g.cellSize);
  r.Field("cellScale", g.cellScale);
  r.Field("grid", g.grid);
  r.Value("LinePos", [&g] { return Names(g.LinePos); });
  r.Value("lines", [&g] { return Names(g.lines); });
  r.Value("t", [&g] { return Ids(g.t); });
  r.Field("BaseDistance", g.BaseDistance);
  r.Field("DisableColor", g.DisableColor);
}

void ReflectChains(engine::Reflection& r, GameManager& g) {
  r.Value("choiceList", [&g] { return Ids(g.choiceList); });
  r.Field("polyLine", g.polyLine);
  r.Field("oldX", g.oldX);
  r.Field("oldY", g.oldY);
  r.Field("oldType", g.oldType);
  r.Field("CurrentType", g.CurrentType);
  r.Field("LastRemoved", g.LastRemoved);
  r.Value("FirstTile", [&g] { return g.FirstTile ? nlohmann::json(g.FirstTile->ID) : nullptr; });
  r.Field("IsTileKey", GameManager::IsTileKey);
}

void ReflectResolution(engine::Reflection& r, GameManager& g) {
  r.Field("CurrentMatchedType", GameManager::CurrentMatchedType);
  r.Field("CurrentMatchedTypeCount", GameManager::CurrentMatchedTypeCount);
  r.Field("TilesAreMoving", g.TilesAreMoving);
  r.Field("Match5Pos", g.Match5Pos);
  r.Field("IsBombGenerationInOrder", g.IsBombGenerationInOrder);
  r.Value("Resulttext",
          [&g] { return g.Resulttext ? nlohmann::json(g.Resulttext->text) : nullptr; });
  r.Value("ResTextAnim", [&g] {
    return g.ResTextAnim ? nlohmann::json(g.ResTextAnim->GetInteger("State")) : nullptr;
  });
}

void ReflectRegenAndHints(engine::Reflection& r, GameManager& g) {
  r.Field("NomatchPanel", g.NomatchPanel);
  r.Field("MatchAvailable", g.MatchAvailable);
  r.Field("RegenTimer", g.RegenTimer);
  r.Field("HintButton", g.HintButton);
  r.Field("AdonHint", g.AdonHint);
  r.Field("HF1", g.HF1);
  r.Field("HF2", g.HF2);
  r.Field("HF3", g.HF3);
}

// Fields of the other concerns that the board reads or writes.
void ReflectShared(engine::Reflection& r, GameManager& g) {
  r.Field("Tstate", g.Tstate, engine::Range{GameManager::PTurn, GameManager::Eturn});
  r.Field("IsMoving", GameManager::IsMoving);
  r.Field("BasePlayerTurns", g.BasePlayerTurns);
  r.Field("DoneTurns", g.DoneTurns);
  r.Field("AnimTimer", g.AnimTimer);
  r.Field("pcControl", g.pcControl);
  r.Field("IsDefence", g.IsDefence);
  r.Field("DefAvtive", g.DefAvtive);
  r.Field("DefenceTileCount", g.DefenceTileCount);
  r.Field("EdamageCount", g.EdamageCount);
  r.Field("GameStarted", g.GameStarted);
  r.Field("GameFinished", g.GameFinished);
  r.Field("HaveKey", g.HaveKey);
  r.Field("HaveTimeBomb", g.HaveTimeBomb);
  r.Field("NeededKeys", g.NeededKeys);
  r.Field("TimeBombs", g.TimeBombs);
}

void ReflectLevelStart(engine::Reflection& r, GameManager& g) {
  r.Field("IsInitialized", g.IsInitialized);
  r.Field("HeroIns", g.HeroIns);
  r.Field("FemaleIns", g.FemaleIns);
  r.Field("Hero2Ins", g.Hero2Ins);
  r.Field("EnemyGenPos", g.EnemyGenPos);
  r.Field("HaveDialog", g.HaveDialog);
  r.Value("KeyBG", [&g] { return g.KeyBG && g.KeyBG->ActiveSelf(); });
  r.Value("BombBG", [&g] { return g.BombBG && g.BombBG->ActiveSelf(); });
  r.Field("LevelIDX", g.LevelIDX);
  r.Field("Attackpower2", g.Attackpower2);
  r.Field("AttackPower3", g.AttackPower3);
  r.Field("Cam", g.Cam);
  r.Value("Timer", [&g] { return g.Timer && g.Timer->ActiveSelf(); });
  r.Value("CoinBG", [&g] { return g.CoinBG && g.CoinBG->ActiveSelf(); });
  r.Value("PauseButton", [&g] { return g.PauseButton && g.PauseButton->ActiveSelf(); });
  r.Value("templine", [&g] { return Names(g.templine); });
  r.Field("dis", g.dis);
  r.Field("dif", g.dif);
  r.Value("Enemies", [&g] { return Names(g.Enemies); });
  r.Field("ActiveEnemy", g.ActiveEnemy);
  r.Field("AllEnemies", g.AllEnemies);
  r.Field("StarCondition", g.StarCondition);
  r.Field("DeadEnemies", GameManager::DeadEnemies);
  r.Field("npcControl", g.npcControl);
  r.Value("DeactiveSheild",
          [&g] { return g.DeactiveSheild ? nlohmann::json(g.DeactiveSheild->Path()) : nullptr; });
  r.Field("BaseReward", g.BaseReward);
  r.Field("Val", g.Val);
}

}  // namespace

void GameManager::Reflect(engine::Reflection& r) {
  ReflectBoard(r, *this);
  ReflectChains(r, *this);
  ReflectResolution(r, *this);
  ReflectRegenAndHints(r, *this);
  ReflectShared(r, *this);
  ReflectLevelStart(r, *this);
  ReflectNavigation(r);
  ReflectBattle(r);
  ReflectObjectives(r);
  ReflectLessons(r);
  r.Operation("InitArena", [this] { InitArena(); });
  r.Operation("SetPlayerTurns", [this] { SetPlayerTurns(); });
  r.Operation("GoToNextEnemy", [this] { GoToNextEnemy(); });
  r.Operation("RemoveLast", [this] { RemoveLast(); });
  r.Operation("FindMatch", [this] { FindMatch(); });
  r.Operation("ResetPuzzle", [this] { ResetPuzzle(); });
  r.Operation("Regenerate", [this] { Regenerate(); });
  r.Operation("ShowHint", [this] { ShowHint(); });
  r.Operation("ShowHintOnad", [this] { ShowHintOnad(); });
  r.Operation("ResetColors", [this] { ResetColors(); });
}
