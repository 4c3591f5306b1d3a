#include "app/Harness.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "app/StopSignal.h"
#include "engine/Animation.h"
#include "engine/EventSystem.h"
#include "engine/Format.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "level/GameSpeed.h"

using engine::GameObject;
using engine::Vec2;
using nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return engine::ParseReal(s, out);
  } else {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

// JSON text that never throws: bytes that are not UTF-8 show as replacement characters.
std::string Text(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Deeper values are refused before parsing, so that neither parsing nor comparing them can run
// out of stack.
constexpr int kMaxNesting = 64;

// How deep arrays and objects nest in a JSON text, brackets inside strings not counted.
int Nesting(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// A script value: JSON when it parses as JSON, the plain text otherwise; nothing when too deep.
std::optional<json> ParseValue(const std::string& text) {
  if (Nesting(text) > kMaxNesting) return std::nullopt;
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return text;
  return j;
}

// The longest stretch of a script's own text that a message repeats.
constexpr size_t kEchoLength = 60;

// A script's text as a message shows it: control bytes escaped, a long word cut short.
std::string Shown(std::string_view text, size_t length = kEchoLength) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (shown.size() >= length) {
      shown += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += text[i];
    }
  }
  return shown;
}

bool SameValue(const json& expected, const json& actual) {
  if (expected.is_number() && actual.is_number()) {
    double a = expected.get<double>(), b = actual.get<double>();
    return std::fabs(a - b) <= 1e-5 * std::max({1.0, std::fabs(a), std::fabs(b)});
  }
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!SameValue(expected[i], actual[i])) return false;
    return true;
  }
  if (expected.is_object() && actual.is_object()) {
    if (expected.size() != actual.size()) return false;
    for (auto& [k, v] : expected.items())
      if (!actual.contains(k) || !SameValue(v, actual[k])) return false;
    return true;
  }
  return expected == actual;
}

// Dump keys: an object's name when no other object of the same kind has it, else its path,
// with "#2", "#3"... for paths that repeat.
std::map<const GameObject*, std::string> KeysFor(const std::vector<GameObject*>& objects) {
  std::map<std::string, int> names, paths;
  for (GameObject* o : objects)
    ++names[o->name];
  std::map<const GameObject*, std::string> keys;
  for (GameObject* o : objects) {
    std::string key = names[o->name] == 1 ? o->name : o->Path();
    int n = ++paths[key];
    keys[o] = n == 1 ? key : key + "#" + std::to_string(n);
  }
  return keys;
}

json PrefValueJson(const engine::PrefValue& v) {
  return std::visit([](const auto& x) { return json(x); }, v);
}

}  // namespace

