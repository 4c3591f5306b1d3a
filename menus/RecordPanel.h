#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The player's record on the menu: the figures, and a bar per level of the map whose height is
// its stars, so the map's progress reads at a glance and without colour. Pressing a bar names
// the level's stars and fewest moves below the chart.
class RecordPanel : public engine::Behaviour {
 public:
  static constexpr float kStarHeight = 26;  // bar height per star, px
  static constexpr float kStubHeight = 6;   // a level without stars

  engine::Ref<engine::Text> Battles, Won, Lost, StarsEarned, LongestChain, TournamentBest,
      TimePlayed, MapStars, Readout;
  std::vector<engine::Ref<engine::Image>> Bars;  // level 1 first, standing on their baselines
  engine::Ref<engine::GameObject> Marker;        // under the chosen bar
  int Chosen = 0;                                // the level the readout names; 0: the latest won

  // Reads the record again each time the panel opens.
  void OnEnable() override;
  void Choose(int level);
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "RecordPanel"; }

 private:
  void Show();
};
