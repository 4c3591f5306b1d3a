#include "frontend/Manifest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace frontend {
namespace {

using nlohmann::json;

// Collects the first problem met while reading, with the field's path.
struct Reader {
  std::string name;
  std::string error;

  bool Fail(const std::string& field, const std::string& what) {
    if (error.empty()) error = name + ": field \"" + field + "\": " + what;
    return false;
  }
  std::string String(const json& j, const char* key, const std::string& field,
                     std::string fallback = "") {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) {
      Fail(field + "." + key, "expected text");
      return fallback;
    }
    return j[key].get<std::string>();
  }
  float Number(const json& j, const char* key, const std::string& field, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) {
      Fail(field + "." + key, "expected a number");
      return fallback;
    }
    return j[key].get<float>();
  }
  bool Bool(const json& j, const char* key, const std::string& field, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) {
      Fail(field + "." + key, "expected true or false");
      return fallback;
    }
    return j[key].get<bool>();
  }
  engine::Color Colour(const json& j, const char* key, const std::string& field,
                       engine::Color fallback) {
    if (!j.contains(key)) return fallback;
    auto c = j[key].is_string() ? ParseColor(j[key].get<std::string>()) : std::nullopt;
    if (!c) {
      Fail(field + "." + key, "expected a colour like \"#ffcc00\"");
      return fallback;
    }
    return *c;
  }
  template <size_t N, class T>
  std::optional<std::array<T, N>> Array(const json& j, const char* key, const std::string& field) {
    if (!j.contains(key)) return std::nullopt;
    const json& a = j[key];
    if (!a.is_array() || a.size() != N) {
      Fail(field + "." + key, "expected " + std::to_string(N) + " numbers");
      return std::nullopt;
    }
    std::array<T, N> out{};
    for (size_t i = 0; i < N; ++i) {
      if (!a[i].is_number()) {
        Fail(field + "." + key, "expected numbers");
        return std::nullopt;
      }
      out[i] = a[i].get<T>();
    }
    return out;
  }
  std::vector<std::string> Strings(const json& j, const char* key, const std::string& field) {
    std::vector<std::string> out;
    if (!j.contains(key)) return out;
    const json& a = j[key];
    if (a.is_string()) return {a.get<std::string>()};
    if (!a.is_array()) {
      Fail(field + "." + key, "expected a list of texts");
      return out;
    }
    for (const json& s : a) {
      if (!s.is_string()) {
        Fail(field + "." + key, "expected a list of texts");
        return {};
      }
      out.push_back(s.get<std::string>());
    }
    return out;
  }
};

Layer ReadLayer(Reader& r, const json& j, const std::string& field) {
  Layer l;
  if (j.is_string()) {
    l.file = j.get<std::string>();
    return l;
  }
  if (!j.is_object()) {
    r.Fail(field, "expected a file name or a layer object");
    return l;
  }
  l.file = r.String(j, "file", field);
  l.shape = r.String(j, "shape", field);
  if (l.file.empty() && l.shape.empty()) r.Fail(field, "a layer needs \"file\" or \"shape\"");
  l.crop = r.Array<4, int>(j, "crop", field);
  if (auto rect = r.Array<4, float>(j, "rect", field)) l.rect = *rect;
  l.tint = r.Colour(j, "tint", field, l.tint);
  l.color = r.Colour(j, "color", field, l.color);
  l.color2 = r.Colour(j, "color2", field, l.color2);
  l.tint.a *= r.Number(j, "alpha", field, 1);
  l.team = r.String(j, "team", field);
  l.fit = r.String(j, "fit", field, l.fit);
  l.blend = r.String(j, "blend", field, l.blend);
  l.mask = r.String(j, "mask", field);
  l.desaturate = r.Number(j, "desaturate", field, 0);
  l.tile = r.Number(j, "tile", field, 0);
  l.tileHex = r.Bool(j, "tileHex", field, false);
  l.width = r.Number(j, "width", field, l.width);
  l.shadow = r.Bool(j, "shadow", field, false);
  l.points = static_cast<int>(r.Number(j, "points", field, 5));
  l.inner = r.Number(j, "inner", field, l.inner);
  return l;
}

