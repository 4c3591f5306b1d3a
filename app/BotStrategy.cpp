#include "app/BotStrategy.h"

#include <algorithm>

#include "board/BoardRules.h"
#include "board/TileCode.h"
#include "combat/DamageRules.h"
#include "objectives/ObjectiveRules.h"

namespace BotStrategy {

namespace {

constexpr int kLongestChain = 12;
// Paths tried per choice; a board of 42 tiles rarely needs a tenth of it.
constexpr int kSearchBudget = 40000;
constexpr float kKeyRowWorth = 60;
constexpr float kKeyLandedWorth = 200;
// A chain of five leaves a direction bomb, which can bring a key or a bomb down at no move's cost.
constexpr float kDirectionBombWorth = 90;
constexpr float kGuardBreakWorth = 1;

bool IsAttack(int code) {
  return code == TileCode::Yellow || code == TileCode::Green || code == TileCode::Purple;
}

// What one point of the hero's health is worth against one point of the enemy's: little while the
// hero is healthy, much once the next blows could end the fight.
float HeroHealthWorth(const Fight& f) {
  float blow = std::max(f.enemyMaxAttack - f.heroDefence, 1.0f);
  float blowsToFall = f.heroHealth / blow;
  float conversion = std::max(f.heroAttack, 1.0f) * 9 / blow;
  if (blowsToFall <= 1) return conversion * 12;  // the next blow may end the fight
  if (blowsToFall <= 1.5f) return conversion * 4;
  if (blowsToFall <= 3) return conversion * 1.5f;
  return conversion * 0.2f * (1 - f.heroHealth / std::max(f.heroMaxHealth, 1.0f));
}

float AttackValue(int code, int n, const Fight& f) {
  if (f.objectiveOpen) return 0;
  if (f.enemyDefending) return kGuardBreakWorth - 0.01f * static_cast<float>(n);
  auto hit = DamageRules::HeroHit(code, n, f.heroAttack, BoardRules::IsHeavyChain(n), f.enemy);
  if (!hit) return 0;
  float landed = std::min(hit->damage, f.enemyHealth);
  // Finishing the enemy spares the hero its next blow.
  if (hit->damage >= f.enemyHealth) landed += 0.75f * f.enemyMaxAttack * HeroHealthWorth(f) + 1;
  return landed;
}

float HealValue(int n, const Fight& f) {
  float perTile = static_cast<float>(BoardRules::HealAmount(f.heroMaxHealth, n)) + f.heroDefence;
  float healed = std::min(perTile * static_cast<float>(n), f.heroMaxHealth - f.heroHealth);
  return std::max(healed, 0.0f) * HeroHealthWorth(f);
}

// A time bomb showing 1 goes off after the next move whatever that move does.
bool BombGoesOff(const std::vector<BoardTile>& tiles) {
  for (const BoardTile& t : tiles)
    if (t.code == TileCode::TimeBomb && t.waitTurns <= 1) return true;
  return false;
}

// A shield lasts until the next chain of another kind, so it only pays on the move before a blow:
// the enemy's, or a time bomb's.
float ShieldValue(int n, const Fight& f, bool bombGoesOff) {
  if (f.movesLeft > 1 && !bombGoesOff) return 0;
  float expectedBlow = 0.75f * f.enemyMaxAttack;
  // What a shield of `tiles` keeps off the hero.
  auto blocked = [expectedBlow](int tiles) {
    return (1 - DamageRules::ShieldLetsThrough(tiles)) * expectedBlow;
  };
  float saved = blocked(n);
  if (f.heroShieldUp) saved -= blocked(f.heroShieldTiles);
  return std::max(saved, 0.0f) * HeroHealthWorth(f);
}

// Bringing a key or a time bomb `drop` rows down. A bomb about to go off is not worth chasing (it
// goes off whatever happens, and that too counts for the objective); the nearer a bomb is to its
// end, the more its defusing is worth.
float DropWorth(const BoardTile& target, int drop) {
  if (drop <= 0) return 0;
  float worth = kKeyRowWorth * static_cast<float>(drop);
  if (drop >= target.row) worth += kKeyLandedWorth;
  if (target.code != TileCode::TimeBomb) return worth;
  if (target.waitTurns <= 1) return 0;
  return worth * (1 + 4.0f / static_cast<float>(target.waitTurns));
}

// Keys and time bombs fall one row for every cleared tile below them in their column.
float ObjectiveValue(const std::vector<BoardTile>& tiles, const std::vector<int>& chain) {
  float worth = 0;
  for (const BoardTile& target : tiles) {
    if (!TileCode::IsObjectivePiece(target.code)) continue;
    int drop = 0;
    for (int i : chain)
      if (tiles[i].column == target.column && tiles[i].row < target.row) ++drop;
    worth += DropWorth(target, drop);
  }
  if (static_cast<int>(chain.size()) >= ObjectiveRules::kDirectionBombChain)
    worth += kDirectionBombWorth;
  return worth;
}

// A direction bomb clears its column but for keys, bombs and other direction bombs, and one tile
// of every other column about its own height.
float TapValue(const std::vector<BoardTile>& tiles, const BoardTile& bomb) {
  float worth = 0;
  for (const BoardTile& target : tiles) {
    if (!TileCode::IsObjectivePiece(target.code)) continue;
    int drop = 0;
    if (target.column == bomb.column) {
      drop = target.row;
      for (const BoardTile& below : tiles)
        if (&below != &bomb && below.column == target.column && below.row < target.row &&
            TileCode::IsSpecial(below.code))
          --drop;
    } else if (target.row > bomb.row) {
      drop = 1;
    }
    worth += DropWorth(target, drop);
  }
  return worth;
}

class Search {
 public:
  Search(const std::vector<BoardTile>& tiles, float reach, const Fight& fight)
      : tiles_(tiles), fight_(fight), used_(tiles.size(), false), nears_(tiles.size()) {
    for (size_t a = 0; a < tiles.size(); ++a)
      for (size_t b = 0; b < tiles.size(); ++b)
        if (a != b && tiles[a].code == tiles[b].code &&
            engine::Vec3::Distance(tiles[a].position, tiles[b].position) <= reach)
          nears_[a].push_back(static_cast<int>(b));
  }

