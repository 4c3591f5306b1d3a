/*
 * Drives the life of game objects and scenes frame by frame. Objects are owned by one list, and
 * the behaviours attached to them are tracked through plain pointers in two others: all
 * behaviours, and those still waiting for Awake. Step advances the clock, wakes and starts
 * newcomers, runs updates, timers, tweens and the gui, then frees what was destroyed and switches
 * scene if asked. Destroying only marks an object, so pointers stay valid until RemoveDestroyed.
 * While a template or scene is being built, a counter holds back Awake until the whole tree
 * stands.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "engine/Audio.h"
#include "engine/EventSystem.h"
#include "engine/ImmediateGui.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Tween.h"

namespace engine {

Engine::Engine()
    : prefs_(std::make_unique<PlayerPrefs>()),
      events_(std::make_unique<EventSystem>(*this)),
      tweens_(std::make_unique<TweenManager>(*this)),
      audio_(std::make_unique<AudioSystem>(*this)),
      services_(std::make_unique<Services>(*this)),
      gui_(std::make_unique<ImmediateGui>(*this)) {}

// Timers go first, then everything is marked removed before the first object is freed. The
// behaviour pointers are dropped ahead of the objects that own them. RemoveDestroyed is not run
// here, so its OnDestroy round does not take place.
Engine::~Engine() {
  scheduler_.Clear();
  for (auto& o : objects_)
    o->MarkRemovedTree();
  behaviours_.clear();
  objects_.clear();
}

void Engine::Seed(std::uint64_t seed) {
  random_.Seed(seed);
}

void Engine::SetPrefs(std::unique_ptr<PlayerPrefs> prefs) {
  if (prefs) prefs_ = std::move(prefs);
}

// Objects ------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextSerial_++));
  GameObject& o = *objects_.back();
  HierarchyChanged();
  if (parent) o.SetParent(parent, false);
  return o;
}

GameObject& Engine::Instantiate(const Template& t, GameObject* parent) {
  // Remembers where the copy's behaviours will begin in the waiting list. With three already
  // waiting, firstNew is 3 and the flush below touches only entries from 3 on. Inside an outer
  // build that flush does nothing, and the entries wait for the outer one.
  size_t firstNew = pendingAwake_.size();
  ++building_;
  GameObject& root = t.Build(*this);
  if (parent) root.SetParent(parent, false);
  --building_;
  FlushAwakeFrom(firstNew);
  return root;
}

GameObject& Engine::Instantiate(const Template& t, Vec3 position, Quat rotation,
                                GameObject* parent) {
  size_t firstNew = pendingAwake_.size();
  ++building_;
  GameObject& root = t.Build(*this);
  if (parent) root.SetParent(parent, false);
  // Placed while building_ is still raised, so an Awake in the copy already sees the final
  // position and rotation.
  root.SetPosition(position);
  root.SetRotation(rotation);
  --building_;
  FlushAwakeFrom(firstNew);
  return root;
}

void Engine::Destroy(GameObject* object) {
  // A second Destroy of the same object does nothing. The object stays in objects_, marked, until
  // RemoveDestroyed.
  if (!object || object->IsRemoved()) return;
  object->MarkRemovedTree();
  anyDestroyed_ = true;
}

void Engine::Destroy(GameObject* object, double delay) {
  if (!object) return;
  // The reference is resolved only when the delay has run out; by then the object may be gone, and
  // Destroy accepts null.
  Ref<GameObject> ref(object);
  scheduler_.Call(
      object->Token(), [this, ref] { Destroy(ref.Get()); }, delay);
}

namespace {

// A hook whose owner is gone is dropped before the others run. They run from a copy, so a hook
// may add hooks or remove an owner while the list is being walked.
template <class Hook, class... Args>
void RunHooks(std::vector<Hook>& hooks, const Args&... args) {
  std::erase_if(hooks, [](const Hook& hook) { return !hook.Alive(); });
  if (hooks.empty()) return;
  const std::vector<Hook> now = hooks;
  for (const Hook& hook : now)
    hook(args...);
}

bool Matches(const GameObject& o, std::string_view path, bool includeInactive) {
  if (o.IsRemoved() || (!includeInactive && !o.ActiveInHierarchy())) return false;
  // Compares only the first segment of the path: for "Canvas/Panel" slash is 6 and the name must
  // equal "Canvas". Without a slash, substr takes the whole path.
  size_t slash = path.find('/');
  return o.name == path.substr(0, slash);
}

GameObject* FindPath(const std::vector<std::unique_ptr<GameObject>>& objects, std::string_view path,
                     bool includeInactive) {
  size_t slash = path.find('/');
  // Objects at any depth can match the first segment, not just roots, and the earliest created
  // wins. If one lacks the rest of the path, the search goes on to the next object of that name.
  for (auto& o : objects) {
    if (!Matches(*o, path, includeInactive)) continue;
    if (slash == std::string_view::npos) return o.get();
    GameObject* found = o->FindChild(path.substr(slash + 1));
    if (found && (includeInactive || found->ActiveInHierarchy())) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* Engine::Find(std::string_view path) const {
  return FindPath(objects_, path, false);
}

GameObject* Engine::FindIncludingInactive(std::string_view path) const {
  return FindPath(objects_, path, true);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->IsRemoved() && o->ActiveInHierarchy() && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->IsRemoved() && o->ActiveInHierarchy() && o->tag == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->IsRemoved()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->IsRemoved() && !o->Parent()) out.push_back(o.get());
  return out;
}

const Template& Engine::DefineTemplate(std::string name, TemplateBuilder build) {
  auto it = templates_.find(name);
  // The first definition of a name stays; a later builder under the same name is ignored and the
  // existing template is returned.
  if (it != templates_.end()) return *it->second;
  auto t = std::make_unique<Template>(name, std::move(build));
  return *templates_.emplace(std::move(name), std::move(t)).first->second;
}

const Template* Engine::FindTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<const Template*> Engine::Templates() const {
  std::vector<const Template*> out;
  for (auto& [name, t] : templates_)
    out.push_back(t.get());
  return out;
}

// Behaviours ---------------------------------------------------------------------------------

void Engine::OnBehaviourAdded(Behaviour* b) {
  behaviours_.push_back(b);
  pendingAwake_.push_back(b);
  // Wakes just the newcomer, at once. During a build, or when its object is inactive, it stays in
  // the list for a later flush.
  FlushAwakeFrom(pendingAwake_.size() - 1);
}

void Engine::FlushAwake() {
  FlushAwakeFrom(0);
}

// Copies made inside an Awake wake up before Instantiate returns, as their maker expects, but
// the rest of the waiting list keeps its turn in the outer pass.
void Engine::FlushAwakeFrom(size_t first) {
  if (building_ > 0) return;
  ++flushing_;
  // Awake may add behaviours and so grow or reallocate the list, hence the index and the size read
  // anew each round.
  for (size_t i = first; i < pendingAwake_.size(); ++i) {
    Behaviour* b = pendingAwake_[i];
    if (!b || !b->IsAlive() || b->awoken_) {
      pendingAwake_[i] = nullptr;
      continue;
    }
    // Left in the list on purpose: it gets its Awake in a later pass, once its object is active.
    if (!b->gameObject().ActiveInHierarchy()) continue;
    // Entry and flag are settled before the call, so a flush nested inside this Awake cannot wake
    // the same behaviour again.
    pendingAwake_[i] = nullptr;
    b->awoken_ = true;
    b->Awake();
    // Awake may have destroyed, disabled or deactivated its own behaviour, so everything is
    // checked again before OnEnable.
    if (b->IsAlive() && b->enabled && b->gameObject().ActiveInHierarchy()) b->OnEnable();
  }
  // Only the outermost pass compacts, so no pass loses its place in the list.
  if (--flushing_ == 0) std::erase(pendingAwake_, nullptr);
}

void Engine::StartNow() {
  FlushAwake();
  StartNewBehaviours();
  sceneAwaitsStart_ = false;
}

void Engine::StartNewBehaviours() {
  // The count is fixed up front: behaviours added by a Start wait for the next call.
  size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b->IsAlive() || b->started_ || !b->awoken_ || !b->IsActiveAndEnabled()) continue;
    b->started_ = true;
    b->Start();
  }
}

void Engine::UpdateBehaviours(bool late) {
  size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    // Behaviours that have not had Start are skipped, so one created during this frame's updates
    // gets its first Update in a later frame.
    if (!b->IsAlive() || !b->started_ || !b->IsActiveAndEnabled()) continue;
    if (late)
      b->LateUpdate();
    else
      b->Update();
  }
}

void Engine::RemoveDestroyed() {
  if (!anyDestroyed_) return;
  // OnDestroy may create and remove objects: walk by index, again until nothing new is removed.
  std::unordered_set<const GameObject*> notified;
  // Say object 5 is destroyed and its OnDestroy destroys object 2, which the walk has passed. The
  // flag is then set again and a second walk reaches 2, while `notified` keeps 5 from being told
  // twice.
  while (anyDestroyed_) {
    anyDestroyed_ = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* o = objects_[i].get();
      if (!o->IsRemoved() || !notified.insert(o).second) continue;
      for (size_t k = 0; k < o->Components().size(); ++k) {
        auto* b = dynamic_cast<Behaviour*>(o->Components()[k].get());
        // A behaviour that never woke is not told of its end.
        if (b && b->awoken_) b->OnDestroy();
      }
    }
  }
  // Both pointer lists are cleaned while the objects still exist, since the tests read through
  // each behaviour to its object.
  std::erase_if(behaviours_, [](Behaviour* b) { return b->gameObject().IsRemoved(); });
  std::erase_if(pendingAwake_, [](Behaviour* b) { return b && b->gameObject().IsRemoved(); });
  // Links between objects are cut in full before the first one is freed, so no surviving parent
  // keeps a child that is gone.
  for (auto& o : objects_)
    if (o->IsRemoved()) o->DetachFromParent();
  for (auto& o : objects_)
    if (o->IsRemoved()) o->children_.clear();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->IsRemoved(); });
  scheduler_.Purge();
}

// Scenes -------------------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  scenes_[buildIndex] = SceneEntry{std::move(name), std::move(build)};
}

std::optional<int> Engine::SceneIndex(std::string_view name) const {
  for (auto& [index, entry] : scenes_)
    if (entry.name == name) return index;
  return std::nullopt;
}

std::vector<std::pair<int, std::string>> Engine::Scenes() const {
  std::vector<std::pair<int, std::string>> out;
  for (auto& [index, entry] : scenes_)
    out.emplace_back(index, entry.name);
  return out;
}

bool Engine::LoadScene(int buildIndex) {
  if (!scenes_.contains(buildIndex)) return false;
  // Only noted here; Step makes the switch after the frame's updates. A later request replaces an
  // earlier one, while an unknown index leaves it in place.
  pendingScene_ = buildIndex;
  return true;
}

bool Engine::LoadScene(std::string_view name) {
  auto index = SceneIndex(name);
  return index && LoadScene(*index);
}

bool Engine::LoadSceneNow(std::string_view nameOrIndex) {
  // Names come before numbers, so a scene named "2" wins over build index 2.
  std::optional<int> index = SceneIndex(nameOrIndex);
  if (!index) {
    int n = 0;
    auto [ptr, ec] =
        std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), n);
    // The whole text must be a number: "3" gives index 3, but "3b" stops at the b and is refused.
    if (ec == std::errc() && ptr == nameOrIndex.data() + nameOrIndex.size() && scenes_.contains(n))
      index = n;
  }
  if (!index) return false;
  // A load asked for earlier came from the scene this one replaces: it is void with its scene.
  pendingScene_.reset();
  UnloadScene();
  BuildScene(*index);
  return true;
}

void Engine::UnloadScene() {
  // Only roots are tested, so a persistent root keeps its whole tree. Destroy merely marks, which
  // leaves the list unchanged during this walk.
  for (auto& o : objects_)
    if (!o->Parent() && !o->Persistent()) Destroy(o.get());
  RemoveDestroyed();
}

void Engine::BuildScene(int index) {
  SceneEntry& entry = scenes_.at(index);
  // These hooks get the new scene's name while activeScene_ still holds the old one.
  RunHooks(sceneBuild_, entry.name);
  activeScene_ = entry.name;
  activeSceneIndex_ = index;
  ++building_;
  entry.build(*this);
  --building_;
  FlushAwake();
  // Awake has run by now, but Start waits for the next Step or for StartNow.
  sceneAwaitsStart_ = true;
}

// Frames -------------------------------------------------------------------------------------

void Engine::AfterFrame(std::function<void()> work) {
  if (inFrame_) {
    afterFrame_.push_back(std::move(work));
  } else {
    work();
  }
}

void Engine::Step(double realSeconds) {
  inFrame_ = true;
  clock_.Advance(fixedStep_ ? *fixedStep_ : realSeconds);
  FlushAwake();
  events_->Dispatch();
  StartNewBehaviours();
  sceneAwaitsStart_ = false;
  UpdateBehaviours(false);
  scheduler_.RunDue();
  tweens_->Advance(clock_.DeltaTime());
  // Late updates come after timers and tweens, so they see what those changed in this frame.
  UpdateBehaviours(true);
  gui_->RunPass();
  events_->EndFrame();

  RemoveDestroyed();
  if (pendingScene_) {
    int index = *pendingScene_;
    // Cleared before the build, so a LoadScene called from the new scene's Awake is kept for the
    // next frame.
    pendingScene_.reset();
    UnloadScene();
    BuildScene(index);
  }
  // Comes after the scene switch, so preferences written in OnDestroy or Awake belong to this
  // frame's commit.
  prefs_->CommitFrame();
  RunHooks(endOfFrame_);
  inFrame_ = false;
  std::vector<std::function<void()>> work;
  // The work runs from a list of its own with inFrame_ already false, so it may call Step or
  // AfterFrame without disturbing this loop.
  work.swap(afterFrame_);
  for (auto& w : work)
    w();
}

std::optional<Ticks> Engine::NextDueTime() const {
  bool waiting = pendingScene_ || !pendingAwake_.empty() || tweens_->Running() ||
                 std::any_of(behaviours_.begin(), behaviours_.end(), [](const Behaviour* b) {
                   return b->IsAlive() && !b->started_ && b->awoken_ && b->IsActiveAndEnabled();
                 });
  if (waiting) return clock_.Now();
  std::optional<Ticks> due = scheduler_.NextDue();
  // A timer already overdue counts as due now: due at 50 with the clock at 80 gives 80. Running
  // Update methods alone do not make a frame due.
  if (due) return std::max(*due, clock_.Now());
  return std::nullopt;
}

void Engine::RunFor(double seconds, double step) {
  // Measured in unscaled time and in whole steps: 1 second in steps of 0.3 takes four and ends at
  // 1.2. Each step must move the clock forward or the loop does not end. A fixed step, when set,
  // overrides `step`.
  Ticks end = clock_.UnscaledNow() + SecondsToTicks(seconds);
  while (clock_.UnscaledNow() < end)
    Step(step);
}

void Engine::RunFrames(int frames, double step) {
  for (int i = 0; i < frames; ++i)
    Step(step);
}

void Engine::SendMessage(GameObject* target, std::string_view name, const nlohmann::json& arg) {
  if (!target || target->IsRemoved()) return;
  for (Behaviour* b : target->GetComponents<Behaviour>()) {
    Reflection r;
    b->Reflect(r);
    // Each behaviour that knows the operation and accepts the argument runs it, not just the
    // first; the others are passed over silently.
    if (const auto* op = r.FindOperation(name); op && op->Accepts(arg)) op->run(arg);
  }
}

}  // namespace engine
