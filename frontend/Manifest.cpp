/*
 * Reads the JSON art manifest into picture, sprite set and sound recipes, then answers lookups by
 * name. Load hands the file's text to Parse, which passes one Reader down through the Read
 * functions. A bad field is recorded there and replaced by a fallback, so reading goes on and a
 * single run reports many faults; Parse joins them into its error text at the end. The functions
 * at the bottom choose the art directory and the manifest's own path.
 */
#include "frontend/Manifest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/DataFile.h"

namespace frontend {
namespace {

using nlohmann::json;

// A field's place in the file as a JSON pointer, "/pictures/a/layers/0".
std::string Child(const std::string& field, const std::string& key) {
  return engine::DataFile::Child(field, key);
}
std::string Child(const std::string& field, std::size_t index) {
  return engine::DataFile::Child(field, index);
}

// Collects every problem met while reading, each with its field's pointer.
struct Reader {
  std::string name;
  engine::Faults faults;

  // Builds lines such as "art.json: /sounds/hit: a sound needs at least one file"; an empty field
  // means the top of the document and is shown as "/".
  bool Fail(const std::string& field, const std::string& what) {
    faults.Add(name + ": " + (field.empty() ? "/" : field) + ": " + what);
    return false;
  }
  // An absent key gives the fallback silently, a wrong type gives it with a fault. contains()
  // comes first because indexing a const json with a missing key is undefined; it is also false
  // when j is not an object, so such a j yields fallbacks instead of an exception.
  std::string String(const json& j, const char* key, const std::string& field,
                     std::string fallback = "") {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) {
      Fail(Child(field, key), "expected text");
      return fallback;
    }
    return j[key].get<std::string>();
  }
  // One of the table's names, as its value; nothing when the field is absent or names
  // nothing the table knows (a fault).
  template <class E, size_t N>
  std::optional<E> Choice(const json& j, const std::string& key, const std::string& field,
                          const NameTable<E, N>& table) {
    if (!j.contains(key)) return std::nullopt;
    if (!j[key].is_string()) {
      Fail(Child(field, key), "expected text");
      return std::nullopt;
    }
    const std::string value = j[key].get<std::string>();
    std::optional<E> known = table.Find(value);
    if (!known) Fail(Child(field, key), "\"" + value + "\" is none of " + table.List());
    return known;
  }
  // Both limits are inclusive, and the check is made on the double before it is narrowed to float.
  // A value out of range is replaced by the fallback, not clamped.
  float Number(const json& j, const char* key, const std::string& field, float fallback,
               float min = -kMaxPictureSide, float max = kMaxPictureSide) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_number() || !(v.get<double>() >= min && v.get<double>() <= max)) {
      Fail(Child(field, key), "expected a number from " + Text(min) + " to " + Text(max));
      return fallback;
    }
    return v.get<float>();
  }
  bool Bool(const json& j, const char* key, const std::string& field, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) {
      Fail(Child(field, key), "expected true or false");
      return fallback;
    }
    return j[key].get<bool>();
  }
  engine::Color Colour(const json& j, const char* key, const std::string& field,
                       engine::Color fallback) {
    if (!j.contains(key)) return fallback;
    auto c = j[key].is_string() ? ParseColor(j[key].get<std::string>()) : std::nullopt;
    if (!c) {
      Fail(Child(field, key), "expected a colour like \"#ffcc00\"");
      return fallback;
    }
    return *c;
  }
  // All N numbers or nothing: a wrong length or one bad element drops the whole array with a
  // single fault. When T is int, a fraction is cut off after the range check, so 2.7 is stored as
  // 2.
  template <size_t N, class T>
  std::optional<std::array<T, N>> Array(const json& j, const char* key, const std::string& field,
                                        double min, double max) {
    if (!j.contains(key)) return std::nullopt;
    const json& a = j[key];
    const std::string expected =
        "expected " + std::to_string(N) + " numbers from " + Text(min) + " to " + Text(max);
    if (!a.is_array() || a.size() != N) {
      Fail(Child(field, key), expected);
      return std::nullopt;
    }
    std::array<T, N> out{};
    for (size_t i = 0; i < N; ++i) {
      if (!a[i].is_number() || !(a[i].get<double>() >= min && a[i].get<double>() <= max)) {
        Fail(Child(field, key), expected);
        return std::nullopt;
      }
      out[i] = a[i].get<T>();
    }
    return out;
  }
  // A lone text counts as a list of one. One element that is not text empties the whole result, so
  // callers never see a partial list.
  std::vector<std::string> Strings(const json& j, const char* key, const std::string& field) {
    std::vector<std::string> out;
    if (!j.contains(key)) return out;
    const json& a = j[key];
    if (a.is_string()) return {a.get<std::string>()};
    if (!a.is_array()) {
      Fail(Child(field, key), "expected a list of texts");
      return out;
    }
    for (const json& s : a) {
      if (!s.is_string()) {
        Fail(Child(field, key), "expected a list of texts");
        return {};
      }
      out.push_back(s.get<std::string>());
    }
    return out;
  }
  // std::to_string writes six decimals: 0.5 comes as "0.500000" and is trimmed to "0.5". For 120
  // the trimming stops at the point, leaving "120.", so the number's own zero survives and only
  // the point is dropped.
  static std::string Text(double x) {
    std::string text = std::to_string(x);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
};

