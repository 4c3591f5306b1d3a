/*
 * Checks when the engine calls its behaviours and when objects, scenes, hooks and deferred work
 * come and go. The tests build objects directly, from a template or in a scene builder, move time
 * on with Step or RunFrames, and compare a log of what was called with the exact order expected.
 * Many checks depend on standing before or after a step: Destroy empties references at once but
 * the object is freed later, and LoadSceneNow switches at once but LoadScene at the end of a step.
 * Behaviours write to lists owned by the test through plain pointers.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records the moments the engine calls, with what it could see at each.
class Lifecycle : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  int value = 0;
  bool sawChildAtAwake = false;
  // Differs from both the default 0 and the template's 7, so an Awake that never ran shows up.
  int valueAtAwake = -1;

  void Awake() override {
    sawChildAtAwake = gameObject().FindChild("Child") != nullptr;
    valueAtAwake = value;
    Note("Awake");
  }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Reflect(Reflection& r) override {
    r.Field("value", value);
    r.Operation("Hit", [this] { ++value; });
  }

 private:
  void Note(const char* what) {
    if (log) log->push_back(gameObject().name + "." + what);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  // The builder is stored, not run, here; each Instantiate runs it, which builds counts. It adds
  // the behaviour before the child and sets value last, so an Awake called from inside
  // AddComponent would see no child and a value of 0. A repeated call gives back the first
  // definition.
  const Template& EnemyTemplate() {
    return engine.DefineTemplate("Enemy", [this](Engine& e) -> GameObject& {
      ++builds;
      GameObject& root = e.CreateObject("Enemy");
      Lifecycle& b = root.AddComponent<Lifecycle>();
      b.log = &log;
      e.CreateObject("Child", &root).localPosition = {1, 2, 3};
      b.value = 7;  // the editor's values are in place before Awake
      return root;
    });
  }
  std::vector<std::string> log;
  int builds = 0;
  // Declared last so that it is destroyed first, while log and builds, which its behaviours and
  // the template's builder refer to, still exist.
  Engine engine;
};

TEST_F(EngineTest, TemplatesGiveFreshCopiesAwokenAfterTheWholeBuild) {
  const Template& t = EnemyTemplate();
  GameObject& a = engine.Instantiate(t);
  GameObject& b = engine.Instantiate(t, {5, 0, 0}, Quat::Identity());
  EXPECT_EQ(builds, 2);
  ASSERT_NE(&a, &b);
  a.FindChild("Child")->localPosition = {9, 9, 9};
  a.GetComponent<Lifecycle>()->value = 100;
  EXPECT_EQ(b.FindChild("Child")->localPosition, (Vec3{1, 2, 3}));
  EXPECT_EQ(b.GetComponent<Lifecycle>()->value, 7);
  EXPECT_EQ(b.Position(), (Vec3{5, 0, 0}));
  for (GameObject* o : {&a, &b}) {
    auto* l = o->GetComponent<Lifecycle>();
    EXPECT_TRUE(l->sawChildAtAwake);
    EXPECT_EQ(l->valueAtAwake, 7);
  }
  EXPECT_EQ(&EnemyTemplate(), &t) << "a second definition keeps the first";
}

TEST_F(EngineTest, StartRunsOnceBeforeTheFirstUpdate) {
  engine.Instantiate(EnemyTemplate());
  // Instantiate wakes the object before it returns; Start waits for the next step and comes just
  // ahead of Update in it.
  EXPECT_EQ(log, std::vector<std::string>{"Enemy.Awake"});
  engine.Step(engine::kFixedStep);
  engine.Step(engine::kFixedStep);
  EXPECT_EQ(log, (std::vector<std::string>{"Enemy.Awake", "Enemy.Start", "Enemy.Update",
                                           "Enemy.Update"}));
}

// A scene controller that makes its hero in Awake, as the battle does.
class Maker : public Behaviour {
 public:
  // Set by the scene builder after AddComponent and used in Awake without a null check, which
  // works because Awake does not run inside AddComponent while a scene is being built.
  const Template* hero = nullptr;
  bool heroAwakeWhenMade = false;
  void Awake() override {
    GameObject& made = engine().Instantiate(*hero);
    heroAwakeWhenMade = made.GetComponent<Lifecycle>()->HasAwoken();
  }
};

TEST_F(EngineTest, CopiesMadeInAwakeWakeAtOnceAndNoWaitingBehaviourIsSkipped) {
  const Template& hero = EnemyTemplate();
  engine.RegisterScene(0, "Battle", [&](Engine& e) {
    e.CreateObject("Before").AddComponent<Lifecycle>().log = &log;
    e.CreateObject("Maker").AddComponent<Maker>().hero = &hero;
    // Three waiting behaviours follow the maker, so that one skipped when the hero joins the
    // objects mid-pass would be missing from the log.
    for (const char* name : {"After1", "After2", "After3"})
      e.CreateObject(name).AddComponent<Lifecycle>().log = &log;
  });
  ASSERT_TRUE(engine.LoadSceneNow("Battle"));
  EXPECT_TRUE(engine.FindObjectOfType<Maker>()->heroAwakeWhenMade);
  EXPECT_EQ(log, (std::vector<std::string>{"Before.Awake", "Enemy.Awake", "After1.Awake",
                                           "After2.Awake", "After3.Awake"}));
}

TEST_F(EngineTest, InactiveObjectsAwakeWhenFirstActivated) {
  GameObject& holder = engine.CreateObject("Holder");
  holder.SetActive(false);
  // Under an inactive parent the copy is inactive too, so Instantiate does not wake it, and
  // neither does the step that follows.
  engine.Instantiate(EnemyTemplate(), &holder);
  engine.Step(engine::kFixedStep);
  EXPECT_TRUE(log.empty());
  holder.SetActive(true);
  EXPECT_EQ(log, std::vector<std::string>{"Enemy.Awake"});
}

TEST_F(EngineTest, SceneLoadRemovesSceneObjectsAndKeepsPersistentOnes) {
  engine.RegisterScene(0, "First", [](Engine& e) {
    GameObject& keep = e.CreateObject("Keeper");
    // Only the parent is marked; KeeperChild survives the load as part of its tree.
    keep.DontDestroyOnLoad();
    e.CreateObject("KeeperChild", &keep);
    e.CreateObject("Scenery");
  });
  engine.RegisterScene(1, "Second", [](Engine& e) { e.CreateObject("Arrival"); });
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  Ref<GameObject> scenery = engine.Find("Scenery");
  Ref<GameObject> keeper = engine.Find("Keeper");
  ASSERT_TRUE(scenery && keeper);

  // Asking only queues the scene, and the failed request for Nowhere must leave that queue as it
  // is: Second is still the scene that loads.
  ASSERT_TRUE(engine.LoadScene(1));
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_TRUE(scenery) << "the load waits for the end of the frame";
  engine.Step(engine::kFixedStep);
  EXPECT_EQ(scenery, nullptr);
  EXPECT_TRUE(keeper);
  EXPECT_NE(engine.Find("Keeper/KeeperChild"), nullptr);
  EXPECT_NE(engine.Find("Arrival"), nullptr);
  EXPECT_EQ(engine.ActiveSceneName(), "Second");
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);

  // A load asked for by a scene that is then replaced at once goes with it.
  ASSERT_TRUE(engine.LoadScene("First"));
  ASSERT_TRUE(engine.LoadSceneNow("Second"));
  engine.Step(engine::kFixedStep);
  EXPECT_EQ(engine.ActiveSceneName(), "Second");
  EXPECT_NE(engine.Find("Arrival"), nullptr);
}

// A scene built at a frame's end has not started; what draws frames waits for the next step.
TEST_F(EngineTest, ASceneAwaitsItsStartUntilTheNextFrame) {
  engine.RegisterScene(0, "First", [](Engine& e) { e.CreateObject("Scenery"); });
  engine.RegisterScene(1, "Second", [&](Engine& e) {
    e.CreateObject("Arrival").AddComponent<Lifecycle>().log = &log;
  });
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  EXPECT_TRUE(engine.SceneAwaitsStart());
  engine.StartNow();
  EXPECT_FALSE(engine.SceneAwaitsStart());
  ASSERT_TRUE(engine.LoadScene(1));
  // Second is built after this step's starts and updates have run, so its Start is left for the
  // step below.
  engine.Step(engine::kFixedStep);
  EXPECT_TRUE(engine.SceneAwaitsStart()) << "built at the end of this frame";
  EXPECT_EQ(std::count(log.begin(), log.end(), "Arrival.Start"), 0);
  engine.Step(engine::kFixedStep);
  EXPECT_FALSE(engine.SceneAwaitsStart());
  EXPECT_EQ(std::count(log.begin(), log.end(), "Arrival.Start"), 1);
}

// A hook lives as long as its owner: a scene object's hooks go with its scene, a persistent
// object's stay.
TEST_F(EngineTest, FrameAndSceneHooksEndWithTheirOwner) {
  engine.RegisterScene(0, "First", [](Engine& e) {
    e.CreateObject("Keeper").DontDestroyOnLoad();
    e.CreateObject("Scenery");
  });
  engine.RegisterScene(1, "Second", [](Engine&) {});
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  std::vector<std::string> heard;
  for (const char* name : {"Keeper", "Scenery"}) {
    GameObject& owner = *engine.Find(name);
    engine.AddEndOfFrameHook(owner,
                             [&heard, name] { heard.push_back(name + std::string(" frame")); });
    engine.AddSceneBuildHook(owner, [&heard, name](const std::string& scene) {
      heard.push_back(name + std::string(" build ") + scene);
    });
  }
  engine.Step(engine::kFixedStep);
  ASSERT_TRUE(engine.LoadScene(1));
  engine.Step(engine::kFixedStep);
  // The second step switches scenes before it calls the frame hooks: Scenery is gone by then, so
  // neither its build hook nor its second frame hook is heard.
  EXPECT_EQ(heard, (std::vector<std::string>{"Keeper frame", "Scenery frame", "Keeper build Second",
                                             "Keeper frame"}));
}

TEST_F(EngineTest, ReferencesReadNullOnceTheObjectIsRemoved) {
  GameObject& o = engine.Instantiate(EnemyTemplate());
  Ref<GameObject> object = &o;
  Ref<Lifecycle> behaviour = o.GetComponent<Lifecycle>();
  Ref<GameObject> child = o.FindChild("Child");
  engine.Destroy(&o);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(behaviour, nullptr);
  EXPECT_EQ(child, nullptr) << "children go with their parent";
  EXPECT_EQ(engine.Find("Enemy"), nullptr);
  engine.Step(engine::kFixedStep);  // freed here; the references must not notice
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(log.back(), "Enemy.OnDestroy");
  EXPECT_TRUE(engine.AllObjects().empty());
}

// Going through a reference to a removed object stops the game at once, naming the type, in
// every build: before the end of the frame it would read a removed object, after it freed memory.
TEST(RefDeathTest, UseOfARemovedObjectStopsTheGameWithItsType) {
  const auto readAfter = [](int frames) {
    Engine engine;
    Ref<Lifecycle> behaviour = &engine.CreateObject("Enemy").AddComponent<Lifecycle>();
    engine.Destroy(&behaviour->gameObject());
    engine.RunFrames(frames);
    std::fprintf(stderr, "%d\n", behaviour->value);
  };
  // The .* covers the unnamed namespace, which compilers spell differently in type names.
  EXPECT_DEATH(readAfter(0), "removed or empty reference to engine::.*Lifecycle");
  EXPECT_DEATH(readAfter(1), "removed or empty reference to engine::.*Lifecycle");
  EXPECT_DEATH(std::fprintf(stderr, "%d\n", Ref<Lifecycle>()->value), "reference to engine::");
}

TEST_F(EngineTest, DelayedRemovalWaitsInGameTime) {
  GameObject& o = engine.CreateObject("Effect");
  Ref<GameObject> ref = &o;
  engine.Destroy(&o, 0.5);
  // At 60 frames a second, 29 frames make about 0.483 seconds, just short of the delay; frame 30
  // reaches it.
  engine.RunFrames(29);
  EXPECT_TRUE(ref);
  engine.RunFrames(1);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(EngineTest, OnDestroyMayCreateAndRemoveObjects) {
  // An effect spawned on removal, as explosions are.
  struct Spawner : Behaviour {
    GameObject* alsoRemove = nullptr;
    void OnDestroy() override {
      // 64 new objects in each removal make the engine's collection of objects grow while it is
      // working through the removed ones.
      for (int i = 0; i < 64; ++i)
        engine().CreateObject("Spark");
      engine().Destroy(alsoRemove);
    }
  };
  std::vector<Ref<GameObject>> victims;
  for (int i = 0; i < 4; ++i) {
    // The neighbour comes first in creation order, so a single pass would miss its OnDestroy.
    GameObject& neighbour = engine.CreateObject("Neighbour");
    neighbour.AddComponent<Lifecycle>().log = &log;
    GameObject& o = engine.CreateObject("Bomb");
    o.AddComponent<Spawner>().alsoRemove = &neighbour;
    victims.emplace_back(&o);
  }
  for (auto& v : victims)
    engine.Destroy(v.Get());
  engine.Step(engine::kFixedStep);
  // Only the sparks are left, 64 from each of 4 bombs: objects made during the removal survive it,
  // and bombs and neighbours are all gone.
  EXPECT_EQ(engine.AllObjects().size(), 4u * 64u);
  EXPECT_EQ(engine.Find("Neighbour"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Neighbour.OnDestroy"), 4);
}

TEST_F(EngineTest, MessagesReachOnlyObjectsWithTheOperation) {
  GameObject& target = engine.Instantiate(EnemyTemplate());
  target.AddComponent<Lifecycle>();  // a second handler on the same object
  GameObject& bystander = engine.CreateObject("Rock");
  bystander.AddComponent<Behaviour>();
  engine.SendMessage(&target, "Hit");
  engine.SendMessage(&target, "NoSuchThing");
  engine.SendMessage(&bystander, "Hit");
  engine.SendMessage(nullptr, "Hit");
  auto handlers = target.GetComponents<Lifecycle>();
  ASSERT_EQ(handlers.size(), 2u);
  // The first handler goes from the template's 7 to 8, the second from 0 to 1; the unknown name
  // and the null target change nothing.
  EXPECT_EQ(handlers[0]->value, 8);
  EXPECT_EQ(handlers[1]->value, 1);
  engine.Destroy(&target);
  engine.SendMessage(&target, "Hit");  // removed this frame: ignored
  // The handlers may still be read here because removed objects are freed in a step, and none runs
  // after Destroy.
  EXPECT_EQ(handlers[0]->value, 8);
}

// Asks, from inside its first frame, for work after it, as a button's listener would.
class AfterFrameAsker : public Behaviour {
 public:
  std::vector<std::string>* order = nullptr;
  void Update() override {
    // The deferred work below steps the engine, which calls Update again; without this guard each
    // such step would ask for another, without end.
    if (asked_) return;
    asked_ = true;
    engine().AfterFrame([this] {
      order->push_back("after frame " + std::to_string(engine().GameClock().FrameCount()));
      engine().Step(engine::kFixedStep);
    });
  }

 private:
  bool asked_ = false;
};

TEST(EngineFrameTest, WorkAfterTheFrameRunsOutsideItAndMayStepTheEngine) {
  Engine engine;
  std::vector<std::string> order;
  const Lifetime watcher;
  engine.AddEndOfFrameHook(watcher, [&] {
    order.push_back("end of frame " + std::to_string(engine.GameClock().FrameCount()));
  });
  // No frame is running, so the work is done before AfterFrame returns.
  engine.AfterFrame([&] { order.push_back("asked outside a frame: now"); });
  engine.CreateObject("Asker").AddComponent<AfterFrameAsker>().order = &order;
  engine.Step(engine::kFixedStep);
  // Frame 1 ends, hooks included, before the work asked for in it runs; that work then steps the
  // engine and so produces frame 2 inside the single Step call.
  EXPECT_EQ(order, (std::vector<std::string>{"asked outside a frame: now", "end of frame 1",
                                             "after frame 1", "end of frame 2"}));
}

TEST(EngineFrameTest, AFixedStepHoldsWhateverTheCallerMeasured) {
  Engine engine;
  engine.SetFixedStep(engine::kFixedStep);
  // The measured 0.5 seconds must be ignored while a fixed step is set, and count again once it is
  // cleared: the clock then holds the fixed step plus 0.5.
  engine.Step(0.5);
  EXPECT_EQ(engine.GameClock().Now(), SecondsToTicks(engine::kFixedStep));
  engine.SetFixedStep(std::nullopt);
  engine.Step(0.5);
  EXPECT_EQ(engine.GameClock().Now(), SecondsToTicks(engine::kFixedStep + 0.5));
}

}  // namespace
}  // namespace engine
