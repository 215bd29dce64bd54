/*
 * Checks how parse and evaluation error codes turn into text, both on row 24 and in the
 * full-screen error box. Each table row gets a fresh headless module, which the test prepares,
 * passes to the display function and then reads back for text, colours, sounds and positions. The
 * module's parseFallback decides the wording of an unknown parse code.
 */
#include "frame/error_display.h"

#include <gtest/gtest.h>

#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::TestModule;

TEST(ShowErrorOnRow24, MessagesByModuleAndCode) {
  enum Kind { parse, eval };
  const struct {
    const char* program;
    Kind kind;
    int code;
    const char* shown;  // empty: nothing shown, no beep
  } cases[] = {
      {"Q7CALC", parse, 9, "Error : Invalid number"},
      {"Q7RULES", parse, 12, "Error : Extra operands"},
      {"Q7INDEX", parse, 14, "Error : Unknown parser error"},
      {"Q7LETTRP", parse, 14, "Error : Unknown parsing error"},
      {"Q7LETTRP", parse, 9, "Error : Invalid number"},
      {"Q7CALC", parse, 1, ""},  // an empty equation
      {"Q7CALC", parse, 0, ""},
      {"Q7CALC", eval, 1, ""},
      {"Q7CALC", eval, 6, "Error : Illegal arguments"},
      {"Q7FORMP", eval, 3, "Error : Type mismatch "},
      {"Q7CALC", eval, 42, "Error : Unknown error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.code));
    TestModule s("");
    // The letter module says "parsing" where the others say "parser".
    if (std::string_view(c.program) == "Q7LETTRP") s.m.parseFallback = ParseFallback::parsing;
    // Row 24 starts with other text, so a code that shows nothing can be told from one that blanks
    // the row.
    writeTextAt(s.m, 24, 1, "help text of the field");
    placeCursor(s.m, 10, 33);
    showCursor(s.m, CursorShape::block);
    setPosition(s.m, 10, 33);
    if (c.kind == parse)
      showParseError(s.m, c.code);
    else
      showEvalError(s.m, c.code);
    const std::string shown = c.shown;
    if (shown.empty()) {
      EXPECT_EQ(s.text(24, 1, 22), "help text of the field");
      EXPECT_EQ(s.sounds(Tone::beep), 0);
      continue;
    }
    // Padding to 30 cells catches leftovers of the help text. Table texts must not exceed 30
    // characters, as the unsigned subtraction would wrap; the longest, "Error : Unknown parsing
    // error", has 29.
    EXPECT_EQ(s.text(24, 1, 30), shown + std::string(30 - shown.size(), ' '));
    EXPECT_TRUE(s.inPair(24, 1, static_cast<int>(shown.size()), s.palette().error));
    EXPECT_EQ(s.sounds(Tone::beep), 1);
    const ScreenBuffer& screen = s.console->screen;
    EXPECT_EQ(screen.cursorRow, 10);
    EXPECT_EQ(screen.cursorColumn, 33);
    EXPECT_TRUE(screen.cursorVisible);
    // The kit's write position is separate from the screen's cursor, so both must return.
    EXPECT_EQ(s.m.kit.row, 10);
    EXPECT_EQ(s.m.kit.column, 33);
  }
}

TEST(ErrorBox, TextsAreTheParseMessagesAndTheLongForms) {
  TestModule s("");
  s.m.parseFallback = ParseFallback::parsing;
  EXPECT_EQ(parseErrorBoxMessage(s.m, 14), "Unknown parsing error");
  EXPECT_EQ(parseErrorBoxMessage(s.m, 1), "No equation");
  EXPECT_EQ(evalErrorBoxMessage(1), "No equation");
  EXPECT_EQ(evalErrorBoxMessage(6), "Illegal argument value");
}

TEST(ErrorBox, ShowsTheLineThenTheMessageBelowIt) {
  // The line starts on row 6, with one blank row between it and the message. Seven characters take
  // row 6, so the message is on 8; 100 take rows 6 and 7, so it is on 9. Exactly 80 also give 9,
  // because a full row moves on to the next.
  const struct {
    std::size_t lineLength;
    int messageRow;
  } cases[] = {{7, 8}, {80, 9}, {100, 9}, {5000, 22}};  // a long line is cut to fit
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineLength);
    TestModule s("{Enter}");
    std::string line(c.lineLength, 'x');
    line[0] = '<';
    showErrorBox(s.m, line, "Missing ENDIF");
    EXPECT_EQ(s.text(1, 36, 9), "E r r o r");
    EXPECT_EQ(s.console->screen.at(23, 1).ch, s.m.block.ruleChar);
    EXPECT_EQ(s.text(6, 1, 2), "<x");
    EXPECT_EQ(s.text(c.messageRow, 1, 14), "Missing ENDIF ");
    EXPECT_TRUE(s.inPair(c.messageRow, 1, 13, s.palette().warning));
    EXPECT_EQ(s.text(c.messageRow + 2, 1, 23), "Press Enter to Continue");
    EXPECT_EQ(s.text(c.messageRow - 1, 1, 1), " ");
  }
}

}  // namespace
}  // namespace q7