// A plain text is short for a layer with only a file. Elsewhere the Layer's own initial values
// mostly serve as fallbacks, so an absent or faulty field leaves the default in place.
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
  l.shape = r.Choice(j, "shape", field, kShapeNames);
  // An unknown shape was named already; a layer without either is a fault of its own.
  if (l.file.empty() && !j.contains("shape")) r.Fail(field, "a layer needs \"file\" or \"shape\"");
  l.crop = r.Array<4, int>(j, "crop", field, 0, kMaxPictureSide);
  // Array lets 0 through, since x and y may be 0, so the size is checked here. A width of 0.5 has
  // already been cut to 0 and is caught as well.
  if (l.crop && ((*l.crop)[2] == 0 || (*l.crop)[3] == 0)) {
    r.Fail(Child(field, "crop"), "a crop needs a width and a height above 0");
    l.crop.reset();
  }
  if (auto rect = r.Array<4, float>(j, "rect", field, -4, 4)) l.rect = *rect;
  l.tint = r.Colour(j, "tint", field, l.tint);
  l.color = r.Colour(j, "color", field, l.color);
  l.color2 = r.Colour(j, "color2", field, l.color2);
  // Multiplies what the tint already holds, so it has to follow the tint's reading: "#ffffff80"
  // has alpha 128/255, about 0.5, and an "alpha" of 0.5 brings it to about 0.25.
  l.tint.a *= r.Number(j, "alpha", field, 1, 0, 1);
  l.team = r.String(j, "team", field);
  l.fit = r.Choice(j, "fit", field, kFitNames).value_or(l.fit);
  l.blend = r.Choice(j, "blend", field, kBlendNames).value_or(l.blend);
  l.mask = r.Choice(j, "mask", field, kMaskNames);
  l.desaturate = r.Number(j, "desaturate", field, 0, 0, 1);
  l.tile = r.Number(j, "tile", field, 0, 0, kMaxPictureSide);
  l.tileHex = r.Bool(j, "tileHex", field, false);
  l.width = r.Number(j, "width", field, l.width, 0, 1);
  l.shadow = r.Bool(j, "shadow", field, false);
  // Read as a float and cut to a whole number, so 5.9 gives 5 points.
  l.points = static_cast<int>(r.Number(j, "points", field, 5, 3, 64));
  l.inner = r.Number(j, "inner", field, l.inner, 0, 1);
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
  // Both sides are set or neither; without a valid size the spec keeps its initial width and
  // height.
  if (auto size = r.Array<2, int>(j, "size", field, 1, kMaxPictureSide)) {
    p.width = (*size)[0];
    p.height = (*size)[1];
  }
  p.pixelArt = r.Bool(j, "pixelArt", field, false);
  if (j.contains("layers")) {
    if (!j["layers"].is_array())
      r.Fail(Child(field, "layers"), "expected a list");
    else
      for (size_t i = 0; i < j["layers"].size(); ++i)
        p.layers.push_back(ReadLayer(r, j["layers"][i], Child(Child(field, "layers"), i)));
  } else {
    // Without "layers" the picture object doubles as its only layer, so {"file": "a.png", "size":
    // [64, 64]} is complete. Once "layers" is present, layer fields beside it are not read.
    p.layers.push_back(ReadLayer(r, j, field));
  }
  return p;
}

