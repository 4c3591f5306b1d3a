#include "engine/Reflection.h"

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

bool Floats(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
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
