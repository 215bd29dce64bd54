// Whole letter runs headless: the destinations, the pauses and single step, the ways a run
// ends, the set-up screens walked back, and the letter file selection.
#include <gtest/gtest.h>

#include <filesystem>

#include "letters/letter_flow.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kShortLetter = {"Dear <NAME*>,", "", "Your city is <CITY*>.", "",
                                               "Goodbye."};

// The listing of kShortLetter for the first count people with the golden margins, or
// without page ends.
constexpr const char* kFirstLetter =
    "\r\n\r\n     Dear Margaret Ashby,\r\n     Your city is Portland.\r\n     Goodbye.\r\n\f";

TEST(LetterRun, ToTheScreenWithAPauseBetweenLetters) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // Keys other than Enter, F10, Esc and the abort key are ignored at the pause; F10 is Enter.
  ASSERT_EQ(flow.run(toScreen("SHORT") + "x{Enter}{F10}{Esc}"), 0) << flow.last.errors;
  const Screen first = flow.screenWith("Dear Margaret Ashby,");
  ASSERT_FALSE(first.empty());
  // The driver's left offset of 2 is in front of every letter line, on the screen too.
  EXPECT_EQ(row(first, 1), "  Dear Margaret Ashby,");
  EXPECT_EQ(row(first, 2), "  Your city is Portland.");
  EXPECT_EQ(row(first, 3), "  Goodbye.");
  EXPECT_EQ(row(first, 25), "         Press Enter to Continue");
  EXPECT_EQ(flow.screensWith("Dear Margaret Ashby,"), 2);  // the ignored "x" waited again
  EXPECT_FALSE(flow.screenWith("Dear David Brennan,").empty());
  // Esc at the third pause ends the run: the fourth letter is never shown.
  EXPECT_FALSE(flow.screenWith("Dear Lucia Castellano,").empty());
  EXPECT_TRUE(flow.screenWith("Dear Thomas Neil,").empty());
  EXPECT_EQ(title(flow.last.screens.back()), "L o a d i n g   M a i n   M e n u");
}

TEST(LetterRun, APromptNearTheBottomScrollsTheLetterUpByTwoRows) {
  LetterFlow flow;
  std::vector<std::string> lines = {"<.FILL ->"};
  for (int i = 1; i <= 24; ++i) lines.push_back("L" + std::to_string(i));
  lines.push_back("<?Question>");
  flow.letter("LONG.LTR", lines);
  ASSERT_EQ(flow.run(toScreen("LONG") + "x{Enter}{Esc}"), 0) << flow.last.errors;
  const Screen asked = flow.screenWith("Question");
  EXPECT_EQ(row(asked, 1), "  L4");
  EXPECT_EQ(row(asked, 21), "  L24");
  EXPECT_EQ(row(asked, 22), "");
  EXPECT_EQ(row(asked, 24), "Question");
  const Screen paused = flow.screenWith("Press Enter to Continue");
  EXPECT_EQ(row(paused, 22), "  x");  // the answer goes where the letter had got to
  EXPECT_EQ(row(paused, 24), "");
}

TEST(LetterRun, SingleStepStopsAfterEachLineWhileOn) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // The walker's look before the first record passes over {Idle}; the look after the first
  // line finds the x, so the prompt comes; Space prints one more line and stops again;
  // Enter prints the rest.
  ASSERT_EQ(flow.run(toListing("SHORT", kGoldenMargins) + "{Idle}{Ahead}x{Space}{Enter}"), 0)
      << flow.last.errors;
  const std::string prompt = "SPACESingle step  RETURNCancel single-step    EscAbort";
  ASSERT_EQ(flow.screensWith(prompt), 2);
  const Screen firstStop = flow.last.screens[flow.last.screens.size() - 3];
  EXPECT_EQ(row(firstStop, 25), prompt);
  EXPECT_EQ(row(firstStop, 3), "Dear Margaret Ashby,");  // the top margin is shown too
  EXPECT_EQ(row(firstStop, 4), "");
  const Screen secondStop = flow.last.screens[flow.last.screens.size() - 2];
  EXPECT_EQ(row(secondStop, 4), "Your city is Portland.");
  EXPECT_EQ(row(secondStop, 5), "");
  // Every letter is printed all the same.
  const std::string listing = flow.listing();
  EXPECT_EQ(listing.substr(0, 6 + std::string(kFirstLetter).size()),
            "{INIT}" + std::string(kFirstLetter));
  EXPECT_NE(listing.find("Dear Thomas Neil,"), std::string::npos);
  EXPECT_EQ(listing.substr(listing.size() - 7), "{RESET}");
}

