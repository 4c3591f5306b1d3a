#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/WorldPose.h"

namespace engine {

class Engine;

// Anything the front end draws. World renderables are seen through the main camera; objects
// below a Canvas are drawn in screen space above them.
class Renderable : public Component {
 public:
  bool enabled = true;
  int sortingOrder = 0;
};

// A picture in the world (characters, backdrops, effects).
class SpriteRenderer : public Renderable {
 public:
  std::string sprite;  // picture id of the art manifest
  Color color;
  Vec2 size{1, 1};  // in local units
  bool flipX = false;
  // Left out when seen from behind (the camera on the side of its local +z), as the far side of
  // a solid is.
  bool hideBack = false;
};

// A straight segment between two points, drawn with a width that runs from start to end.
class LineSegment : public Renderable {
 public:
  Vec3 start, end;
  float startWidth = 1, endWidth = 1;
  Color startColor, endColor;
  bool useWorldSpace = true;
  std::string material;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 At(float t) const { return origin + direction * t; }
};

// What a camera's projection needs, taken once for a pass over many points (a frame's
// drawing): the camera's world pose and lens, which WorldToScreenPoint would work out anew
// for every point.
struct ScreenProjection {
  Vec3 eye;
  Quat inverseRotation;
  bool orthographic = true;
  float orthographicSize = 5, tanHalfFov = 1, aspect = 1;
  Vec2 screen;

  Vec3 ToScreen(Vec3 world) const;  // as Camera::WorldToScreenPoint
};

// The camera looks along its own +z. Screen points are logical pixels, origin bottom-left.
class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5;  // half the view height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClip = 0.3f, farClip = 1000;
  Color background{0.1f, 0.1f, 0.12f, 1};
  bool isMain = true;

  float Aspect() const;
  Vec3 WorldToScreenPoint(Vec3 world) const;  // z: distance along the view axis
  ScreenProjection Projection() const;
  Ray ScreenPointToRay(Vec2 screen) const;
  // The world point under a screen point in the plane z = planeZ.
  std::optional<Vec3> ScreenToWorldOnPlane(Vec2 screen, float planeZ) const;
};

// Whether the camera sees the object's front, the side of its local -z (a picture with no
// rotation faces a camera that looks along +z).
bool FacesCamera(const Camera& camera, const GameObject& object);
// The same from poses already composed (the camera's and the object's).
bool FacesCamera(bool orthographic, const WorldPose& camera, const WorldPose& object);

// Marks a subtree as screen space: below it, world units are logical screen pixels.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
};

// Colliders for rays in 3D scenes.
class SphereCollider : public Component {
 public:
  Vec3 center;
  float radius = 0.5f;
};
class BoxCollider : public Component {
 public:
  Vec3 center;
  Vec3 size = Vec3::One();
};

struct RaycastHit {
  GameObject* object = nullptr;
  Vec3 point;
  float distance = 0;
};
// The nearest collider the ray meets within maxDistance.
std::optional<RaycastHit> Raycast(const Engine& engine, const Ray& ray, float maxDistance);

// Renderables back to front: world ones by sorting order, then farther first, then creation;
// then each canvas by its sorting order, its elements in hierarchy order.
struct DrawItem {
  Renderable* renderable;
  bool screenSpace;
  const WorldPose* pose;  // the renderable's object's, for the frame the list was built in
  int kind = 0;           // what the builder's classifier said of the renderable
};
std::vector<DrawItem> BuildDrawList(const Engine& engine);

// The same list, built frame after frame by one caller: the hierarchy walk, the search for
// renderables and their kinds are kept until the hierarchy changes, and the lists keep their
// memory; only the world poses (each object's once, from its parent's, in the walk's order),
// the order by depth and what is enabled are worked out again each time.
class DrawListBuilder {
 public:
  // Sorts renderables into the kinds a drawer tells apart; asked once per renderable.
  using Classifier = int (*)(const Renderable&);
  explicit DrawListBuilder(Classifier classify = nullptr) : classify_(classify) {}
  const std::vector<DrawItem>& Build(const Engine& engine);

 private:
  struct WorldEntry {
    Renderable* r;
    size_t index;  // of its object in the walk
    int kind;
    float z = 0;
  };
  struct CanvasItem {
    Renderable* r;
    size_t index;
    int kind;
  };
  struct CanvasGroup {
    Canvas* canvas;
    size_t index;
    std::vector<CanvasItem> items;
  };
  void Gather(const Engine& engine);

  Classifier classify_;
  std::vector<const GameObject*> walk_;  // shown objects, parents before children
  std::vector<long> parentOf_;           // index in the walk, -1 for a root
  std::vector<WorldPose> poses_;

  const Engine* engine_ = nullptr;
  std::uint64_t version_ = ~0ull;
  std::vector<WorldEntry> world_, sorted_;
  std::vector<CanvasGroup> canvases_;
  std::vector<const CanvasGroup*> canvasOrder_;
  std::vector<DrawItem> out_;
};

// The canvas an object belongs to, if any.
Canvas* CanvasOf(const GameObject& object);

}  // namespace engine
