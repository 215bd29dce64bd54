// The letter language on strings: each case a letter file and the exact bytes the channel
// receives ("\n" a line end, "<FF>" a page end; the driver's codes are printable here: "[U]"
// underline on, "[O]" off, "[B]" bold, "[N]" normal, "[I]" italic).
#include <gtest/gtest.h>

#include "base/failure.h"
#include "letters/printer_fixture.h"

namespace q7::test {
namespace {

struct Case {
  const char* letter;
  const char* expected;
  int width = 72;
};

void expectPrints(PrinterBench& bench, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(bench.print(c.letter, c.width), c.expected) << "letter:\n" << c.letter;
  }
}

TEST(LetterFilling, WrapsAtTheLineWidth) {
  PrinterBench bench;
  expectPrints(
      bench,
      {
          {"The quick brown fox jumps over the lazy dog",
           "The quick brown fox\njumps over the lazy\ndog\n", 20},
          {"<.WIDTH 20>\nThe quick brown fox jumps over the lazy dog",
           "The quick brown fox\njumps over the lazy\ndog\n"},
          // A word longer than the width is cut at the width.
          {"Supercalifragilisticexpialidocious", "Supercalifragilistic\nexpialidocious\n", 20},
          // A word that does not fit behind text moves whole, without the joining blank.
          {"Hello there my\nwonderful friend", "Hello there my\nwonderful friend\n", 20},
          {"Hello there my\nwonderfulwonderfulwonderful",
           "Hello there my\nwonderfulwonderfulwo\nnderful\n", 20},
          {"Dear\nSir,", "Dear Sir,\n"},
          {"  indented\ntext", "  indented text\n"},
          {"ends with blanks   \nnext", "ends with blanks next\n"},
      });
}

TEST(LetterFilling, BlankLinesEndParagraphsAndAddEmptyLines) {
  PrinterBench bench;
  expectPrints(bench,
               {
                   {"a\n\nb", "a\nb\n"},
                   {"a\n\n\nb", "a\n\nb\n"},
                   {"a\n\n\n\nb", "a\n\nb\n"},
                   {"a\n\n\n\n\nb", "a\n\n\nb\n"},
                   // At the top of a letter the first, third, ... blank line each add one.
                   {"\nb", "\nb\n"},
                   {"\n\nb", "\nb\n"},
                   {"\n\n\nb", "\n\nb\n"},
                   // Commands and held-back lines count as lines read: they break a run of blanks.
                   {"a\n\n<.IF .T.>\n\n<.ENDIF>\nb", "a\nb\n"},
               });
}

TEST(LetterFilling, NoFillWritesLinesAsTheyStandWithTheParity) {
  PrinterBench bench;
  expectPrints(
      bench,
      {
          {"<.FILL ->\ntext\n\n\ntext", "text\n\ntext\n"},
          {"<.FILL ->\ntext\ntext\n\ntext", "text\ntext\ntext\n"},
          {"<.FILL ->\na line longer than the width stays whole",
           "a line longer than the width stays whole\n", 20},
          // FILL clears the parity; filling holds again after FILL +.
          // The second FILL clears the parity set by "one": the blank line sets it and is dropped.
          {"<.FILL ->\none\n<.FILL ->\n\ntwo\n<.FILL +>\nthree\nfour", "one\ntwo\nthree four\n"},
          // A line ending in a code group is ended even where the parity drops a blank line.
          {"<.FILL ->\nbold <@91,66,93>\nnext", "bold [B]\nnext\n"},
          // Switching filling off ends the filled line first; the end is counted.
          {"<.FILL +>\nPara text\n<.FILL ->\nNext", "Para text\nNext\n"},
          {"<.FILL +>\nPara\n<.FILL ->\n\nNext", "Para\nNext\n"},
      });
  EXPECT_EQ(bench.counted, 2);
}

TEST(LetterFilling, FillModeHoldsFromOneLetterToTheNext) {
  PrinterBench bench;
  EXPECT_EQ(bench.print("<.FILL ->\na\nb"), "a\nb\n");
  EXPECT_EQ(bench.print("c\nd"), "c\nd\n");
  EXPECT_EQ(bench.print("<.FILL +>\nc\nd"), "c d\n");
}

TEST(LetterFilling, CodeGroupsAndMargins) {
  PrinterBench bench;
  expectPrints(bench,
               {
                   {"one <@91,66,93> two", "one [B] two\n"},
                   {"one<@91,66,93>two", "one[B]two\n"},
                   {"one <@91,66,93>", "one [B]\n"},
                   {"Dear\n<@91,66,93>Sir", "Dear [B]Sir\n"},
                   {"open <@ 91 66 93", "open [B]\n"},  // a group without ">" runs to the end
               });
  bench.printer.output.margin = 3;
  expectPrints(bench, {
                          {"<.FILL ->\nx\n\n\ny", "   x\n\n   y\n"},
                          {"<.FILL +>\na b c d e f g h i j", "   a b c d e\n   f g h i j\n", 10},
                      });
  // With the U state on, each line's margin is O codes, blanks, U codes.
  bench.printer.output.margin = 10;
  expectPrints(bench, {
                          {"<.FILL ->\n<@91,85,93>one\ntwo\n<@91,79,93>three",
                           "[U][O]          [U]one\n[O]          [U]two\n[O]          three\n"},
                      });
  bench.printer.output.uState = false;
  bench.printer.output.sendCodes = false;  // the screen: groups send nothing
  expectPrints(bench, {{"<.FILL ->\n<@91,85,93>one", "          one\n"}});
}

TEST(LetterFilling, FormFeedsAndEjects) {
  PrinterBench bench;
  expectPrints(bench, {
                          {"before\fafter", "before\n<FF>after\n"},
                          {"\fat the top", "<FF>at the top\n"},
                          {"text\n<.EJECT>\nmore", "text\n<FF>more\n"},
                          // Commands are carried out in branches that are not taken.
                          {"<.IF .F.>\n<.EJECT>\nhidden\n<.ENDIF>\nshown", "<FF>shown\n"},
                      });
  EXPECT_EQ(bench.counted, 0);  // the line of "shown" is ended, uncounted, at the end
}

TEST(LetterCommands, WordsArgumentsAndErrors) {
  PrinterBench bench;
  expectPrints(bench,
               {
                   {"<.width 20>\nThe quick brown fox jumps", "The quick brown fox\njumps\n"},
                   {"<.WIDTH 20abc>\nThe quick brown fox jumps", "The quick brown fox\njumps\n"},
                   {"< .IF x>", "< .IF x>\n"},   // a blank between "<" and "." makes a text line
                   {"<.EJECTS>\nx", "<FF>x\n"},  // only the start of the command counts
                   {"<.IF .T.>\nyes\n<.ELSEIF(.T.)>\nno\n<.ENDIF>", "yes\n"},  // ELSEIF( is ELSE
               });
  struct Error {
    const char* letter;
    const char* message;
  };
  const Error errors[] = {
      {"<. IF .T.>", "Unrecognized command"},
      {"<.PRINT>", "Unrecognized command"},
      {"<.WIDTH 019>", "Argument value out of range"},
      {"<.WIDTH 241>", "Argument value out of range"},
      {"<.WIDTH>", "Argument value out of range"},
      {"<.FILL>", "Unrecognized option"},
      {"<.FILL *>", "Unrecognized option"},
      {"<.ELSE>", "ELSE not embedded within an IF ... ENDIF structure"},
      {"<.ELSEIF .T.>", "ELSEIF not embedded within an IF ... ENDIF structure"},
      {"<.ENDIF>", "ENDIF not embedded within an IF ... ENDIF structure"},
      {"<.IF 1+1>", "Equation does not evaluate to TRUE/FALSE"},
      {"<.IF (.T.>", "Unbalanced parentheses"},
      {"<.IF >", "No equation"},
      {"<.INCLUDE NOPE.TXT>", "Bad/Missing include file: `NOPE.TXT'"},
      {"<.INCLUDE  >", "Bad/Missing include file: `'"},
      {"<.IF .T.>\n<.IF .T.>\n<.IF .T.>\n<.IF .T.>\n<.IF .T.>\n<.IF .T.>",
       "Nested IFs cannot exceed 5 levels "},
  };
  for (const Error& e : errors) {
    std::string line;
    EXPECT_EQ(bench.error(e.letter, &line), e.message) << e.letter;
  }
  std::string line;
  EXPECT_EQ(bench.error("x\n<.WIDTH 019>\ny", &line), "Argument value out of range");
  EXPECT_EQ(line, "<.WIDTH 019>");
}

TEST(LetterCommands, ConditionalSections) {
  PrinterBench bench;
  bench.setRecord({"BIG RED", "", "   12.50"});
  expectPrints(
      bench,
      {
          {"<.IF AMOUNT > 10>\nbig\n<.ELSE>\nsmall\n<.ENDIF>", "big\n"},
          {"<.IF AMOUNT > 20>\nbig\n<.ELSE>\nsmall\n<.ENDIF>", "small\n"},
          // Only the first true branch prints; the second ELSEIF's condition (not logical, so it
          // would stop the run) is not evaluated.
          {"<.IF .F.>\na\n<.ELSEIF .T.>\nb\n<.ELSEIF 1>\nc\n<.ELSE>\nd\n<.ENDIF>", "b\n"},
          {"<.IF .F.>\na\n<.ELSEIF .F.>\nb\n<.ELSE>\nd\n<.ENDIF>", "d\n"},
          // A true IF inside a branch not taken prints nothing.
          {"<.IF .F.>\n<.IF .T.>\ninner\n<.ENDIF>\n<.ENDIF>\nafter", "after\n"},
          // Five levels are accepted.
          {"<.IF .T.>\n<.IF .T.>\n<.IF .T.>\n<.IF .T.>\n<.IF TRIM(NAME) = \"BIG RED\">\ndeep\n"
           "<.ENDIF>\n<.ENDIF>\n<.ENDIF>\n<.ENDIF>\n<.ENDIF>",
           "deep\n"},
          {"<.if trim(name) = \"BIG RED\">\nyes\n<.endif>", "yes\n"},
      });
  // Conditions of branches not taken are still evaluated: an error there stops the run.
  EXPECT_EQ(bench.error("<.IF .F.>\n<.IF 1>\n<.ENDIF>\n<.ENDIF>"),
            "Equation does not evaluate to TRUE/FALSE");
  // A letter that ends inside an IF stops after printing the text before it.
  std::string line;
  EXPECT_EQ(bench.error("printed\n<.IF .T.>\nalso printed", &line), "Missing ENDIF");
  EXPECT_EQ(line, "== End of File ==");
  EXPECT_EQ(bench.channel, "printed also printed");
}

TEST(LetterCommands, IncludedFiles) {
  PrinterBench bench;
  bench.includes["PART.TXT"] = "included <NAME>\n<.IF .F.>\nheld back\n<.ENDIF>";
  bench.includes["NEST.TXT"] = "<.INCLUDE PART.TXT>";
  bench.setRecord({"Ann"});
  expectPrints(bench, {
                          {"before\n<.INCLUDE PART.TXT>\nafter", "before included Ann after\n"},
                          {"<.include   PART.TXT  > trailing", "included Ann\n"},
                          {"<.IF .F.>\n<.INCLUDE PART.TXT>\n<.ENDIF>\nend", "end\n"},
                      });
  // Only one include file can be open: a second stops the letter, showing its line.
  std::string line;
  EXPECT_EQ(bench.error("<.INCLUDE NEST.TXT>", &line), "Include files cannot be nested");
  EXPECT_EQ(line, "<.INCLUDE PART.TXT>");
}

TEST(LetterMerge, FieldsByType) {
  PrinterBench bench;
  bench.setRecord({"BIG RED", "", "   12.50", "19860704", "T", "", "St. Louis,MO"});
  expectPrints(
      bench,
      {
          // Options that could continue the name follow a "." or are written in small letters.
          {"<NAME>|<NAME.2>|<NAME.3>|<NAME.1>|<NAME.0>|<NAME2>", "BIG RED|RED||BIG|BIG|<NAME2>\n"},
          {"<AMOUNT>|<AMOUNT.R>|<AMOUNTl>|", "12.50|   12.50|12.50   |\n"},
          {"<SINCE>|<SINCE.X>|<SINCE:12R>", "07/04/1986|July 4th, 1986|  07/04/1986\n"},
          {"<ACTIVE>", "Yes\n"},
          {"<CITY.2>|<CITY.3>", "Louis,MO|\n"},
      });
  // An apostrophe between letters and the code page's accented letters belong to a word;
  // a quote around a word, the currency signs and other marks do not.
  const struct {
    const char* name;
    const char* words;
  } words[] = {
      {"O'Brien J", "O'Brien|J|"},
      {"Jos\x82 Ruiz", "Jos\x82|Ruiz|"},
      {"\x90"
       "mile Pi\xA4"
       "a",
       "\x90"
       "mile|Pi\xA4"
       "a|"},
      {"'Nan' Lee", "'Nan|Lee|"},
      {"rock'n' it", "rock'n|it|"},
      {"Al\x9B\x9F"
       "b c",
       "Al|b|c"},
  };
  for (const auto& w : words) {
    bench.setRecord({w.name});
    expectPrints(bench, {{"<NAME.1>|<NAME.2>|<NAME.3>", (std::string(w.words) + "\n").c_str()}});
  }
  bench.setRecord({"BIG RED", "", "   12.50", "19860704", "T", "", "St. Louis,MO"});
  expectPrints(bench,
               {
                   {"<name> <NOFIELD> <name>", "<name> <NOFIELD> <name>\n"},
                   // "<NAME " has a ">" further on: it is a reference whose options run up to it.
                   {"<NAME <NOFIELD>", "BIG RED\n"},
                   {"<<NAME>>", "<BIG RED>\n"},
                   // Justification never cuts a text or a date: it takes the room it needs.
                   {"a<NAME*>b|<NAME:9C>|<NAME:10C>|<NAME:3R>|<NAME:3L>|<SINCE:4R>|<SINCE.X:6C>",
                    "aBIG REDb| BIG RED |  BIG RED |BIG RED|BIG RED|07/04/1986|July 4th, 1986\n"},
               });
  bench.setRecord({"", "", "", "", "n"});
  expectPrints(bench, {{"[<SINCE>][<SINCE.X>][<ACTIVE>]", "[][][No]\n"}});
  bench.setRecord({"", "", "", "", "?"});
  expectPrints(bench, {{"<ACTIVE>", "?\n"}});
}

TEST(LetterMerge, DashDropsTheLine) {
  PrinterBench bench;
  bench.setRecord({"Smith", ""});
  expectPrints(bench, {
                          {"<.FILL ->\nDear <TITLE-> <NAME>\nnext", "next\n"},
                          {"<.FILL ->\nDear <TITLE*> <NAME>", "Dear  Smith\n"},
                          {"<.FILL ->\n<NAME-> stays", "Smith stays\n"},
                      });
}

TEST(LetterMerge, NumbersMoneyAndWords) {
  PrinterBench bench;
  bench.setRecord({"", "", " 1234.50"});
  expectPrints(
      bench,
      {
          {"<AMOUNT$>", "********\n"},  // $1,234.50 does not fit in 8
          {"<AMOUNT:12$>|<AMOUNT:12$L>|", "   $1,234.50|$1,234.50   |\n"},
          {"<AMOUNT:1$>|", "*|\n"},  // no room for a digit
          {"<AMOUNT.X>", "One thousand two hundred thirty four and 50/100\n"},
          {"<AMOUNT$X>", "One thousand two hundred thirty four and 50/100 Dollars\n"},
          {"<AMOUNT:10.1R>|<AMOUNT:.0>", "    1234.5|1235\n"},
          // A number justified in a width it cannot fit is stars; words are never cut.
          {"<AMOUNT:3R>|<AMOUNT:6.1L>|<AMOUNT:7C>|<AMOUNT:4.0R>", "***|1234.5|1234.50|1235\n"},
          {"<AMOUNT:5.1R>|<AMOUNT:3$R>", "*****|***\n"},
          {"<AMOUNT.XR>|<AMOUNT:9X$L>",
           "One thousand two hundred thirty four and 50/100|"
           "One thousand two hundred thirty four and 50/100 Dollars\n",
           120},
      });
  bench.block.europeanFormat = 1;
  bench.printer.tables.europeanFormat = true;
  expectPrints(bench, {{"<AMOUNT:12$>", "   $1.234,50\n"}});
}

TEST(LetterMerge, Equations) {
  PrinterBench bench;
  bench.setRecord({"Ann", "", "   12.50", "19860704"});
  expectPrints(
      bench,
      {
          {"<{AMOUNT*2}> <{AMOUNT > 5}> <{SINCE+1}> <{TRIM(NAME)+\"!\"}>",
           "25.00 Yes 07/05/1986 Ann!\n"},
          // A number is written with the language's own decimal count: no exponent, no noise.
          {"<{2000000}>|<{7*1.15}>|<{0.1+0.2}>|<{1/4}>|<{-3}>|<{123456789012}>",
           "2000000|8.05|0.3|0|-3|123456789012\n"},
          // Money on an equation takes the width its text needs; a ":" width still holds.
          {"<{AMOUNT*200}$>|<{AMOUNT*2}$R>|<{-AMOUNT}$>|<{AMOUNT}:12$>|<{AMOUNT}:4$>",
           "$2,500.00|$25.00|$-12.50|      $12.50|****\n"},
          {"<{AMOUNT*2}:8.2R>|<{SINCE}X>", "   25.00|July 4th, 1986\n"},
          // Without a closing ">" the rest of the line is options, and not printed.
          {"Sum <{1+1} is here", "Sum 2\n"},
          // An equation runs over lines; a soft hyphen ending a line is dropped.
          {"Total <{AMOUNT +\n 1}:8.2R> end", "Total    13.50 end\n"},
          {"<{\"ab\xAD\ncd\"}>", "abcd\n"},
      });
  EXPECT_EQ(bench.error("<{1+\n2"), "Unexpected End of File");
  EXPECT_EQ(bench.error("<{" + std::string(256, '1') + "}>"), "Equation exceeds 255 characters");
  EXPECT_EQ(bench.print("<.FILL ->\n<{\"" + std::string(253, 'x') + "\"}>"),
            std::string(253, 'x') + "\n");
  EXPECT_EQ(bench.error("<{1+}>"), "Too few operands/arguments");
  EXPECT_EQ(bench.error("<{1/0}>"), "Illegal argument value");
}

TEST(LetterMerge, MemosPrintLineByLineInPlace) {
  PrinterBench bench;
  bench.setRecord({"Ann", "", "", "", "", "         1"});
  bench.memos["         1"] = "First line.\r\nSecond <NAME> line.\x1A";
  expectPrints(
      bench,
      {
          // The text before the memo, each memo line and the text after it are lines of their
          // own, filled or not; the lines around it are not joined to them.
          {"Notes: <NOTES> end", "Notes:\nFirst line.\nSecond <NAME> line.\n end\n"},
          {"<.FILL ->\nNotes: <NOTES:5R> end", "Notes:\nFirst line.\nSecond <NAME> line.\n end\n"},
          {"<.FILL +>\nGamma\n<NOTES>\nDelta\nEpsilon",
           "Gamma\nFirst line.\nSecond <NAME> line.\nDelta Epsilon\n"},
          {"<.FILL +>\nGamma\nsee <NOTES>and\nDelta",
           "Gamma\nsee\nFirst line.\nSecond <NAME> line.\nand\nDelta\n"},
      });
  // A blank line inside the memo stays an empty line; "!" in it is no code.
  bench.memos["         1"] = "One !D\r\n\r\nTwo";
  expectPrints(bench, {{"Memo\n<NOTES>\nend", "Memo\nOne !D\n\nTwo\nend\n"}});
  bench.setRecord({"Ann"});  // an empty reference prints nothing
  expectPrints(bench, {{"Notes: <NOTES> end", "Notes:  end\n"}});
}

TEST(LetterMerge, PromptsAreAskedInTurn) {
  PrinterBench bench;
  bench.setRecord({"Ann"});
  bench.answers = {"Bob", "Carol"};
  EXPECT_EQ(bench.print("Dear <?  Your name for <NAME>>, hi <?Second> and more   "),
            "Dear Bob, hi Carol and more\n");
  EXPECT_EQ(bench.prompts, (std::vector<std::string>{"Your name for Ann", "Second"}));
  bench.answers = {"<?x> !P"};  // an answer is not merged again; system codes still apply
  EXPECT_EQ(bench.print("<.FILL ->\n<?Q>"), "<?x>  1\n");
}

TEST(LetterMerge, SystemCodesAtOutput) {
  PrinterBench bench;
  bench.setRecord({"Go!Team !D", "D4", "", "", "", "", "Buy!now"});
  expectPrints(
      bench,
      {
          {"Page !P.", "Page  1\n"},
          {"at !T, !T2", "at 01:05 pm 13:05\n"},  // "!T," is the run
          {"!Bbold!N", "[B]bold[N]\n"},
          // Codes come from the letter's own text only: merged values print as they stand.
          {"<NAME> !D <CITY> <{TRIM(CITY)+\"!B\"}>", "Go!Team !D 07/04/1986 Buy!now Buy!now!B\n"},
          {"<NAME*>!P", "Go!Team !D 1\n"},
          {"on !<TITLE> and !<NAME*>", "on !D4 and !Go!Team !D\n"},
          // "!!" is one "!", so a letter can print a code literally.
          {"!!D !!P, !!!B x!!", "!D !P, ![B] x!\n"},
      });
}

}  // namespace
}  // namespace q7::test
