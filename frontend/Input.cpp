/*
 * Routes SDL events to the engine's pointer and key calls, keeping per-pointer state between them.
 * Mouse positions go straight through ToLogical; finger positions arrive as fractions of the
 * window, so they are multiplied by its size first. SetView and SetWindowSize must therefore run
 * before the first touch: with a size of 0 by 0 all fingers land on one point.
 */
#include "frontend/Input.h"

#include <cmath>

#include "engine/EventSystem.h"

namespace frontend {

std::optional<std::string> KeyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_AC_BACK:
      return "Escape";  // a phone's back button backs out like Esc
    case SDLK_SPACE:
      return "Space";
    case SDLK_RETURN:
      return "Return";
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z)
    return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9)
    return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  return std::nullopt;
}

engine::Vec2 InputMapper::ToLogical(float windowX, float windowY) const {
  return view_.ToLogical(windowX * ppp_, windowY * ppp_);
}

// Gives a new finger the smallest id not in use: with 0 and 2 held, the next one gets 1. The mouse
// is always pointer 0, so the first finger shares its entries in last_ and down_.
int InputMapper::FingerIndex(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  int id = 0;
  for (bool used = true; used; ++id) {
    used = false;
    for (auto& [f, i] : fingers_)
      used |= i == id;
    if (!used) break;
  }
  fingers_[finger] = id;
  return id;
}

// A pressed pointer's jump is split by SwipeSteps from its last position, so a fast swipe does not
// skip what lies between; a hovering one sends a single move.
void InputMapper::Move(int id, engine::Vec2 to, bool touch, engine::EventSystem& events) {
  auto it = last_.find(id);
  if (it == last_.end() || !down_[id]) {
    events.PointerMove(to, id, touch);
  } else {
    for (engine::Vec2 p : engine::SwipeSteps(it->second, to, swipeStep))
      events.PointerMove(p, id, touch);
  }
  last_[id] = to;
}

float InputMapper::DragThreshold() const {
  // With 2 pixels per point and a scale of 0.5, 8 points become 8 * 2 / 0.5 = 32 logical pixels. A
  // scale of 0 must not be divided by.
  return view_.scale > 0 ? kDragSlopPoints * ppp_ / view_.scale : kDragSlopPoints;
}

bool InputMapper::Handle(const SDL_Event& e, engine::EventSystem& events) {
  events.dragThreshold = DragThreshold();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events of their own.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      engine::Vec2 p = ToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        Move(0, p, false, events);
        events.PointerDown(p, 0, false);
        down_[0] = true;
      } else {
        // Sent while down_ is still true, so the last stretch of a drag is stepped through before
        // the release.
        Move(0, p, false, events);
        events.PointerUp(p, 0, false);
        down_[0] = false;
      }
      last_[0] = p;
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      Move(0, ToLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), false,
           events);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int id = FingerIndex(e.tfinger.fingerId);
      engine::Vec2 p = ToLogical(e.tfinger.x * windowW_, e.tfinger.y * windowH_);
      if (e.type == SDL_FINGERDOWN) {
        // Set without a move, so that the next motion steps from here and not from where an
        // earlier finger with this id lifted.
        last_[id] = p;
        events.PointerDown(p, id, true);
        down_[id] = true;
      } else if (e.type == SDL_FINGERMOTION) {
        Move(id, p, true, events);
      } else {
        Move(id, p, true, events);
        events.PointerUp(p, id, true);
        down_[id] = false;
        // Frees the id for the next finger.
        fingers_.erase(e.tfinger.fingerId);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      auto name = KeyName(e.key.keysym.sym);
      if (!name) return false;
      if (e.type == SDL_KEYDOWN) {
        // A held key's repeats are swallowed, yet still count as handled.
        if (!e.key.repeat) events.KeyDown(*name);
      } else {
        events.KeyUp(*name);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace frontend
