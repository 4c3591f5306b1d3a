/*
 * Turns a button name into a gesture, restarts the skeletal animation with it and starts a timer
 * that goes back to idle. The timers share no record of what is playing, so each one restarts idle
 * when it ends.
 */
#include "fx/MenuAnimate.h"

#include <array>
#include <utility>

#include "engine/Animation.h"

namespace {

// Names must match exactly, case included: "Play" gives "select1", "play" gives nothing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kGestures = {{
    {"Play", "select1"},
    {"Upgrade", "select2"},
    {"Setting", "select3"},
    {"Exit", "back"},
}};

}  // namespace

std::string_view MenuAnimate::GestureFor(std::string_view BTNname) {
  for (const auto& [button, animation] : kGestures)
    if (button == BTNname) return animation;
  return {};
}

void MenuAnimate::Start() {
  StartCoroutine(FirstIdle());
}

void MenuAnimate::PlayAnim(std::string_view BTNname) {
  std::string_view gesture = GestureFor(BTNname);
  if (gesture.empty()) return;
  Play(gesture);
  // Every press schedules its own return, so quick presses each end in idle on their own.
  StartCoroutine(ResetAnim());
}

// The name is set before Initialize, so the restart begins with the new animation.
void MenuAnimate::Play(std::string_view animation) {
  auto* display = gameObject().GetComponent<engine::SkeletonAnimation>();
  if (!display) return;
  display->AnimationName = std::string(animation);
  display->Initialize(true);
}

engine::Routine MenuAnimate::FirstIdle() {
  co_await engine::Wait{kFirstIdleDelay};
  Play(kIdle);
}

engine::Routine MenuAnimate::ResetAnim() {
  co_await engine::Wait{kGestureSeconds};
  Play(kIdle);
}

void MenuAnimate::Reflect(engine::Reflection& r) {
  // An argument that is not a string is ignored. The temporary string lives until PlayAnim
  // returns, and PlayAnim keeps no view of it.
  r.Operation("PlayAnim", engine::Arg::Any, [this](const nlohmann::json& name) {
    if (name.is_string()) PlayAnim(name.get<std::string>());
  });
}
