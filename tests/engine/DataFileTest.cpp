/*
 * Checks how JSON text turns into typed fields and a list of faults, and which files a data folder
 * will read at all. Most tests parse a literal, read fields by JSON pointer and then compare the
 * whole error list, so a surplus message fails as surely as a missing one. A read that fails still
 * returns a value, such as 0 or an empty text, and leaves its fault in the file, so errors are
 * looked at after the reads. The folder tests use real files in a temporary directory filled
 * before each test.
 */
#include "engine/DataFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>

#include "tests/TestTemp.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three tests share this text and depend on its odd spots: the second Speed is written without a
// fraction, "a/b~c" holds both characters that a JSON pointer must escape, and Big is the largest
// 32-bit int.
constexpr std::string_view kLevels = R"({
  "name": "Forest",
  "levels": [
    {"MaxTurns": 12, "Boss": false, "Speed": 0.75, "Enemies": [0, 2, 1]},
    {"MaxTurns": 30, "Boss": true, "Speed": 1, "Enemies": []}
  ],
  "a/b~c": {"x": -7},
  "Big": 2147483647
})";

TEST(DataFileTest, ReadsTypedFieldsByPointerOrName) {
  DataFile file = DataFile::Parse("levels.json", kLevels);
  EXPECT_EQ(file.String("name"), "Forest");
  EXPECT_EQ(file.Size("/levels"), 2u);
  EXPECT_EQ(file.Int("/levels/1/MaxTurns"), 30);
  EXPECT_TRUE(file.Bool(DataFile::Child("/levels/1", "Boss")));
  EXPECT_EQ(file.Float("/levels/0/Speed"), 0.75f);
  EXPECT_EQ(file.Float("/levels/1/Speed"), 1.0f) << "an integer is a number too";
  EXPECT_THAT(file.IntArray("/levels/0/Enemies"), ElementsAre(0, 2, 1));
  // Child has to escape the name, giving /a~1b~0c; unescaped, the slash would split it into two
  // steps and the field would not be found.
  EXPECT_EQ(file.Int(DataFile::Child(DataFile::Child("", "a/b~c"), "x")), -7);
  EXPECT_EQ(file.Int("Big"), 2147483647);
  EXPECT_TRUE(file.Has("/levels/0"));
  EXPECT_FALSE(file.Has("/levels/2"));
  EXPECT_TRUE(file.Ok()) << file.FirstError();
}

TEST(DataFileTest, OptionalFieldsFallBackOnlyWhenAbsent) {
  DataFile file = DataFile::Parse("levels.json", kLevels);
  EXPECT_EQ(file.Int("/levels/0/Keys", 3), 3);
  EXPECT_EQ(file.String("/levels/0/Music", "calm"), "calm");
  EXPECT_TRUE(file.Ok());
  // The field is there with the wrong type, so the fallback 2 must not hide the mistake: the read
  // gives 0 and records a fault. The bare name comes back as the pointer /name.
  EXPECT_EQ(file.Float("name", 2.0f), 0.0f);
  EXPECT_THAT(file.Errors(),
              ElementsAre("levels.json: /name: expected a number, found \"Forest\""));
}

struct BadField {
  std::string_view json;
  std::function<void(DataFile&)> read;
  std::string_view error;
};