PictureSpec ReadPicture(Reader& r, const json& j, const std::string& field) {
  PictureSpec p;
  if (j.is_string()) {
    p.layers.push_back(ReadLayer(r, j, field));
    return p;
  }
  if (!j.is_object()) {
    r.Fail(field, "expected a file name or a picture object");
    return p;
  }
  if (auto size = r.Array<2, int>(j, "size", field)) {
    p.width = (*size)[0];
    p.height = (*size)[1];
  }
  p.pixelArt = r.Bool(j, "pixelArt", field, false);
  if (j.contains("layers")) {
    if (!j["layers"].is_array())
      r.Fail(field + ".layers", "expected a list");
    else
      for (size_t i = 0; i < j["layers"].size(); ++i)
        p.layers.push_back(
            ReadLayer(r, j["layers"][i], field + ".layers[" + std::to_string(i) + "]"));
  } else {
    p.layers.push_back(ReadLayer(r, j, field));
  }
  return p;
}

AnimationSpec ReadAnimation(Reader& r, const json& j, const std::string& field,
                            const std::string& base) {
  AnimationSpec a;
  std::vector<std::string> frames =
      j.is_object() ? r.Strings(j, "frames", field) : r.Strings(json{{"f", j}}, "f", field);
  for (const std::string& f : frames)
    for (const std::string& e : ExpandRange(f))
      a.frames.push_back(!e.empty() && e[0] == '@' ? e : base + e + ".png");  // "@id": a picture
  if (j.is_object()) {
    a.fps = r.Number(j, "fps", field, a.fps);
    a.loop = r.Bool(j, "loop", field, a.loop);
    a.motion = r.String(j, "motion", field);
  }
  return a;
}

SkinSpec ReadSkin(Reader& r, const json& j, const std::string& field, const SkinSpec* like) {
  SkinSpec s = like ? *like : SkinSpec{};
  std::string base = r.String(j, "base", field);
  if (j.contains("team")) s.team = r.String(j, "team", field);
  s.tint = r.Colour(j, "tint", field, s.tint);
  s.scale = r.Number(j, "scale", field, s.scale);
  if (j.contains("animations")) {
    if (!j["animations"].is_object())
      r.Fail(field + ".animations", "expected an object");
    else
      for (auto& [name, a] : j["animations"].items())
        s.animations[name] = ReadAnimation(r, a, field + ".animations." + name, base);
  }
  return s;
}

SpriteSetSpec ReadSpriteSet(Reader& r, const json& j, const std::string& field) {
  SpriteSetSpec s;
  if (!j.is_object() || !j.contains("skins") || !j["skins"].is_object()) {
    r.Fail(field + ".skins", "a sprite set needs an object of skins");
    return s;
  }
  s.flip = r.Bool(j, "flip", field, false);
  s.pixelArt = r.Bool(j, "pixelArt", field, true);
  s.anchor = r.String(j, "anchor", field, s.anchor);
  std::string team = r.String(j, "team", field);
  if (j.contains("states") && j["states"].is_object()) {
    for (auto& [key, v] : j["states"].items()) {
      char* end = nullptr;
      long n = std::strtol(key.c_str(), &end, 10);
      if (*end || !v.is_string()) {
        r.Fail(field + ".states." + key, "expected a State number mapped to an animation name");
        continue;
      }
      s.states[static_cast<int>(n)] = v.get<std::string>();
    }
  }
  std::map<std::string, std::string> motions;
  if (j.contains("motion") && j["motion"].is_object())
    for (auto& [k, v] : j["motion"].items())
      if (v.is_string()) motions[k] = v.get<std::string>();
  for (auto& [name, sj] : j["skins"].items()) {
    std::string like = sj.is_object() ? r.String(sj, "like", field + ".skins." + name) : "";
    auto it = s.skins.find(like);
    if (!like.empty() && it == s.skins.end())
      r.Fail(field + ".skins." + name + ".like", "names a skin not defined above it");
    SkinSpec skin =
        ReadSkin(r, sj, field + ".skins." + name, it == s.skins.end() ? nullptr : &it->second);
    if (skin.team.empty()) skin.team = team;
    for (auto& [an, a] : skin.animations)
      if (a.motion.empty() && motions.contains(an)) a.motion = motions[an];
    if (s.defaultSkin.empty()) s.defaultSkin = name;
    s.skins[name] = std::move(skin);
  }
  return s;
}

}  // namespace

