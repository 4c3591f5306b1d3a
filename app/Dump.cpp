/*
 * Gathers the running game into one JSON object, and turns such JSON into one line of text.
 * DumpState copies clock, scene and prefs first, then sorts the objects into UI, animated and
 * behaving groups in a single pass. KeysFor names each group separately, so an object's key can
 * differ from one section to another. Sections registered by subsystems come last.
 */
#include "app/Dump.h"

#include <map>
#include <vector>

#include "engine/Animation.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Ui.h"

using engine::GameObject;
using nlohmann::json;

namespace {

// Dump keys: an object's name when no other object of the same kind has it, else its path,
// with "#2", "#3"... for paths that repeat.
std::map<const GameObject*, std::string> KeysFor(const std::vector<GameObject*>& objects) {
  std::map<std::string, int> names, paths;
  for (GameObject* o : objects)
    ++names[o->name];
  std::map<const GameObject*, std::string> keys;
  for (GameObject* o : objects) {
    // Of two objects named "Icon", "A/Icon" and "B/Icon" are keyed by path; two that share the
    // path "A/Icon" become "A/Icon" and "A/Icon#2", numbered in the order of the input.
    std::string key = names[o->name] == 1 ? o->name : o->Path();
    int n = ++paths[key];
    keys[o] = n == 1 ? key : key + "#" + std::to_string(n);
  }
  return keys;
}

json PrefValueJson(const engine::PrefValue& v) {
  // The JSON type follows the alternative held, so a text pref "5" stays a string and never turns
  // into a number.
  return std::visit([](const auto& x) { return json(x); }, v);
}

}  // namespace

std::string DumpText(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json DumpState(engine::Engine& game) {
  const auto& clock = game.GameClock();
  json d;
  d["time"] = clock.Time();
  d["timeScale"] = clock.TimeScale();
  d["frame"] = clock.FrameCount();
  d["scene"] = game.ActiveSceneName();

  json prefs = json::object();
  for (auto& [key, value] : game.Prefs().Entries())
    prefs[key] = PrefValueJson(value);
  d["prefs"] = prefs;

  std::vector<GameObject*> all = game.AllObjects();
  std::vector<GameObject*> ui, animated, behaving;
  for (GameObject* o : all) {
    // Unnamed graphics are left out, as they would have no name to be looked up by.
    if (engine::CanvasOf(*o) && o->GetComponent<engine::Graphic>() && !o->name.empty())
      ui.push_back(o);
    if (o->GetComponent<engine::Animator>()) animated.push_back(o);
    if (o->GetComponent<engine::Behaviour>()) behaving.push_back(o);
  }

  json uiJson = json::object();
  auto uiKeys = KeysFor(ui);
  for (GameObject* o : ui) {
    json entry = {{"active", o->ActiveInHierarchy()}};
    if (auto* t = o->GetComponent<engine::Text>()) entry["text"] = t->text;
    uiJson[uiKeys[o]] = entry;
  }
  d["ui"] = uiJson;

  json anims = json::object();
  auto animKeys = KeysFor(animated);
  for (GameObject* o : animated)
    anims[animKeys[o]] = o->GetComponent<engine::Animator>()->Integers();
  d["animators"] = anims;

  json behaviours = json::object();
  auto keys = KeysFor(behaving);
  for (GameObject* o : behaving) {
    json perObject = json::object();
    for (auto* b : o->GetComponents<engine::Behaviour>()) {
      // A fresh Reflection for each behaviour keeps one behaviour's fields out of the next one's
      // entry.
      engine::Reflection r;
      b->Reflect(r);
      json fields = json::object();
      for (auto& f : r.Fields())
        fields[f.name] = f.get();
      perObject[b->TypeName()] = fields;
    }
    behaviours[keys[o]] = perObject;
  }
  d["behaviours"] = behaviours;

  for (auto& [key, section] : game.Hooks().DumpSections()) {
    // A section that returns null leaves no key at all, so a lookup finds nothing there rather
    // than a null.
    json part = section(game);
    if (!part.is_null()) d[key] = part;
  }
  return d;
}
