#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Harness.h"
#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "tests/app/GameTest.h"

namespace {

// What the battle shows of its fighters, as a player reaches it: the level opened from the map,
// chains drawn through the pointer, the enemy's turn coming as the moves run out.
class BattleFeedbackTest : public GameTest {
 protected:
  void Run(const std::string& line) { ASSERT_TRUE(harness.RunLine(line, 1)) << err.str(); }
  GameManager& OpenFromMap(int level) {
    Run("pref PlayCount int 2");  // an even count opens the level without an advert
    Run("pref LastLevel int " + std::to_string(level));
    Run("scene MenuAncient");
    Run("frames 2");
    Run("tap Canvas/HomePage/Play");
    Run("wait 3");
    Run("tap Canvas/Map/Content/Level" + std::to_string(level));
    Run("tap Canvas/LevelInfo/Play");
    Run("frames 2");
    return *GameManager::Instance;
  }

  // A yellow chain of three along the bottom row, drawn through the pointer, and its fall.
  void DrawChain() {
    Run("board " + std::string(kBoard));
    Run("drag tile:0,0 tile:1,0 tile:2,0");
    Run("wait 2");
  }
  static constexpr const char* kBoard =
      "0 4 3 2 4 3 / 0 3 2 4 3 2 / 0 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / "
      "2 4 3 2 4 3";

  std::ostringstream out, err;
  Harness harness{engine, out, err};
};

bool Shown(const engine::Ref<engine::GameObject>& o) {
  return o && o->ActiveInHierarchy();
}

// A rectangle of the world, from a picture's size and pivot on its object.
struct Box {
  float left, right, bottom, top;
  bool Meets(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};
Box BoxOf(const engine::GameObject& o, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f}) {
  engine::Vec3 at = o.Position(), scale = o.LossyScale();
  float w = size.x * scale.x, h = size.y * scale.y;
  return {at.x - pivot.x * w, at.x + (1 - pivot.x) * w, at.y - pivot.y * h,
          at.y + (1 - pivot.y) * h};
}
Box BarOf(const engine::GameObject& character) {
  const engine::GameObject* bar = character.FindChild("Canvas/HPBar");
  EXPECT_NE(bar, nullptr) << character.name;
  return bar ? BoxOf(*bar, bar->GetComponent<engine::Image>()->size) : Box{};
}
Box ShieldOf(const engine::GameObject& shield) {
  return BoxOf(shield, shield.GetComponent<engine::SpriteRenderer>()->size);
}

// Once the hero stands at its first enemy, their health bars and their shields keep apart
// (they used to touch and read as one bar, the two shields lay over each other), whatever the
// enemy: a key level raises the enemy's shield, a chain of five blue tiles the hero's.
TEST_F(BattleFeedbackTest, TheHeroAndItsEnemyKeepTheirBarsAndShieldsApart) {
  const int levels[] = {5, 7, 8};  // a dragon, a soldier and a mage (behind a shield) come first
  for (int level : levels) {
    SCOPED_TRACE(level);
    GameManager& gm = OpenFromMap(level);
    Run("wait 3");
    ASSERT_FALSE(gm.IsMoving);
    engine::GameObject& hero = gm.pcControl->gameObject();
    engine::GameObject& enemy = gm.npcControl->gameObject();
    EXPECT_FALSE(BarOf(hero).Meets(BarOf(enemy)));
    EXPECT_GT(BarOf(hero).bottom, BarOf(enemy).top);  // the hero's stands higher
    engine::GameObject* ward = enemy.FindChild("Shield");
    ASSERT_NE(ward, nullptr);
    EXPECT_FALSE(ShieldOf(*gm.pcControl->SpBlue).Meets(ShieldOf(*ward)));
    EXPECT_NE(gm.pcControl->SpBlue->GetComponent<engine::SpriteRenderer>()->sprite,
              ward->GetComponent<engine::SpriteRenderer>()->sprite);
  }
}

// The counter's "0" comes twice: on the player's last move and through the enemy's turn. The
// mark is up exactly on the last move, whatever the enemy's moves per turn, and the next move
// hands the turn to the enemy.
TEST_F(BattleFeedbackTest, TheStrikeMarkShowsOnTheLastMoveBeforeTheEnemysTurn) {
  const int levels[] = {10, 7, 24, 41};  // two (a boss), three, four and five moves a turn
  for (int level : levels) {
    SCOPED_TRACE(level);
    GameManager& gm = OpenFromMap(level);
    Run("wait 2");
    NpcControl& enemy = *gm.npcControl;
    const int moves = enemy.WaitingTurns;
    for (int made = 0; made < moves; ++made) {
      SCOPED_TRACE(made);
      ASSERT_EQ(gm.Tstate, GameManager::PTurn);
      bool last = made == moves - 1;
      EXPECT_EQ(Shown(enemy.StrikeMark), last);
      EXPECT_EQ(Shown(enemy.MovesCaption), !last);
      EXPECT_EQ(enemy.WaitingTurnsText->text == "0", last);
      DrawChain();
    }
    EXPECT_EQ(gm.Tstate, GameManager::Eturn);
    EXPECT_EQ(enemy.WaitingTurnsText->text, "0");
    EXPECT_FALSE(Shown(enemy.StrikeMark));
    Run("wait 3");
    ASSERT_EQ(gm.Tstate, GameManager::PTurn);
    EXPECT_EQ(Shown(enemy.StrikeMark), moves == 1);
  }
}

}  // namespace
