#pragma once

#include <array>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}

// Animates the dots of a "Loading" label: one more dot every quarter second, four steps a
// cycle, for as long as the label lives.
class LoadingText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> tex;  // the label on its own object
  int pointer = 0;                // the step shown next, 0 to 3

  static constexpr std::array<std::string_view, 4> kSteps = {"Loading ", "Loading .", "Loading ..",
                                                             "Loading ..."};
  static constexpr double kStepSeconds = 0.25;

  void Start() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LoadingText"; }

 private:
  engine::Routine Dots();
};