std::vector<std::string> ExpandRange(const std::string& pattern) {
  size_t open = pattern.find('{'), dots = pattern.find("..", open), close = pattern.find('}', open);
  if (open == std::string::npos || dots == std::string::npos || close == std::string::npos ||
      dots > close)
    return {pattern};
  int a = std::atoi(pattern.substr(open + 1, dots - open - 1).c_str());
  int b = std::atoi(pattern.substr(dots + 2, close - dots - 2).c_str());
  std::vector<std::string> out;
  int step = a <= b ? 1 : -1;
  for (int i = a;; i += step) {
    for (auto& rest : ExpandRange(pattern.substr(close + 1)))
      out.push_back(pattern.substr(0, open) + std::to_string(i) + rest);
    if (i == b) break;
  }
  return out;
}

std::optional<engine::Color> ParseColor(const std::string& text) {
  std::string h = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (h.size() != 6 && h.size() != 8) return std::nullopt;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < h.size() / 2; ++i) {
    char* end = nullptr;
    std::string byte = h.substr(i * 2, 2);
    v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
    if (*end) return std::nullopt;
  }
  return engine::Color{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

bool Manifest::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path, error);
}

bool Manifest::Parse(const std::string& text, const std::string& name, std::string& error) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = name + ": not a JSON object";
    return false;
  }
  Reader r{name, ""};
  roots_ = r.Strings(j, "roots", "roots");
  rootEnv_ = r.String(j, "rootEnv", "rootEnv", rootEnv_);
  teamColors_ = r.String(j, "teamColors", "teamColors");
  fonts_ = r.Strings(j, "fonts", "fonts");
  music_ = r.String(j, "music", "music");
  if (j.contains("pictures") && j["pictures"].is_object())
    for (auto& [id, p] : j["pictures"].items())
      pictures_[id] = ReadPicture(r, p, "pictures." + id);
  if (j.contains("sprites") && j["sprites"].is_object())
    for (auto& [id, s] : j["sprites"].items())
      sprites_[id] = ReadSpriteSet(r, s, "sprites." + id);
  if (j.contains("sounds") && j["sounds"].is_object()) {
    for (auto& [id, s] : j["sounds"].items()) {
      SoundSpec recipe;
      std::string field = "sounds." + id;
      recipe.files =
          s.is_object() ? r.Strings(s, "files", field) : r.Strings(json{{"f", s}}, "f", field);
      if (s.is_object()) recipe.volume = r.Number(s, "volume", field, 1);
      if (recipe.files.empty()) r.Fail(field, "a sound needs at least one file");
      sounds_[id] = std::move(recipe);
    }
  }
  error = r.error;
  return error.empty();
}

const PictureSpec* Manifest::Picture(const std::string& id) const {
  auto it = pictures_.find(id);
  return it == pictures_.end() ? nullptr : &it->second;
}
const SpriteSetSpec* Manifest::SpriteSet(const std::string& id) const {
  auto it = sprites_.find(id);
  return it == sprites_.end() ? nullptr : &it->second;
}
const SoundSpec* Manifest::Sound(const std::string& path) const {
  auto it = sounds_.find(path);
  return it == sounds_.end() ? nullptr : &it->second;
}

std::vector<std::string> Manifest::AllFiles() const {
  std::set<std::string> files;
  for (auto& [id, p] : pictures_)
    for (auto& l : p.layers)
      if (!l.file.empty()) files.insert(l.file);
  for (auto& [id, s] : sprites_)
    for (auto& [sk, skin] : s.skins)
      for (auto& [an, a] : skin.animations)
        files.insert(a.frames.begin(), a.frames.end());
  for (auto& [id, s] : sounds_)
    files.insert(s.files.begin(), s.files.end());
  if (!teamColors_.empty()) files.insert(teamColors_);
  return {files.begin(), files.end()};
}

std::string FindArtRoot(const Manifest& manifest, const std::string& override) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!override.empty()) return override;
  if (const char* env = std::getenv(manifest.RootEnv().c_str()); env && *env) return env;
  for (const std::string& c : manifest.RootCandidates())
    if (fs::is_directory(c, ec)) return c;
  return "";
}

std::string DefaultManifestPath() {
  if (const char* env = std::getenv("HEXFRAY_ASSETS"); env && *env)
    return std::string(env) + "/art.json";
  return std::string(HEXFRAY_FRONTEND_ASSETS) + "/art.json";
}

}  // namespace frontend
