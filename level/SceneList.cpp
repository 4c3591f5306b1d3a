/*
 * Passes scene loads to the engine and drops their result, so callers are not told of a refusal.
 */
#include "level/SceneList.h"

#include "engine/Engine.h"

namespace SceneList {

void Open(engine::Engine& engine, int index) {
  (void)engine.LoadScene(index);
}

void Open(engine::Engine& engine, std::string_view name) {
  (void)engine.LoadScene(name);
}

void OpenNow(engine::Engine& engine, std::string_view name) {
  (void)engine.LoadSceneNow(name);
}

}  // namespace SceneList
