/*
 * Reads JSON files into typed values and collects faults, each told with its file, its place, what
 * was expected and what was found, instead of stopping at the first bad field. Loading reads the
 * bytes, checks the shape of the text and only then builds the value. The typed getters look a
 * path up, convert what they find and return a zero or empty value on a fault, so the collected
 * errors, not the values, tell whether the data was good. A path is empty for the root, a bare
 * top-level member name, or a JSON pointer starting with a slash. A file that failed to load keeps
 * its load error, and reading fields from it adds no more.
 */
#include "engine/DataFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A message quotes a value or a member name as it stands in the file, cut to a readable length.
constexpr std::size_t kShownValueBytes = 40;
constexpr std::size_t kShownPointerBytes = 100;

std::string Truncated(std::string text, std::size_t bytes = kShownValueBytes) {
  if (text.size() <= bytes) return text;
  std::size_t cut = bytes;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
  // character's first byte. If a two-byte character starts at byte 39, a cut at 40 becomes 39 and
  // drops it whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text.substr(0, cut) + "...";
}

std::string Describe(const json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  // With the default strict handler dump throws on invalid UTF-8; replacing the bad bytes keeps a
  // fault message from raising an error of its own.
  return Truncated(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// JSON pointers separate steps with a slash and escape with a tilde, so both are encoded within a
// name: "a/b" becomes "a~1b" and "a~b" becomes "a~0b".
std::string Escape(std::string_view member) {
  std::string out;
  for (char c : member) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// Decodes in one pass from the left, so "~01" gives "~1" and is not decoded a second time into a
// slash. A tilde before anything else stays as it is.
std::string Unescape(std::string_view token) {
  std::string out;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
      out += token[++i] == '0' ? '~' : '/';
    } else {
      out += token[i];
    }
  }
  return out;
}

// Array index tokens are plain decimals without leading zeros.
bool ParseIndex(std::string_view token, std::size_t& index) {
  // Nine digits give at most 999999999, so the sum below cannot overflow. A lone "0" passes, "01"
  // does not.
  if (token.empty() || token.size() > 9 || (token.size() > 1 && token[0] == '0')) return false;
  index = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

// A bare top-level name is shown as the pointer it stands for.
std::string Pointer(std::string_view path) {
  // An empty path means the root and stays empty. A bare name is one member even with a slash in
  // it: "hp/max" becomes "/hp~1max".
  if (path.empty() || path.front() == '/') return std::string(path);
  return "/" + Escape(path);
}

// "...parsing value - invalid literal; last read: 'x'" becomes "invalid literal".
std::string PlainSyntaxError(const std::string& what) {
  std::size_t start = what.find(" - ");
  // Messages without a dash, such as the one for a number overflow, begin after the bracketed
  // error id instead.
  start = start != std::string::npos ? start + 3 : what.find("] ");
  if (start == std::string::npos) return what;
  if (what.compare(start, 2, "] ") == 0) start += 2;
  std::string out;
  std::string_view rest = std::string_view(what).substr(start);
  while (!rest.empty()) {
    std::size_t end = rest.find("; ");
    std::string_view part = rest.substr(0, end);
    if (part.substr(0, 10) != "last read:") out += (out.empty() ? "" : "; ") + std::string(part);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
  }
  return out;
}

std::string SyntaxError(const std::string& name, std::string_view text, std::size_t position,
                        const std::string& what) {
  // The parser counts the bytes it has read, so the offending byte is one before its position.
  // Capping at the text's size covers a fault at the end of the text.
  std::size_t offset = std::min(position > 0 ? position - 1 : 0, text.size());
  while (offset > 0 &&
         (offset == text.size() || std::isspace(static_cast<unsigned char>(text[offset])))) {
    --offset;
  }
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return name + ": line " + std::to_string(line) + ", column " +
         std::to_string(offset - lineStart + 1) + ": invalid JSON (" + PlainSyntaxError(what) + ")";
}

// The general case serves std::string, the one type read here without a specialisation of its own.
template <typename T>
constexpr std::string_view Expected = "a text";
template <>
constexpr std::string_view Expected<int> = "an integer";
template <>
constexpr std::string_view Expected<float> = "a number";
template <>
constexpr std::string_view Expected<bool> = "true or false";

// The value, or what the field should have held.
template <typename T>
struct Conversion {
  std::optional<T> value;
  // Returning {} from a converter thus means the wrong kind of value; a value of the right kind
  // but out of range brings its own, narrower wording.
  std::string_view expected = Expected<T>;
};

// The type_identity argument carries no data. It picks the overload, since functions cannot be
// overloaded on their return type alone.
Conversion<int> Convert(const json& value, std::type_identity<int>) {
  if (!value.is_number_integer()) return {};
  // Unsigned values are compared as 64-bit unsigned, because a huge one read as signed could wrap
  // to a negative number and pass. 3000000000 is refused here; 3.0 has already been refused as not
  // an integer.
  const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT_MAX
                                               : value.get<std::int64_t>() >= INT_MIN &&
                                                     value.get<std::int64_t>() <= INT_MAX;
  if (!fits) return {std::nullopt, "an integer from -2147483648 to 2147483647"};
  return {static_cast<int>(value.get<std::int64_t>())};
}

// Whole numbers are accepted as well. The range is tested as a double before narrowing, so 1e39 is
// a fault and does not become infinity.
Conversion<float> Convert(const json& value, std::type_identity<float>) {
  if (!value.is_number()) return {};
  const double number = value.get<double>();
  if (std::fabs(number) > FLT_MAX) return {std::nullopt, "a number within float range"};
  return {static_cast<float>(number)};
}

Conversion<bool> Convert(const json& value, std::type_identity<bool>) {
  if (!value.is_boolean()) return {};
  return {value.get<bool>()};
}

Conversion<std::string> Convert(const json& value, std::type_identity<std::string>) {
  if (!value.is_string()) return {};
  return {value.get_ref<const std::string&>()};
}

// A first pass over the text for what no designer's file holds, before any value is built:
// nesting deeper than the bound (anything recursive over the value could run out of stack), a
// member named twice in one object (the parser would silently keep the last), and where the
// syntax fails. The pass keeps only a stack of open containers; it stops at the first fault.
class ShapeCheck : public json::json_sax_t {
 public:
  bool null() override { return Item(); }
  bool boolean(bool) override { return Item(); }
  bool number_integer(number_integer_t) override { return Item(); }
  bool number_unsigned(number_unsigned_t) override { return Item(); }
  bool number_float(number_float_t, const string_t&) override { return Item(); }
  bool string(string_t&) override { return Item(); }
  bool binary(binary_t&) override { return Item(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    Level& object = levels_.back();
    object.key = name;
    // The name is stored in the level first, so At already ends with the repeated member.
    if (!object.keys.insert(name).second)
      fault = At() + ": expected each member once in its object, found this one twice";
    return fault.empty();
  }
  bool parse_error(std::size_t at, const std::string&,
                   const nlohmann::detail::exception& error) override {
    syntaxAt = at;
    syntax = error.what();
    return false;
  }

  std::string fault;   // a shape fault, told with its pointer
  std::string syntax;  // the parser's own words for a syntax fault
  std::size_t syntaxAt = 0;

 private:
  // One open container on the way to the value being read. Objects use the key fields, arrays the
  // counter.
  struct Level {
    bool object;
    std::unordered_set<std::string> keys;
    std::string key;        // the member being read
    std::size_t items = 0;  // an array's entries so far
  };
  bool Item() {
    // Counts the entry before it is read, so its index is items - 1 while it is the current one.
    // Values at the top level have no container to count in.
    if (!levels_.empty() && !levels_.back().object) ++levels_.back().items;
    return true;
  }
  bool Open(bool object) {
    // The container is itself an entry of its parent and must be counted before the depth test, or
    // At would name the entry before it.
    Item();
    if (levels_.size() == static_cast<std::size_t>(DataFile::kMaxDepth)) {
      fault = At() + ": expected at most " + std::to_string(DataFile::kMaxDepth) +
              " levels of nesting, found more";
      return false;
    }
    levels_.push_back({object, {}, {}, 0});
    return true;
  }
  bool Close() {
    levels_.pop_back();
    return true;
  }
  // The pointer of the value being read.
  std::string At() const {
    std::string pointer;
    // With the second entry of the array "waves" open and its member "hp" being read, this gives
    // "/waves/1/hp".
    for (const Level& level : levels_)
      pointer += "/" + (level.object ? Escape(level.key) : std::to_string(level.items - 1));
    return pointer.empty() ? "(top level)" : pointer;
  }
  std::vector<Level> levels_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

TextFile ReadTextFile(const fs::path& file) {
  const auto refused = [&](std::string_view why) {
    return TextFile{false, {}, file.string() + ": could not be read (" + std::string(why) + ")"};
  };
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // Tested ahead of ec, so that a missing file gets the same wording whether or not ec was set
  // along with it.
  if (status.type() == fs::file_type::not_found) return refused(std::strerror(ENOENT));
  if (ec) return refused(ec.message());
  // On some platforms a folder can be opened and fails only when read, and opening a pipe can
  // block, so the kind of file is settled before fopen.
  if (fs::is_directory(status)) return refused("it is a folder");
  if (!fs::is_regular_file(status)) return refused("it is not a regular file");
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) return refused(std::strerror(errno));
  TextFile result{true, {}, {}};
  char buffer[8192];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    result.text.append(buffer, got);
    // Tested after each chunk, so at most one buffer beyond the limit is held before the file is
    // refused.
    if (result.text.size() > kMaxTextFileBytes)
      return refused("it holds more than " + std::to_string(kMaxTextFileBytes >> 20) +
                     " MiB, more than any data file of the game");
  }
  // fread returns 0 both at the end and on an error; without this test a file cut short by an
  // error would pass as complete.
  if (std::ferror(in.get())) return refused(std::strerror(errno));
  return result;
}

void Faults::Add(std::string fault) {
  if (told_.size() < kTold) told_.push_back(std::move(fault));
  // Counts faults past the kTold limit too, which Lines reports as a number.
  ++count_;
}

void Faults::Add(const Faults& more) {
  for (const std::string& fault : more.told_)
    Add(fault);
  count_ += more.count_ - more.told_.size();
}

std::vector<std::string> Faults::Lines() const {
  std::vector<std::string> lines = told_;
  if (count_ > told_.size())
    lines.push_back("... and " + std::to_string(count_ - told_.size()) + " more");
  return lines;
}

// The outcome of a search, in three forms: value set means found; blocker set means that a value
// on the way is of the wrong kind to go on; neither set means that the field is absent.
struct DataFile::Lookup {
  const json* value = nullptr;
  std::string blockedAt;  // a prefix of the path that cannot hold the next step
  const json* blocker = nullptr;
  std::string wanted;  // what the blocker would have had to be
  static Lookup Of(const json* value) {
    Lookup found;
    found.value = value;
    return found;
  }
};

DataFile::DataFile(std::string name, json root)
    : name_(std::move(name)), root_(std::move(root)), loaded_(true) {}

DataFile DataFile::Load(const fs::path& file) {
  TextFile text = ReadTextFile(file);
  if (!text.ok) return Failed(file.string(), text.error);
  return Parse(file.string(), text.text);
}

bool DataFile::ParseJson(const std::string& name, std::string_view text, json& out,
                         std::string& error) {
  ShapeCheck shape;
  if (json::sax_parse(text, &shape)) {
    // The text has just passed the same grammar, so this second parse builds the value without
    // meeting a syntax fault, and its nesting is within the bound.
    out = json::parse(text, nullptr, /*allow_exceptions=*/false);
    return true;
  }
  // A shape fault stops the pass from within and leaves syntax empty, so it is looked at first.
  error = !shape.fault.empty() ? name + ": " + shape.fault
                               : SyntaxError(name, text, shape.syntaxAt, shape.syntax);
  out = json();
  return false;
}

DataFile DataFile::Parse(std::string name, std::string_view text) {
  json root;
  std::string error;
  if (!ParseJson(name, text, root, error)) return Failed(std::move(name), std::move(error));
  return DataFile(std::move(name), std::move(root));
}

DataFile DataFile::Failed(std::string name, std::string error) {
  DataFile file(std::move(name), json());
  // The constructor marks the file as loaded. Clearing the mark makes Find and Require return
  // nothing without reporting.
  file.loaded_ = false;
  file.errors_.Add(std::move(error));
  return file;
}

DataFile::Lookup DataFile::Find(std::string_view path) const {
  if (!loaded_) return {};
  if (path.empty()) return Lookup::Of(&root_);
  if (path.front() != '/') {
    // A root that is no object blocks every bare name, so reading many fields from it gives one
    // fault at the top level.
    if (!root_.is_object())
      return {nullptr, "", &root_, "an object with \"" + std::string(path) + "\""};
    auto it = root_.find(std::string(path));
    return Lookup::Of(it == root_.end() ? nullptr : &*it);
  }
  const json* node = &root_;
  std::size_t start = 1;
  while (true) {
    std::size_t end = path.find('/', start);
    std::string_view token = path.substr(start, end == std::string_view::npos ? end : end - start);
    std::size_t index = 0;
    if (node->is_object()) {
      auto it = node->find(Unescape(token));
      if (it == node->end()) return {};
      node = &*it;
    } else if (node->is_array()) {
      if (!ParseIndex(token, index) || index >= node->size()) return {};
      node = &(*node)[index];
    } else {
      // For "/a/b" where "a" holds 5, the step "b" cannot be taken: blockedAt becomes "/a" and the
      // fault is told there, asking for an object. A step that could be an index would allow an
      // array as well.
      return {nullptr, std::string(path.substr(0, start - 1)), node,
              ParseIndex(token, index) ? "an object or an array" : "an object"};
    }
    if (end == std::string_view::npos) return Lookup::Of(node);
    start = end + 1;
  }
}

std::vector<std::string> DataFile::Members(std::string_view path) const {
  std::vector<std::string> names;
  Lookup found = Find(path);
  if (found.value && found.value->is_object())
    for (auto& item : found.value->items())
      names.push_back(item.key());
  return names;
}

DataFile DataFile::Section(std::string_view path, std::string name) const {
  if (!loaded_) return Failed(std::move(name), FirstError());
  Lookup found = Find(path);
  // The section holds a copy, with paths starting at its own root and faults kept in the returned
  // file, not in this one. An absent path gives a null root, so the section's reads then report
  // faults.
  return DataFile(std::move(name), found.value ? *found.value : json());
}

// For callers whose own checks, such as a range, refuse a value that was read well.
void DataFile::Reject(std::string_view path, std::string_view expected, std::string_view found) {
  Report(path, expected, Truncated(std::string(found)));
}

std::string DataFile::FirstError() const {
  std::vector<std::string> lines = errors_.Lines();
  return lines.empty() ? std::string() : lines.front();
}

void DataFile::Report(std::string_view path, std::string_view expected, std::string_view found) {
  const std::string where =
      path.empty() ? "(top level)" : Truncated(Pointer(path), kShownPointerBytes);
  // Every read under one wrong value meets the same fault, and a range check after a kind
  // fault would only describe the default read in its place: a field is faulted once.
  if (!faultedPaths_.insert(where).second) return;
  if (countOnly_) return errors_.AddUntold();
  errors_.Add(name_ + ": " + where + ": expected " + std::string(expected) +
              (found.empty() ? ", but the field is missing" : ", found " + std::string(found)));
}

const json* DataFile::Require(std::string_view path, std::string_view expected) {
  if (!loaded_) return nullptr;
  Lookup found = Find(path);
  if (found.blocker) {
    Report(found.blockedAt, found.wanted, Describe(*found.blocker));
  } else if (!found.value) {
    Report(path, expected, "");
  }
  return found.value;
}

template <typename T>
T DataFile::Read(std::string_view path) {
  const json* value = Require(path, Expected<T>);
  if (!value) return T{};
  Conversion<T> converted = Convert(*value, std::type_identity<T>());
  if (converted.value) return *std::move(converted.value);
  Report(path, converted.expected, Describe(*value));
  return T{};
}

template <typename T>
T DataFile::ReadOr(std::string_view path, T fallback) {
  Lookup found = Find(path);
  // The fallback stands in for an absent field only. One that is present but of the wrong kind, or
  // blocked on the way, goes through Read, which reports it and returns T{}.
  if (!loaded_ || (!found.value && !found.blocker)) return fallback;
  return Read<T>(path);
}

template <typename T>
std::vector<T> DataFile::ReadArray(std::string_view path) {
  std::vector<T> out;
  const json* value = Require(path, "an array");
  if (!value) return out;
  if (!value->is_array()) {
    Report(path, "an array", Describe(*value));
    return out;
  }
  const std::string pointer = Pointer(path);
  // A bad entry is reported under its own pointer and still adds a T{}, so later entries keep
  // their index and the result is as long as the array in the file.
  for (std::size_t i = 0; i < value->size(); ++i)
    out.push_back(Read<T>(Child(pointer, i)));
  return out;
}

bool DataFile::Has(std::string_view path) const {
  return Find(path).value != nullptr;
}

int DataFile::Int(std::string_view path) {
  return Read<int>(path);
}
float DataFile::Float(std::string_view path) {
  return Read<float>(path);
}
bool DataFile::Bool(std::string_view path) {
  return Read<bool>(path);
}
std::string DataFile::String(std::string_view path) {
  return Read<std::string>(path);
}

int DataFile::Int(std::string_view path, int fallback) {
  return ReadOr(path, fallback);
}
float DataFile::Float(std::string_view path, float fallback) {
  return ReadOr(path, fallback);
}
bool DataFile::Bool(std::string_view path, bool fallback) {
  return ReadOr(path, fallback);
}
std::string DataFile::String(std::string_view path, std::string_view fallback) {
  return ReadOr(path, std::string(fallback));
}

std::size_t DataFile::Size(std::string_view path) {
  const json* value = Require(path, "an array");
  if (!value) return 0;
  if (!value->is_array()) {
    Report(path, "an array", Describe(*value));
    return 0;
  }
  return value->size();
}

std::vector<int> DataFile::IntArray(std::string_view path) {
  return ReadArray<int>(path);
}
std::vector<float> DataFile::FloatArray(std::string_view path) {
  return ReadArray<float>(path);
}
std::vector<std::string> DataFile::StringArray(std::string_view path) {
  return ReadArray<std::string>(path);
}

std::string DataFile::Child(std::string_view path, std::string_view member) {
  return Pointer(path) + "/" + Escape(member);
}

std::string DataFile::Child(std::string_view path, std::size_t index) {
  return Pointer(path) + "/" + std::to_string(index);
}

bool DataFolder::IsSafeName(std::string_view name) {
  // Joining a path that starts with a slash to root_ would drop root_, and a zero byte would end
  // the name early once it is passed on as a C string.
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t end = name.find('/', start);
    // Only a whole step of two dots is refused: "a/../b" fails, "a..b" passes.
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

TextFile DataFolder::ReadText(std::string_view name) const {
  if (!IsSafeName(name)) {
    return {false, {}, std::string(name) + ": refused (not a name inside the data folder)"};
  }
  return ReadTextFile(root_ / name);
}

DataFile DataFolder::LoadJson(std::string_view name) const {
  if (!IsSafeName(name)) {
    // The refusal is returned as a failed file, so callers find it among the errors just as they
    // would a missing file.
    return DataFile::Failed(std::string(name),
                            std::string(name) + ": refused (not a name inside the data folder)");
  }
  return DataFile::Load(root_ / name);
}

}  // namespace engine
