#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Render.h"

namespace engine {

// An animation controller: integer parameters (the game uses one, "State") that the front end
// maps to the animation an object shows.
class Animator : public Component {
 public:
  std::string controller;  // which mapping of parameters to animations applies

  void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
  int GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
  }
  const std::map<std::string, int, std::less<>>& Integers() const { return ints_; }
  std::string ReflectedName() const { return gameObject().name; }

 private:
  std::map<std::string, int, std::less<>> ints_;
};

// Stand-in for a skeletal 2D animation: a sprite set (skeleton) dressed in a skin, playing an
// animation by name. Skin and starting animation take effect when it is initialised again.
class SkeletonAnimation : public Renderable {
 public:
  std::string skeleton;                 // sprite set id of the art manifest
  std::vector<std::string> animations;  // the skeleton's animations, in their order
  std::string initialSkinName = "default";
  std::string AnimationName;  // starting animation
  bool loop = true;
  Color color;
  Vec2 size{1, 1};

  // Re-initialise: the current skin and animation become the chosen ones, from the start.
  void Initialize(bool overwrite = true);
  const std::string& Skin() const { return skin_; }
  const std::string& Animation() const { return animation_; }
  int InitCount() const { return initCount_; }
  // Game time at which the current animation began; the front end plays frames from there.
  double StartTime() const { return startTime_; }

 private:
  std::string skin_ = "default";
  std::string animation_;
  int initCount_ = 0;
  double startTime_ = 0;
};

}  // namespace engine
