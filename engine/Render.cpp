/*
 * Turns the object hierarchy into a back-to-front draw list, maps points between world and screen,
 * and finds the nearest collider along a ray. DrawListBuilder works in two stages: Gather walks
 * the hierarchy and stores renderables by walk index, then Build composes poses, sorts and emits
 * the list. Gather runs again only when the engine or its hierarchy version differs, while the
 * second stage runs on every call. The items point into the builder's own pose storage, so a list
 * holds only until the next Build.
 */
#include "engine/Render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Hierarchy pre-order of every live object below the roots, parents before children.
void PreOrderWithCanvas(GameObject* o, Canvas* canvas,
                        std::vector<std::pair<GameObject*, Canvas*>>& out) {
  // An inactive or removed object ends the descent here, so its whole subtree is left out even
  // where children are active themselves.
  if (o->IsRemoved() || !o->ActiveSelf()) return;
  // A nested canvas takes over from the outer one for itself and everything below it.
  if (auto* own = o->GetComponent<Canvas>()) canvas = own;
  out.emplace_back(o, canvas);
  for (GameObject* c : o->Children())
    PreOrderWithCanvas(c, canvas, out);
}

// Solves t² + 2bt + cc = 0, which has this short form only because the ray direction has unit
// length. From z = -5 towards a unit sphere at the origin, b = -5, cc = 24 and disc = 1, so t = 4.
std::optional<float> RaySphere(const Ray& ray, Vec3 c, float r) {
  Vec3 oc = ray.origin - c;
  float b = Vec3::Dot(oc, ray.direction);
  float cc = oc.SqrMagnitude() - r * r;
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  float s = std::sqrt(disc);
  float t = -b - s;
  // The nearer root lies behind an origin inside the sphere; the exit point is then the hit.
  if (t < 0) t = -b + s;
  if (t < 0) return std::nullopt;
  return t;
}

std::optional<float> RayBox(const Ray& ray, const GameObject& o, const BoxCollider& box) {
  // Test in the box's own frame, where it is axis aligned.
  Vec3 origin = o.InverseTransformPoint(ray.origin);
  // Transforming a second point, not the direction, lets the object's scale shorten or stretch
  // dir, which must stay unnormalized. Under a scale of 2, dir has length 0.5 and t still counts
  // world units.
  Vec3 far = o.InverseTransformPoint(ray.At(1.0f));
  Vec3 dir = far - origin;
  Vec3 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
  float tmin = -1e30f, tmax = 1e30f;
  const float o3[3] = {origin.x, origin.y, origin.z}, d3[3] = {dir.x, dir.y, dir.z};
  const float l3[3] = {lo.x, lo.y, lo.z}, h3[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces would divide by zero; it misses if it starts outside
    // them, otherwise this axis sets no limit.
    if (std::fabs(d3[i]) < 1e-12f) {
      if (o3[i] < l3[i] || o3[i] > h3[i]) return std::nullopt;
      continue;
    }
    float t1 = (l3[i] - o3[i]) / d3[i], t2 = (h3[i] - o3[i]) / d3[i];
    // The ray is inside the box only where it is inside all three slabs, so the latest entry and
    // the earliest exit are kept.
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
  }
  // Rejects slabs that never overlap as well as a box wholly behind the origin.
  if (tmax < std::max(tmin, 0.0f)) return std::nullopt;
  float t = tmin >= 0 ? tmin : tmax;
  // t is in units of the world ray because `far` is one world unit along it.
  return t;
}

}  // namespace

