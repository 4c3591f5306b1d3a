#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Engine;
class Component;
class Behaviour;

// A scene object: a name, a tag, an active flag, a place in the hierarchy, a local transform
// and components. Objects are made by the engine and removed at the end of a frame.
class GameObject : public Lifetime {
 public:
  std::string name;
  std::string tag;
  int layer = 0;

  Vec3 localPosition{};
  Quat localRotation = Quat::Identity();
  Vec3 localScale = Vec3::One();

  GameObject(Engine& engine, std::string name, std::uint64_t serial);
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  std::uint64_t Serial() const { return serial_; }
  std::string ReflectedName() const { return name; }

  // Hierarchy: children keep the order in which they were attached.
  GameObject* Parent() const { return parent_; }
  const std::vector<GameObject*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int index) const;
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int SiblingIndex() const;
  // A child by name, or a path of names below this object ("Canvas/PauseButton").
  GameObject* FindChild(std::string_view path) const;
  bool IsDescendantOf(const GameObject* ancestor) const;
  std::string Path() const;

  // World transform, composed from the parents' local transforms.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 LossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 delta) { localPosition += delta; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool on);

  bool IsRemoved() const { return removed_; }
  // Kept when the next scene loads.
  void DontDestroyOnLoad();
  bool Persistent() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (GameObject* c : children_)
      if (auto* p = c->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* p = o->GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Engine;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (GameObject* c : children_)
      c->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void MarkRemovedTree();
  void DetachFromParent();

  Engine* engine_;
  std::uint64_t serial_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool removed_ = false;
  bool persistent_ = false;
};

// Shows or hides an object a scene may leave out: an empty reference is simply passed over.
inline void Show(GameObject* o, bool on = true) {
  if (o) o->SetActive(on);
}
inline void Show(const Ref<GameObject>& o, bool on = true) {
  Show(o.Get(), on);
}
inline void Hide(GameObject* o) {
  Show(o, false);
}
inline void Hide(const Ref<GameObject>& o) {
  Show(o.Get(), false);
}

// Something attached to a scene object: pictures, labels, cameras, sounds, behaviours.
class Component : public Lifetime {
 public:
  ~Component() override = default;
  GameObject& gameObject() const { return *owner_; }
  Engine& engine() const { return owner_->engine(); }
  std::string ReflectedName() const { return owner_->name; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

}  // namespace engine
