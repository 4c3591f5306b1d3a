#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeindex>

#include "engine/Behaviour.h"
#include "tests/app/GameTest.h"

namespace {

class ClassNamesTest : public GameTest {};

// A script names a behaviour by its class name ("set Tile.idx 3"), and the dump keys an object's
// behaviours by it: a name two classes share would reach whichever comes first. Every scene of
// the game is built and played a moment, and every template it defines is copied once.
TEST_F(ClassNamesTest, EveryBehaviourClassNameNamesOneClass) {
  std::map<std::string, std::set<std::type_index>> classes;
  auto gather = [&] {
    for (engine::Behaviour* b : engine.Behaviours())
      classes[b->TypeName()].insert(std::type_index(typeid(*b)));
  };
  for (const auto& [index, name] : engine.Scenes()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine.LoadSceneNow(name));
    engine.RunFrames(2);
    gather();
    for (const engine::Template* t : engine.Templates())
      engine.Instantiate(*t);
    engine.FlushAwake();
    gather();
  }
  for (const auto& [name, types] : classes)
    EXPECT_EQ(types.size(), 1u) << "\"" << name << "\" names " << types.size() << " classes";
}

}  // namespace
