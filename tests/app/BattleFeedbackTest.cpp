#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Harness.h"
#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "fx/HitNumbers.h"
#include "tests/app/GameTest.h"
#include "tests/app/MapRoute.h"

namespace {

// What the battle shows of its fighters, as a player reaches it: the level opened from the map,
// chains drawn through the pointer, the enemy's turn coming as the moves run out.
class BattleFeedbackTest : public GameTest {
 protected:
  void Run(const std::string& line) { ASSERT_TRUE(harness.RunLine(line, 1)) << err.str(); }
  GameManager& OpenFromMap(int level) {
    for (const std::string& line : MapRoute(level, level, RouteStart::Menu))
      Run(line);
    Run("frames 2");
    return *GameManager::Instance;
  }

  // A chain of three of `code` along the bottom row, drawn through the pointer; then its fall.
  void DrawChain(int code = 0) {
    Release(code);
    Run("wait 2");
  }
  void Release(int code) {
    std::string c = std::to_string(code);
    Run("board " + c + " 4 3 2 4 3 / " + c + " 3 2 4 3 2 / " + c +
        " 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3");
    Run("drag tile:0,0 tile:1,0 tile:2,0");
  }
  // A shield of five blue tiles up the first column, then its fall.
  void RaiseWholeShield() {
    Run("board 4 4 4 4 4 3 / 0 3 2 4 3 2 / 0 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / "
        "4 3 2 4 3 2 / 2 4 3 2 4 3");
    Run("drag tile:0,0 tile:0,1 tile:0,2 tile:0,3 tile:0,4");
    Run("wait 2");
  }
  // Steps until a number shows on `numbers` (or `seconds` pass).
  void StepUntilShown(const HitNumbers& numbers, double seconds) {
    for (int frame = 0; frame < seconds * 60 && Pops(numbers).empty(); ++frame)
      Run("frames 1");
  }
  // The numbers showing on a character: amount and note of each.
  static std::vector<std::pair<std::string, std::string>> Pops(const HitNumbers& numbers) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& slot : numbers.slots)
      if (slot.root->ActiveInHierarchy()) shown.emplace_back(slot.amount->text, slot.note->text);
    return shown;
  }
  // A number lasts about a second, counted in game steps: still up at half of it, gone after.
  void ExpectGoneWithinASecond(const HitNumbers& numbers) {
    Run("wait 0.5");
    EXPECT_FALSE(Pops(numbers).empty());
    Run("wait 0.5");
    EXPECT_TRUE(Pops(numbers).empty());
  }

  std::ostringstream out, err;
  Harness harness{engine, out, err};
};

bool Shown(const engine::Ref<engine::GameObject>& o) {
  return o && o->ActiveInHierarchy();
}

// The amount a change of health shows: its sign and whole number.
std::string Amount(float change) {
  return (change > 0 ? "+" : "-") + std::to_string(std::lround(std::fabs(change)));
}

using Pop = std::pair<std::string, std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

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

// A chain that hits the enemy shows what it took on the enemy, and nothing on the hero: in full,
// halved by the enemy's kind ("Resisted": a yellow chain on a mage), or nothing at all through the
// magic shield of a key level ("Shielded"). The same chain by the same hero each time.
TEST_F(BattleFeedbackTest, AChainsHitShowsItsAmountOnTheEnemy) {
  struct Case {
    int level;
    const char* lesson;  // the lesson panel the level opens with, closed by its control
    const char* note;
    float share;  // of the full hit
  };
  const Case cases[] = {
      {7, nullptr, "", 1}, {3, "MageTut", "Resisted", 0.5f}, {8, "KeyTutPanel", "Shielded", 0}};
  float full = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameManager& gm = OpenFromMap(c.level);
    Run("wait 3");
    if (c.lesson) Run(std::string("tap Canvas/") + c.lesson + "/Control");
    NpcControl& enemy = *gm.npcControl;
    Release(0);
    StepUntilShown(*enemy.Numbers, 2);
    float lost = enemy.tempHealth - enemy.Health;
    if (c.share == 1) full = lost;
    ASSERT_GT(full, 0);
    EXPECT_FLOAT_EQ(lost, c.share * full);
    EXPECT_THAT(Pops(*enemy.Numbers), ElementsAre(Pop{lost > 0 ? Amount(-lost) : "", c.note}));
    EXPECT_THAT(Pops(*gm.pcControl->Numbers), IsEmpty());
    ExpectGoneWithinASecond(*enemy.Numbers);
  }
}

