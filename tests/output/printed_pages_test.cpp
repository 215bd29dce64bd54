// The pages a printer makes of a job's bytes: where pages end, and what the driver's codes
// do to the characters after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/printed_pages.h"

namespace q7::test {
namespace {

// Each page as its lines of text joined by "|", and the styles of the cells as digits.
struct Pages {
  std::vector<std::string> text, styles;
};

Pages read(const std::string& job, const PrinterCodes& codes) {
  Pages pages;
  forEachPrintedPage(job, codes, [&pages](const PrintedPage& page) {
    std::string text, styles;
    for (const auto& line : page.lines) {
      if (!text.empty() || &line != &page.lines.front()) text += '|', styles += '|';
      for (const PrintedCell& cell : line) {
        text += static_cast<char>(cell.ch);
        styles += static_cast<char>('0' + cell.style);
      }
    }
    pages.text.push_back(text);
    pages.styles.push_back(styles);
  });
  return pages;
}

TEST(PrintedPages, PagesEndAtFormFeedsEjectCodesAndThePageLength) {
  PrinterCodes codes;
  codes.pageLength = 2;
  codes.eject = "\x1bZ";
  struct Case {
    const char* job;
    int pageLength;
    std::vector<std::string> pages;
  } cases[] = {
      {"", 2, {""}},
      {"a\r\nb\r\nc\r\n", 2, {"a|b", "c"}},
      {"a\r\nb\r\n\f", 2, {"a|b"}},  // the page the line feed filled is not ended twice
      {"a\fb\x1bZ"
       "c",
       2,
       {"a", " b", "  c"}},  // the column stays, as on paper
      {"\f\f", 2, {""}},
      {"ab\rX\r\n", 0, {"Xb"}},         // 66 lines a page
      {"a\tb\b\bc", 0, {"a      cb"}},  // column 8, then back over it
      {"a\x1bQb\x01"
       "c",
       0,
       {"abc"}},  // codes the driver does not name print nothing
  };
  for (const Case& c : cases) {
    codes.pageLength = c.pageLength;
    EXPECT_EQ(read(c.job, codes).text, c.pages) << c.job;
  }
  codes.pageLength = 0;
  std::string long_job;
  for (int i = 0; i < 67; ++i) long_job += "x\r\n";
  EXPECT_EQ(read(long_job, codes).text.size(), 2u);
}

TEST(PrintedPages, TheDriversCodesSetTheStyles) {
  PrinterCodes codes;
  codes.normal = "\x1bP";
  codes.bold =
      "\x1b"
      "E";
  codes.italic =
      "\x1b"
      "4";
  codes.underlineOn = std::string("\x1b-\x01", 3);
  codes.underlineOff = std::string("\x1b-\0", 3);
  codes.silent = {"\x1b@", "\x0f"};
  const std::string job = std::string(
                              "\x1b@a\x1b"
                              "Eb\x1b"
                              "4c\x1bPd\x1b-\x01 e\x1b-") +
                          '\0' + "f\x0f";
  const Pages pages = read(job, codes);
  EXPECT_EQ(pages.text, std::vector<std::string>{"abcd ef"});
  EXPECT_EQ(pages.styles, std::vector<std::string>{"0130440"});
}

}  // namespace
}  // namespace q7::test