std::string StripComment(const std::string& line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return {};
  // A comment after a command starts with " #", so keys like "Tile001#2" stay whole; a '#'
  // inside a quoted text is part of the text.
  bool quoted = false;
  for (size_t i = start; i + 1 < line.size(); ++i) {
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && (line[i] == ' ' || line[i] == '\t') && line[i + 1] == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string RestOfLine(const std::string& line, int count) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return {};
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return {};
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(pos, end - pos + 1);
}

Harness::Harness(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {}

int Harness::Run(std::istream& script, const std::string& sourceName) {
  source_ = sourceName;
  std::string line;
  int number = 0;
  while (!StopSignal::Received() && std::getline(script, line)) {
    if (!RunLine(line, ++number)) break;
  }
  return exit_;
}

bool Harness::RunLine(const std::string& rawLine, int lineNumber) {
  line_ = lineNumber;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view text = rawLine;
  if (lineNumber == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(3);
  const std::string line = StripComment(std::string(text));
  Words words = SplitWords(line);
  if (words.empty()) return true;
  return Execute(words, line);
}

bool Harness::Fail(const std::string& reason) {
  err_ << source_ << ":" << line_ << ": " << Shown(reason, std::string::npos) << "\n";
  if (exit_ == kOk) exit_ = kScriptError;
  return false;
}

bool Harness::Execute(const Words& w, const std::string& line) {
  const std::string& cmd = w[0];
  // A command that looks at the scene finds it as its first frame will: started, its board
  // built. Seeds and prefs given right after `scene` still come first, and frames start it
  // themselves.
  if (cmd != "scene" && cmd != "seed" && cmd != "pref" && cmd != "wait" && cmd != "frames") {
    engine_.StartNow();
  }
  if (cmd == "scene") return Scene(w);
  if (cmd == "seed") {
    unsigned long long n = 0;
    if (w.size() != 2 || !ParseNumber(w[1], n)) return Fail("seed needs one whole number");
    engine_.Seed(n);
    return true;
  }
  if (cmd == "pref") return Pref(w, line);
  if (cmd == "wait") return WaitSeconds(w);
  if (cmd == "frames") return Frames(w);
  if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") return Pointer(w);
  if (cmd == "drag") return Drag(w);
  if (cmd == "key") return Key(w);
  if (cmd == "call") return Call(w, line);
  if (cmd == "set") return Set(w, line);
  if (cmd == "dump") {
    if (w.size() != 1) return Fail("dump takes no arguments");
    out_ << Text(Dump()) << "\n";
    out_.flush();
    return true;
  }
  if (cmd == "expect") return Expect(w, line);
  if (cmd == "quit") {
    if (w.size() != 1) return Fail("quit takes no arguments");
    return false;  // the run ends here, successfully
  }
  if (auto* hook = engine_.Hooks().FindCommand(cmd)) {
    std::string error;
    Words args(w.begin() + 1, w.end());
    if (!(*hook)(engine_, args, error)) return Fail(cmd + ": " + error);
    return true;
  }
  return Fail("unknown command \"" + Shown(cmd) + "\"");
}

bool Harness::Scene(const Words& w) {
  if (w.size() != 2) return Fail("scene needs one scene name or build index");
  if (!engine_.LoadSceneNow(w[1])) {
    std::string known;
    for (auto& [index, name] : engine_.Scenes())
      known += (known.empty() ? "" : ", ") + std::to_string(index) + " " + name;
    return Fail("no scene \"" + Shown(w[1]) + "\" (known: " + known + ")");
  }
  return true;
}

bool Harness::Pref(const Words& w, const std::string& line) {
  if (w.size() < 3) return Fail("pref needs KEY int|float|text VALUE");
  const std::string& key = w[1];
  const std::string& kind = w[2];
  std::string value = RestOfLine(line, 3);
  auto& prefs = engine_.Prefs();
  const std::map<std::string, engine::PrefKind> kinds = {{"int", engine::PrefKind::Int},
                                                         {"float", engine::PrefKind::Float},
                                                         {"text", engine::PrefKind::String}};
  if (!kinds.contains(kind))
    return Fail("pref kind must be int, float or text, not \"" + Shown(kind) + "\"");
  if (auto declared = prefs.DeclaredKind(key); declared && *declared != kinds.at(kind)) {
    return Fail("pref " + Shown(key) + ": the game keeps it as " +
                std::string(engine::KindName(*declared)) + ", not " + kind);
  }
  if (kind == "text") {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      json j = json::parse(value, nullptr, false);
      if (j.is_string()) value = j.get<std::string>();
    }
    prefs.SetString(key, value);
    return true;
  }
  if (w.size() != 4) return Fail("pref " + kind + " needs exactly one value");
  if (kind == "int") {
    int n = 0;
    if (!ParseNumber(value, n))
      return Fail("pref int needs a whole number, not \"" + Shown(value) + "\"");
    prefs.SetInt(key, n);
    return true;
  }
  if (kind == "float") {
    float f = 0;
    if (!ParseNumber(value, f) || !std::isfinite(f))
      return Fail("pref float needs a finite number, not \"" + Shown(value) + "\"");
    prefs.SetFloat(key, f);
    return true;
  }
  return true;
}

// One shown frame: at a game speed above 1 it runs several game steps.
void Harness::Frame() {
  if (windowClock_)
    ++heldFrames_;
  else
    GameSpeed::StepFrame(engine_, kFrame);
}

bool Harness::Holding() {
  if (heldFrames_ > 0) {
    --heldFrames_;
    return true;
  }
  return engine_.GameClock().Time() + 1e-9 < holdUntil_;
}

bool Harness::WaitSeconds(const Words& w) {
  double seconds = 0;
  if (w.size() != 2 || !ParseNumber(w[1], seconds) || !(seconds >= 0 && seconds <= kMaxWaitSeconds))
    return Fail("wait needs a number of seconds from 0 to " + std::to_string(kMaxWaitSeconds));
  if (windowClock_) {
    holdUntil_ = std::max(holdUntil_, engine_.GameClock().Time()) + seconds;
    return true;
  }
  // Game time, whatever the speed: the steps are counted, the frames are as many as they take.
  const std::uint64_t until =
      engine_.GameClock().FrameCount() + static_cast<std::uint64_t>(std::lround(seconds / kFrame));
  while (engine_.GameClock().FrameCount() < until && !StopSignal::Received())
    Frame();
  return true;
}

bool Harness::Frames(const Words& w) {
  long n = 0;
  if (w.size() != 2 || !ParseNumber(w[1], n) || n < 0 || n > kMaxFrames)
    return Fail("frames needs a whole number from 0 to " + std::to_string(kMaxFrames));
  for (long i = 0; i < n && !StopSignal::Received(); ++i)
    Frame();
  return true;
}

// A finger stays on the screen: a path beyond its edge runs along the edge.
Vec2 Harness::OnScreen(Vec2 p) const {
  const Vec2 screen = engine_.ScreenSize();
  return {std::clamp(p.x, 0.0f, screen.x), std::clamp(p.y, 0.0f, screen.y)};
}

std::optional<Vec2> Harness::Resolve(const std::string& target) {
  std::optional<Vec2> p = ResolveAnywhere(target);
  if (p) p = OnScreen(*p);
  return p;
}

std::optional<Vec2> Harness::ResolveAnywhere(const std::string& target) {
  size_t comma = target.find(',');
  size_t colon = target.find(':');
  if (colon == std::string::npos && comma != std::string::npos) {
    float x = 0, y = 0;
    if (ParseNumber(target.substr(0, comma), x) && ParseNumber(target.substr(comma + 1), y)) {
      if (std::isfinite(x) && std::isfinite(y)) return Vec2{x, y};
      Fail("target \"" + Shown(target) + "\": a point needs finite numbers");
      return std::nullopt;
    }
  }
  if (colon != std::string::npos) {
    if (auto* address = engine_.Hooks().FindAddress(target.substr(0, colon))) {
      std::string error;
      auto p = (*address)(engine_, target.substr(colon + 1), error);
      if (!p) Fail("target \"" + Shown(target) + "\": " + error);
      return p;
    }
  }
  std::string error;
  GameObject* o = FindObject(target, error);
  if (!o) {
    Fail("target \"" + Shown(target) + "\": " + error);
    return std::nullopt;
  }
  if (!o->ActiveInHierarchy()) {
    Fail("target \"" + Shown(target) + "\" is not active");
    return std::nullopt;
  }
  engine::Vec3 p = o->Position();
  if (!engine::CanvasOf(*o)) {
    engine::Camera* cam = engine_.MainCamera();
    if (!cam) {
      Fail("target \"" + Shown(target) + "\" is in the world and the scene has no camera");
      return std::nullopt;
    }
    p = cam->WorldToScreenPoint(p);
  }
  return Vec2{p.x, p.y};
}

GameObject* Harness::FindObject(const std::string& path, std::string& error) const {
  // A subsystem's object address: "hero", "enemy:2".
  size_t colon = path.find(':');
  std::string name = path.substr(0, colon);
  if (auto* address = engine_.Hooks().FindObjectAddress(name)) {
    std::string arg = colon == std::string::npos ? std::string() : path.substr(colon + 1);
    return (*address)(engine_, arg, error);
  }
  if (GameObject* o = engine_.FindIncludingInactive(path)) return o;
  // A behaviour's class name stands for the first object, in creation order, that carries one.
  for (GameObject* o : engine_.AllObjects())
    for (auto* b : o->GetComponents<engine::Behaviour>())
      if (path == b->TypeName()) return o;
  error = "no object \"" + Shown(path) + "\" in scene \"" + engine_.ActiveSceneName() +
          "\", nor a behaviour of that class";
  return nullptr;
}

bool Harness::Pointer(const Words& w) {
  const std::string& cmd = w[0];
  bool optionalTarget = cmd == "release";
  if (w.size() > 2 || (w.size() == 1 && !optionalTarget)) return Fail(cmd + " needs one target");
  Vec2 at = pointer_;
  if (w.size() == 2) {
    auto p = Resolve(w[1]);
    if (!p) return false;
    at = *p;
  }
  auto& events = engine_.Events();
  if (cmd == "press" || cmd == "tap") {
    events.PointerMove(at);
    events.PointerDown(at);
  }
  if (cmd == "move") engine_.Events().PointerSwipe(pointer_, at);
  if (cmd == "release") {
    if (at.x != pointer_.x || at.y != pointer_.y) engine_.Events().PointerSwipe(pointer_, at);
    events.PointerUp(at);
  }
  if (cmd == "tap") {
    Frame();
    events.PointerUp(at);
  }
  pointer_ = at;
  Frame();
  return true;
}

bool Harness::Drag(const Words& w) {
  if (w.size() < 2) return Fail("drag needs at least one target");
  std::vector<Vec2> points;
  for (size_t i = 1; i < w.size(); ++i) {
    auto p = Resolve(w[i]);
    if (!p) return false;
    points.push_back(*p);
  }
  auto& events = engine_.Events();
  events.PointerMove(points[0]);
  events.PointerDown(points[0]);
  Frame();
  for (size_t i = 1; i < points.size(); ++i) {
    engine_.Events().PointerSwipe(points[i - 1], points[i]);
    Frame();
  }
  events.PointerUp(points.back());
  pointer_ = points.back();
  Frame();
  return true;
}

bool Harness::Key(const Words& w) {
  if (w.size() != 2) return Fail("key needs one key name");
  if (!engine::IsKeyName(w[1])) {
    return Fail("key: no key is called \"" + Shown(w[1]) +
                "\" (keys: Left, Right, Up, Down, Escape, Space, Return, A to Z, 0 to 9)");
  }
  engine_.Events().KeyDown(w[1]);
  Frame();
  engine_.Events().KeyUp(w[1]);
  Frame();
  return true;
}

namespace {

// "Object.Member" split at the last dot, so object paths may hold dots of their own.
bool SplitMember(const std::string& s, std::string& object, std::string& member) {
  size_t dot = s.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
  object = s.substr(0, dot);
  member = s.substr(dot + 1);
  return true;
}

}  // namespace

bool Harness::Call(const Words& w, const std::string& line) {
  std::string objectName, op, error;
  if (w.size() < 2 || !SplitMember(w[1], objectName, op))
    return Fail("call needs OBJECT.Operation [ARG]");
  const std::string what = "call " + Shown(w[1]);
  GameObject* o = FindObject(objectName, error);
  if (!o) return Fail(what + ": " + error);
  std::optional<json> arg = w.size() > 2 ? ParseValue(RestOfLine(line, 2)) : json();
  if (!arg) return Fail(what + ": the argument nests deeper than " + std::to_string(kMaxNesting));
  for (auto* b : o->GetComponents<engine::Behaviour>()) {
    engine::Reflection r;
    b->Reflect(r);
    const auto* entry = r.FindOperation(op);
    if (!entry) continue;
    if (!entry->Accepts(*arg)) {
      if (!entry->argument) return Fail(what + " takes no argument");
      return Fail(what + " needs " + std::string(engine::ArgName(*entry->argument)) +
                  (arg->is_null() ? "" : ", not " + Shown(Text(*arg))));
    }
    entry->run(*arg);
    return true;
  }
  return Fail(what + ": \"" + Shown(objectName) + "\" has no public operation \"" + Shown(op) +
              "\"");
}

bool Harness::Set(const Words& w, const std::string& line) {
  std::string objectName, field, error;
  if (w.size() < 3 || !SplitMember(w[1], objectName, field))
    return Fail("set needs OBJECT.field VALUE");
  const std::string what = "set " + Shown(w[1]);
  GameObject* o = FindObject(objectName, error);
  if (!o) return Fail(what + ": " + error);
  std::optional<json> value = ParseValue(RestOfLine(line, 2));
  if (!value) return Fail(what + ": the value nests deeper than " + std::to_string(kMaxNesting));
  for (auto* b : o->GetComponents<engine::Behaviour>()) {
    engine::Reflection r;
    b->Reflect(r);
    const auto* entry = r.FindField(field);
    if (!entry) continue;
    if (!entry->set) return Fail(what + ": the field is read-only");
    if (!entry->set(*value))
      return Fail(what + ": " + Shown(Text(*value)) + " does not fit; the field takes " +
                  entry->accepts);
    return true;
  }
  return Fail(what + ": \"" + Shown(objectName) + "\" has no field \"" + Shown(field) + "\"");
}

bool Harness::Expect(const Words& w, const std::string& line) {
  if (w.size() < 3) return Fail("expect needs POINTER VALUE");
  json dump = Dump();
  json::json_pointer pointer;
  try {
    pointer = json::json_pointer(w[1]);
  } catch (const json::exception&) {
    return Fail("expect: \"" + Shown(w[1]) + "\" is not a JSON pointer");
  }
  std::optional<json> expected = ParseValue(RestOfLine(line, 2));
  if (!expected) {
    return Fail("expect " + Shown(w[1]) + ": the value nests deeper than " +
                std::to_string(kMaxNesting));
  }
  const json* actual = nullptr;
  try {
    if (dump.contains(pointer)) actual = &dump.at(pointer);
  } catch (const json::exception&) {
    // An index beyond any number: nothing can be there.
  }
  const std::string head = source_ + ":" + std::to_string(line_) + ": expect " + Shown(w[1]) +
                           ": expected " + Text(*expected);
  if (!actual) {
    err_ << head << ", but the dump has nothing there\n";
    exit_ = kExpectFailed;
    return false;
  }
  if (!SameValue(*expected, *actual)) {
    err_ << head << ", actual " << Text(*actual) << "\n";
    exit_ = kExpectFailed;
    return false;
  }
  return true;
}

json Harness::Dump() const {
  const auto& clock = engine_.GameClock();
  json d;
  d["time"] = clock.Time();
  d["timeScale"] = clock.TimeScale();
  d["frame"] = clock.FrameCount();
  d["scene"] = engine_.ActiveSceneName();

  json prefs = json::object();
  for (auto& [key, value] : engine_.Prefs().Entries())
    prefs[key] = PrefValueJson(value);
  d["prefs"] = prefs;

  std::vector<GameObject*> all = engine_.AllObjects();
  std::vector<GameObject*> ui, animated, behaving;
  for (GameObject* o : all) {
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

  for (auto& [key, section] : engine_.Hooks().DumpSections()) {
    json part = section(const_cast<engine::Engine&>(engine_));
    if (!part.is_null()) d[key] = part;
  }
  return d;
}
