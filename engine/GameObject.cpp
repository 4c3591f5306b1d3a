/*
 * Maintains the scene tree and works out world transforms from it. Positions, rotations and scales
 * are composed up the parent chain on each call, with nothing cached, so a changed local field
 * shows at once in the whole subtree. Changes of parent, active flag, components or removal report
 * to the engine through HierarchyChanged before they touch the tree.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string n, std::uint64_t serial)
    : name(std::move(n)), engine_(&engine), serial_(serial) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index];
}

void GameObject::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  // Refusing the object itself and its own descendants keeps the tree free of cycles; the walks up
  // the parents would otherwise not end.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  engine_->HierarchyChanged();
  // The world pose is composed through the old parent, so it is read before that link is cut.
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    // With a world scale of 3 under a parent scaled by 2, the local scale becomes 1.5. An axis on
    // which the parent's scale is 0 takes the world value as it is.
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  engine_->FlushAwake();
}

int GameObject::SiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Each step settles on the first child of that name not marked removed and does not go back: with
// two children "A", "A/B" is looked for under the first alone. An empty path gives null, not this
// object.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_) {
      if (!c->removed_ && c->name == part) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at == this ? nullptr : at);
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

Vec3 GameObject::Position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void GameObject::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat GameObject::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation : localRotation;
}

void GameObject::SetRotation(Quat world) {
  localRotation = parent_ ? parent_->Rotation().Inverse() * world : world;
}

Vec3 GameObject::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale) : localScale;
}

// Scale, then rotation, then position: local (1, 0, 0) at scale 2, turned 90 degrees about z, at
// (10, 0, 0) lands on (10, 2, 0).
Vec3 GameObject::TransformPoint(Vec3 local) const {
  return Position() + Rotation() * Vec3::Scale(LossyScale(), local);
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  Vec3 v = Rotation().Inverse() * (world - Position());
  Vec3 s = LossyScale();
  // An axis scaled to 0 cannot be undone; it gives 0 rather than an infinity.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  engine_->HierarchyChanged();
  bool before = ActiveInHierarchy();
  activeSelf_ = on;
  bool after = ActiveInHierarchy();
  // Under an inactive ancestor the flag is stored, but nothing changes in effect, so no callbacks
  // run.
  if (before == after || removed_) return;
  if (after) engine_->FlushAwake();
  // Inactive objects must be included: when switching off, the whole subtree already counts as
  // inactive here.
  for (Behaviour* b : GetComponentsInChildren<Behaviour>(true)) {
    if (!b->HasAwoken() || b->gameObject().ActiveInHierarchy() != after) continue;
    if (after)
      b->OnEnable();
    else
      b->OnDisable();
  }
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent_)
    root = root->parent_;
  root->persistent_ = true;
}

// The flag is read from the root alone, so an object moved under another root takes that root's
// answer.
bool GameObject::Persistent() const {
  const GameObject* root = this;
  while (root->parent_)
    root = root->parent_;
  return root->persistent_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Set before the engine hears of the component, because gameObject() and engine() go through the
  // owner. A component's constructor runs earlier still and cannot use them.
  c->owner_ = this;
  engine_->HierarchyChanged();
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) engine_->OnBehaviourAdded(b);
}

// Marks the subtree and invalidates references to its objects and components; nothing is unlinked
// or freed here.
void GameObject::MarkRemovedTree() {
  if (removed_) return;
  engine_->HierarchyChanged();
  removed_ = true;
  InvalidateReferences();
  for (auto& c : components_)
    c->InvalidateReferences();
  for (GameObject* c : children_)
    c->MarkRemovedTree();
}

}  // namespace engine