float Camera::Aspect() const {
  Vec2 s = engine().ScreenSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

ScreenProjection Camera::Projection() const {
  ScreenProjection p;
  p.eye = gameObject().Position();
  p.inverseRotation = gameObject().Rotation().Inverse();
  p.orthographic = orthographic;
  p.orthographicSize = orthographicSize;
  p.tanHalfFov = std::tan(fieldOfView * 0.5f * kDegToRad);
  p.aspect = Aspect();
  p.screen = engine().ScreenSize();
  return p;
}

Vec3 ScreenProjection::ToScreen(Vec3 world) const {
  Vec3 local = inverseRotation * (world - eye);
  // Clamping the depth keeps the perspective division finite at or behind the eye. The returned z
  // is the unclamped depth, so its sign still tells the two sides apart.
  float halfH = orthographic ? orthographicSize : std::max(local.z, 1e-6f) * tanHalfFov;
  float halfW = halfH * aspect;
  // With an orthographic size of 5 on an 800 by 600 screen, a local point (0, 2.5) gives x = 400
  // and y = (0.25 + 0.5) * 600 = 450.
  return {(local.x / halfW * 0.5f + 0.5f) * screen.x, (local.y / halfH * 0.5f + 0.5f) * screen.y,
          local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return Projection().ToScreen(world);
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  Vec2 screen = engine().ScreenSize();
  // Undoes the last step of ToScreen, giving -1 to 1 across the screen: y = 450 of 600 becomes
  // 0.5.
  float nx = (p.x / screen.x - 0.5f) * 2.0f, ny = (p.y / screen.y - 0.5f) * 2.0f;
  Quat rot = gameObject().Rotation();
  Vec3 pos = gameObject().Position();
  // Orthographic rays are parallel and differ in origin; perspective rays share the eye and differ
  // in direction.
  if (orthographic) {
    Vec3 offset{nx * orthographicSize * Aspect(), ny * orthographicSize, 0};
    return {pos + rot * offset, (rot * Vec3::Forward()).Normalized()};
  }
  float t = std::tan(fieldOfView * 0.5f * kDegToRad);
  Vec3 dir{nx * t * Aspect(), ny * t, 1};
  return {pos, (rot * dir).Normalized()};
}

std::optional<Vec3> Camera::ScreenToWorldOnPlane(Vec2 screen, float planeZ) const {
  Ray ray = ScreenPointToRay(screen);
  // A ray running along the plane has no single crossing point. A negative t is accepted below, so
  // the result can lie behind the camera.
  if (std::fabs(ray.direction.z) < 1e-9f) return std::nullopt;
  float t = (planeZ - ray.origin.z) / ray.direction.z;
  return ray.At(t);
}

bool FacesCamera(const Camera& camera, const GameObject& object) {
  const GameObject& eye = camera.gameObject();
  return FacesCamera(camera.orthographic, {eye.Position(), eye.Rotation()},
                     {object.Position(), object.Rotation()});
}

bool FacesCamera(bool orthographic, const WorldPose& camera, const WorldPose& object) {
  Vec3 front = object.rotation * Vec3{0, 0, -1};
  // An orthographic view has one direction for the whole scene, so positions don't matter; in
  // perspective the same rotation can face the eye in one place and not in another. Exactly
  // edge-on counts as not facing.
  Vec3 toCamera =
      orthographic ? camera.rotation * Vec3{0, 0, -1} : camera.position - object.position;
  return Vec3::Dot(front, toCamera) > 0;
}

Camera* Engine::MainCamera() const {
  // Cameras come, go and change activity only with the hierarchy; `isMain` is read each time.
  if (camerasVersion_ != hierarchyVersion_) {
    cameras_ = FindObjectsOfType<Camera>();
    camerasVersion_ = hierarchyVersion_;
  }
  // With several cameras marked main, the first in the cached order wins.
  for (Camera* c : cameras_)
    if (c->isMain) return c;
  return nullptr;
}

Canvas* CanvasOf(const GameObject& object) {
  // The search starts at the object itself and stops at the nearest canvas, matching the nesting
  // rule of the draw walk.
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

std::optional<RaycastHit> Raycast(const Engine& engine, const Ray& ray, float maxDistance) {
  std::optional<RaycastHit> best;
  auto consider = [&](GameObject& o, std::optional<float> t) {
    // A hit exactly at maxDistance counts. On equal distances the earlier candidate stays, so a
    // sphere wins over a box.
    if (!t || *t > maxDistance || (best && best->distance <= *t)) return;
    best = RaycastHit{&o, ray.At(*t), *t};
  };
  for (SphereCollider* s : engine.FindObjectsOfType<SphereCollider>()) {
    GameObject& o = s->gameObject();
    Vec3 sc = o.LossyScale();
    // The largest axis keeps the collider a sphere under uneven scale: radius 0.5 at scale (1, -3,
    // 2) becomes 1.5.
    float scale = std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
    consider(o, RaySphere(ray, o.TransformPoint(s->center), s->radius * scale));
  }
  for (BoxCollider* b : engine.FindObjectsOfType<BoxCollider>()) {
    consider(b->gameObject(), RayBox(ray, b->gameObject(), *b));
  }
  return best;
}

std::vector<DrawItem> BuildDrawList(const Engine& engine) {
  // Without the builder the poses it points to go with it.
  DrawListBuilder builder;
  std::vector<DrawItem> items = builder.Build(engine);
  for (DrawItem& i : items)
    i.pose = nullptr;
  return items;
}

void DrawListBuilder::Gather(const Engine& engine) {
  // Each shown object with the canvas it belongs to, handed down the hierarchy in one walk.
  std::vector<std::pair<GameObject*, Canvas*>> order;
  for (GameObject* root : engine.RootObjects())
    PreOrderWithCanvas(root, nullptr, order);
  world_.clear();
  canvases_.clear();
  walk_.clear();
  parentOf_.clear();
  std::unordered_map<const GameObject*, long> at;
  for (size_t i = 0; i < order.size(); ++i) {
    auto [o, canvas] = order[i];
    walk_.push_back(o);
    // Parents come first in the walk, so a parent's index is already known. For A with children B
    // and D, and C below B, the walk is A, B, C, D and parentOf_ is -1, 0, 1, 0.
    auto parent = o->Parent() ? at.find(o->Parent()) : at.end();
    parentOf_.push_back(parent == at.end() ? -1 : parent->second);
    at.emplace(o, static_cast<long>(i));
    for (auto& c : o->Components()) {
      auto* r = dynamic_cast<Renderable*>(c.get());
      if (!r) continue;
      int kind = classify_ ? classify_(*r) : 0;
      if (!canvas) {
        // Disabled renderables are gathered too, since Build reads `enabled` afresh without a new
        // walk.
        world_.push_back({r, i, kind});
        continue;
      }
      // A copy: the web's compiler cannot capture a structured binding.
      auto* own = canvas;
      auto it = std::find_if(canvases_.begin(), canvases_.end(),
                             [own](const CanvasGroup& g) { return g.canvas == own; });
      if (it == canvases_.end()) {
        // The group takes the index of the first object found with a renderable, which later
        // breaks ties between canvases of equal sorting order.
        canvases_.push_back({canvas, i, {}});
        it = canvases_.end() - 1;
      }
      it->items.push_back({r, i, kind});
    }
  }
  engine_ = &engine;
  version_ = engine.HierarchyVersion();
}

const std::vector<DrawItem>& DrawListBuilder::Build(const Engine& engine) {
  if (engine_ != &engine || version_ != engine.HierarchyVersion()) Gather(engine);
  // The same sums as WorldPoses::Of, walking down from the roots.
  poses_.resize(walk_.size());
  for (size_t k = 0; k < walk_.size(); ++k) {
    const GameObject& o = *walk_[k];
    WorldPose pose{o.localPosition, o.localRotation, o.localScale};
    // The parent's index is smaller than k, so its world pose is already composed; a root's local
    // pose is its world pose.
    if (parentOf_[k] >= 0) {
      const WorldPose& up = poses_[static_cast<size_t>(parentOf_[k])];
      pose.position = up.TransformPoint(o.localPosition);
      pose.rotation = up.rotation * o.localRotation;
      pose.scale = Vec3::Scale(up.scale, o.localScale);
    }
    poses_[k] = pose;
  }

  // World items are painted far to near along the camera's view axis, so that a tilted or a
  // perspective camera sees near things over far ones; without a camera, by world z.
  Vec3 eye{}, forward{0, 0, 1};
  if (Camera* camera = engine.MainCamera()) {
    eye = camera->gameObject().Position();
    forward = camera->gameObject().Rotation() * Vec3{0, 0, 1};
  }
  sorted_.clear();
  for (const WorldEntry& w : world_) {
    if (!w.r->enabled) continue;
    sorted_.push_back(w);
    // Depth along the view axis, not distance to the eye: looking along +z from z = -10, objects
    // at z = 0 and z = 5 get 10 and 15, and the second is painted first.
    sorted_.back().z = Vec3::Dot(poses_[w.index].position - eye, forward);
  }
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const WorldEntry& a, const WorldEntry& b) {
    if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
    if (a.z != b.z) return a.z > b.z;
    // Renderables on one object tie even here, and the stable sort keeps them in component order.
    return a.index < b.index;
  });
  canvasOrder_.clear();
  for (const CanvasGroup& g : canvases_)
    canvasOrder_.push_back(&g);
  std::stable_sort(canvasOrder_.begin(), canvasOrder_.end(),
                   [](const CanvasGroup* a, const CanvasGroup* b) {
                     if (a->canvas->sortingOrder != b->canvas->sortingOrder)
                       return a->canvas->sortingOrder < b->canvas->sortingOrder;
                     return a->index < b->index;
                   });

  // poses_ must not be resized from here on, because the items keep addresses into it.
  out_.clear();
  for (const WorldEntry& w : sorted_)
    out_.push_back({w.r, false, &poses_[w.index], w.kind});
  for (const CanvasGroup* g : canvasOrder_)
    for (const CanvasItem& c : g->items)
      if (c.r->enabled) out_.push_back({c.r, true, &poses_[c.index], c.kind});
  return out_;
}

}  // namespace engine
