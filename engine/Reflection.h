#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

void to_json(nlohmann::json& j, const Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void to_json(nlohmann::json& j, const Quat& q);
void to_json(nlohmann::json& j, const Color& c);
[[nodiscard]] bool FromJson(const nlohmann::json& j, Vec2& v);
[[nodiscard]] bool FromJson(const nlohmann::json& j, Vec3& v);
[[nodiscard]] bool FromJson(const nlohmann::json& j, Color& c);

// What a script may give a number field or argument unless the field says otherwise: far beyond
// any count or index the game reaches, and far enough from the type's limits that the game's
// arithmetic on it cannot overflow.
inline constexpr long long kScriptIntLimit = 1'000'000;
inline constexpr double kScriptRealLimit = 1e9;

// The whole numbers a field can hold and the game live with, both ends included.
struct Range {
  long long min, max;
};

// What a public operation takes besides nothing. Any: a value of any shape, which the
// operation checks itself (prefer a kind the harness can check and name).
enum class Arg { Int, Number, Bool, IntPair, Any };
std::string_view ArgName(Arg arg);

// Whole numbers within the script limits; finite numbers within kScriptRealLimit.
bool ScriptInt(const nlohmann::json& j, long long min, long long max);
bool ScriptReal(const nlohmann::json& j);

// What a behaviour shows of itself by name: its fields (for the harness's dump and set), its
// public operations (bound to on-screen controls, reachable by `call`) and the messages it takes.
class Reflection {
 public:
  struct FieldEntry {
    std::string name;
    std::function<nlohmann::json()> get;
    std::function<bool(const nlohmann::json&)> set;  // empty for read-only values
    std::string accepts;                             // what `set` takes, for messages
  };
  struct OperationEntry {
    std::string name;
    std::optional<Arg> argument;  // nothing: the operation takes no argument
    std::function<void(const nlohmann::json& arg)> run;
    // True when `arg` is what the operation takes (null for none).
    bool Accepts(const nlohmann::json& arg) const;
  };

  template <class T>
  void Field(std::string_view name, T& ref) {
    static_assert(!std::is_enum_v<T>, "an enum field needs the Range of its values");
    constexpr Range range = DefaultRange<T>();
    // Captured by name: the web's compiler counts the use as one that needs a capture.
    fields_.push_back({std::string(name), [&ref] { return ToJson(ref); },
                       [&ref, range](const nlohmann::json& j) { return Assign(j, ref, range); },
                       Describe<T>(range)});
  }
  template <class T>
  void Field(std::string_view name, T& ref, Range range) {
    static_assert(std::is_enum_v<T> || std::is_integral_v<T>, "a Range is for whole numbers");
    fields_.push_back({std::string(name), [&ref] { return ToJson(ref); },
                       [&ref, range](const nlohmann::json& j) { return Assign(j, ref, range); },
                       Describe<T>(range)});
  }
  void Value(std::string_view name, std::function<nlohmann::json()> get) {
    fields_.push_back({std::string(name), std::move(get), {}, {}});
  }
  void Operation(std::string_view name, std::function<void()> op) {
    ops_.push_back(
        {std::string(name), std::nullopt, [op = std::move(op)](const nlohmann::json&) { op(); }});
  }
  // `op` is only ever run with an argument of the kind `arg` names.
  void Operation(std::string_view name, Arg arg, std::function<void(const nlohmann::json&)> op) {
    ops_.push_back({std::string(name), arg, std::move(op)});
  }
  void Operation(std::string_view name, std::function<void(const nlohmann::json&)> op) {
    Operation(name, Arg::Any, std::move(op));
  }

  const std::vector<FieldEntry>& Fields() const { return fields_; }
  const std::vector<OperationEntry>& Operations() const { return ops_; }
  const FieldEntry* FindField(std::string_view name) const;
  const OperationEntry* FindOperation(std::string_view name) const;

 private:
  template <class T>
  static constexpr Range DefaultRange() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      using Limits = std::numeric_limits<T>;
      return {std::max<long long>(-kScriptIntLimit, static_cast<long long>(Limits::min())),
              std::min<long long>(kScriptIntLimit, static_cast<long long>(Limits::max()))};
    } else {
      return {0, 0};
    }
  }
  template <class T>
  static std::string Describe(Range range) {
    if constexpr (std::is_same_v<T, bool>) {
      return "true or false";
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
      return "a whole number from " + std::to_string(range.min) + " to " +
             std::to_string(range.max);
    } else if constexpr (std::is_floating_point_v<T>) {
      return "a finite number";
    } else if constexpr (std::is_same_v<T, std::string>) {
      return "a text in quotes";
    } else if constexpr (std::is_same_v<T, Vec2>) {
      return "[x, y]";
    } else if constexpr (std::is_same_v<T, Vec3>) {
      return "[x, y, z]";
    } else if constexpr (std::is_same_v<T, Color>) {
      return "[r, g, b, a]";
    } else if constexpr (std::is_same_v<T, std::vector<int>>) {
      return "a list of whole numbers from " + std::to_string(-kScriptIntLimit) + " to " +
             std::to_string(kScriptIntLimit);
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
      return "a list of finite numbers";
    } else {
      return "nothing a script can give";
    }
  }
  template <class T>
  static nlohmann::json ToJson(const T& v) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<long long>(v);
    } else if constexpr (requires { v.Get(); }) {
      return RefToJson(v.Get());
    } else if constexpr (std::is_pointer_v<T>) {
      return RefToJson(v);
    } else {
      return nlohmann::json(v);
    }
  }
  template <class T>
  static bool Assign(const nlohmann::json& j, T& ref, Range range) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean() && !ScriptInt(j, 0, 1)) return false;
      ref = j.is_boolean() ? j.get<bool>() : j.get<long long>() != 0;
      return true;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
      if (!ScriptInt(j, range.min, range.max)) return false;
      ref = static_cast<T>(j.get<long long>());
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!ScriptReal(j)) return false;
      ref = static_cast<T>(j.get<double>());
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return false;
      ref = j.get<std::string>();
      return true;
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                         std::is_same_v<T, Color>) {
      return FromJson(j, ref);
    } else if constexpr (std::is_same_v<T, std::vector<int>> ||
                         std::is_same_v<T, std::vector<float>>) {
      // A table is given whole, so a script never leaves it half replaced.
      if (!j.is_array()) return false;
      T values;
      for (const nlohmann::json& item : j) {
        bool fits = std::is_same_v<T, std::vector<int>>
                        ? ScriptInt(item, -kScriptIntLimit, kScriptIntLimit)
                        : ScriptReal(item);
        if (!fits) return false;
        values.push_back(static_cast<typename T::value_type>(item.get<double>()));
      }
      ref = std::move(values);
      return true;
    } else {
      return false;
    }
  }
  template <class P>
  static nlohmann::json RefToJson(const P* p);

  std::vector<FieldEntry> fields_;
  std::vector<OperationEntry> ops_;
};

// A reference to a scene object or component shows as the object's name, or null when empty.
template <class P>
nlohmann::json Reflection::RefToJson(const P* p) {
  if (!p) return nullptr;
  return p->ReflectedName();
}

// A list of references shows as the names of their objects, null where one is gone.
template <class T>
nlohmann::json NamesOf(const std::vector<Ref<T>>& list) {
  nlohmann::json names = nlohmann::json::array();
  for (auto& item : list)
    names.push_back(item ? nlohmann::json(item->ReflectedName()) : nullptr);
  return names;
}

}  // namespace engine
