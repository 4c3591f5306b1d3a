#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;
class GameObject;

// What game subsystems add to the headless scenario harness: pointer addresses ("tile:3,2"),
// script commands ("board ...") and sections of the state dump. The harness stays generic.
class ScriptHooks {
 public:
  // Resolves the text after "prefix:" to a screen point; on failure sets `error`.
  using Address =
      std::function<std::optional<Vec2>(Engine&, std::string_view arg, std::string& error)>;
  // Runs a command with its words; false with `error` set stops the script.
  using Command =
      std::function<bool(Engine&, const std::vector<std::string>& args, std::string& error)>;
  // Adds its part of the dump under its own key; returns null when it has nothing to show.
  using DumpSection = std::function<nlohmann::json(Engine&)>;
  // Resolves "name" or "name:arg" to a scene object, for the object of call and set and for
  // pointer targets; on failure sets `error`.
  using ObjectAddress =
      std::function<GameObject*(Engine&, std::string_view arg, std::string& error)>;

  void AddAddress(std::string prefix, Address resolve) {
    addresses_[std::move(prefix)] = std::move(resolve);
  }
  void AddCommand(std::string name, Command run) { commands_[std::move(name)] = std::move(run); }
  void AddDumpSection(std::string key, DumpSection dump) {
    dumps_[std::move(key)] = std::move(dump);
  }
  void AddObjectAddress(std::string name, ObjectAddress resolve) {
    objects_[std::move(name)] = std::move(resolve);
  }

  const Address* FindAddress(std::string_view prefix) const {
    auto it = addresses_.find(prefix);
    return it == addresses_.end() ? nullptr : &it->second;
  }
  const Command* FindCommand(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, DumpSection, std::less<>>& DumpSections() const { return dumps_; }
  const ObjectAddress* FindObjectAddress(std::string_view name) const {
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Address, std::less<>> addresses_;
  std::map<std::string, Command, std::less<>> commands_;
  std::map<std::string, DumpSection, std::less<>> dumps_;
  std::map<std::string, ObjectAddress, std::less<>> objects_;
};

}  // namespace engine