TEST(DataFileTest, BadFieldsNameFileFieldExpectedAndFound) {
  // A fault names the step where the walk stopped: in {"levels": 5} that is /levels, not the
  // MaxTurns asked for. What was expected there depends on the next step, since 0 could be an
  // index or a member name but Forest only a member name. The index 01 counts as missing because a
  // JSON pointer allows no leading zero. The long text is cut after 37 bytes, one for the a and
  // three for each of twelve characters, so no character is split.
  const BadField cases[] = {
      {R"({"levels": [{}, {}, {}, {"MaxTurns": "ten"}]})",
       [](DataFile& f) { EXPECT_EQ(f.Int("/levels/3/MaxTurns"), 0); },
       R"(/levels/3/MaxTurns: expected an integer, found "ten")"},
      {R"({"levels": [{}]})", [](DataFile& f) { f.Int("/levels/0/MaxTurns"); },
       "/levels/0/MaxTurns: expected an integer, but the field is missing"},
      {R"({"levels": [{}]})", [](DataFile& f) { f.Int("/levels/1/MaxTurns"); },
       "/levels/1/MaxTurns: expected an integer, but the field is missing"},
      {R"({"levels": [{}]})", [](DataFile& f) { f.Int("/levels/01"); },
       "/levels/01: expected an integer, but the field is missing"},
      {R"({"MaxTurns": 10.5})", [](DataFile& f) { f.Int("MaxTurns"); },
       "/MaxTurns: expected an integer, found 10.5"},
      {R"({"MaxTurns": 3000000000})", [](DataFile& f) { f.Int("MaxTurns"); },
       "/MaxTurns: expected an integer from -2147483648 to 2147483647, found 3000000000"},
      {R"({"Speed": 1e300})", [](DataFile& f) { f.Float("Speed"); },
       "/Speed: expected a number within float range, found 1e+300"},
      {R"({"Boss": 1})", [](DataFile& f) { EXPECT_FALSE(f.Bool("Boss")); },
       "/Boss: expected true or false, found 1"},
      {R"({"Name": {"first": "x"}})", [](DataFile& f) { EXPECT_EQ(f.String("Name"), ""); },
       "/Name: expected a text, found an object"},
      {R"({"levels": 5})", [](DataFile& f) { f.Int("/levels/0/MaxTurns"); },
       "/levels: expected an object or an array, found 5"},
      {R"({"levels": null})", [](DataFile& f) { EXPECT_EQ(f.Size("levels"), 0u); },
       "/levels: expected an array, found null"},
      {R"({"Health": [100, "x", 300]})",
       [](DataFile& f) { EXPECT_THAT(f.IntArray("/Health"), ElementsAre(100, 0, 300)); },
       R"(/Health/1: expected an integer, found "x")"},
      {R"({"Line": ["aドラゴンドラゴンドラゴンドラゴン"]})", [](DataFile& f) { f.Int("/Line/0"); },
       R"(/Line/0: expected an integer, found "aドラゴンドラゴンドラゴン...)"},
      {R"([1, 2])", [](DataFile& f) { f.Int("MaxTurns"); },
       "(top level): expected an object with \"MaxTurns\", found an array"},
      {R"({"levels": [{"MaxTurns": 3}]})", [](DataFile& f) { f.Int("/levels/x/MaxTurns"); },
       "/levels/x/MaxTurns: expected an integer, but the field is missing"},
      {R"({"Map": 5})", [](DataFile& f) { f.Int("/Map/Forest"); },
       "/Map: expected an object, found 5"},
  };
  for (const BadField& c : cases) {
    SCOPED_TRACE(c.json);
    DataFile file = DataFile::Parse("assets/levels.json", c.json);
    ASSERT_TRUE(file.Ok()) << file.FirstError();
    c.read(file);
    EXPECT_THAT(file.Errors(), ElementsAre("assets/levels.json: " + std::string(c.error)));
  }
}

TEST(DataFileTest, ASectionReportsUnderItsOwnNameWithPointersFromItsRoot) {
  DataFile file = DataFile::Parse("levels.json", kLevels);
  // The section reads as if /levels/1 were its root, so its faults say /Speed and carry the given
  // name in place of the file's.
  DataFile level = file.Section("/levels/1", "levels.json: level 2");
  EXPECT_EQ(level.Int("MaxTurns"), 30);
  EXPECT_THAT(level.Members(""), ElementsAre("Boss", "Enemies", "MaxTurns", "Speed"));
  level.Reject("/Speed", "a speed below 1", "1");
  level.Int("Keys");
  EXPECT_THAT(level.Errors(),
              ElementsAre("levels.json: level 2: /Speed: expected a speed below 1, found 1",
                          "levels.json: level 2: /Keys: expected an integer, but the field is "
                          "missing"));
  EXPECT_TRUE(file.Ok()) << "the section's faults are its own";
  EXPECT_THAT(file.Members("/levels"), IsEmpty()) << "an array has no members";
}

TEST(DataFileTest, SyntaxErrorsGiveLineAndColumn) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": tru\n}", "line 3, column 10: invalid JSON (invalid literal)"},
      {"{\"a\": 1,}", "line 1, column 9: invalid JSON (unexpected '}'; expected string literal)"},
      {"[1, 2\n", "line 1, column 5: invalid JSON (unexpected end of input; expected ']')"},
      {"",
       "line 1, column 1: invalid JSON (unexpected end of input; expected '[', '{', or a "
       "literal)"},
  };
  for (const auto& [text, error] : cases) {
    DataFile file = DataFile::Parse("bad.json", text);
    EXPECT_THAT(file.Errors(), ElementsAre("bad.json: " + std::string(error)));
    EXPECT_EQ(file.Int("/a"), 0);
    EXPECT_EQ(file.Errors().size(), 1u) << "a file that did not load adds no field errors";
  }
}

