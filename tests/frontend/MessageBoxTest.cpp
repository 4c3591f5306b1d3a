/*
 * Runs a table of texts through WrapForBox and checks each result twice, against the exact
 * expected breaks and against the width limit.
 */
#include "frontend/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace frontend {
namespace {

TEST(WrapForBox, LinesFitTheBoxAndBreakWhereTheyRead) {
  struct Case {
    const char* name;
    std::string text;
    // Counted in bytes, not characters: at 5, two two-byte letters take 4 and a third would need
    // 6.
    std::size_t columns;
    std::string wrapped;
  };
  // A line may fill its width exactly: at 9, "four five" fits, while "three four" needs 10 and
  // breaks.
  const Case cases[] = {
      {"short", "All is well.", 20, "All is well."},
      {"between words", "one two three four five", 9, "one two\nthree\nfour five"},
      {"a path after its last slash that fits",
       "kept as \"/home/player/.local/share/hexfray/save.db.corrupt-1\" now", 24,
       "kept as\n\"/home/player/.local/\nshare/hexfray/\nsave.db.corrupt-1\" now"},
      {"a word without a slash cut at the line's end", "abcdefghijkl", 5, "abcde\nfghij\nkl"},
      {"never inside a character", "\u00e9\u00e9\u00e9\u00e9\u00e9", 5,
       "\u00e9\u00e9\n\u00e9\u00e9\n\u00e9"},
      {"each line its own paragraph", "First notice.\nSecond notice.\n", 40,
       "First notice.\n\nSecond notice."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wrapped = WrapForBox(c.text, c.columns);
    EXPECT_EQ(wrapped, c.wrapped);
    std::istringstream lines(wrapped);
    // Catches an expected text in the table that is itself too wide.
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), c.columns) << line;
  }
}

}  // namespace
}  // namespace frontend
