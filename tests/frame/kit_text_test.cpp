#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/kit.h"

namespace q7 {
namespace {

TEST(KitText, TrimAndCase) {
  EXPECT_EQ(trimRight(std::string("ab \0\t \0", 7)), "ab");
  EXPECT_EQ(trimRight(std::string(" \0 \0", 4)), "");
  EXPECT_EQ(trimLeft(std::string("\0\x01  x y ", 8)), "x y ");
  EXPECT_EQ(trimRight(" a\xE9"), " a\xE9");  // codes above 127 are kept
  EXPECT_EQ(upperCase("abz{`@AZ\x84"), "ABZ{`@AZ\x84");
  EXPECT_EQ(lowerCase("ABZ[@az\x8E"), "abz[@az\x8E");
}

struct MemoLines {
  std::vector<std::string> lines;
  std::vector<int> positions;  // where each next line starts
};

MemoLines breakAll(const std::string& memo, int width) {
  MemoLines result;
  int position = 0;
  for (int guard = 0; position != -1 && guard < 100; ++guard) {
    std::string line = "garbage";
    position = breakMemoLine(memo, position, width, line);
    result.lines.push_back(line);
    result.positions.push_back(position);
  }
  return result;
}

TEST(KitText, BreakMemoLineCases) {
  struct Case {
    std::string memo;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // Short paragraphs end at their carriage return; CR LF is passed over.
      {"one two\r\nthree\x1A", 10, {"one two   ", "three     "}},
      // A full line breaks after its last blank.
      {"aaaa bbbb cccc dddd\x1A", 10, {"aaaa bbbb ", "cccc dddd "}},
      // Exactly width characters followed by CR: a full line, broken at its last blank;
      // the carriage return then ends the following line.
      {"aaaaaaa bb\r\nzz\x1A", 10, {"aaaaaaa   ", "bb        ", "zz        "}},
      // ... and without a blank it is hyphenated, as is a text of exactly width characters
      // before the end mark.
      {"abcdefghij\r\nzz\x1A", 10, {"abcdefghi-", "j         ", "zz        "}},
      {"abcdef\x1A", 6, {"abcde-", "f     "}},
      // A break point that leaves the line shorter than three quarters is not used: the
      // word is cut with a hyphen after width - 1 characters (width 12: below 9 cuts).
      {"ab cdefghijklmnop\x1A", 12, {"ab cdefghij-", "klmnop      "}},
      // A break point exactly at three quarters is used (count with blank 9 of 12).
      {"abcdefgh ijklmnop\x1A", 12, {"abcdefgh    ", "ijklmnop    "}},
      // Soft breaks (8Dh + 1) and soft hyphens (ADh + 2) are neither shown nor counted.
      {"ab\x8D\ncd\xAD\x01\x02"
       "ef\x1A",
       7,
       {"abcdef "}},
      // A soft sequence right before a paragraph end does not make an empty line.
      {"abc\x8D\n\r\nde\x1A", 7, {"abc    ", "de     "}},
      // An empty paragraph gives an empty line; text without an end mark ends at its end.
      {"a\r\n\r\nb", 4, {"a   ", "    ", "b   "}},
      {"\x1A", 5, {"     "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(breakAll(c.memo, c.width).lines, c.lines) << c.memo;
  }
}

TEST(KitText, BreakMemoLinePositions) {
  std::string line;
  // The next position follows the copied text; after the last line it is -1.
  EXPECT_EQ(breakMemoLine("aaaa bbbb cccc\x1A", 0, 10, line), 10);
  EXPECT_EQ(breakMemoLine("aaaa bbbb cccc\x1A", 10, 10, line), -1);
  EXPECT_EQ(line, "cccc      ");
  EXPECT_EQ(breakMemoLine("ab\r\ncd\x1A", 0, 10, line), 4);
  // Position -1, or beyond the text, returns at once with a blank line.
  EXPECT_EQ(breakMemoLine("abc", -1, 5, line), -1);
  EXPECT_EQ(line, "     ");
  EXPECT_EQ(breakMemoLine("abc", 7, 5, line), -1);
  // A one-cell line has no room for a hyphen: each character is a line of its own.
  EXPECT_EQ(breakAll("abc\x1A", 1).lines, (std::vector<std::string>{"a", "b", "c"}));
  // A soft sequence cut short by the end of the text stops the scan cleanly.
  EXPECT_EQ(breakAll("ab\xAD", 5).lines, (std::vector<std::string>{"ab   "}));
}

}  // namespace
}  // namespace q7
