/*
 * Loads JSON text, looks values up by path and converts them to plain types, collecting readable
 * messages instead of throwing. A typed read goes through Require, which uses Find to walk the
 * tree, then through a Convert overload; a failure at either step goes to Report and the caller
 * gets a zero, false or empty value. Reading can therefore go on past bad fields, and the errors
 * are looked at afterwards. A file that failed to load keeps its load error, and reads from it add
 * no further ones. Folder access checks the name before touching the disk.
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

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kShownValueBytes = 40;

// Cuts at a character boundary: bytes of the form 10xxxxxx continue a UTF-8 character, so the cut
// moves back to where that character begins. With a three-byte character at bytes 39 to 41, the
// cut goes from 40 to 39 and the whole character is dropped.
std::string Truncated(std::string text) {
  if (text.size() <= kShownValueBytes) return text;
  std::size_t cut = kShownValueBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text.substr(0, cut) + "...";
}

std::string Describe(const json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  // The replace handler matters: by default dump throws on invalid UTF-8, and describing a bad
  // value must not fail itself.
  return Truncated(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Makes a member name usable as one JSON Pointer token: "a/b~c" becomes "a~1b~0c".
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

// Reverses Escape in a single pass, so "~01" gives "~1" and not "/". Two successive replacements
// could decode the same text twice. A "~" not followed by 0 or 1 is kept as it is.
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
  // At most nine digits, so the sum below cannot overflow even a 32-bit size_t.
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
  if (path.empty() || path.front() == '/') return std::string(path);
  return "/" + Escape(path);
}

// Finds where the parser gave up; only the callback of interest does anything.
struct SyntaxErrorFinder : json::json_sax_t {
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Returning false ends the parse at the first error. The position counts characters read, so it
  // is one past the offending character.
  bool parse_error(std::size_t at, const std::string&,
                   const nlohmann::detail::exception& error) override {
    position = at;
    what = error.what();
    return false;
  }
  std::size_t position = 0;
  std::string what;
};

// "...parsing value - invalid literal; last read: 'x'" becomes "invalid literal".
std::string PlainSyntaxError(const std::string& what) {
  // The useful part follows " - "; without one, the text after the bracketed error id is used, and
  // a message with neither comes back whole.
  std::size_t start = what.find(" - ");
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

// Parses the text a second time, only to learn where it broke, and turns the offset into a line
// and column, both from 1. Columns count bytes.
std::string SyntaxError(const std::string& name, std::string_view text) {
  SyntaxErrorFinder finder;
  json::sax_parse(text, &finder);
  std::size_t offset = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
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
         std::to_string(offset - lineStart + 1) + ": invalid JSON (" +
         PlainSyntaxError(finder.what) + ")";
}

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
  std::string_view expected = Expected<T>;
};

// The type_identity argument only selects the overload, since overloads cannot differ by return
// type alone. A number written as 1.0 is stored as floating point and is refused here.
Conversion<int> Convert(const json& value, std::type_identity<int>) {
  if (!value.is_number_integer()) return {};
  // Each value is compared in the type it is stored in. Reading a huge unsigned number as int64
  // first could wrap it to a negative one that seems to fit.
  const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT_MAX
                                               : value.get<std::int64_t>() >= INT_MIN &&
                                                     value.get<std::int64_t>() <= INT_MAX;
  if (!fits) return {std::nullopt, "an integer from -2147483648 to 2147483647"};
  return {static_cast<int>(value.get<std::int64_t>())};
}

Conversion<float> Convert(const json& value, std::type_identity<float>) {
  if (!value.is_number()) return {};
  const double number = value.get<double>();
  // Checked before the cast, because converting a double beyond float range is undefined. 1e39 is
  // refused; integers are accepted as numbers.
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

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

TextFile ReadTextFile(const fs::path& file) {
  std::error_code ec;
  // Some platforms let fopen open a folder and fail only on reading, so this case gets its own
  // message first. The error_code overload keeps the test from throwing.
  if (fs::is_directory(file, ec))
    return {false, {}, file.string() + ": could not be read (it is a folder)"};
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) return {false, {}, file.string() + ": could not be read (" + std::strerror(errno) + ")"};
  TextFile result{true, {}, {}};
  char buffer[8192];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
    result.text.append(buffer, got);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  // Text read so far is discarded on an error.
  if (std::ferror(in.get())) {
    return {false, {}, file.string() + ": could not be read (" + std::strerror(errno) + ")"};
  }
  return result;
}

// Result of a path search, with three outcomes: `value` set when found, `blocker` set when the
// path runs through a plain value, and neither set when the field is absent. The pointers refer
// into root_ and own nothing.
struct DataFile::Lookup {
  const json* value = nullptr;
  std::string blockedAt;  // a prefix of the path that is neither an object nor an array
  const json* blocker = nullptr;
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

// Exceptions are off, so bad text yields a discarded value; the slower search for the error
// position runs only then.
DataFile DataFile::Parse(std::string name, std::string_view text) {
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return Failed(name, SyntaxError(name, text));
  return DataFile(std::move(name), std::move(root));
}

// Builds a file with a null root and one error. Clearing loaded_ is what silences later reads.
DataFile DataFile::Failed(std::string name, std::string error) {
  DataFile file(std::move(name), json());
  file.loaded_ = false;
  file.errors_.push_back(std::move(error));
  return file;
}

// Resolves a path without reporting anything. An empty path is the root, a leading "/" starts a
// JSON Pointer, and other text is one top-level member name taken literally, so "a/b" is not
// split.
DataFile::Lookup DataFile::Find(std::string_view path) const {
  if (!loaded_) return {};
  if (path.empty()) return Lookup::Of(&root_);
  if (path.front() != '/') {
    if (!root_.is_object()) return {nullptr, "", &root_};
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
      // A malformed or too large index counts as absent, not as blocked.
      if (!ParseIndex(token, index) || index >= node->size()) return {};
      node = &(*node)[index];
    } else {
      // The prefix leaves out the slash before the current token. For "/a/b/c" where a holds 3,
      // start is 3 at token b, so blockedAt is "/a".
      return {nullptr, std::string(path.substr(0, start - 1)), node};
    }
    if (end == std::string_view::npos) return Lookup::Of(node);
    start = end + 1;
  }
}

// Gives an empty list, with no error, when the path is absent or is not an object. Names come in
// the key order of the JSON library's object, which is sorted, not in file order.
std::vector<std::string> DataFile::Members(std::string_view path) const {
  std::vector<std::string> names;
  Lookup found = Find(path);
  if (found.value && found.value->is_object())
    for (auto& item : found.value->items())
      names.push_back(item.key());
  return names;
}

// Copies the subtree into an independent file whose messages carry the new name and collect there,
// not here. An absent path reports nothing at this point: the section gets a null root, and
// required reads from it report that.
DataFile DataFile::Section(std::string_view path, std::string name) const {
  if (!loaded_) return Failed(std::move(name), FirstError());
  Lookup found = Find(path);
  return DataFile(std::move(name), found.value ? *found.value : json());
}

void DataFile::Reject(std::string_view path, std::string_view expected, std::string_view found) {
  Report(path, expected, found);
}

// An empty `found` stands for a missing field. Duplicates are recognised by the whole message
// text.
void DataFile::Report(std::string_view path, std::string_view expected, std::string_view found) {
  const std::string where = path.empty() ? "(top level)" : Pointer(path);
  std::string message =
      name_ + ": " + where + ": expected " + std::string(expected) +
      (found.empty() ? ", but the field is missing" : ", found " + std::string(found));
  // Every field read under one wrong value meets the same fault: it is told once.
  if (std::find(errors_.begin(), errors_.end(), message) == errors_.end())
    errors_.push_back(std::move(message));
}

// Returns null after reporting, or silently when the file never loaded. A blocked path is reported
// at the blocker, so reads of "/a/b" and "/a/c" under a number at "/a" produce the same message
// and are stored once.
const json* DataFile::Require(std::string_view path, std::string_view expected) {
  if (!loaded_) return nullptr;
  Lookup found = Find(path);
  if (found.blocker) {
    Report(found.blockedAt, "an object or an array", Describe(*found.blocker));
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

// The fallback covers absence only. For "/a/b" with fallback 5, {"a":{}} gives 5, while {"a":3}
// and {"a":{"b":"x"}} go on to Read, which reports the fault and returns 0. A null value is
// present too, so it is reported as well.
template <typename T>
T DataFile::ReadOr(std::string_view path, T fallback) {
  Lookup found = Find(path);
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
  // A bad element still takes its place as a zero or empty value, so indices match the file:
  // [1,"x",3] read as integers gives 1, 0, 3 and an error naming element 1.
  for (std::size_t i = 0; i < value->size(); ++i)
    out.push_back(Read<T>(Child(pointer, i)));
  return out;
}

// True for a field that holds null; false, without a report, when the path is blocked or the file
// did not load.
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
  // Converted first so that T is deduced as std::string; there is no Convert for string_view.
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

// Escaping keeps a member with a slash as one token: Child("units", "a/b") gives "/units/a~1b". A
// bare parent name gains its leading slash here, so results can be passed back in as parents.
std::string DataFile::Child(std::string_view path, std::string_view member) {
  return Pointer(path) + "/" + Escape(member);
}

std::string DataFile::Child(std::string_view path, std::size_t index) {
  return Pointer(path) + "/" + std::to_string(index);
}

// Refuses an empty name, an absolute one, one with a zero byte and one with ".." as a whole
// component. So "a/../b" is refused, while "a..b" passes. The absolute case matters because
// joining an absolute path to root_ would replace root_ altogether.
bool DataFolder::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t end = name.find('/', start);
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

// A refused name comes back as a failed file, so callers handle it just like an unreadable or
// malformed one.
DataFile DataFolder::LoadJson(std::string_view name) const {
  if (!IsSafeName(name)) {
    return DataFile::Failed(std::string(name),
                            std::string(name) + ": refused (not a name inside the data folder)");
  }
  return DataFile::Load(root_ / name);
}

}  // namespace engine
