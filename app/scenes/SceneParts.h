#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"

// The two moves every scene builder makes in place of the editor: a named child at a local
// place, and a picture on an object (touchable only when asked).
namespace scene_parts {

inline engine::GameObject& Child(engine::Engine& e, engine::GameObject& parent, std::string name,
                                 engine::Vec3 at = {}) {
  engine::GameObject& o = e.CreateObject(std::move(name), &parent);
  o.localPosition = at;
  return o;
}

inline engine::Image& Picture(engine::GameObject& o, std::string sprite, engine::Vec2 size,
                              bool hit = false) {
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = std::move(sprite);
  image.size = size;
  image.raycastTarget = hit;
  return image;
}

}  // namespace scene_parts