std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// What the parser would take but no data file holds is refused whole, before any value is built.
TEST(DataFileTest, DeepNestingAndTwiceNamedMembersAreRefused) {
  std::string zeros;  // the pointer's steps into nested lists, to the one past the bound
  for (int i = 0; i < DataFile::kMaxDepth - 1; ++i)
    zeros += "/0";
  const std::string tooDeep = ": expected at most 32 levels of nesting, found more";
  // The outer object is level 1 and its 32 lists are levels 2 to 33, so the first one too deep is
  // /Map followed by 31 steps. Without the object the lists start at level 1, which takes one more
  // step to reach level 33. However deep the text goes, only that one place is reported.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"Map\": " + Nested(DataFile::kMaxDepth) + "}", "/Map" + zeros + tooDeep},
      {Nested(200000), zeros + "/0" + tooDeep},
      {R"({"levels": [{"Index": 1}, {"Index": 2, "Map": "a", "Index": 3}]})",
       "/levels/1/Index: expected each member once in its object, found this one twice"},
      {R"({"a": 1, "a": 1})", "/a: expected each member once in its object, found this one twice"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    DataFile file = DataFile::Parse("x.json", text);
    EXPECT_THAT(file.Errors(), ElementsAre("x.json: " + error));
  }
  EXPECT_TRUE(DataFile::Parse("x.json", "{\"Map\": " + Nested(DataFile::kMaxDepth - 1) + "}").Ok());
  EXPECT_TRUE(DataFile::Parse("x.json", R"({"a": {"b": 1}, "b": {"a": 1}})").Ok())
      << "a name may come again in another object";
}

TEST(FaultsTest, ALongListIsCutToTheFirstFaultsAndACount) {
  Faults faults;
  for (int i = 0; i < 25; ++i)
    faults.Add("fault " + std::to_string(i));
  Faults more;
  // Merging carries over the full count, 25, and not just the 20 faults that are told; with one
  // more the total is 26, so 6 are left for the last line.
  more.Add(faults);
  more.Add("one more");
  EXPECT_EQ(more.Count(), 26u);
  const std::vector<std::string> lines = more.Lines();
  ASSERT_EQ(lines.size(), Faults::kTold + 1);
  EXPECT_EQ(lines.front(), "fault 0");
  EXPECT_EQ(lines[Faults::kTold - 1], "fault 19");
  EXPECT_EQ(lines.back(), "... and 6 more");
}

// The root is a subfolder of the temporary directory, so that secret.txt is a real file just
// outside it: a name that leads there is refused by rule, not because nothing is found.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "levels");
    std::ofstream(root_ / "levels" / "LevelData.json") << R"({"MaxTurns": 9})";
    std::ofstream(root_.parent_path() / "secret.txt") << "outside";
  }
  // Has to stay above root_: members are built in the order they are declared, and root_ takes its
  // path from this one.
  ScopedTempDir temp_{"hexfray-data"};
  const fs::path root_ = temp_ / "data";
};

TEST_F(DataFolderTest, ReadsNamesInsideTheRootAndRefusesTheRest) {
  DataFolder folder(root_);
  TextFile text = folder.ReadText("levels/LevelData.json");
  EXPECT_TRUE(text.ok) << text.error;
  EXPECT_EQ(text.text, R"({"MaxTurns": 9})");
  DataFile json = folder.LoadJson("levels/LevelData.json");
  EXPECT_EQ(json.Int("MaxTurns"), 9);
  EXPECT_TRUE(json.Ok()) << json.FirstError();

  const std::string absolute = (root_.parent_path() / "secret.txt").string();
  // The second name enters a real folder first and leaves the root only with its second step up,
  // so looking at the start of a name is not enough.
  for (std::string_view name :
       {"../secret.txt", "levels/../../secret.txt", "..", "", "/etc/hostname", absolute.c_str()}) {
    SCOPED_TRACE(name);
    TextFile refused = folder.ReadText(name);
    EXPECT_FALSE(refused.ok);
    EXPECT_THAT(refused.text, IsEmpty());
    EXPECT_EQ(refused.error, std::string(name) + ": refused (not a name inside the data folder)");
    EXPECT_FALSE(folder.LoadJson(name).Ok());
  }
  // Two dots are a step up only when they are a whole part of the path.
  EXPECT_TRUE(DataFolder::IsSafeName("levels/..hidden..json"));
}

// Only regular files of a bounded size are read: a pipe would block the start for good and a
// device would be read until the memory runs out.
TEST_F(DataFolderTest, OnlyRegularFilesOfABoundedSizeAreRead) {
  const fs::path fifo = root_ / "fifo.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = root_ / "huge.json";
  std::ofstream(huge).close();
  fs::resize_file(huge, kMaxTextFileBytes + 1);
  const std::pair<fs::path, std::string> cases[] = {
      {fifo, "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {huge, "it holds more than 8 MiB, more than any data file of the game"},
      {root_ / "levels", "it is a folder"},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    EXPECT_THAT(DataFile::Load(path).Errors(),
                ElementsAre(path.string() + ": could not be read (" + why + ")"));
  }
}

TEST_F(DataFolderTest, MissingFilesAndFoldersAreReportedByName) {
  DataFolder folder(root_);
  // The report holds the root joined to the name, so it shows where the file was looked for.
  const std::string missing = (root_ / "TypeData.json").string();
  EXPECT_THAT(folder.LoadJson("TypeData.json").Errors(),
              ElementsAre(missing + ": could not be read (No such file or directory)"));
  EXPECT_EQ(folder.ReadText("levels").error,
            (root_ / "levels").string() + ": could not be read (it is a folder)");
}

}  // namespace
}  // namespace engine
