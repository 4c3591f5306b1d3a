/*
 * Converts math types to and from JSON arrays and checks script input before it reaches a field or
 * operation. Numbers pass through ScriptInt or ScriptReal, which fix the accepted shape and range;
 * the lookups then find registered entries by name.
 */
#include "engine/Reflection.h"

#include <climits>
#include <cmath>

namespace engine {

void to_json(nlohmann::json& j, const Vec2& v) {
  j = {v.x, v.y};
}
void to_json(nlohmann::json& j, const Vec3& v) {
  j = {v.x, v.y, v.z};
}
void to_json(nlohmann::json& j, const Quat& q) {
  j = {q.x, q.y, q.z, q.w};
}
void to_json(nlohmann::json& j, const Color& c) {
  j = {c.r, c.g, c.b, c.a};
}

namespace {

// May leave out partly filled on failure, so the FromJson overloads read into a local array and
// touch their target only on success.
bool Floats(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!ScriptReal(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace

bool FromJson(const nlohmann::json& j, Vec2& v) {
  float f[2];
  if (!Floats(j, f, 2)) return false;
  v = {f[0], f[1]};
  return true;
}

bool FromJson(const nlohmann::json& j, Vec3& v) {
  float f[3];
  if (!Floats(j, f, 3)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool FromJson(const nlohmann::json& j, Color& c) {
  float f[4];
  if (!Floats(j, f, 4)) return false;
  c = {f[0], f[1], f[2], f[3]};
  return true;
}

// Goes by the JSON type, not the value: 3 passes but 3.0 is refused, being stored as a float.
bool ScriptInt(const nlohmann::json& j, long long min, long long max) {
  if (!j.is_number_integer()) return false;
  // Unsigned values above the signed range would wrap when read as signed.
  if (j.is_number_unsigned() && j.get<unsigned long long>() > LLONG_MAX) return false;
  const long long value = j.get<long long>();
  return value >= min && value <= max;
}

// The limit also keeps the later narrowing to float in range.
bool ScriptReal(const nlohmann::json& j) {
  if (!j.is_number()) return false;
  const double value = j.get<double>();
  return std::isfinite(value) && std::fabs(value) <= kScriptRealLimit;
}

std::string_view ArgName(Arg arg) {
  switch (arg) {
    case Arg::Int:
      return "a whole number";
    case Arg::Number:
      return "a finite number";
    case Arg::Bool:
      return "true or false";
    case Arg::IntPair:
      return "two whole numbers as [a, b]";
    case Arg::Any:
      return "an argument";
  }
  return "nothing";
}

bool Reflection::OperationEntry::Accepts(const nlohmann::json& arg) const {
  // An operation without an argument takes null alone, while Arg::Any takes everything but null.
  if (!argument) return arg.is_null();
  switch (*argument) {
    case Arg::Int:
      return ScriptInt(arg, -kScriptIntLimit, kScriptIntLimit);
    case Arg::Number:
      return ScriptReal(arg);
    case Arg::Bool:
      return arg.is_boolean();
    case Arg::IntPair:
      // The size is checked before indexing, as reading past the end of a const JSON array is
      // undefined.
      return arg.is_array() && arg.size() == 2 &&
             ScriptInt(arg[0], -kScriptIntLimit, kScriptIntLimit) &&
             ScriptInt(arg[1], -kScriptIntLimit, kScriptIntLimit);
    case Arg::Any:
      return !arg.is_null();
  }
  return false;
}

// With duplicate names the first registered wins. The pointer leads into fields_, so registering
// another field can invalidate it.
const Reflection::FieldEntry* Reflection::FindField(std::string_view name) const {
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const Reflection::OperationEntry* Reflection::FindOperation(std::string_view name) const {
  for (auto& o : ops_)
    if (o.name == name) return &o;
  return nullptr;
}

}  // namespace engine
