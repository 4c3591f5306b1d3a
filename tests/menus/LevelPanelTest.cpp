#include "menus/LevelPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "level/LevelData.h"

namespace {

// Budgets a level set of one's own may give: a rating the budget leaves no move for is not
// promised, and one move reads as one.
TEST(LevelPanelTest, StarConditionsFollowTheBudget) {
  struct Case {
    int stars, budget;
    const char* text;
  };
  const Case cases[] = {
      {3, 35, "3 stars: win in fewer than 11 moves"},
      {2, 35, "2 stars: win in fewer than 17 moves"},
      {1, 35, "1 star: any win"},
      {3, 3, "3 stars: win in fewer than 1 move"},
      {3, 2, "3 stars: out of reach"},
      {2, 2, "2 stars: win in fewer than 1 move"},
      {2, 1, "2 stars: out of reach"},
      {1, 0, "1 star: any win"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StarConditionText(c.stars, c.budget), c.text) << c.stars << " of " << c.budget;
  EXPECT_EQ(ResistsText("Dragon"), "resists green");
  EXPECT_EQ(ResistsText("Golem"), "");
}

// Two lines for four enemies: the first named, the last counting the other three; lines beyond a
// level's enemies are hidden, and a name that is none of the kinds shows no pictures.
TEST(LevelPanelTest, EnemiesBeyondTheLinesAreCountedOnTheLastLine) {
  engine::Engine e;
  engine::GameObject& root = e.CreateObject("Panel");
  auto& panel = root.AddComponent<LevelPanel>();
  panel.EnemyPictures = {"s", "m", "d"};
  panel.ColourPictures = {"y", "g", "h", "p", "f"};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& line = e.CreateObject("Line", &root);
    auto child = [&](const char* name) -> engine::GameObject& {
      return e.CreateObject(name, &line);
    };
    panel.EnemyLines.push_back({&line, &child("Portrait").AddComponent<engine::Image>(),
                                &child("Kind").AddComponent<engine::Text>(),
                                &child("Colour").AddComponent<engine::Image>(),
                                &child("Resists").AddComponent<engine::Text>()});
  }
  LevelData level;
  level.EnemyNames = {"Mage", "Soldier", "Dragon", "Soldier"};
  panel.Fill(level);
  const EnemyLine& first = panel.EnemyLines[0];
  const EnemyLine& last = panel.EnemyLines[1];
  EXPECT_EQ(first.kind->text, "Mage");
  EXPECT_EQ(first.resists->text, "resists yellow");
  EXPECT_EQ(first.portrait->sprite, "m");
  EXPECT_EQ(first.colour->sprite, "y");
  EXPECT_EQ(last.kind->text, "+ 3 more");
  EXPECT_FALSE(last.portrait->gameObject().ActiveSelf());
  EXPECT_FALSE(last.colour->gameObject().ActiveSelf());

  level.EnemyNames = {"Golem"};
  panel.Fill(level);
  EXPECT_EQ(first.kind->text, "Golem");
  EXPECT_FALSE(first.portrait->gameObject().ActiveSelf());
  EXPECT_FALSE(first.colour->gameObject().ActiveSelf());
  EXPECT_FALSE(last.line->ActiveSelf());
}

}  // namespace
