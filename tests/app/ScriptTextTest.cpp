/*
 * Checks that a script line loses its comment but keeps a # inside a word or quoted text, and that
 * the rest of a line keeps its inner spaces.
 */
#include "app/ScriptText.h"

#include <gtest/gtest.h>

namespace {

using namespace ScriptText;

TEST(ScriptTextTest, CommentsAndRestOfLine) {
  EXPECT_EQ(StripComment("# all comment"), "");
  EXPECT_EQ(StripComment("wait 1 # a second"), "wait 1");
  EXPECT_EQ(StripComment("expect /ui/Tile001#2/active true"), "expect /ui/Tile001#2/active true");
  EXPECT_EQ(StripComment("pref T text \"a #b \\\" #c\" #d"), "pref T text \"a #b \\\" #c\"");
  EXPECT_EQ(RestOfLine("pref Name text  Sir  Hex  ", 3), "Sir  Hex");
  EXPECT_EQ(RestOfLine("dump", 1), "");
}

}  // namespace
