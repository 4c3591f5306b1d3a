#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "board/TileCode.h"
#include "combat/AnimatorStates.h"

// What the battle's blows, heals and shields do to health, as plain functions over plain values;
// the battle controller sequences them in time and plays their animations and sounds.
namespace DamageRules {

// What an enemy brings against one hero attack colour.
struct EnemyGuard {
  bool GreenPro = false;
  bool YellowPro = false;
  bool PurplePro = false;
  std::string_view EnemyName;
};

// Each enemy kind takes half of one attack colour, named by its tile code.
struct Resistance {
  std::string_view enemyName;
  int code;
};
inline constexpr std::array<Resistance, 3> kResistances = {{
    {"Soldier", TileCode::Purple},
    {"Mage", TileCode::Yellow},
    {"Dragon", TileCode::Green},
}};
// The colour an enemy of this name resists; nothing for a name that is none of the kinds.
std::optional<int> ResistedCode(std::string_view enemyName);

// One hero hit as it lands: the health taken and the enemy's "State".
struct Landing {
  float damage = 0;
  int enemyState = EnemyState::kHit;
  bool resisted = false;  // halved by the enemy's kind
};

// A sword (green) chain swings small up to four tiles, medium up to seven and large beyond: the
// swing picks the hero's "State", the enemy's and the attack clip (as AttackSound counts them).
struct Swing {
  int heroState;
  int enemyState;
  int attackSound;
};
const Swing& SwingOf(int tiles);

// The base damage of a chain: P × n², n² taken as a whole number first.
float BaseDamage(float attackPower, int tiles);

// A landing hit of an attack chain of code 0, 1 or 3; nothing for any other code. Heavy hits
// (chains of five or more) deal half as much again.
std::optional<Landing> HeroHit(int code, int tiles, float attackPower, bool heavy,
                               const EnemyGuard& enemy);

// Which of the hero's three attack clips (1 = Attack01 ... 3 = Attack03) a hit plays, landed or
// absorbed: the medium and large clips only for green chains of five or more.
int AttackSound(int code, int tiles);

// A raised shield of five tiles or more takes an enemy's whole blow; a smaller one lets a
// quarter of it through. A whole shield keeps its blue overlay until the blow.
inline constexpr int kWholeShieldTiles = 5;
inline constexpr float kShieldLeak = 0.25f;
inline bool ShieldTakesWholeBlow(int defenceTiles) {
  return defenceTiles >= kWholeShieldTiles;
}
// The share of a blow that reaches the hero behind a shield of `defenceTiles`.
inline float ShieldLetsThrough(int defenceTiles) {
  return ShieldTakesWholeBlow(defenceTiles) ? 0.0f : kShieldLeak;
}

// The enemy's blow on the hero, after its power R has been rolled.
struct BlowOnHero {
  // The amount handed to the hero's SetHealthDamage (which adds the hero's Defence), or nothing
  // when the shield takes the whole blow.
  std::optional<float> healthChange;
  int heroState = HeroState::kHit;
  bool shieldUsed = false;
  bool clearsBombHit = false;
};
// Only a mage clears a pending bomb hit.
BlowOnHero EnemyBlow(float rolledPower, bool shieldUp, int defenceTileCount, bool enemyIsMage,
                     bool bombHitPending);
// The lower end of an enemy's roll; the upper end is its MaxAttackPower.
inline float LowestRoll(float maxAttackPower) {
  return 0.5f * maxAttackPower;
}

// An enemy's heal: a twentieth of its maximum health.
inline float EnemyHeal(float maxHealth) {
  return maxHealth / 20;
}

// The five effect overlays on the hero; a dragged chain of five lights the one of its kind.
enum class Overlay { Green, Yellow, Purple, Red, Def };
Overlay PreviewOverlay(int currentType);

// Alpha of an overlay after one frame of fading toward shown (1) or hidden (0).
float FadeAlpha(float alpha, bool shown, float frameSeconds);

}  // namespace DamageRules
