#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/Math.h"
#include "frontend/SceneDrawer.h"

namespace frontend {

// The engine's name of a key ("Left", "Q", "Escape"); nothing for keys the game never reads.
std::optional<std::string> KeyName(SDL_Keycode key);

// Turns the window's mouse, touch and key events into the engine's events, in logical
// coordinates through the letterbox.
class InputMapper {
 public:
  float swipeStep = engine::kSwipeStep;  // logical pixels
  // How far a press moves before it is a drag, in window points (CSS pixels in a browser): a
  // finger's tap wobbles about this much whatever the window shows the logical screen at, so on
  // a phone-sized window it is many more logical pixels than on a full-sized one.
  static constexpr float kDragSlopPoints = 8;

  // `pixelsPerPoint` converts window coordinates to output pixels on high-DPI screens.
  void SetView(const View& view, float pixelsPerPoint) {
    view_ = view;
    ppp_ = pixelsPerPoint;
  }
  // True when the event was input for the game. Sets the engine's drag threshold for the view.
  bool Handle(const SDL_Event& e, engine::EventSystem& events);
  // kDragSlopPoints in logical pixels, for the view set last.
  float DragThreshold() const;
  engine::Vec2 ToLogical(float windowX, float windowY) const;

 private:
  void Move(int id, engine::Vec2 to, bool touch, engine::EventSystem& events);
  int FingerIndex(SDL_FingerID finger);

  View view_;
  float ppp_ = 1;
  std::map<int, engine::Vec2> last_;  // last position sent, per pointer
  std::map<int, bool> down_;
  std::map<SDL_FingerID, int> fingers_;
  int windowW_ = 0, windowH_ = 0;

 public:
  void SetWindowSize(int w, int h) {
    windowW_ = w;
    windowH_ = h;
  }
};

}  // namespace frontend
