#pragma once

#include <functional>
#include <nlohmann/json.hpp>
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
bool FromJson(const nlohmann::json& j, Vec2& v);
bool FromJson(const nlohmann::json& j, Vec3& v);
bool FromJson(const nlohmann::json& j, Color& c);

// What a behaviour shows of itself by name: its fields (for the harness's dump and set), its
// public operations (bound to on-screen controls, reachable by `call`) and the messages it takes.
class Reflection {
 public:
  struct FieldEntry {
    std::string name;
    std::function<nlohmann::json()> get;
    std::function<bool(const nlohmann::json&)> set;  // empty for read-only values
  };
  struct OperationEntry {
    std::string name;
    std::function<void(const nlohmann::json& arg)> run;
  };

  template <class T>
  void Field(std::string_view name, T& ref) {
    fields_.push_back({std::string(name), [&ref] { return ToJson(ref); },
                       [&ref](const nlohmann::json& j) { return Assign(j, ref); }});
  }
  void Value(std::string_view name, std::function<nlohmann::json()> get) {
    fields_.push_back({std::string(name), std::move(get), {}});
  }
  void Operation(std::string_view name, std::function<void()> op) {
    ops_.push_back({std::string(name), [op = std::move(op)](const nlohmann::json&) { op(); }});
  }
  void Operation(std::string_view name, std::function<void(const nlohmann::json&)> op) {
    ops_.push_back({std::string(name), std::move(op)});
  }

  const std::vector<FieldEntry>& Fields() const { return fields_; }
  const std::vector<OperationEntry>& Operations() const { return ops_; }
  const FieldEntry* FindField(std::string_view name) const;
  const OperationEntry* FindOperation(std::string_view name) const;

 private:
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
  static bool Assign(const nlohmann::json& j, T& ref) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean() && !j.is_number_integer()) return false;
      ref = j.is_boolean() ? j.get<bool>() : j.get<long long>() != 0;
      return true;
    } else if constexpr (std::is_enum_v<T>) {
      if (!j.is_number_integer()) return false;
      ref = static_cast<T>(j.get<long long>());
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return false;
      ref = static_cast<T>(j.get<long long>());
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return false;
      ref = static_cast<T>(j.get<double>());
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return false;
      ref = j.get<std::string>();
      return true;
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                         std::is_same_v<T, Color>) {
      return FromJson(j, ref);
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

}  // namespace engine