// A key script that runs out at a prompt ends the program there, without closing the output:
// the listing or the printer then holds what was written when the prompt came.
TEST(LetterRun, APromptOrPauseComesOnlyOnceEverythingBeforeItIsWritten) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // Single step after the first line, to a listing file.
  ASSERT_EQ(flow.run(toListing("SHORT", kGoldenMargins) + "{Idle}{Ahead}x"), 3);
  EXPECT_EQ(row(flow.last.screens.back(), 25),
            "SPACESingle step  RETURNCancel single-step    EscAbort");
  EXPECT_EQ(flow.listing(), "{INIT}\r\n\r\n     Dear Margaret Ashby,\r\n");
  // The sheet pause after the first letter, on the printer with single sheets.
  ASSERT_EQ(flow.run("SHORT{Enter}{F10}PY{F10}" + std::string(kGoldenMargins)), 3);
  const Screen paused = flow.last.screens.back();
  EXPECT_EQ(row(paused, 24), "Any KeyNext Sheet");
  EXPECT_EQ(row(paused, 5), "Goodbye.");  // the letter stays in view at the pause
  const std::string firstLetter(kFirstLetter);
  EXPECT_EQ(flow.dir.read("printed.txt"), "{INIT}" + firstLetter.substr(0, firstLetter.size() - 1));
}

TEST(LetterRun, EscWhilePrintingEndsTheRunAndClosesTheListing) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // The walker's look, the look after the first line, then Esc after the second line.
  ASSERT_EQ(flow.run(toListing("SHORT", kGoldenMargins) + "{Idle*2}{Ahead}{Esc}"), 0)
      << flow.last.errors;
  EXPECT_EQ(flow.listing(),
            "{INIT}\r\n\r\n     Dear Margaret Ashby,\r\n     Your city is Portland.\r\n{RESET}");
  EXPECT_EQ(title(flow.last.screens.back()), "L o a d i n g   M a i n   M e n u");
  // One look later Esc is seen between two records: the first letter is whole.
  std::filesystem::remove(flow.dir.root / "Q7.LST");
  ASSERT_EQ(flow.run(toListing("SHORT", kGoldenMargins) + "{Idle*3}{Ahead}{Esc}"), 0);
  EXPECT_EQ(flow.listing(), "{INIT}" + std::string(kFirstLetter) + "{RESET}");
}

TEST(LetterRun, ThePrinterShowsTheRecordNumberAndEndsWithTheEndOfSession) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // Printer (its setup screen), the margins, a stop after the first line, End of Session.
  ASSERT_EQ(flow.run("SHORT{Enter}{F10}P{F10}" + std::string(kGoldenMargins) +
                     "{Idle}{Ahead}x{Enter}{F10}"),
            0)
      << flow.last.errors;
  const Screen stop = flow.screenWith("Single step");
  ASSERT_FALSE(stop.empty());
  EXPECT_EQ(stop[24].substr(71, 6), "     1");
  EXPECT_FALSE(flow.screenWith("E n d   o f   S e s s i o n").empty());
  const std::string printed = flow.dir.read("printed.txt");
  EXPECT_EQ(printed.substr(0, 6 + std::string(kFirstLetter).size()),
            "{INIT}" + std::string(kFirstLetter));
  EXPECT_EQ(printed.substr(printed.size() - 7), "{RESET}");
}