  std::vector<int> Run() {
    for (size_t start = 0; start < tiles_.size() && budget_ > 0; ++start) {
      if (!TileCode::IsColour(tiles_[start].code)) continue;
      path_ = {static_cast<int>(start)};
      used_[start] = true;
      Extend();
      used_[start] = false;
    }
    return best_;
  }

 private:
  void Extend() {
    --budget_;
    if (path_.size() >= 3) Consider();
    if (static_cast<int>(path_.size()) >= kLongestChain || budget_ <= 0) return;
    for (int i : nears_[static_cast<size_t>(path_.back())]) {
      if (used_[static_cast<size_t>(i)]) continue;
      used_[static_cast<size_t>(i)] = true;
      path_.push_back(i);
      Extend();
      path_.pop_back();
      used_[static_cast<size_t>(i)] = false;
    }
  }

  void Consider() {
    float value = ChainValue(tiles_, path_, fight_);
    if (best_.empty() || value > bestValue_) {
      best_ = path_;
      bestValue_ = value;
    }
  }

  const std::vector<BoardTile>& tiles_;
  const Fight& fight_;
  std::vector<bool> used_;
  std::vector<std::vector<int>> nears_;  // same-coded tiles within reach of each tile
  std::vector<int> path_;
  std::vector<int> best_;
  float bestValue_ = 0;
  int budget_ = kSearchBudget;
};

}  // namespace

float ChainValue(const std::vector<BoardTile>& tiles, const std::vector<int>& chain,
                 const Fight& fight) {
  if (chain.empty()) return 0;
  int code = tiles[chain.front()].code;
  int n = static_cast<int>(chain.size());
  // Longer chains refill more of the board, which keeps choices open: a small tie-breaker.
  float value = 0.001f * static_cast<float>(n);
  if (IsAttack(code)) value += AttackValue(code, n, fight);
  if (code == TileCode::Heal) value += HealValue(n, fight);
  if (code == TileCode::Defence) value += ShieldValue(n, fight, BombGoesOff(tiles));
  if (fight.objectiveOpen) value += ObjectiveValue(tiles, chain);
  return value;
}

int ChooseTap(const std::vector<BoardTile>& tiles, const Fight& fight) {
  // In the fight a bomb is only a tile no chain can use: pressing it refills its row and column.
  if (!fight.objectiveOpen) return AnyDirectionBomb(tiles);
  int best = -1;
  float bestValue = 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].code != TileCode::DirectionBomb) continue;
    float value = TapValue(tiles, tiles[i]);
    if (value > bestValue) {
      best = static_cast<int>(i);
      bestValue = value;
    }
  }
  return best;
}

int AnyDirectionBomb(const std::vector<BoardTile>& tiles) {
  for (size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i].code == TileCode::DirectionBomb) return static_cast<int>(i);
  return -1;
}

bool ObjectiveLanding(const std::vector<BoardTile>& tiles) {
  for (const BoardTile& t : tiles)
    if (TileCode::IsObjectivePiece(t.code) && t.row == 0) return true;
  return false;
}

std::vector<int> ChooseChain(const std::vector<BoardTile>& tiles, float reach, const Fight& fight) {
  return Search(tiles, reach, fight).Run();
}

}  // namespace BotStrategy