// A sprite set's drawn movement by animation name, for the animations that name none.
using SetMotions = std::map<std::string, Motion, std::less<>>;

// Accepts a text, a list of texts or an object with "frames". The first two are wrapped in a small
// object so that Strings can read them too; fps, loop and motion can only be given in the object
// form.
AnimationSpec ReadAnimation(Reader& r, const json& j, const std::string& field,
                            const std::string& base, Motion setMotion) {
  AnimationSpec a;
  std::vector<std::string> frames =
      j.is_object() ? r.Strings(j, "frames", field) : r.Strings(json{{"f", j}}, "f", field);
  // With base "hero/", the frame "walk{1..2}" becomes "hero/walk1.png" and "hero/walk2.png", in
  // playing order.
  for (const std::string& f : frames)
    for (const std::string& e : ExpandRange(f))
      a.frames.push_back(!e.empty() && e[0] == '@' ? e : base + e + ".png");  // "@id": a picture
  if (j.is_object()) {
    a.fps = r.Number(j, "fps", field, a.fps, 0.1f, 120);
    a.loop = r.Bool(j, "loop", field, a.loop);
  }
  // The set's motion applies only where the field is absent. A "motion" that is present but
  // unknown gives None, not the set's.
  a.motion = j.is_object() && j.contains("motion")
                 ? r.Choice(j, "motion", field, kMotionNames).value_or(Motion::None)
                 : setMotion;
  return a;
}

// Starts from a copy of `like` and overrides what j names. An animation given again replaces the
// copied one whole, frames and speed together. The base is not inherited: it applies only to the
// animations listed in this skin, as copied frames already carry theirs.
SkinSpec ReadSkin(Reader& r, const json& j, const std::string& field, const SkinSpec* like,
                  const SetMotions& motions) {
  SkinSpec s = like ? *like : SkinSpec{};
  std::string base = r.String(j, "base", field);
  // Tested first because String would return "" for an absent key and wipe the team copied from
  // `like`.
  if (j.contains("team")) s.team = r.String(j, "team", field);
  s.tint = r.Colour(j, "tint", field, s.tint);
  s.scale = r.Number(j, "scale", field, s.scale, 0.01f, 16);
  if (j.contains("animations")) {
    if (!j["animations"].is_object())
      r.Fail(Child(field, "animations"), "expected an object");
    else
      for (auto& [name, a] : j["animations"].items()) {
        auto motion = motions.find(name);
        s.animations[name] = ReadAnimation(r, a, Child(Child(field, "animations"), name), base,
                                           motion == motions.end() ? Motion::None : motion->second);
      }
  }
  return s;
}

SetMotions ReadSetMotions(Reader& r, const json& j, const std::string& field) {
  SetMotions motions;
  if (!j.contains("motion")) return motions;
  const std::string at = Child(field, "motion");
  if (!j["motion"].is_object()) {
    r.Fail(at, "expected an object of animation names and motions");
    return motions;
  }
  // The animation's name is itself the key that Choice reads. An unknown motion is left out of the
  // map, and ReadSkin then treats that animation as having none.
  for (auto& [animation, v] : j["motion"].items())
    if (auto motion = r.Choice(j["motion"], animation, at, kMotionNames))
      motions[animation] = *motion;
  return motions;
}

// A motion given to an animation no skin has moves nothing: a misspelt animation name.
void CheckSetMotions(Reader& r, const json& j, const std::string& field, const SpriteSetSpec& set) {
  // Another type was already reported by ReadSetMotions, so it is not reported twice.
  if (!j.contains("motion") || !j["motion"].is_object()) return;
  // Walks the JSON and not the motions read from it, so a name is checked even when its motion was
  // unknown. One skin having the animation is enough.
  for (auto& entry : j["motion"].items()) {
    const std::string& animation = entry.key();
    bool used = std::any_of(set.skins.begin(), set.skins.end(), [&](const auto& skin) {
      return skin.second.animations.contains(animation);
    });
    if (!used)
      r.Fail(Child(Child(field, "motion"), animation), "names no animation of the set's skins");
  }
}