TEST(LetterRun, EscOnThePrinterMarginsGoesBackToTheDestinationsAndPrintsNothing) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // Printer (its setup screen), then Esc on the margins: the destination menu again.
  EXPECT_EQ(flow.run("SHORT{Enter}{F10}P{F10}{Esc}"), 3) << flow.last.errors;
  ASSERT_FALSE(flow.last.screens.empty());
  EXPECT_NE(flow.last.screens.back()[0].find("D e s t i n a t i o n"), std::string::npos)
      << flow.last.screens.back()[0];
  EXPECT_TRUE(flow.screenWith("E n d   o f   S e s s i o n").empty());
  const std::filesystem::path printed = flow.dir.root / "printed.txt";
  EXPECT_TRUE(!std::filesystem::exists(printed) || std::filesystem::file_size(printed) == 0)
      << flow.dir.read("printed.txt");
}

TEST(LetterRun, ALetterFileDeletedBetweenTwoRecordsEndsTheRun) {
  LetterFlow flow;
  flow.letter("ASK.LTR", {"Dear <NAME*>, <?Shall we go on>"});
  const auto remove = [&] { std::filesystem::remove(flow.dir.root / "ASK.LTR"); };
  ASSERT_EQ(flow.runInTwoParts(toListing("ASK", kGoldenMargins), "Shall we go on", remove,
                               "yes{Enter}{Enter}"),
            0);
  // The letter so far is shown above the prompt; the answer is typed on row 25.
  const Screen asked = flow.screenWith("Shall we go on");
  EXPECT_EQ(row(asked, 3), "Dear Margaret Ashby,");
  EXPECT_EQ(row(asked, 24), "Shall we go on");
  const Screen error = flow.screenWith("ERROR:  Missing/Invalid Form Letter");
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(row(error, 6), "ERROR:  Missing/Invalid Form Letter");
  EXPECT_EQ(row(error, 8), "Press Enter to Continue");
  EXPECT_EQ(flow.listing(), "{INIT}\r\n\r\n     Dear Margaret Ashby, yes\r\n\f{RESET}");
}

// A page end with nothing printed since the page began ejects no blank sheet: not for an
// empty letter, a letter whose text all lies in a false IF, or an EJECT at a letter's end.
TEST(LetterRun, NoBlankSheetForALetterWithNothingLeftToPrint) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::string eachLetter;
  } cases[] = {
      {"EMPTY", {}, ""},
      {"NONE", {"<.IF .F.>", "Never printed.", "<.ENDIF>"}, ""},
      {"EJECT", {"Dear customer,", "<.EJECT>"}, "\r\n\r\n     Dear customer,\r\n\f"},
  };
  for (const Case& c : cases) {
    LetterFlow flow;
    flow.letter(c.name + ".LTR", c.lines);
    ASSERT_EQ(flow.run(toListing(c.name, kGoldenMargins)), 0) << flow.last.errors;
    std::string expected = "{INIT}";
    for (int i = 0; i < 4; ++i) expected += c.eachLetter;
    EXPECT_EQ(flow.listing(), expected + "{RESET}") << c.name;
  }
}

TEST(LetterRun, ALetterErrorShowsTheErrorScreenAndClosesTheOutput) {
  LetterFlow flow;
  const std::string longLine = "<.WIDTH 300> " + std::string(80, 'x');
  flow.letter("BAD.LTR", {"Printed before the error.", longLine});
  ASSERT_EQ(flow.run(toListing("BAD", kGoldenMargins) + "{Enter}"), 0) << flow.last.errors;
  const Screen box = flow.screenWith("E r r o r");
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(row(box, 6), longLine.substr(0, 80));
  EXPECT_EQ(row(box, 7), longLine.substr(80));
  EXPECT_EQ(row(box, 9), "Argument value out of range");  // row 8 + 93 / 80
  EXPECT_EQ(row(box, 11), "Press Enter to Continue");
  EXPECT_EQ(flow.listing(), "{INIT}\r\n\r\n     Printed before the error.\r\n{RESET}");
}

