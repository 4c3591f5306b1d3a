/*
 * Drives the script harness through small text scripts against a tiny scene of its own, and checks
 * its exit codes, its messages and the state it leaves in the engine. A script goes in as a stream
 * or a single line. Its commands act on one engine, whose state the expectations then read back by
 * JSON pointer. Dumps are read from one stream and complaints from another. Waits are checked both
 * ways: with the harness stepping the engine itself, and with the test stepping it in the window's
 * place while the harness holds.
 */
#include "app/Harness.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"

namespace {

using engine::Engine;
using engine::GameObject;

// A counter with a field, an operation and a pointer handler, enough to see every command work.
class Counter : public engine::Behaviour {
 public:
  enum Mode { Off, On };
  Mode mode = Off;
  int presses = 0;
  int count = 0;
  float speed = 1.5f;
  std::string label = "start";

  // Asking for pointer-down alone makes one tap count as one press; the release adds nothing.
  std::uint32_t PointerHandlers() const override { return engine::kPointerDown; }
  void OnPointerDown(const engine::PointerEvent&) override { ++presses; }
  // One count for each step, so after "wait 0.5" the field reads 30 and shows how many steps the
  // scene really ran.
  void Update() override { count += 1; }
  // The names given here are the ones scripts use: "set Pad.speed", "call Pad.Reset",
  // "/behaviours/Pad/Counter/count". Renaming one breaks the scripts below.
  void Reflect(engine::Reflection& r) override {
    r.Field("presses", presses);
    r.Field("count", count);
    r.Field("speed", speed);
    r.Field("label", label);
    // The range is what limits the enum: "set Pad.mode 2" is refused with "from 0 to 1", so no
    // value outside Off and On is stored.
    r.Field("mode", mode, engine::Range{Off, On});
    r.Operation("Reset", [this] { count = 0; });
    // Declaring the argument as Arg::Int gets "x" and 1e12 refused before the lambda runs. The
    // get<int>() alone would throw on text and cast a fraction silently.
    r.Operation("Add", engine::Arg::Int,
                [this](const nlohmann::json& j) { count += j.get<int>(); });
  }
  const char* TypeName() const override { return "Counter"; }
};

// The scripts depend on these names and places: presses at 200,300 must land on Pad, and 900,900
// must miss it. Hidden is there to be found but inactive, which gives a different refusal from a
// name that does not exist.
void BuildTestScene(Engine& e) {
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& pad = e.CreateObject("Pad", &canvas);
  pad.localPosition = {200, 300, 0};
  pad.AddComponent<engine::Image>().size = {100, 100};
  pad.AddComponent<Counter>();
  GameObject& label = e.CreateObject("Title", &canvas);
  label.AddComponent<engine::Text>().text = "Hello";
  GameObject& hidden = e.CreateObject("Hidden", &canvas);
  hidden.AddComponent<engine::Image>();
  hidden.SetActive(false);
}

class HarnessTest : public ::testing::Test {
 protected:
  // This only registers the scene. A script has to load it, by name ("scene Lab") or by index
  // ("scene 7"), before it can reach Pad.
  HarnessTest() { engine.RegisterScene(7, "Lab", BuildTestScene); }
  // "test.txt" is the name that messages put before the line number, as in "test.txt:3"; lines
  // count from 1.
  int Run(const std::string& script) {
    std::istringstream in(script);
    return harness.Run(in, "test.txt");
  }
  // The engine and the streams are declared before the harness because members are built in this
  // order and the harness is handed references to them.
  Engine engine;
  std::ostringstream out, err;
  Harness harness{engine, out, err};
};

TEST_F(HarnessTest, ScenePrefWaitDumpAndExpect) {
  EXPECT_EQ(Run("scene Lab\n"
                "pref LastC int 250\n"
                "pref Master float -12.5\n"
                "pref SelectedCharacter text Female   # the female hero\n"
                "wait 0.5\n"
                "dump\n"
                "expect /scene \"Lab\"\n"
                "expect /prefs/LastC 250\n"
                "expect /prefs/Master -12.5\n"
                "expect /prefs/SelectedCharacter \"Female\"\n"
                "expect /time 0.5\n"
                "expect /ui/Title/text \"Hello\"\n"
                "expect /ui/Hidden/active false\n"
                "expect /behaviours/Pad/Counter/count 30\n"),
            Harness::kOk)
      << err.str();
  // Parsing the whole stream as one document also shows that the dump is all the script wrote
  // there: a passing expectation that printed something would break the parse.
  nlohmann::json dumped = nlohmann::json::parse(out.str());
  EXPECT_EQ(dumped["prefs"]["LastC"], 250);
  EXPECT_EQ(dumped["frame"], 30);
}

// In a window only the window steps the engine: a wait holds the script for that much of the
// window's game time instead of running frames of its own.
TEST_F(HarnessTest, UnderTheWindowClockAWaitHoldsTheScriptInstead) {
  harness.UseWindowClock();
  auto windowFramesHeld = [&] {
    // The bound of 1000 turns a hold that never ends into a failed count instead of a hung test.
    int frames = 0;
    for (; harness.Holding() && frames < 1000; ++frames)
      engine.Step(engine::kFixedStep);  // the window's frame
    return frames;
  };
  ASSERT_TRUE(harness.RunLine("wait 0.5", 1)) << err.str();
  EXPECT_EQ(engine.GameClock().FrameCount(), 0u) << "the harness stepped a frame of its own";
  EXPECT_EQ(windowFramesHeld(), 30);
  // The 30 steps of the first wait are already on the clock, so holding for 2 shows that the
  // frames are counted from this command on.
  ASSERT_TRUE(harness.RunLine("frames 2", 2)) << err.str();
  EXPECT_EQ(windowFramesHeld(), 2);
}

TEST_F(HarnessTest, WrongValueFailsWithExitCodeOneNamingPointerAndValues) {
  EXPECT_EQ(Run("scene 7\npref LastC int 5\nexpect /prefs/LastC 6\nexpect /prefs/LastC 5\n"),
            Harness::kExpectFailed);
  EXPECT_NE(err.str().find("test.txt:3"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("/prefs/LastC"), std::string::npos);
  EXPECT_NE(err.str().find("expected 6"), std::string::npos);
  EXPECT_NE(err.str().find("actual 5"), std::string::npos);
}

TEST_F(HarnessTest, QuitEndsTheRunSuccessfullyAndSkipsTheRest) {
  // LastC is never set here, so the last line would fail if it ran; kOk proves that quit skipped
  // it.
  EXPECT_EQ(Run("scene Lab\nquit\nexpect /prefs/LastC 6\n"), Harness::kOk) << err.str();
  EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(HarnessTest, MalformedLinesStopWithTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"scene Lab\nfly away\n", "test.txt:2: unknown command \"fly\""},
      {"scene Nowhere\n", "no scene \"Nowhere\""},
      {"scene Lab\npref LastC int many\n", "whole number"},
      {"scene Lab\nwait soon\n", "wait needs"},
      {"scene Lab\npress Nobody\n", "no object \"Nobody\""},
      {"scene Lab\npress Hidden\n", "is not active"},
      {"scene Lab\ncall Pad.Explode\n", "no public operation \"Explode\""},
      {"scene Lab\nset Pad.speed \"fast\"\n", "does not fit"},
  };
  for (auto [script, message] : cases) {
    std::ostringstream out2, err2;
    // A fresh harness and fresh streams for each script keep one case's message from satisfying
    // the next. The engine is shared, so each script loads its scene anew.
    Harness h(engine, out2, err2);
    std::istringstream in(script);
    EXPECT_EQ(h.Run(in, "test.txt"), Harness::kScriptError) << script;
    EXPECT_NE(err2.str().find(message), std::string::npos) << err2.str();
  }
}

// Every line a script may get wrong: refused with its line and a message, never run.
TEST_F(HarnessTest, HostileLinesAreRefusedWithTheirLineNumber) {
  // The deep value must be turned away by its nesting and the huge one shortened in the message,
  // to 60 characters and "...".
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string huge(1000000, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"set Pad.mode 2",
       "set Pad.mode: 2 does not fit; the field takes a whole number from 0 to 1"},
      {"set Pad.count 2147483647", "the field takes a whole number from -1000000 to 1000000"},
      {"set Pad.count 99999999999999999999", "does not fit"},
      {"set Pad.speed 1e300", "the field takes a finite number"},
      {"set Pad.label " + deep, "set Pad.label: the value nests deeper than 64"},
      {"expect /ui " + deep, "expect /ui: the value nests deeper than 64"},
      {"call Pad.Add " + deep, "the argument nests deeper than 64"},
      {"wait nan", "wait needs a number of seconds from 0 to 600"},
      {"wait inf", "wait needs a number of seconds from 0 to 600"},
      {"wait 1e300", "wait needs a number of seconds from 0 to 600"},
      {"wait 601", "wait needs a number of seconds from 0 to 600"},
      {"frames 9223372036854775807", "frames needs a whole number from 0 to 36000"},
      {"drag nan,nan 1,1", "target \"nan,nan\": a point needs finite numbers"},
      {"pref Master float nan", "pref float needs a finite number, not \"nan\""},
      {"pref Master float inf", "pref float needs a finite number"},
      {"call Pad.Reset 5", "call Pad.Reset takes no argument"},
      {"call Pad.Add \"x\"", "call Pad.Add needs a whole number, not \"x\""},
      {"call Pad.Add", "call Pad.Add needs a whole number"},
      {"call Pad.Add 1e12", "call Pad.Add needs a whole number, not 1000000000000.0"},
      {"key NoSuchKey", "key: no key is called \"NoSuchKey\""},
      {std::string("fly\0\x1b[31m", 9), "unknown command \"fly\\x00\\x1b[31m\""},
      {huge, "unknown command \"" + std::string(60, 'x') + "...\""},
  };
  // The case with a zero byte is built with an explicit length of 9, since a plain literal would
  // end at "fly" and lose the bytes whose escaped form is checked.
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line.substr(0, 40));
    std::ostringstream out2, err2;
    Harness h(engine, out2, err2);
    std::istringstream in("scene Lab\n" + line + "\n");
    EXPECT_EQ(h.Run(in, "test.txt"), Harness::kScriptError);
    EXPECT_EQ(err2.str().rfind("test.txt:2: ", 0), 0u) << err2.str().substr(0, 200);
    EXPECT_NE(err2.str().find(message), std::string::npos) << err2.str().substr(0, 200);
    // Even a line of a million characters must give a short message.
    EXPECT_LT(err2.str().size(), 300u);
    EXPECT_EQ(engine.GameClock().FrameCount(), 0) << "nothing ran";
  }
}

