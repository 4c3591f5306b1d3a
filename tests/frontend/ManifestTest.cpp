/*
 * Checks the art manifest in two ways. The first tests ask the shipped manifest for the pictures,
 * skins, states and gestures they list, so a renamed entry fails here; the art files themselves
 * are checked only where the art package is found. The later tests parse short JSON texts of their
 * own and check error messages, range expansion, inheritance between skins, defaults and the order
 * in which the art folder is chosen. The shipped manifest is loaded once and shared read-only,
 * while the parsing tests fill their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "frontend/Manifest.h"

namespace frontend {
namespace {

// The lambda runs on the first call only, so a load failure is reported once, in whichever test
// calls first; later callers then get whatever Load left in the object. EXPECT is used because
// ASSERT needs a function returning void.
const Manifest& Shipped() {
  static Manifest m = [] {
    Manifest out;
    std::string error;
    EXPECT_TRUE(out.Load(DefaultManifestPath(), error)) << error;
    return out;
  }();
  return m;
}

TEST(Manifest, MapsEveryPictureTheScenesUse) {
  std::vector<std::string> ids = {"tile.hex",
                                  "tile.choice",
                                  "board.frame",
                                  "ui.panel",
                                  "ui.button",
                                  "ui.button.hint",
                                  "ui.badge",
                                  "ui.bar.back",
                                  "ui.bar.fill.health",
                                  "ui.bar.fill.rage",
                                  "ui.coin",
                                  "ui.chest",
                                  "ui.shield",
                                  "ui.star",
                                  "ui.key",
                                  "ui.bomb",
                                  "ui.enemies",
                                  "ui.pause",
                                  "fx.explosion",
                                  "fx.glow",
                                  "fx.blast",
                                  "fx.heal",
                                  "fx.shield",
                                  "fx.spark",
                                  "hero.portrait.male",
                                  "hero.portrait.female",
                                  "hero.portrait.hero2"};
  for (int code = 0; code <= 13; ++code)
    ids.push_back("tile." + std::to_string(code));
  for (const char* env :
       {"Forest", "Cave", "Desert", "Winter", "Castle", "Sahara", "Mountain", "Marsh"})
    ids.push_back(std::string("bg.") + env);
  for (int i = 1; i <= 5; ++i)
    ids.push_back("sword." + std::to_string(i));
  // EXPECT rather than ASSERT lets one run name every missing id among the 54: 27 listed, 14 tile
  // codes, 8 backgrounds and 5 swords.
  for (const std::string& id : ids)
    EXPECT_NE(Shipped().Picture(id), nullptr) << id;
}

TEST(Manifest, SpriteSetsHaveTheSkinsAndStatesTheGameSets) {
  struct Case {
    const char* set;
    std::vector<std::string> skins;
    // States are looked up only inside the loop over skins, so a case that lists states but no
    // skins would check none of them. With both lists empty, as for "stars", the case checks just
    // that the set exists.
    std::vector<int> states;
  };
  std::vector<std::string> swords = {"shamshir1", "shamshir2", "shamshir3",
                                     "shamshir4", "shamshir5", "shamshir6"};
  std::vector<int> hero = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14};
  std::vector<int> enemy = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<Case> cases = {
      {"hero.male", swords, hero},
      {"hero.female", swords, hero},
      {"hero.hero2", swords, hero},
      {"menu.hero", swords, {}},
      {"menu.female", swords, {}},
      {"menu.hero2", swords, {}},
      {"enemy.Soldier", {"defult", "sword 2", "sword 3", "sword 4", "sword 5"}, enemy},
      {"enemy.Mage", {"LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4", "LEVEL 5"}, enemy},
      {"enemy.Dragon", {"LVL 1", "LVL 2", "LVL 3", "LVL 4", "LVL 5"}, enemy},
      {"choice", {"1", "2", "3", "4", "5"}, {}},
      {"stars", {}, {}},
      {"winbanner", {}, {}},
  };
  for (const Case& c : cases) {
    const SpriteSetSpec* set = Shipped().SpriteSet(c.set);
    ASSERT_NE(set, nullptr) << c.set;
    for (const std::string& skin : c.skins) {
      auto it = set->skins.find(skin);
      ASSERT_NE(it, set->skins.end()) << c.set << " skin " << skin;
      for (int state : c.states) {
        // Two steps lead from a state to its pictures: the set maps the number to an animation
        // name, and the skin must have an animation of that name. A number missing from the set
        // stops the test, because st is dereferenced below.
        auto st = set->states.find(state);
        ASSERT_NE(st, set->states.end()) << c.set << " State " << state;
        EXPECT_TRUE(it->second.animations.contains(st->second))
            << c.set << " " << skin << " has no " << st->second;
      }
    }
  }
}

// The menu character plays its gestures by name, with no animator state to map them.
TEST(Manifest, MenuCharactersHaveEveryGestureInEverySwordsSkin) {
  for (const char* id : {"menu.hero", "menu.female", "menu.hero2"}) {
    const SpriteSetSpec* set = Shipped().SpriteSet(id);
    ASSERT_NE(set, nullptr) << id;
    // Runs over the skins the manifest has, so a new skin is covered with no change here. An empty
    // map would pass unnoticed, but the test above already demands six skins of each of these
    // sets.
    for (auto& [skin, look] : set->skins)
      for (const char* gesture : {"idel", "select1", "select2", "select3", "back"})
        EXPECT_TRUE(look.animations.contains(gesture)) << id << " " << skin << " " << gesture;
  }
}

// Catches a typo in a frame or file name before a player sees a placeholder.
TEST(Manifest, EveryFileExistsInTheInstalledArtPackage) {
  std::string root = FindArtRoot(Shipped(), "");
  if (root.empty()) GTEST_SKIP() << "the art package is not installed";
  std::error_code ec;
  for (const std::string& f : Shipped().AllFiles())
    EXPECT_TRUE(std::filesystem::exists(root + "/" + f, ec) || f[0] == '@') << f;
  for (auto& [id, set] : Shipped().SpriteSets())
    for (auto& [skin, s] : set.skins)
      for (auto& [anim, a] : s.animations)
        for (const std::string& frame : a.frames) {
          // A frame that starts with @ names a picture of the manifest and not a file: "@ui.star"
          // is looked up as "ui.star".
          if (frame[0] == '@') {
            EXPECT_NE(Shipped().Picture(frame.substr(1)), nullptr) << frame;
          }
        }
}

// Every fault of a broken manifest is named with the file and the field's pointer, before
// anything is drawn from it.
TEST(Manifest, BrokenEntriesNameTheFileAndTheField) {
  struct Case {
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {R"({"pictures": {"a": {"shape": "hex", "color": "pink"}}})",
       "art.json: /pictures/a/color: expected a colour like \"#ffcc00\""},
      {R"({"pictures": {"a": {"file": "x.png", "crop": [1, 2]}}})",
       "art.json: /pictures/a/crop: expected 4 numbers from 0 to 4096"},
      {R"({"pictures": {"a": {"file": "x.png", "crop": [0, 0, 100000, 100000]}}})",
       "art.json: /pictures/a/crop: expected 4 numbers from 0 to 4096"},
      {R"({"pictures": {"a": {"file": "x.png", "crop": [0, 0, 0, 5]}}})",
       "art.json: /pictures/a/crop: a crop needs a width and a height above 0"},
      {R"({"pictures": {"a": {"size": [100000, 100000], "shape": "hex"}}})",
       "art.json: /pictures/a/size: expected 2 numbers from 1 to 4096"},
      {R"({"pictures": {"a": {"size": [-5, 10], "shape": "hex"}}})",
       "art.json: /pictures/a/size: expected 2 numbers from 1 to 4096"},
      {R"({"pictures": {"a": {"tint": "#ffffff"}}})",
       "art.json: /pictures/a: a layer needs \"file\" or \"shape\""},
      {R"({"pictures": {"a": {"layers": [{"shape": "blob"}]}}})",
       "art.json: /pictures/a/layers/0/shape: \"blob\" is none of arrows, bars, bolt"},
      {R"({"pictures": {"a": {"shape": "hex", "blend": "screen"}}})",
       "art.json: /pictures/a/blend: \"screen\" is none of alpha, add, multiply"},
      {R"({"pictures": {"a": {"shape": "hex", "width": -1}}})",
       "art.json: /pictures/a/width: expected a number from 0 to 1"},
      {R"({"pictures": {"a/b": {"shape": "hex", "points": 1000}}})",
       "art.json: /pictures/a~1b/points: expected a number from 3 to 64"},
      {R"({"sprites": {"s": {"skins": {"b": {"like": "nope"}}}}})",
       "art.json: /sprites/s/skins/b/like: names a skin not defined above it"},
      {R"({"sprites": {"s": {"states": {"x": "idle"}, "skins": {}}}})",
       "art.json: /sprites/s/states/x: expected a State number mapped to an animation name"},
      {R"({"sprites": {"s": {"anchor": "top", "skins": {}}}})",
       "art.json: /sprites/s/anchor: \"top\" is none of center, bottom"},
      // A misspelt motion, of the set or of an animation, would lose the movement silently.
      {R"({"sprites": {"s": {"motion": {"attack": "lungee"},
          "skins": {"a": {"animations": {"attack": ["x"]}}}}}})",
       "art.json: /sprites/s/motion/attack: \"lungee\" is none of bob, walk, lunge, cast, hit, "
       "fade, guard, none"},
      {R"({"sprites": {"s": {"motion": {"atack": "lunge"},
          "skins": {"a": {"animations": {"attack": ["x"]}}}}}})",
       "art.json: /sprites/s/motion/atack: names no animation of the set's skins"},
      {R"({"sprites": {"s": {"motion": ["lunge"], "skins": {}}}})",
       "art.json: /sprites/s/motion: expected an object of animation names and motions"},
      {R"({"sprites": {"s": {"skins": {"a": {"animations": {"hit": {"frames": ["x"],
          "motion": 3}}}}}}})",
       "art.json: /sprites/s/skins/a/animations/hit/motion: expected text"},
      {R"({"sounds": {"Hit": []}})", "art.json: /sounds/Hit: a sound needs at least one file"},
      {R"({"sounds": {"Music": {"files": ["m.ogg"], "stream": "yes"}}})",
       "art.json: /sounds/Music/stream: expected true or false"},
      {R"({"fonts": 7})", "art.json: /fonts: expected a list of texts"},
      {R"({"pictures": 7})", "art.json: /pictures: expected an object of entries by name"},
      {R"([1, 2])", "art.json: expected a JSON object at the top"},
      {"{\n  \"pictures\": {\n    \"a\": \"x.png\",\n  }\n}",
       "art.json: line 4, column 3: invalid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Manifest m;
    std::string error;
    EXPECT_FALSE(m.Parse(c.text, "art.json", error));
    // rfind at position 0 tests for a prefix, so c.error may stop early: the "blob" case gives
    // only the first names of a longer list, and whatever follows the expected part is ignored.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  Manifest m;
  std::string error;
  EXPECT_FALSE(m.Parse(R"({"fonts": 7, "pictures": {"a": {"shape": "blob", "fit": "tile"}}})",
                       "art.json", error));
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 2) << "every fault, not the first:\n"
                                                             << error;
}

TEST(Manifest, FrameListsExpandRangesAndSkinsInherit) {
  Manifest m;
  std::string error;
  // A frame's path is the skin's base, the entry and ".png" run together: "u/x" with "-a{1..3}"
  // gives u/x-a1.png, u/x-a2.png and u/x-a3.png. An entry that starts with @ is kept as written,
  // without the ending.
  ASSERT_TRUE(m.Parse(R"({"sprites": {"s": {"team": "red", "motion": {"attack": "lunge"},
      "skins": {"a": {"base": "u/x", "animations": {"attack": {"frames": ["-a{1..3}", ""], "fps": 12}}},
                "b": {"like": "a", "tint": "#ff000080"},
                "c": {"animations": {"idle": ["@ui.star"]}}}}}})",
                      "art.json", error))
      << error;
  const SpriteSetSpec* s = m.SpriteSet("s");
  ASSERT_NE(s, nullptr);
  const AnimationSpec& a = s->skins.at("a").animations.at("attack");
  EXPECT_EQ(a.frames,
            (std::vector<std::string>{"u/x-a1.png", "u/x-a2.png", "u/x-a3.png", "u/x.png"}));
  EXPECT_EQ(a.fps, 12);
  EXPECT_EQ(a.motion, Motion::Lunge);
  EXPECT_EQ(s->skins.at("b").animations.at("attack").frames.size(), 4u);
  // The last two digits are alpha: hex 80 is 128, so the tint's alpha is 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(s->skins.at("b").tint.a, 128 / 255.0f);
  // The team is written on the set alone, so finding it on skin b shows that it is handed down,
  // even to a skin made like another.
  EXPECT_EQ(s->skins.at("b").team, "red");
  EXPECT_EQ(s->skins.at("c").animations.at("idle").frames, (std::vector<std::string>{"@ui.star"}));
  EXPECT_EQ(s->defaultSkin, "a");
}

// An animation's own motion wins over the set's, "none" included; a skin made like another
// keeps the motions of what it inherits and takes the set's for what it defines anew.
TEST(Manifest, AnimationsTakeTheSetsMotionUnlessTheyNameTheirOwn) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(m.Parse(R"({"sprites": {"s": {"motion": {"attack": "lunge", "hit": "hit"},
      "skins": {"a": {"animations": {"attack": ["x"], "hit": {"frames": ["x"], "motion": "none"},
                                     "idle": {"frames": ["x"], "motion": "bob"}, "walk": ["x"]}},
                "b": {"like": "a", "animations": {"hit": ["y"]}}}}}})",
                      "art.json", error))
      << error;
  const SpriteSetSpec* s = m.SpriteSet("s");
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* skin;
    const char* animation;
    Motion motion;
  };
  // Skin b shows the difference: it defines "hit" anew, so it gets the set's Hit and not the None
  // that a chose, while "attack" and "idle" come over from a unchanged. "walk" has no motion in
  // either place and ends as None.
  const Case cases[] = {
      {"a", "attack", Motion::Lunge}, {"a", "hit", Motion::None},     {"a", "idle", Motion::Bob},
      {"a", "walk", Motion::None},    {"b", "attack", Motion::Lunge}, {"b", "hit", Motion::Hit},
      {"b", "idle", Motion::Bob},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->skins.at(c.skin).animations.at(c.animation).motion, c.motion)
        << c.skin << " " << c.animation;
}

// A layer's names are read into the values the drawing code takes; what is not given keeps
// its default.
TEST(Manifest, LayerNamesBecomeValues) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(m.Parse(R"({"pictures": {"a": {"layers": [
      {"file": "x.png", "fit": "cover", "blend": "multiply", "mask": "hex"},
      {"shape": "roundrect", "blend": "add"}]}}})",
                      "art.json", error))
      << error;
  // Picture gives a pointer that is followed unchecked, so the ASSERT on Parse has to come first,
  // just as the size is asserted before the layers are indexed.
  const std::vector<Layer>& layers = m.Picture("a")->layers;
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_FALSE(layers[0].shape);
  EXPECT_EQ(layers[0].fit, Fit::Cover);
  EXPECT_EQ(layers[0].blend, Blend::Multiply);
  EXPECT_EQ(layers[0].mask, Mask::Hex);
  EXPECT_EQ(layers[1].shape, Shape::RoundRect);
  EXPECT_EQ(layers[1].fit, Fit::Stretch);
  EXPECT_EQ(layers[1].blend, Blend::Add);
  EXPECT_FALSE(layers[1].mask);
}

TEST(Manifest, RangesAndColours) {
  // Bounds may run downwards and are followed in the order written. Several ranges in one text
  // multiply, here 2 * 2 = 4 entries, and a text without a range comes back alone.
  EXPECT_EQ(ExpandRange("x-{3..1}"), (std::vector<std::string>{"x-3", "x-2", "x-1"}));
  EXPECT_EQ(ExpandRange("plain.png"), (std::vector<std::string>{"plain.png"}));
  EXPECT_EQ(ExpandRange("{1..2}-{1..2}").size(), 4u);
  EXPECT_EQ(ParseColor("#ff000080")->a, 128 / 255.0f);
  EXPECT_EQ(ParseColor("00ff00")->g, 1.0f);
  // The colours read above have six or eight digits, with or without the #. Five digits fit
  // neither length and g is no hex digit, so both give an empty result instead of a partial
  // colour.
  EXPECT_FALSE(ParseColor("#12345"));
  EXPECT_FALSE(ParseColor("#gg0000"));
}

TEST(Manifest, ArtRootOverrideWinsOverTheEnvironmentAndTheCandidates) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(m.Parse(R"({"roots": ["/nonexistent-a", "/"], "rootEnv": "HEXFRAY_TEST_ART_ROOT"})",
                      "art.json", error));
  // Cleared first so that a value from the caller's shell cannot decide the next check. With no
  // override and no variable the roots are tried in order: "/nonexistent-a" is not there, so "/"
  // wins.
  unsetenv("HEXFRAY_TEST_ART_ROOT");
  EXPECT_EQ(FindArtRoot(m, ""), "/");
  setenv("HEXFRAY_TEST_ART_ROOT", "/from-env", 1);
  EXPECT_EQ(FindArtRoot(m, ""), "/from-env");
  EXPECT_EQ(FindArtRoot(m, "/given"), "/given");
  // The environment belongs to the whole process, so the variable is removed for tests that run
  // later.
  unsetenv("HEXFRAY_TEST_ART_ROOT");
}

}  // namespace
}  // namespace frontend
