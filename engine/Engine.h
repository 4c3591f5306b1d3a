#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/ScriptHooks.h"

namespace engine {

// The screen every scene is laid out on, in logical pixels: a portrait phone's.
inline constexpr Vec2 kLogicalScreen{1080, 1920};

class PlayerPrefs;
class EventSystem;
class TweenManager;
class AudioSystem;
class Services;
class Camera;
class ImmediateGui;
class Engine;

// A template builds a fresh object tree each time it is copied; the builder plays the part of
// the scene editor, setting the values a designer would set.
using TemplateBuilder = std::function<GameObject&(Engine&)>;
class Template {
 public:
  Template(std::string name, TemplateBuilder build)
      : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& Name() const { return name_; }
  GameObject& Build(Engine& engine) const { return build_(engine); }

 private:
  std::string name_;
  TemplateBuilder build_;
};

using SceneBuilder = std::function<void(Engine&)>;

// The world of one running game: scene objects, scenes, the game clock with its timed calls
// and routines, randomness, the save store and the platform services. Everything runs on the
// thread that calls Step.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Objects ---------------------------------------------------------------------------------
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A fresh copy of the template; with a parent its local transform is kept as built.
  GameObject& Instantiate(const Template& t, GameObject* parent = nullptr);
  // A fresh copy placed at a world position and rotation.
  GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  // Removed at once for every lookup, reference and timed call; freed at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(GameObject* object, double delay);