// The order matters: the set's motions are read before the skins, which take them, and are checked
// against the animations only after the last skin is stored. Without an object of skins nothing
// else is read.
SpriteSetSpec ReadSpriteSet(Reader& r, const json& j, const std::string& field) {
  SpriteSetSpec s;
  if (!j.is_object() || !j.contains("skins") || !j["skins"].is_object()) {
    r.Fail(Child(field, "skins"), "a sprite set needs an object of skins");
    return s;
  }
  s.flip = r.Bool(j, "flip", field, false);
  s.pixelArt = r.Bool(j, "pixelArt", field, true);
  s.anchor = r.Choice(j, "anchor", field, kAnchorNames).value_or(s.anchor);
  std::string team = r.String(j, "team", field);
  if (j.contains("states") && j["states"].is_object()) {
    for (auto& [key, v] : j["states"].items()) {
      char* end = nullptr;
      long n = std::strtol(key.c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so a key like "12x" leaves end on the
      // 'x' and is refused; the remaining states are still read.
      if (*end || !v.is_string()) {
        r.Fail(Child(Child(field, "states"), key),
               "expected a State number mapped to an animation name");
        continue;
      }
      s.states[static_cast<int>(n)] = v.get<std::string>();
    }
  }
  const SetMotions motions = ReadSetMotions(r, j, field);
  for (auto& [name, sj] : j["skins"].items()) {
    const std::string skinField = Child(Child(field, "skins"), name);
    std::string like = sj.is_object() ? r.String(sj, "like", skinField) : "";
    auto it = s.skins.find(like);
    // Only skins stored by earlier rounds of this loop can be found, so a skin cannot copy itself.
    // After the fault the skin is still read, starting from an empty spec.
    if (!like.empty() && it == s.skins.end())
      r.Fail(Child(skinField, "like"), "names a skin not defined above it");
    SkinSpec skin =
        ReadSkin(r, sj, skinField, it == s.skins.end() ? nullptr : &it->second, motions);
    // Filled in after ReadSkin, so a skin's own team or one copied through "like" wins over the
    // set's. An explicit empty team counts as none.
    if (skin.team.empty()) skin.team = team;
    // nlohmann::json keeps an object's keys sorted, so this is the first skin by name, not by its
    // place in the file.
    if (s.defaultSkin.empty()) s.defaultSkin = name;
    s.skins[name] = std::move(skin);
  }
  CheckSetMotions(r, j, field, s);
  return s;
}

}  // namespace

// Expands each "{a..b}" from left to right, the last one varying fastest: "a{1..2}b{1..2}" gives
// a1b1, a1b2, a2b1, a2b2. Numbers are written without padding, so "{01..03}" gives 1, 2, 3. If the
// first brace pair holds no "..", the pattern comes back whole as the only element.
std::vector<std::string> ExpandRange(const std::string& pattern) {
  size_t open = pattern.find('{'), dots = pattern.find("..", open), close = pattern.find('}', open);
  if (open == std::string::npos || dots == std::string::npos || close == std::string::npos ||
      dots > close)
    return {pattern};
  int a = std::atoi(pattern.substr(open + 1, dots - open - 1).c_str());
  int b = std::atoi(pattern.substr(dots + 2, close - dots - 2).c_str());
  std::vector<std::string> out;
  // Counts down when the first number is larger, so "{3..1}" plays frames backwards.
  int step = a <= b ? 1 : -1;
  for (int i = a;; i += step) {
    // The tail is expanded by the same function; a tail without a range, even an empty one,
    // returns itself, so each number yields at least one name.
    for (auto& rest : ExpandRange(pattern.substr(close + 1)))
      out.push_back(pattern.substr(0, open) + std::to_string(i) + rest);
    // Tested after the push so that b itself is included; a range like "{4..4}" gives one name.
    if (i == b) break;
  }
  return out;
}