TEST(LetterRun, MissingEndifStopsAfterTheTextBeforeIt) {
  LetterFlow flow;
  flow.letter("OPEN.LTR", {"Text before.", "<.IF .T.>", "Text inside."});
  ASSERT_EQ(flow.run(toListing("OPEN", kGoldenMargins) + "{Enter}"), 0) << flow.last.errors;
  const Screen box = flow.screenWith("Missing ENDIF");
  EXPECT_EQ(row(box, 6), "== End of File ==");
  EXPECT_EQ(row(box, 8), "Missing ENDIF");
  EXPECT_EQ(flow.listing(), "{INIT}\r\n\r\n     Text before. Text inside.\r\n{RESET}");
}

TEST(LetterRun, AnIncludeInsideAnIncludeShowsTheLetterErrorScreen) {
  LetterFlow flow;
  flow.letter("OUTER.LTR", {"Outer.", "<.INCLUDE INNER.TXT>"});
  flow.letter("INNER.TXT", {"Inner.", "<.INCLUDE INNER.TXT>"});
  ASSERT_EQ(flow.run(toListing("OUTER", kGoldenMargins) + "{Enter}"), 0) << flow.last.errors;
  EXPECT_TRUE(flow.screenWith("Internal Error").empty());
  const Screen box = flow.screenWith("E r r o r");
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(row(box, 6), "<.INCLUDE INNER.TXT>");
  EXPECT_EQ(row(box, 8), "Include files cannot be nested");
  EXPECT_EQ(row(box, 10), "Press Enter to Continue");
  // The listing is still closed properly, with the text before and the reset codes.
  EXPECT_EQ(flow.listing(), "{INIT}\r\n\r\n     Outer. Inner.\r\n{RESET}");
  EXPECT_EQ(title(flow.last.screens.back()), "L o a d i n g   M a i n   M e n u");
}

TEST(LetterRun, IncludeNamesStayOnTheirDrive) {
  LetterFlow flow;
  flow.letter("ESCAPE.LTR", {"<.INCLUDE ..\\..\\..\\..\\..\\etc\\passwd>"});
  ASSERT_EQ(flow.run(toListing("ESCAPE", kGoldenMargins) + "{Enter}"), 0) << flow.last.errors;
  EXPECT_FALSE(
      flow.screenWith("Bad/Missing include file: `..\\..\\..\\..\\..\\etc\\passwd'").empty());
}

TEST(LetterRun, TheSetUpScreensWalkBackOneStepAtATime) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  // Margins, Esc: destination menu; Esc: range; Esc: letter list; Esc: the main menu.
  ASSERT_EQ(flow.run(toListing("SHORT", "{Esc}") + "{Esc}{Esc}{Esc}"), 0) << flow.last.errors;
  std::vector<std::string> titles;
  for (const Screen& s : flow.last.screens) {
    if (titles.empty() || titles.back() != title(s)) titles.push_back(title(s));
  }
  const std::vector<std::string> tail(titles.end() - 5, titles.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "P r i n t e r   M a r g i n s",
                      "P r i n t   F o r m   L e t t e r :  P r i n t   D e s t i n a t i o n",
                      "P r i n t   F o r m   L e t t e r :   R a n g e",
                      "F o r m   L e t t e r   F i l e s",
                      "L o a d i n g   M a i n   M e n u",
                  }))
      << ::testing::PrintToString(titles);
  // The listing was opened for the margins screen and is closed on the way back.
  EXPECT_EQ(flow.listing(), "{INIT}{RESET}");
}

TEST(LetterRun, EscOnThePrinterSetupGoesBackToTheDestinationMenu) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  ASSERT_EQ(flow.run("SHORT{Enter}{F10}P{Esc}{Esc}{Esc}{Esc}"), 0) << flow.last.errors;
  std::vector<std::string> titles;
  for (const Screen& s : flow.last.screens) {
    if (titles.empty() || titles.back() != title(s)) titles.push_back(title(s));
  }
  const std::vector<std::string> tail(titles.end() - 5, titles.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "P r i n t e r   S e t u p",
                      "P r i n t   F o r m   L e t t e r :  P r i n t   D e s t i n a t i o n",
                      "P r i n t   F o r m   L e t t e r :   R a n g e",
                      "F o r m   L e t t e r   F i l e s",
                      "L o a d i n g   M a i n   M e n u",
                  }))
      << ::testing::PrintToString(titles);
}

