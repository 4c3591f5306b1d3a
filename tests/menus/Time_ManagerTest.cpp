/*
 * Checks the tournament countdown, first its label format alone, then a whole run in an engine
 * where a small behaviour counts the finish calls it receives.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "menus/Time_Manager.h"

namespace {

// Adding one second and dropping the fraction gives the labels: 59.5 becomes 60.5 and reads 01:00,
// 58.9 becomes 59.9 and reads 00:59. Below zero the label stays at 00:00.
TEST(CountdownLabelTest, ShowsOneSecondMoreThanIsLeft) {
  struct Case {
    float left;
    const char* label;
  };
  for (Case c : {Case{119.99f, "02:00"}, Case{59.5f, "01:00"}, Case{58.9f, "00:59"},
                 Case{0.4f, "00:01"}, Case{-0.3f, "00:00"}, Case{-7, "00:00"}})
    EXPECT_EQ(CountdownLabel(c.left), c.label) << c.left << " s left";
}

// Stands in for the battle controller: counts the finishes it is sent.
class Finisher : public engine::Behaviour {
 public:
  int finished = 0;
  void Reflect(engine::Reflection& r) override {
    // The name must match the one the countdown calls, since it is handed only the game object.
    r.Operation("FinishTouranment", [this] { ++finished; });
  }
};

TEST(Time_ManagerTest, TheTournamentEndsAfter120SecondsOfPlayPausesNotCounted) {
  engine::Engine e;
  Finisher& battle = e.CreateObject("GameManager").AddComponent<Finisher>();
  engine::GameObject& timer = e.CreateObject("Timer");
  auto& countdown = timer.AddComponent<Time_Manager>();
  countdown.timeText = &e.CreateObject("TimerText", &timer).AddComponent<engine::Text>();
  countdown.battleController = &battle.gameObject();

  e.RunFor(60);
  EXPECT_EQ(countdown.timeText->text, "01:00");
  e.GameClock().SetTimeScale(0);
  e.RunFor(30);
  e.GameClock().SetTimeScale(1);
  // Play time is now 60 + 59.9 seconds, the 30 at time scale 0 left out, so the end is 0.1 away.
  e.RunFor(59.9);
  EXPECT_EQ(battle.finished, 0);
  EXPECT_EQ(countdown.timeText->text, "00:01");
  e.RunFor(0.2);
  EXPECT_EQ(battle.finished, 1);
  EXPECT_FALSE(countdown.timerIsRunning);
  EXPECT_EQ(countdown.timeIsRemaining, 0);
  e.RunFor(5);
  EXPECT_EQ(battle.finished, 1) << "it ends once";
}

}  // namespace
