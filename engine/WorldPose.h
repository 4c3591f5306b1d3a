#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// An object's world transform, in the same sums as GameObject's own (Position, Rotation,
// LossyScale, TransformPoint), so both give the same bits.
struct WorldPose {
  Vec3 position;
  Quat rotation = Quat::Identity();
  Vec3 scale = Vec3::One();

  Vec3 TransformPoint(Vec3 local) const { return position + rotation * Vec3::Scale(scale, local); }
};

// World poses for one pass over a scene that does not move meanwhile (a frame's drawing, a hit
// test): each object's pose is composed once, from its parent's, however deep the hierarchy;
// GameObject's own accessors walk every parent on every call. Begin() starts the next pass;
// the table keeps its memory from pass to pass, so a steady scene allocates nothing.
class WorldPoses {
 public:
  void Begin();
  const WorldPose& Of(const GameObject& o);

 private:
  struct Entry {
    std::uint64_t pass = 0;
    WorldPose pose;
  };
  std::unordered_map<const GameObject*, Entry> memo_;
  std::uint64_t pass_ = 1;  // entries start at pass 0, composed in no pass
  size_t used_ = 0;         // entries composed in the current pass
};

}  // namespace engine