TEST(LetterRun, TheLetterBeingPrintedIsNoListingFile) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  const std::string letter = flow.dir.read("SHORT.LTR");
  // F10 on the letter's own name, Y to an overwrite question that must not come, Enter; Esc
  // back to the main menu.
  ASSERT_EQ(flow.run("SHORT{Enter}{F10}F{Up}short.ltr{F10}Y{Enter}{Esc}{Esc}{Esc}{Esc}"), 0)
      << flow.last.errors;
  EXPECT_FALSE(flow.screenWith("SHORT.LTR is the file being printed: choose another name").empty());
  EXPECT_TRUE(flow.screenWith("Overwrite existing file?").empty());
  EXPECT_EQ(flow.dir.read("SHORT.LTR"), letter);
}

TEST(LetterRun, ThePrimaryIndexChosenForTheRunIsPutBack) {
  LetterFlow flow;
  flow.letter("SHORT.LTR", kShortLetter);
  flow.dir.q7db({"index", (flow.dir.root / "PEOPLE.DBF").string(), "UPPER(NAME)",
                 (flow.dir.root / "BYNAME.NDX").string()});
  std::string drf(256, '\0');
  drf.replace(16, 40, "BYNAME" + std::string(34, ' '));
  drf[58] = 1;
  flow.dir.write("PEOPLE.DRF", drf);
  // F9 on the range screen: the index, in its order.
  ASSERT_EQ(flow.run("SHORT{Enter}{F9}B{F10}F{F10}" + std::string(kGoldenMargins)), 0)
      << flow.last.errors;
  const std::string listing = flow.listing();
  EXPECT_LT(listing.find("Dear David Brennan,"), listing.find("Dear Margaret Ashby,"));
  EXPECT_EQ(flow.dir.read("PEOPLE.DRF")[56], '\0');
}

TEST(LetterSelection, PagesOf64NamesAndAtMost192) {
  LetterFlow flow;
  for (int i = 1; i <= 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%03d.LTR", i);
    flow.letter(name, {"Letter " + std::to_string(i)});
  }
  ASSERT_EQ(flow.run("{PgDn}{PgDn}{PgDn}{PgUp}{Esc}"), 0) << flow.last.errors;
  const auto& screens = flow.last.screens;
  const Screen& first = screens[0];
  EXPECT_EQ(title(first), "F o r m   L e t t e r   F i l e s");
  EXPECT_EQ(first[3].substr(0, 8), "L001.LTR");
  EXPECT_EQ(first[3].substr(20, 8), "L017.LTR");
  EXPECT_EQ(first[18].substr(60, 8), "L064.LTR");
  EXPECT_EQ(row(first, 24), "PgDnnext page");
  EXPECT_EQ(row(first, 25), "F2Change extension   F4Change Drive/Path");
  const Screen& third = screens[3];  // the last page holds 129 to 192, the second PgDn stays
  EXPECT_EQ(third[3].substr(0, 8), "L129.LTR");
  EXPECT_EQ(third[18].substr(60, 8), "L192.LTR");
  EXPECT_EQ(row(third, 24), "PgUpprev. page");
  EXPECT_EQ(screens[4][3].substr(0, 8), "L065.LTR");
  EXPECT_EQ(row(screens[4], 24), "PgUpprev. page   PgDnnext page");
}

TEST(LetterSelection, SixtyFiveFilesMakeTwoPages) {
  LetterFlow flow;
  for (int i = 1; i <= 65; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%03d.LTR", i);
    flow.letter(name, {"Letter " + std::to_string(i)});
  }
  ASSERT_EQ(flow.run("{PgDn}{PgUp}{Esc}"), 0) << flow.last.errors;
  const Screen& second = flow.last.screens[1];
  EXPECT_EQ(second[3].substr(0, 8), "L065.LTR");
  EXPECT_EQ(row(second, 5), "");
  EXPECT_EQ(flow.last.screens[2][3].substr(0, 8), "L001.LTR");
}

