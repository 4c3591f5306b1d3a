#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

namespace engine {

// Shared by an object and every reference to it; cleared when the object is removed, so a
// reference held past the removal reads as empty instead of dangling.
struct LifeToken {
  bool alive = true;
};

// Anything whose removal references must be able to see: scene objects and their components.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { token_->alive = false; }

  bool IsAlive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  // From now on every reference and timed call of this object sees it as gone.
  void InvalidateReferences() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// A callback registered by an object: it runs only while that owner lives and is dropped with
// it, as timed calls are, so a callback that captures its owner never runs on a removed one.
template <class... Args>
class OwnedFunction {
 public:
  OwnedFunction() = default;
  OwnedFunction(const Lifetime& owner, std::function<void(Args...)> fn)
      : owner_(owner.Token()), fn_(std::move(fn)) {}

  bool Alive() const { return fn_ && owner_ && owner_->alive; }
  // Runs the callback unless its owner is gone.
  void operator()(Args... args) const {
    if (Alive()) fn_(args...);
  }

 private:
  std::shared_ptr<LifeToken> owner_;
  std::function<void(Args...)> fn_;
};
using OwnedCallback = OwnedFunction<>;

// Stops the game with the type's name: reading through a reference to a removed object would
// read freed memory once the frame has ended, wherever the fault shows, in every build.
[[noreturn]] void UseOfRemoved(const std::type_info& type);

// A reference that knows when its target has been removed: it compares equal to nullptr from
// the moment the target is removed, and going through it then stops the game (UseOfRemoved).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.Raw()), token_(o.RawToken()) {}

  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    if (!token_ || !token_->alive) [[unlikely]]
      UseOfRemoved(typeid(T));
    return ptr_;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  T* Raw() const { return ptr_; }
  const std::shared_ptr<LifeToken>& RawToken() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