  // Active objects only, in creation order. A path's first name matches any object; the rest
  // walk down its children.
  GameObject* Find(std::string_view path) const;
  GameObject* FindIncludingInactive(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->IsRemoved() || (!includeInactive && !o->ActiveInHierarchy())) continue;
      for (auto& c : o->Components())
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->IsRemoved() || (!includeInactive && !o->ActiveInHierarchy())) continue;
      if (auto* p = o->GetComponent<T>()) return p;
    }
    return nullptr;
  }
  // Every live object, in creation order.
  // Grows whenever an object is made, removed, moved to another parent, shown or hidden, or
  // gets a component: what is cached from the hierarchy is stale once it has grown.
  std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }
  std::vector<GameObject*> AllObjects() const;
  std::vector<GameObject*> RootObjects() const;
  // Every behaviour in creation order; removed ones stay listed until the end of the frame.
  const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }

  // Templates live as long as the engine; defining a name twice keeps the first definition.
  const Template& DefineTemplate(std::string name, TemplateBuilder build);
  const Template* FindTemplate(std::string_view name) const;
  // Every template defined so far, by name.
  std::vector<const Template*> Templates() const;

  // Scenes ----------------------------------------------------------------------------------
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  // Takes effect at the end of the frame; false when no such scene exists.
  [[nodiscard]] bool LoadScene(int buildIndex);
  [[nodiscard]] bool LoadScene(std::string_view name);
  // Loads at once, voiding a load asked for before; for start-up and tests, never from inside
  // a frame.
  [[nodiscard]] bool LoadSceneNow(std::string_view nameOrIndex);
  const std::string& ActiveSceneName() const { return activeScene_; }
  int ActiveSceneIndex() const { return activeSceneIndex_; }
  // True from a scene's build until the next frame has started its behaviours: until then it
  // shows what it was built as (every panel open, nothing placed), which no one is meant to see.
  bool SceneAwaitsStart() const { return sceneAwaitsStart_; }
  std::optional<int> SceneIndex(std::string_view name) const;
  std::vector<std::pair<int, std::string>> Scenes() const;

  // Frames ----------------------------------------------------------------------------------
  // One frame: input, starts, updates, timed calls and routines, tweens, late updates, then
  // removals, a pending scene load and the save-store commit.
  void Step(double realSeconds);
  // Fixed steps (kFixedStep by default) for a span of real time.
  void RunFor(double seconds, double step = kFixedStep);
  void RunFrames(int frames, double step = kFixedStep);
  // While set, every frame advances by exactly this many seconds, whatever its caller measured
  // (a window's real frame time): a journaled battle must play again bit for bit.
  void SetFixedStep(std::optional<double> seconds) { fixedStep_ = seconds; }
  std::optional<double> FixedStep() const { return fixedStep_; }
  // Awake for every new behaviour of active objects; the engine calls it itself after copies
  // of templates and scene builds.
  void FlushAwake();
  // Start for every awake behaviour that has not started, outside a frame: the harness lets a
  // scene it loaded finish (its board built) before the next command looks at it.
  void StartNow();

  // The game time of the next moment at which a frame must run for the game to go on: the
  // next timed call or routine resumption; now while a tween runs, a routine waits for the next
  // frame, a behaviour waits to start or a scene to load; nothing when none is pending. Between
  // such moments only input changes the game (behaviours' Update aside, which the caller
  // watches by what it draws).
  std::optional<Ticks> NextDueTime() const;

  Clock& GameClock() { return clock_; }
  const Clock& GameClock() const { return clock_; }
  Scheduler& Schedule() { return scheduler_; }
  Random& Rng() { return random_; }
  // Randomness for looks only (shakes, particles, the front end), so drawing never changes
  // what the game does.
  Random& CosmeticRng() { return cosmetic_; }
  void Seed(std::uint64_t seed);

  PlayerPrefs& Prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<PlayerPrefs> prefs);
  EventSystem& Events() { return *events_; }
  TweenManager& Tweens() { return *tweens_; }
  AudioSystem& Audio() { return *audio_; }
  Services& Platform() { return *services_; }
  ScriptHooks& Hooks() { return hooks_; }
  ImmediateGui& Gui() { return *gui_; }
  Camera* MainCamera() const;
  // Logical screen size in pixels (portrait 1080 x 1920 unless the platform says otherwise).
  Vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(Vec2 size) { screen_ = size; }

  // Called at the end of every frame, after the game's own work, while `owner` lives.
  void AddEndOfFrameHook(const Lifetime& owner, std::function<void()> hook) {
    endOfFrame_.emplace_back(owner, std::move(hook));
  }
  // Called with the scene's name just before a scene is built, whoever asked for it, while
  // `owner` lives.
  void AddSceneBuildHook(const Lifetime& owner, std::function<void(const std::string&)> hook) {
    sceneBuild_.emplace_back(owner, std::move(hook));
  }
  // Runs once after the current frame has ended, outside any frame, so it may step the engine
  // itself (a recorded battle caught up at full speed); called outside a frame, it runs now.
  void AfterFrame(std::function<void()> work);
  bool QuitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }

  // Messages by name: every behaviour of the object that reflects an operation of that name
  // runs it; objects without one ignore the message.
  void SendMessage(GameObject* target, std::string_view name, const nlohmann::json& arg = nullptr);

 private:
  friend class GameObject;
  void OnBehaviourAdded(Behaviour* b);
  void HierarchyChanged() { ++hierarchyVersion_; }
  void StartNewBehaviours();
  void UpdateBehaviours(bool late);
  void RemoveDestroyed();
  void UnloadScene();
  void BuildScene(int index);
  void FlushAwakeFrom(size_t first);

  Clock clock_;
  Scheduler scheduler_{clock_};
  Random random_;
  Random cosmetic_{0x5eed};
  std::unique_ptr<PlayerPrefs> prefs_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<ImmediateGui> gui_;
  ScriptHooks hooks_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingAwake_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
  struct SceneEntry {
    std::string name;
    SceneBuilder build;
  };
  std::map<int, SceneEntry> scenes_;
  std::string activeScene_;
  int activeSceneIndex_ = -1;
  std::optional<int> pendingScene_;
  std::vector<OwnedFunction<>> endOfFrame_;
  std::vector<OwnedFunction<const std::string&>> sceneBuild_;
  std::vector<std::function<void()>> afterFrame_;
  bool inFrame_ = false;
  bool sceneAwaitsStart_ = false;
  std::optional<double> fixedStep_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t hierarchyVersion_ = 0;
  // Every live camera, as of the hierarchy version it was gathered in: asked every frame.
  mutable std::vector<Camera*> cameras_;
  mutable std::uint64_t camerasVersion_ = ~0ull;
  int building_ = 0;
  int flushing_ = 0;
  bool anyDestroyed_ = false;
  bool quit_ = false;
  Vec2 screen_ = kLogicalScreen;
};

}  // namespace engine