TEST(LetterSelection, AnotherDirectoryWithItsIncludes) {
  LetterFlow flow;
  flow.letter("HERE.LTR", {"Not this one."});
  std::filesystem::create_directory(flow.dir.root / "LETTERS");
  flow.letter("LETTERS/THERE.LTR", {"From the letters directory:", "<.INCLUDE PART.TXT>"});
  flow.letter("LETTERS/PART.TXT", {"included beside it."});
  // F4: the drive stays, the path becomes \LETTERS\; the list shows its one letter.
  ASSERT_EQ(flow.run("{F4}{Enter}\\LETTERS{F10}{Enter}{F10}S{Esc}"), 0) << flow.last.errors;
  const Screen list = flow.screenWith("THERE.LTR");
  EXPECT_EQ(row(list, 4), "THERE.LTR");
  EXPECT_FALSE(flow.screenWith("From the letters directory: included beside it.").empty());
}

TEST(LetterSelection, EscOnTheDrivePathScreenKeepsThePlaceAsEdited) {
  LetterFlow flow;
  flow.letter("HERE.LTR", {"Not this one."});
  std::filesystem::create_directory(flow.dir.root / "LETTERS");
  flow.letter("LETTERS/THERE.LTR", {"From the letters directory."});
  // Esc takes the edited path unchecked: the list of \LETTERS\ follows.
  ASSERT_EQ(flow.run("{F4}{Enter}\\LETTERS{Esc}{Esc}"), 0) << flow.last.errors;
  EXPECT_EQ(row(flow.screenWith("THERE.LTR"), 4), "THERE.LTR");
  // A place that cannot be entered: "Illegal Drive/Path", then the drive and path screen
  // again, where the path is put right.
  ASSERT_EQ(flow.run("{F4}{Enter}\\NOWHERE{Esc}{Enter}{Enter}\\LETTERS{F10}{Esc}"), 0)
      << flow.last.errors;
  const Screen illegal = flow.screenWith("Illegal Drive/Path");
  ASSERT_FALSE(illegal.empty());
  EXPECT_EQ(row(illegal, 10), "Illegal Drive/Path");
  EXPECT_EQ(row(flow.screenWith("THERE.LTR"), 4), "THERE.LTR");
}

TEST(LetterSelection, TypedNamesAndAnotherExtension) {
  LetterFlow flow;
  flow.letter("SALES.LTR", {"Sales letter for <NAME*>."});
  flow.letter("SAMPLE.LTR", {"Sample letter."});
  flow.letter("NOTE.TXT", {"A text file letter for <NAME*>."});
  // "s" opens the entry; "alex" is no file: a beep and the entry again; then SALES.
  ASSERT_EQ(flow.run("salex{Enter}{Bksp}s{Enter}{F10}S{Esc}"), 0) << flow.last.errors;
  EXPECT_FALSE(flow.screenWith("Sales letter for Margaret Ashby.").empty());
  EXPECT_EQ(flow.run("{F2}TXT{F10}{Enter}{F10}S{Esc}"), 0) << flow.last.errors;
  const Screen list = flow.screenWith("NOTE.TXT");
  EXPECT_EQ(row(list, 4), "NOTE.TXT");
  EXPECT_FALSE(flow.screenWith("A text file letter for Margaret Ashby.").empty());
  // An extension without files: the message and its keys.
  EXPECT_EQ(flow.run("{F2}DOC{F10}{Esc}"), 0);
  const Screen none = flow.screenWith("No `DOC' files on drive C:");
  EXPECT_EQ(row(none, 8), "No `DOC' files on drive C:");
  EXPECT_EQ(row(none, 25), "F2Change extension   F4Change Drive/Path");
}

}  // namespace
}  // namespace q7::test
