#include "engine/WorldPose.h"

namespace engine {

void WorldPoses::Begin() {
  // Objects come and go (bursts, refills): entries of objects not seen for a pass are dropped
  // once they outnumber the live ones, so the table stays near the scene's size. An entry is
  // keyed by address, and only its pass stamp says whether it belongs to the current pass, so
  // an address reused by a new object is composed afresh.
  if (memo_.size() > 2 * used_ + 64)
    for (auto it = memo_.begin(); it != memo_.end();)
      it = it->second.pass < pass_ ? memo_.erase(it) : std::next(it);
  ++pass_;
  used_ = 0;
}

const WorldPose& WorldPoses::Of(const GameObject& o) {
  Entry& e = memo_[&o];
  if (e.pass == pass_) return e.pose;
  WorldPose pose{o.localPosition, o.localRotation, o.localScale};
  if (const GameObject* parent = o.Parent()) {
    // The reference `e` stays valid: an unordered map keeps its nodes where they are.
    const WorldPose& up = Of(*parent);
    pose.position = up.TransformPoint(o.localPosition);
    pose.rotation = up.rotation * o.localRotation;
    pose.scale = Vec3::Scale(up.scale, o.localScale);
  }
  e.pass = pass_;
  e.pose = pose;
  ++used_;
  return e.pose;
}

}  // namespace engine