// A real enemy turn: its blow shows the hero's loss on the hero, a heal chain after it the gain;
// behind a whole shield the blow takes nothing and says "Shielded".
TEST_F(BattleFeedbackTest, TheEnemysBlowAndAHealShowOnTheHero) {
  for (bool shielded : {false, true}) {
    SCOPED_TRACE(shielded);
    GameManager& gm = OpenFromMap(7);  // three moves a turn
    Run("wait 2");
    PcControl& hero = *gm.pcControl;
    DrawChain();
    DrawChain();
    if (shielded)
      RaiseWholeShield();
    else
      DrawChain();
    ASSERT_EQ(gm.Tstate, GameManager::Eturn);
    const float before = hero.Health;
    StepUntilShown(*hero.Numbers, 4);
    float lost = before - hero.Health;
    if (shielded) {
      EXPECT_EQ(lost, 0);
      EXPECT_THAT(Pops(*hero.Numbers), ElementsAre(Pop{"", "Shielded"}));
    } else {
      ASSERT_GT(lost, 0);
      EXPECT_THAT(Pops(*hero.Numbers), ElementsAre(Pop{Amount(-lost), ""}));
    }
    EXPECT_THAT(Pops(*gm.npcControl->Numbers), IsEmpty());
    ExpectGoneWithinASecond(*hero.Numbers);
    if (shielded) continue;
    Run("wait 2");
    ASSERT_EQ(gm.Tstate, GameManager::PTurn);
    // Three heal tiles give more than the blow took: the number shows what the bar gets back.
    const float hurt = hero.Health;
    Release(2);
    StepUntilShown(*hero.Numbers, 2);
    Run("frames 1");
    EXPECT_EQ(hero.Health, PcControl::tempHealth);
    EXPECT_THAT(Pops(*hero.Numbers), ElementsAre(Pop{Amount(hero.Health - hurt), ""}));
    ExpectGoneWithinASecond(*hero.Numbers);
  }
}

// The first lesson's text stands across the top of the screen while the player reads it: the
// hero's bar and number stay in sight below it.
TEST_F(BattleFeedbackTest, TheFirstLessonsTextLeavesTheHerosHealthInSight) {
  GameManager& gm = OpenFromMap(1);
  Run("wait 3");
  ASSERT_TRUE(gm.Tut01 && gm.Tut01->ActiveInHierarchy());
  const engine::GameObject& card = *gm.Tut01;
  Box text = BoxOf(card, card.GetComponent<engine::Image>()->size);
  // The world as the camera puts it on the 1080 x 1920 screen.
  const engine::GameObject* camera = engine.Find("FXCamera");
  ASSERT_NE(camera, nullptr);
  const float pixels = 960 / camera->GetComponent<engine::Camera>()->orthographicSize;
  const engine::Vec3 at = camera->Position();
  auto onScreen = [&](Box b) {
    return Box{540 + (b.left - at.x) * pixels, 540 + (b.right - at.x) * pixels,
               960 + (b.bottom - at.y) * pixels, 960 + (b.top - at.y) * pixels};
  };
  const engine::GameObject& hero = gm.pcControl->gameObject();
  EXPECT_FALSE(onScreen(BarOf(hero)).Meets(text));
  const engine::GameObject* number = hero.FindChild("Canvas/HealthText");
  ASSERT_NE(number, nullptr);
  EXPECT_FALSE(onScreen(BoxOf(*number, number->GetComponent<engine::Text>()->size)).Meets(text));
}

}  // namespace
