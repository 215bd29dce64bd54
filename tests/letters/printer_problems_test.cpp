// A letter run whose printer cannot be opened, or whose driver holds a code that is no
// character: the message rows say what is wrong and where, and the run goes back to the
// destination menu with nothing printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "letters/letter_flow.h"

namespace q7::test {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PrinterProblems, TheMessageSaysWhatIsWrongAndWhere) {
  struct Case {
    const char* printers;    // the printers file; empty: the flow's own
    const char* driverFrom;  // a line of the driver replaced, CR LF around it
    const char* driverTo;
    const char* destination;  // the keys that choose it
    const char* message;      // row 24
  } cases[] = {
      {"PRN = command no-such-program-q7\n", "", "", "P{F10}",
       "Cannot print on PRN: No such file or directory (command no-such-program-q7)"},
      {"PRN = shell lp   # not a kind of printer\n", "", "", "P{F10}",
       "Cannot print on PRN: printers line 1 is malformed"},
      {"", "\r\nPRN\r\n", "\r\nLPT9\r\n", "P{F10}",
       "Cannot print on LPT9: not a printer device name (printer driver Q7.PTA line 2)"},
      {"", "\r\n91,85,93\r\n", "\r\n91,300,93\r\n", "P{F10}",
       "Printer driver Q7.PTA line 12: a code outside 0 to 255 (91,300,93)"},
      {"", "\r\n123,82,69,83,69,84,125\r\n", "\r\n-1\r\n", "F{F10}",
       "Printer driver Q7.PTA line 4: a code outside 0 to 255 (-1)"},
  };
  for (const Case& c : cases) {
    LetterFlow flow;
    flow.letter("SHORT.LTR", {"Dear <NAME>,"});
    if (*c.printers) flow.dir.write(flow.dir.home / "printers", c.printers);
    if (*c.driverFrom)
      flow.dir.write("Q7.PTA", replaced(flow.dir.read("Q7.PTA"), c.driverFrom, c.driverTo));
    ASSERT_EQ(
        flow.run("SHORT{Enter}{F10}" + std::string(c.destination) + "{Enter}{Esc}{Esc}{Esc}{Esc}"),
        0)
        << c.message << flow.last.errors;
    const Screen shown = flow.screenWith(c.message);
    ASSERT_FALSE(shown.empty()) << c.message;
    EXPECT_EQ(row(shown, 24), c.message);
    EXPECT_EQ(row(shown, 25), "Press Enter to Continue");
    // Enter: the destination menu again; nothing was printed.
    bool menuAfter = false;
    for (std::size_t i = 0; i + 1 < flow.last.screens.size(); ++i)
      if (flow.last.screens[i] == shown)
        menuAfter = title(flow.last.screens[i + 1]).find("P r i n t   D e s t i n a t i o n") !=
                    std::string::npos;
    EXPECT_TRUE(menuAfter) << c.message;
    EXPECT_EQ(flow.screensWith("Internal Error"), 0) << c.message;
    EXPECT_FALSE(std::filesystem::exists(flow.dir.root / "printed.txt")) << c.message;
    EXPECT_FALSE(std::filesystem::exists(flow.dir.root / "Q7.LST")) << c.message;
  }
}

}  // namespace
}  // namespace q7::test
