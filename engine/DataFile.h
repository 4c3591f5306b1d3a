#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

struct TextFile {
  bool ok = false;
  std::string text;
  std::string error;  // "<file>: could not be read (<reason>)"
};

// A designer's file is text of a few hundred kilobytes at most; anything beyond this bound is
// not one of ours (a device, a wrong link) and reading it on would only fill the memory.
inline constexpr std::uintmax_t kMaxTextFileBytes = 8u << 20;

// Reads a regular file of at most kMaxTextFileBytes. Anything else (a folder, a pipe that would
// block, a device) is refused before it is opened.
TextFile ReadTextFile(const std::filesystem::path& file);

// Faults found in data files. Only the first kTold are kept in words and the rest are only
// counted, so a file of a million broken entries neither floods the terminal nor the memory.
class Faults {
 public:
  static constexpr std::size_t kTold = 20;

  void Add(std::string fault);
  void Add(const Faults& more);
  void AddUntold() { ++count_; }
  bool Full() const { return told_.size() >= kTold; }
  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  // The faults kept in words, then "... and N more" when some were only counted.
  std::vector<std::string> Lines() const;

 private:
  std::vector<std::string> told_;
  std::size_t count_ = 0;
};

// A designer's JSON file, read without exceptions. A failed read records an error naming the
// file and the field and returns a default, so a loader reads all its fields, then checks Ok().
// Fields are named by JSON pointer ("/levels/3/MaxTurns") or, for the top level, by bare name.
// Each field is faulted once: after its first fault, later checks of the same field say nothing,
// so a value of the wrong kind is not also reported as out of range.
// A text nested deeper than kMaxDepth or with a member named twice in one object is refused
// whole: the first could exhaust the stack of anything recursive, the second hides a value.
class DataFile {
 public:
  static DataFile Load(const std::filesystem::path& file);
  static DataFile Parse(std::string name, std::string_view text);
  static DataFile Failed(std::string name, std::string error);
  // The checked parse under every data file: bounded nesting, members named once, and a syntax
  // fault told with its line and column. False, with `error` set, otherwise.
  [[nodiscard]] static bool ParseJson(const std::string& name, std::string_view text,
                                      nlohmann::json& out, std::string& error);

  static constexpr int kMaxDepth = 32;

  bool Ok() const { return errors_.Empty(); }
  const Faults& AllErrors() const { return errors_; }
  std::vector<std::string> Errors() const { return errors_.Lines(); }
  std::string FirstError() const;
  const std::string& Name() const { return name_; }

  bool Has(std::string_view path) const;

  int Int(std::string_view path);
  float Float(std::string_view path);
  bool Bool(std::string_view path);
  std::string String(std::string_view path);
  std::size_t Size(std::string_view path);  // length of an array

  // Optional fields: absent reads as the fallback; present with another type is still an error.
  int Int(std::string_view path, int fallback);
  float Float(std::string_view path, float fallback);
  bool Bool(std::string_view path, bool fallback);
  std::string String(std::string_view path, std::string_view fallback);

  std::vector<int> IntArray(std::string_view path);
  std::vector<float> FloatArray(std::string_view path);
  std::vector<std::string> StringArray(std::string_view path);

  // Member names of an object, sorted (empty when the value is no object).
  std::vector<std::string> Members(std::string_view path) const;
  // The value at `path` as a file of its own under another name, so a loader can name each
  // entry of a list in its messages ("levels.json: level 7"); its pointers start at that value.
  DataFile Section(std::string_view path, std::string name) const;
  // A fault only the loader can see (a name outside its table, a number out of range), worded
  // like the type faults: "<file>: <pointer>: expected <expected>, found <found>".
  void Reject(std::string_view path, std::string_view expected, std::string_view found);
  // From now on faults are only counted: a loader whose list of faults is full already need
  // not word the rest.
  void CountFaultsOnly() { countOnly_ = true; }

  // Pointer builders that escape '~' and '/' in member names.
  static std::string Child(std::string_view path, std::string_view member);
  static std::string Child(std::string_view path, std::size_t index);

 private:
  struct Lookup;
  DataFile(std::string name, nlohmann::json root);
  Lookup Find(std::string_view path) const;
  const nlohmann::json* Require(std::string_view path, std::string_view expected);
  template <typename T>
  T Read(std::string_view path);
  template <typename T>
  T ReadOr(std::string_view path, T fallback);
  template <typename T>
  std::vector<T> ReadArray(std::string_view path);
  void Report(std::string_view path, std::string_view expected, std::string_view found);

  std::string name_;
  nlohmann::json root_;
  bool loaded_ = false;
  bool countOnly_ = false;
  Faults errors_;
  std::unordered_set<std::string> faultedPaths_;
};

// The game's read-only data folder. Names are relative to its root, '/'-separated; a name that
// would leave the root (absolute, or with a ".." part) is refused.
class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& Root() const { return root_; }

  static bool IsSafeName(std::string_view name);
  TextFile ReadText(std::string_view name) const;
  DataFile LoadJson(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

}  // namespace engine