TEST_F(HarnessTest, AnIndexBeyondAnyNumberIsAFailedExpectation) {
  // The index has twenty digits, more than 64 bits hold. It has to count as a place the dump
  // lacks, giving kExpectFailed rather than kScriptError.
  EXPECT_EQ(Run("scene Lab\nexpect /ui/Title/99999999999999999999/0 1\n"), Harness::kExpectFailed);
  EXPECT_NE(err.str().find("test.txt:2: expect /ui/Title/99999999999999999999/0: expected 1, but "
                           "the dump has nothing there"),
            std::string::npos)
      << err.str();
}

TEST_F(HarnessTest, ByteOrderMarkQuotedHashAndOffScreenPaths) {
  // The script opens with a UTF-8 byte order mark, which must not become part of the first
  // command. A hash inside quotes is text; the one after them starts a comment.
  EXPECT_EQ(Run("\xEF\xBB\xBFscene Lab\n"
                "pref Note text \"a #b\"  # the quoted part is the text\n"
                "expect /prefs/Note \"a #b\"\n"
                "drag 100,100 2e10,100\n"),
            Harness::kOk)
      << err.str();
  engine::Vec2 at = engine.Events().PointerPosition();
  EXPECT_EQ(at.x, 1080.0f) << "a path beyond the screen runs along its edge";
  EXPECT_EQ(at.y, 100.0f);
}