// Takes six hex digits, or eight with alpha, and the '#' may be left out. "#ffcc00" becomes 255,
// 204, 0 and so 1, 0.8, 0, with alpha 1.
std::optional<engine::Color> ParseColor(const std::string& text) {
  std::string h = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (h.size() != 6 && h.size() != 8) return std::nullopt;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < h.size() / 2; ++i) {
    char* end = nullptr;
    std::string byte = h.substr(i * 2, 2);
    v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
    // A pair such as "fz" stops strtoul at the 'z', and the whole colour is refused.
    if (*end) return std::nullopt;
  }
  return engine::Color{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

// The path also serves as the name that starts each fault line.
bool Manifest::Load(const std::string& path, std::string& error) {
  engine::TextFile file = engine::ReadTextFile(path);
  if (!file.ok) {
    error = file.error;
    return false;
  }
  return Parse(file.text, path, error);
}

// Broken JSON or a top that is not an object ends the reading at once; later faults are gathered.
// What could be read is stored even when the result is false, and entries from an earlier call
// stay unless an entry with the same id replaces them.
bool Manifest::Parse(const std::string& text, const std::string& name, std::string& error) {
  json j;
  if (!engine::DataFile::ParseJson(name, text, j, error)) return false;
  if (!j.is_object()) {
    error = name + ": expected a JSON object at the top";
    return false;
  }
  Reader r{name, {}};
  roots_ = r.Strings(j, "roots", "");
  // Its present value is the fallback, so a manifest without the field keeps the default variable
  // name.
  rootEnv_ = r.String(j, "rootEnv", "", rootEnv_);
  teamColors_ = r.String(j, "teamColors", "");
  fonts_ = r.Strings(j, "fonts", "");
  music_ = r.String(j, "music", "");
  // Reports a section of the wrong type here once; the blocks below then skip it quietly.
  for (const char* section : {"pictures", "sprites", "sounds"}) {
    if (j.contains(section) && !j[section].is_object())
      r.Fail(Child("", section), "expected an object of entries by name");
  }
  if (j.contains("pictures") && j["pictures"].is_object())
    for (auto& [id, p] : j["pictures"].items())
      pictures_[id] = ReadPicture(r, p, Child("/pictures", id));
  if (j.contains("sprites") && j["sprites"].is_object())
    for (auto& [id, s] : j["sprites"].items())
      sprites_[id] = ReadSpriteSet(r, s, Child("/sprites", id));
  if (j.contains("sounds") && j["sounds"].is_object()) {
    for (auto& [id, s] : j["sounds"].items()) {
      SoundSpec recipe;
      const std::string field = Child("/sounds", id);
      // A sound may be just a text or a list of texts; volume and stream need the object form.
      recipe.files =
          s.is_object() ? r.Strings(s, "files", field) : r.Strings(json{{"f", s}}, "f", field);
      if (s.is_object()) recipe.volume = r.Number(s, "volume", field, 1, 0, 4);
      if (s.is_object()) recipe.stream = r.Bool(s, "stream", field, false);
      if (recipe.files.empty()) r.Fail(field, "a sound needs at least one file");
      sounds_[id] = std::move(recipe);
    }
  }
  // Cleared first, so a successful call leaves no text from an earlier failure.
  error.clear();
  for (const std::string& fault : r.faults.Lines())
    error += (error.empty() ? "" : "\n") + fault;
  return r.faults.Empty();
}

// The pointer leads into the manifest's own map and must not outlive it; an unknown id gives null.
// SpriteSet and Sound work the same way.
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

// Gathering in a set lists a file shared by several entries once and returns the names sorted.
// Layers drawn from a shape alone have no file and are passed over.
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

// The override wins, then the environment variable the manifest names, then the first candidate
// that is a directory. The first two are returned without checking that they exist; an empty
// result means nothing was found.
std::string FindArtRoot(const Manifest& manifest, const std::string& override) {
  namespace fs = std::filesystem;
  // With an error code is_directory returns false for a path it cannot examine, instead of
  // throwing, and the search moves on to the next candidate.
  std::error_code ec;
  if (!override.empty()) return override;
  if (const char* env = std::getenv(manifest.RootEnv().c_str()); env && *env) return env;
  for (const std::string& c : manifest.RootCandidates())
    if (fs::is_directory(c, ec)) return c;
  return "";
}

// HEXFRAY_ASSETS, when set and not empty, takes precedence over HEXFRAY_FRONTEND_ASSETS. The
// file's existence is not checked here; Load reports a missing one.
std::string DefaultManifestPath() {
  if (const char* env = std::getenv("HEXFRAY_ASSETS"); env && *env)
    return std::string(env) + "/art.json";
  return std::string(HEXFRAY_FRONTEND_ASSETS) + "/art.json";
}

}  // namespace frontend
