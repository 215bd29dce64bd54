#include "platform/escaped_text.h"

#include <gtest/gtest.h>

namespace q7 {
namespace {

// Control characters of every kind come out as \xHH; printable ASCII, backslashes of DOS
// paths and UTF-8 letters come out as they are.
TEST(EscapedText, ControlCharactersAreShownEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"C:\\DATA\\CUSTOMER.DBF", "C:\\DATA\\CUSTOMER.DBF"},
      {"A\x1B[2JB", "A\\x1B[2JB"},
      {std::string("N\0L\tT\r\n\x7F", 8), "N\\x00L\\x09T\\x0D\\x0A\\x7F"},
      {"K\xC3\x9CNDE", "K\xC3\x9CNDE"},  // U+00DC kept
      {"x\xC2\x9B"
       "31m",
       "x\\xC2\\x9B31m"},        // U+009B, the C1 control sequence introducer
      {"cut \xC2", "cut \xC2"},  // a lead byte at the end alone
  };
  for (const Case& c : cases) EXPECT_EQ(escapeControls(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace q7