TEST_F(HarnessTest, PointerTargetsCallAndSet) {
  // Two presses are expected from three tries, as the tap at 900,900 misses Pad. Reset comes after
  // the pointer commands, so steps they may run do not matter. From there on 0 and then 41 hold
  // only if call, set and expect run no step, since Update would add one.
  EXPECT_EQ(Run("scene Lab\n"
                "tap Pad\n"
                "press 200,300\nrelease\n"
                "tap 900,900\n"
                "expect /behaviours/Pad/Counter/presses 2\n"
                "call Pad.Reset\n"
                "expect /behaviours/Pad/Counter/count 0\n"
                "call Pad.Add 41\n"
                "set Pad.speed 4\n"
                "set Pad.label \"two words\"\n"
                "expect /behaviours/Pad/Counter/count 41\n"
                "expect /behaviours/Pad/Counter/speed 4\n"
                "expect /behaviours/Pad/Counter/label \"two words\"\n"),
            Harness::kOk)
      << err.str();
}

TEST_F(HarnessTest, DumpSurvivesTextThatIsNotUtf8) {
  // The bytes ff and fe never occur in UTF-8, and nlohmann::json by default throws when it writes
  // such text, so kOk shows that the dump copes with it.
  EXPECT_EQ(Run("scene Lab\npref Name text bad\xff\xfe bytes\ndump\n"), Harness::kOk) << err.str();
  EXPECT_NE(out.str().find("bad"), std::string::npos);
}

// A wait runs the game on for its span of the steps' own time, headless or in a window alike:
// the time scale only decides how much scaled game time passes meanwhile, so a wait during the
// battle's pause returns too.
TEST_F(HarnessTest, AWaitRunsItsSpanOfStepsHeadlessOrInAWindowAtAnyTimeScale) {
  for (bool window : {false, true}) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
      SCOPED_TRACE(std::string(window ? "window" : "headless") + " at time scale " +
                   std::to_string(scale));
      // A new engine for each combination starts the frame count and the time at zero, which the
      // exact figures below need.
      Engine e;
      e.RegisterScene(7, "Lab", BuildTestScene);
      EXPECT_TRUE(e.LoadSceneNow("Lab"));
      e.GameClock().SetTimeScale(scale);
      std::ostringstream said, failed;
      Harness h(e, said, failed);
      if (window) h.UseWindowClock();
      ASSERT_TRUE(h.RunLine("wait 0.5", 1)) << failed.str();
      int held = 0;
      for (; h.Holding() && held < 1000; ++held)
        e.Step(engine::kFixedStep);  // the window's frame
      // Both ways end at 30 steps, but headless they run inside RunLine and in a window inside the
      // loop above, hence 30 or 0 held. The game time follows the scale: 0.25 s at 0.5, and none
      // at 0.
      EXPECT_EQ(e.GameClock().FrameCount(), 30u);
      EXPECT_EQ(held, window ? 30 : 0);
      EXPECT_NEAR(e.GameClock().Time(), 0.5 * scale, 1e-9);
      ASSERT_TRUE(h.RunLine("expect /timeScale " + std::to_string(scale), 2)) << failed.str();
    }
  }
}

}  // namespace
