/*
 * Carries out the script's built-in commands. Execute picks a row from the table and calls its
 * handler, which checks the words, turns targets into points or objects, and then acts on the
 * engine. Input commands send pointer or key events and let Frame pass the time between them,
 * while pointer_ remembers where the finger was left for the next command. Call and Set reach
 * behaviours through reflection, and Expect compares a value with a fresh dump. A handler returns
 * false to end the run, usually through Fail, which also prints the reason and sets the exit code.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

#include "app/Dump.h"
#include "app/Harness.h"
#include "app/ScriptText.h"
#include "app/StopSignal.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Ui.h"

using engine::GameObject;
using engine::Vec2;
using nlohmann::json;
using ScriptText::ParseNumber;
using ScriptText::ParseValue;
using ScriptText::RestOfLine;
using ScriptText::Shown;

namespace {

// Compares by content, going down through arrays and objects.
bool SameValue(const json& expected, const json& actual) {
  if (expected.is_number() && actual.is_number()) {
    double a = expected.get<double>(), b = actual.get<double>();
    // The tolerance grows with the larger value but never drops below 1e-5. An expected 40 allows
    // about 0.0004, so 40.0003 passes and 40.0005 fails; an expected 0 still accepts 0.000005.
    // Whole numbers and fractions compare alike, so 1 matches 1.0.
    return std::fabs(a - b) <= 1e-5 * std::max({1.0, std::fabs(a), std::fabs(b)});
  }
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!SameValue(expected[i], actual[i])) return false;
    return true;
  }
  if (expected.is_object() && actual.is_object()) {
    // With equal sizes, finding each expected key in the actual object proves the key sets are the
    // same; an extra key on either side is a mismatch.
    if (expected.size() != actual.size()) return false;
    for (auto& [k, v] : expected.items())
      if (!actual.contains(k) || !SameValue(v, actual[k])) return false;
    return true;
  }
  // Strings, booleans, nulls and values of different kinds must match exactly: the text "1" is not
  // the number 1.
  return expected == actual;
}

// "Object.Member" split at the last dot, so object paths may hold dots of their own.
bool SplitMember(const std::string& s, std::string& object, std::string& member) {
  size_t dot = s.rfind('.');
  // Both halves must hold something: "hero", ".Health" and "hero." are refused, while "a.b.Health"
  // gives "a.b" and "Health".
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
  object = s.substr(0, dot);
  member = s.substr(dot + 1);
  return true;
}

}  // namespace

// Every command but those that set up what comes (a scene, a seed, a pref) or only run time
// looks at the scene. Plain functions rather than pointers to members: GCC 12's
// UndefinedBehaviorSanitizer misreports a second call through a stored pointer to member.
const std::vector<Harness::Command>& Harness::Commands() {
  using Line = const std::string&;
  // Execute searches this table before the subsystems' commands, so a subsystem command that
  // shares one of these names is never reached. The last value of a row makes Execute start the
  // scene's waiting behaviours before the handler runs.
  static const std::vector<Command> commands = {
      {"scene", [](Harness& h, const Words& w, Line) { return h.Scene(w); }, false},
      {"seed", [](Harness& h, const Words& w, Line) { return h.Seed(w); }, false},
      {"pref", [](Harness& h, const Words& w, Line line) { return h.Pref(w, line); }, false},
      {"wait", [](Harness& h, const Words& w, Line) { return h.WaitSeconds(w); }, false},
      {"frames", [](Harness& h, const Words& w, Line) { return h.Frames(w); }, false},
      {"press", [](Harness& h, const Words& w, Line) { return h.Pointer(w); }, true},
      {"move", [](Harness& h, const Words& w, Line) { return h.Pointer(w); }, true},
      {"release", [](Harness& h, const Words& w, Line) { return h.Pointer(w); }, true},
      {"tap", [](Harness& h, const Words& w, Line) { return h.Pointer(w); }, true},
      {"drag", [](Harness& h, const Words& w, Line) { return h.Drag(w); }, true},
      {"key", [](Harness& h, const Words& w, Line) { return h.Key(w); }, true},
      {"call", [](Harness& h, const Words& w, Line line) { return h.Call(w, line); }, true},
      {"set", [](Harness& h, const Words& w, Line line) { return h.Set(w, line); }, true},
      {"dump", [](Harness& h, const Words& w, Line) { return h.DumpCommand(w); }, true},
      {"expect", [](Harness& h, const Words& w, Line line) { return h.Expect(w, line); }, true},
      {"quit", [](Harness& h, const Words& w, Line) { return h.Quit(w); }, true},
  };
  return commands;
}

bool Harness::Scene(const Words& w) {
  if (w.size() != 2) return Fail("scene needs one scene name or build index");
  // The word goes on as text, whether name or index; when loading fails, the message lists each
  // scene with its index.
  if (!engine_.LoadSceneNow(w[1])) {
    std::string known;
    for (auto& [index, name] : engine_.Scenes())
      known += (known.empty() ? "" : ", ") + std::to_string(index) + " " + name;
    return Fail("no scene \"" + Shown(w[1]) + "\" (known: " + known + ")");
  }
  return true;
}

bool Harness::Seed(const Words& w) {
  unsigned long long n = 0;
  if (w.size() != 2 || !ParseNumber(w[1], n)) return Fail("seed needs one whole number");
  engine_.Seed(n);
  return true;
}

bool Harness::Pref(const Words& w, const std::string& line) {
  if (w.size() < 3) return Fail("pref needs KEY int|float|text VALUE");
  const std::string& key = w[1];
  const std::string& kind = w[2];
  // Taken from the line and not from the split words, so that a text value can hold spaces.
  std::string value = RestOfLine(line, 3);
  auto& prefs = engine_.Prefs();
  const std::map<std::string, engine::PrefKind> kinds = {{"int", engine::PrefKind::Int},
                                                         {"float", engine::PrefKind::Float},
                                                         {"text", engine::PrefKind::String}};
  if (!kinds.contains(kind))
    return Fail("pref kind must be int, float or text, not \"" + Shown(kind) + "\"");
  // A key the game has declared can only be set in its declared kind; an undeclared key takes
  // whichever kind the script names.
  if (auto declared = prefs.DeclaredKind(key); declared && *declared != kinds.at(kind)) {
    return Fail("pref " + Shown(key) + ": the game keeps it as " +
                std::string(engine::KindName(*declared)) + ", not " + kind);
  }
  if (kind == "text") {
    // Quoted text is read as a JSON string, so its quotes go and its escapes are resolved. Parsing
    // is told not to throw: text such as "a"b" is no valid JSON string and is stored as typed,
    // quotes included.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      json j = json::parse(value, nullptr, false);
      if (j.is_string()) value = j.get<std::string>();
    }
    prefs.SetString(key, value);
    return true;
  }
  // Text has returned by now; a number is exactly one word, which makes four with the command, key
  // and kind.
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

bool Harness::WaitSeconds(const Words& w) {
  double seconds = 0;
  // The range is written as a negated "inside" test so that NaN, which fails every comparison, is
  // refused as well.
  if (w.size() != 2 || !ParseNumber(w[1], seconds) || !(seconds >= 0 && seconds <= kMaxWaitSeconds))
    return Fail("wait needs a number of seconds from 0 to " + std::to_string(kMaxWaitSeconds));
  // Headless, this returns when the time has passed. With the window's clock it only notes the end
  // time, and Holding keeps the script back until then.
  WaitFor(engine::SecondsToTicks(seconds));
  return true;
}

bool Harness::Frames(const Words& w) {
  long n = 0;
  if (w.size() != 2 || !ParseNumber(w[1], n) || n < 0 || n > kMaxFrames)
    return Fail("frames needs a whole number from 0 to " + std::to_string(kMaxFrames));
  // A stop signal cuts the count short but is no failure: the command still returns true, and
  // Run's own check then ends the script.
  for (long i = 0; i < n && !StopSignal::Received(); ++i)
    Frame();
  return true;
}

// A finger stays on the screen: a path beyond its edge runs along the edge.
Vec2 Harness::OnScreen(Vec2 p) const {
  const Vec2 screen = engine_.ScreenSize();
  // On a screen 800 wide, an x of 900 becomes 800 and an x of -5 becomes 0.
  return {std::clamp(p.x, 0.0f, screen.x), std::clamp(p.y, 0.0f, screen.y)};
}

// Leaves the message to ResolveAnywhere: an empty result has already been reported through Fail,
// so callers just return false.
std::optional<Vec2> Harness::Resolve(const std::string& target) {
  std::optional<Vec2> p = ResolveAnywhere(target);
  if (p) p = OnScreen(*p);
  return p;
}

// Tries the target as a plain point, then as a registered address, then as an object.
std::optional<Vec2> Harness::ResolveAnywhere(const std::string& target) {
  size_t comma = target.find(',');
  size_t colon = target.find(':');
  // A colon rules out a plain point, since an address such as "tile:3,2" has a comma too.
  if (colon == std::string::npos && comma != std::string::npos) {
    float x = 0, y = 0;
    // When either half is not a number, the text falls through to the object lookup, so an object
    // whose name has a comma can still be found.
    if (ParseNumber(target.substr(0, comma), x) && ParseNumber(target.substr(comma + 1), y)) {
      // Clamping in OnScreen would not catch a NaN, so it has to be stopped here.
      if (std::isfinite(x) && std::isfinite(y)) return Vec2{x, y};
      Fail("target \"" + Shown(target) + "\": a point needs finite numbers");
      return std::nullopt;
    }
  }
  if (colon != std::string::npos) {
    // An unknown prefix is not an error yet: FindObject below has its own set of addresses, such
    // as "enemy:2".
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
  // The lookup also finds inactive objects, which call and set may work on, but a pointer target
  // has to be active.
  if (!o->ActiveInHierarchy()) {
    Fail("target \"" + Shown(target) + "\" is not active");
    return std::nullopt;
  }
  engine::Vec3 p = o->Position();
  // A canvas object's position is used as screen pixels directly; anything else stands in the
  // world and has to go through the camera.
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
  // A registered name takes precedence over objects and classes. Its answer is final: if it
  // returns null, its own error is reported and no further lookup is tried.
  if (auto* address = engine_.Hooks().FindObjectAddress(name)) {
    std::string arg = colon == std::string::npos ? std::string() : path.substr(colon + 1);
    return (*address)(engine_, arg, error);
  }
  // An object found by path wins over a behaviour class of the same name.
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
  // A release without a target lifts the finger where the last pointer command left it.
  Vec2 at = pointer_;
  if (w.size() == 2) {
    auto p = Resolve(w[1]);
    if (!p) return false;
    at = *p;
  }
  auto& events = engine_.Events();
  if (cmd == "press" || cmd == "tap") {
    // The pointer is brought to the spot before it goes down there.
    events.PointerMove(at);
    events.PointerDown(at);
  }
  // The swipe gets both ends of the movement, not just its end point, so pointer_ must still hold
  // the old position here.
  if (cmd == "move") engine_.Events().PointerSwipe(pointer_, at);
  if (cmd == "release") {
    // A release at another point first swipes there, as a finger would, and only then lifts.
    if (at.x != pointer_.x || at.y != pointer_.y) engine_.Events().PointerSwipe(pointer_, at);
    events.PointerUp(at);
  }
  // A tap takes two frames, one after the press and one after the lift; press, move and release
  // take one each.
  if (cmd == "tap") {
    Frame();
    events.PointerUp(at);
  }
  // Updated only after the events, because the swipes above start from the previous position.
  pointer_ = at;
  Frame();
  return true;
}

bool Harness::Drag(const Words& w) {
  if (w.size() < 2) return Fail("drag needs at least one target");
  std::vector<Vec2> points;
  // All targets are resolved before the finger goes down, so a bad one ends the command with
  // nothing pressed. It also means that every point is taken from where things stand before the
  // first frame of the drag.
  for (size_t i = 1; i < w.size(); ++i) {
    auto p = Resolve(w[i]);
    if (!p) return false;
    points.push_back(*p);
  }
  auto& events = engine_.Events();
  events.PointerMove(points[0]);
  events.PointerDown(points[0]);
  Frame();
  // Each leg gets its own frame. A drag over three targets takes four: one for the press, two for
  // the legs and one for the lift. A single target makes a press and a lift in place.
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
  // Down and up are each followed by a frame, so a key command takes two.
  engine_.Events().KeyDown(w[1]);
  Frame();
  engine_.Events().KeyUp(w[1]);
  Frame();
  return true;
}

bool Harness::Call(const Words& w, const std::string& line) {
  std::string objectName, op, error;
  if (w.size() < 2 || !SplitMember(w[1], objectName, op))
    return Fail("call needs OBJECT.Operation [ARG]");
  const std::string what = "call " + Shown(w[1]);
  GameObject* o = FindObject(objectName, error);
  if (!o) return Fail(what + ": " + error);
  // Without an argument the operation gets a JSON null. An empty optional is something else:
  // ParseValue refused the text for its nesting.
  std::optional<json> arg = w.size() > 2 ? ParseValue(RestOfLine(line, 2)) : json();
  if (!arg)
    return Fail(what + ": the argument nests deeper than " +
                std::to_string(ScriptText::kMaxNesting));
  // The first behaviour on the object that has the operation decides the outcome; later ones with
  // the same operation are not tried, even if the argument does not fit.
  for (auto* b : o->GetComponents<engine::Behaviour>()) {
    engine::Reflection r;
    b->Reflect(r);
    const auto* entry = r.FindOperation(op);
    if (!entry) continue;
    // The argument is checked before the operation runs, so a refused call changes nothing.
    if (!entry->Accepts(*arg)) {
      if (!entry->argument) return Fail(what + " takes no argument");
      return Fail(what + " needs " + std::string(engine::ArgName(*entry->argument)) +
                  (arg->is_null() ? "" : ", not " + Shown(DumpText(*arg))));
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
  if (!value)
    return Fail(what + ": the value nests deeper than " + std::to_string(ScriptText::kMaxNesting));
  for (auto* b : o->GetComponents<engine::Behaviour>()) {
    engine::Reflection r;
    b->Reflect(r);
    const auto* entry = r.FindField(field);
    if (!entry) continue;
    // A field without a setter is read-only, and the search stops at it even if a later behaviour
    // has a field of that name.
    if (!entry->set) return Fail(what + ": the field is read-only");
    // The setter itself judges the value and returns false when it does not fit.
    if (!entry->set(*value))
      return Fail(what + ": " + Shown(DumpText(*value)) + " does not fit; the field takes " +
                  entry->accepts);
    return true;
  }
  return Fail(what + ": \"" + Shown(objectName) + "\" has no field \"" + Shown(field) + "\"");
}

bool Harness::DumpCommand(const Words& w) {
  if (w.size() != 1) return Fail("dump takes no arguments");
  out_ << DumpText(Dump()) << "\n";
  // Flushed at once, so a program reading the output gets the dump while the script is still
  // running.
  out_.flush();
  return true;
}

// Returns false without going through Fail, so exit_ keeps its value.
bool Harness::Quit(const Words& w) {
  if (w.size() != 1) return Fail("quit takes no arguments");
  return false;  // the run ends here, successfully
}

bool Harness::Expect(const Words& w, const std::string& line) {
  if (w.size() < 3) return Fail("expect needs POINTER VALUE");
  // The dump has to outlive the comparison, because actual points into it.
  json dump = Dump();
  json::json_pointer pointer;
  try {
    // The constructor throws on text that is not empty and does not start with a slash. A slash
    // inside a key is written "~1": the text of an object keyed "Canvas/Title" is at
    // "/ui/Canvas~1Title/text".
    pointer = json::json_pointer(w[1]);
  } catch (const json::exception&) {
    return Fail("expect: \"" + Shown(w[1]) + "\" is not a JSON pointer");
  }
  std::optional<json> expected = ParseValue(RestOfLine(line, 2));
  if (!expected) {
    return Fail("expect " + Shown(w[1]) + ": the value nests deeper than " +
                std::to_string(ScriptText::kMaxNesting));
  }
  const json* actual = nullptr;
  try {
    // Asking first keeps an absent path from throwing in at(). actual then stays null, so even an
    // expected null fails where the dump has no such entry.
    if (dump.contains(pointer)) actual = &dump.at(pointer);
  } catch (const json::exception&) {
    // An index beyond any number: nothing can be there.
  }
  const std::string head = source_ + ":" + std::to_string(line_) + ": expect " + Shown(w[1]) +
                           ": expected " + DumpText(*expected);
  if (!actual) {
    err_ << head << ", but the dump has nothing there\n";
    // Set directly instead of through Fail, which would give kScriptError: the exit code tells an
    // unmet expectation from a mistake in the script.
    exit_ = kExpectFailed;
    return false;
  }
  if (!SameValue(*expected, *actual)) {
    err_ << head << ", actual " << DumpText(*actual) << "\n";
    exit_ = kExpectFailed;
    return false;
  }
  return true;
}
