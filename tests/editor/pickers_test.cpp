/*
 * Exercises three things against real files in the directories behind the module's drives: the
 * file search, the picker for lettered files and the dialog for a drive and path. Each test
 * creates its files or directories, runs a key script through the dialog and compares the returned
 * choice, the beeps and the screen. Texts that are gone by the time a call returns, such as error
 * prompts, are looked up in the screens recorded along the way. The script must hold a key for
 * each prompt, or the call ends in KeyScriptExhausted.
 */
#include "frame/pickers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

namespace fs = std::filesystem;
using test::TestModule;

// ---- findFile ----

TEST(FindFile, ListsMatchingFilesThenEnds) {
  TestModule s("");
  // The roots are indexed by drive letter, with A at 0, so C is at 2.
  const fs::path c = s.m.drives.roots['C' - 'A'];
  test::writeFile(c / "Q7.PTA", "a\r\n");
  test::writeFile(c / "Q7.PTB", "b\r\n");
  test::writeFile(c / "OTHER.TXT", "x\r\n");
  fs::create_directory(c / "Q7.PTC");  // a directory is not a file
  FileSearch series;
  std::string found;
  // The last argument starts a new search when true and continues the one held in series when
  // false, so the same FileSearch has to be passed throughout.
  FoundFile f = findFile(s.m, series, "C:Q7.PT?", true);
  for (; f.status == FoundFile::Status::found; f = findFile(s.m, series, "C:Q7.PT?", false))
    found += f.name + "." + f.extension + " ";
  EXPECT_EQ(found, "Q7.PTA Q7.PTB ");
  EXPECT_EQ(f.status, FoundFile::Status::end);
}

TEST(FindFile, UnreadableDriveIsReportedNotAsked) {
  TestModule s("");
  FileSearch series;
  EXPECT_EQ(findFile(s.m, series, "X:Q7.PT?", true).status, FoundFile::Status::unreadable);
  // The search reports the unreadable drive through its status alone, whereas chooseDriveAndPath
  // beeps for the same drive X.
  EXPECT_TRUE(s.console->soundsMade.empty());
}

// ---- pickLetterFile ----

LetterFilePicker printerPicker(bool offerDefault = false) {
  // The first two values make up the file name: "Q7" and "PT" stand for Q7.PTA, Q7.PTB and so on.
  // preselect is not given here and keeps its default.
  return {"Q7", "PT", "Printer", "Select", "P r i n t e r   S e l e c t i o n", offerDefault};
}

// Lettered files Q7.PTA onwards in the data directory, each with "Driver X" as first line.
void writeDrivers(TestModule& s, int count) {
  const fs::path c = s.m.drives.roots['C' - 'A'];
  for (int i = 0; i < count; ++i) {
    const char letter = static_cast<char>('A' + i);
    test::writeFile(c / (std::string("Q7.PT") + letter),
                    std::string("Driver ") + letter + "\r\nsecond line\r\n");
  }
}

TEST(PickLetterFile, ChoosesByBarOrLetter) {
  // The place counts from 1 through the whole list, not within the page: after PgDn the bar is on
  // P, the 16th file, and Down makes it Q, the 17th. A typed letter chooses at once, in either
  // case and from either page. An unlisted one only beeps, so the script needs Esc to get out.
  const struct {
    const char* keys;
    int count;
    bool offerDefault;
    int status;
    char letter;
    int place;
    int beeps;
  } cases[] = {
      {"{Enter}", 3, false, LetterFileChoice::kChosen, 'A', 1, 0},
      {"{Down}{Down}{Enter}", 3, false, LetterFileChoice::kChosen, 'C', 3, 0},
      {"b", 3, false, LetterFileChoice::kChosen, 'B', 2, 0},
      {"z{Esc}", 3, false, LetterFileChoice::kEscape, ' ', 0, 1},  // not a listed file
      {"{Esc}", 3, false, LetterFileChoice::kEscape, ' ', 0, 0},
      {"{F9}", 3, true, LetterFileChoice::kDefault, ' ', 0, 0},
      {"{F9}{Esc}", 3, false, LetterFileChoice::kEscape, ' ', 0, 1},  // F9 not offered
      {"{PgDn}{Down}{Enter}", 26, false, LetterFileChoice::kChosen, 'Q', 17, 0},
      {"{PgDn}y", 26, false, LetterFileChoice::kChosen, 'Y', 25, 0},
      {"{PgDn}c", 26, false, LetterFileChoice::kChosen, 'C', 3, 0},  // a letter on page 1
      {"{PgDn}{PgUp}{Enter}", 26, false, LetterFileChoice::kChosen, 'A', 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    writeDrivers(s, c.count);
    LetterFileChoice r = pickLetterFile(s.m, printerPicker(c.offerDefault));
    EXPECT_EQ(r.status, c.status);
    if (c.status == LetterFileChoice::kChosen) {
      EXPECT_EQ(r.letter, c.letter);
      EXPECT_EQ(r.place, c.place);
    }
    EXPECT_EQ(s.sounds(Tone::beep), c.beeps);
  }
}

TEST(PickLetterFile, StartsOnThePreselectedLetter) {
  const struct {
    char preselect;
    const char* keys;
    char letter;
    const char* firstRow;  // the page shown first
  } cases[] = {
      {'R', "{Enter}", 'R', "P.."},  // on the second page
      {'c', "{Enter}", 'C', "A.."},
      {'R', "{PgUp}{Enter}", 'A', "P.."},  // a new page starts on its first file
      {'#', "{Enter}", 'A', "A.."},        // not a listed file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    writeDrivers(s, 26);
    LetterFilePicker picker = printerPicker();
    picker.preselect = c.preselect;
    EXPECT_EQ(pickLetterFile(s.m, picker).letter, c.letter);
    const std::string screens = s.screens();
    // A dumped row is 80 characters and a line end, so 3 * 81 skips rows 1 to 3 and 9 more reach
    // column 10 of row 4. This counts bytes, so it holds only while the rows above contain plain
    // one-byte characters. Reading from the start of the dumps gives the first screen, before the
    // script's keys take effect.
    EXPECT_EQ(screens.substr(3 * 81 + 9, 3), c.firstRow);
  }
}

TEST(PickLetterFile, DrawsTheListAndThePrompt) {
  TestModule s("{Esc}");
  writeDrivers(s, 3);
  pickLetterFile(s.m, printerPicker(true));
  const Palette& p = s.palette();
  EXPECT_EQ(s.text(1, 24, 33), "P r i n t e r   S e l e c t i o n");
  EXPECT_EQ(s.text(4, 1, 30), "         A..       Driver A   ");
  EXPECT_TRUE(s.inPair(4, 10, 6, p.keyText));  // the letter and "..   "
  EXPECT_TRUE(s.inPair(4, 20, 8, p.normal));
  EXPECT_EQ(s.text(6, 10, 15), "C..       Drive");
  EXPECT_EQ(s.text(7, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.text(21, 20, 26), "Select Printer  [A-Z]     ");
  EXPECT_EQ(s.text(24, 1, 42), "Press the letter of the Printer to select ");
  EXPECT_TRUE(s.inPair(24, 1, 41, p.help));
  EXPECT_EQ(s.text(25, 1, 24), "F9Select Default Form   ");  // no "More" with one page
  EXPECT_TRUE(s.inPair(25, 1, 2, p.keyCap));
}

TEST(PickLetterFile, PagesOfFifteen) {
  // Files fill rows 4 to 18, fifteen to a page, so 26 files leave 11 for the second page, which
  // ends on row 14. PgDn on the last page and PgUp on the first change nothing.
  const struct {
    int count;
    const char* keys;
    const char* firstRow;
    const char* lastRow;
    const char* keyBar;
  } cases[] = {
      {26, "{Esc}", "A..", "O..", "PgDnMore  "},
      {26, "{PgDn}{Esc}", "P..", "   ", "PgUpMore  "},  // 11 on the second page
      {26, "{PgDn}{PgDn}{Esc}", "P..", "   ", "PgUpMore  "},
      {26, "{PgDn}{PgUp}{PgUp}{Esc}", "A..", "O..", "PgDnMore  "},
      {15, "{PgDn}{Esc}", "A..", "O..", "          "},  // one page, no hint
      {1, "{PgDn}{Esc}", "A..", "   ", "          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + c.keys);
    TestModule s(c.keys);
    writeDrivers(s, c.count);
    pickLetterFile(s.m, printerPicker());
    EXPECT_EQ(s.text(4, 10, 3), c.firstRow);
    EXPECT_EQ(s.text(18, 10, 3), c.lastRow);
    EXPECT_EQ(s.text(19, 10, 3), "   ");
    EXPECT_EQ(s.text(25, 1, 10), c.keyBar);
  }
  TestModule s("{PgDn}{Esc}");
  writeDrivers(s, 26);
  pickLetterFile(s.m, printerPicker());
  EXPECT_EQ(s.text(14, 10, 13), "Z..       Dri");
  EXPECT_EQ(s.text(15, 10, 3), "   ");
  EXPECT_TRUE(s.inPair(25, 1, 4, s.palette().pageKey));
}

TEST(PickLetterFile, NoFileGivesMinusTwoWithoutAScreen) {
  TestModule s("");
  test::writeFile(s.m.drives.roots['C' - 'A'] / "Q7.PT", "no letter\r\n");
  // The list screen has blanks in these columns of row 1, so the word survives only if nothing was
  // drawn.
  writeTextAt(s.m, 1, 1, "BEFORE");
  EXPECT_EQ(pickLetterFile(s.m, printerPicker()).status, LetterFileChoice::kNoFile);
  EXPECT_EQ(s.text(1, 1, 6), "BEFORE");
}

TEST(PickLetterFile, SearchesTheDataDirectory) {
  TestModule s("{Enter}");
  test::writeFile(s.m.drives.roots['C' - 'A'] / "DATA" / "Q7.PTK", "In data\r\n");
  test::writeFile(s.m.drives.roots['C' - 'A'] / "Q7.PTA", "In program\r\n");
  // Only K lies in the data directory, so finding A would mean that the program's directory had
  // been searched.
  s.m.block.dataPath = "\\DATA\\";
  LetterFileChoice r = pickLetterFile(s.m, printerPicker());
  EXPECT_EQ(r.letter, 'K');
  EXPECT_EQ(s.text(4, 20, 7), "In data");
  int error = 0;
  EXPECT_EQ(currentDirectory(s.m.drives, 'C', error).value_or("?"), "\\");  // program dir again
}

// ---- normalisePath ----

TEST(NormalisePath, TrimsCapitalisesAndAddsBackslashes) {
  // Blanks are trimmed first, and a backslash is added only at an end that lacks one, so "x\"
  // gains just the leading one.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "\\"},
      {"   ", "\\"},
      {"\\", "\\"},
      {" letters ", "\\LETTERS\\"},
      {"\\a\\b", "\\A\\B\\"},
      {"x\\", "\\X\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalisePath(c.in), c.out) << c.in;
}

// ---- chooseDriveAndPath ----

DrivePathRequest lettersPlace() { return {"C:", "\\LETTERS\\", "Drive help", "Path help"}; }

// Makes a directory that refuses new files and undoes that when destroyed. Mode bits come first;
// if a probe file can still be created, as for the super-user, the immutable flag is tried.
// readOnly tells whether either worked, and the test has to check it, since a file system may not
// support the flag.
struct ReadOnlyDirectory {
  fs::path dir;
  bool readOnly = false;
  explicit ReadOnlyDirectory(fs::path d) : dir(std::move(d)) {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    if (!writable()) {
      readOnly = true;
      return;
    }
    setImmutable(true);  // the super-user ignores modes, but not this flag
    readOnly = !writable();
  }
  ~ReadOnlyDirectory() {
    // The flag has to go first, because the mode of an immutable directory cannot be changed.
    setImmutable(false);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  }
  bool writable() const {
    // Creating a real file is the test here, because mode bits say nothing about what the
    // super-user may do. A probe that succeeds is removed again.
    const fs::path probe = dir / "PROBE";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }
  void setImmutable(bool on) const {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    // The flags are read before they are written so that the others keep their values. Failure is
    // silent; the constructor notices it by probing again.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
};

TEST(ChooseDriveAndPath, AcceptsAUsablePlace) {
  // Enter, Up and Down move between the two fields and wrap, so three Downs from the drive end on
  // the path. The first character typed replaces the old path: typing only a backslash over
  // "\LETTERS\" gives "\". F10 checks the place, while Esc returns it unchecked but still
  // normalised, as with "\NOWHERE\".
  const struct {
    const char* keys;
    const char* drive;
    const char* path;
    Key key;
  } cases[] = {
      {"{F10}", "C:", "\\LETTERS\\", keys::kF10},
      {"{Enter}letters{F10}", "C:", "\\LETTERS\\", keys::kF10},
      {"{Up}  sub {Up}{F10}", "C:", "\\SUB\\", keys::kF10},  // Up wraps to the path
      {"{Down}{Down}{Down}\\{F10}", "C:", "\\", keys::kF10},
      {"{Enter}nowhere{Esc}", "C:", "\\NOWHERE\\", keys::kEsc},  // Esc: no check
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    const fs::path root = s.m.drives.roots['C' - 'A'];
    fs::create_directories(root / "LETTERS");
    fs::create_directories(root / "SUB");
    DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
    EXPECT_EQ(r.drive, c.drive);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.key, c.key);
    EXPECT_FALSE(fs::exists(root / "LETTERS" / "Q7.TST"));
    EXPECT_EQ(s.sounds(Tone::beep), 0);
  }
}

TEST(ChooseDriveAndPath, ReadOnlyDirectoryPasses) {
  TestModule s("{Enter}ro{F10}");
  // Declared after s, so it is destroyed first and the directory is writable again before the
  // module goes.
  ReadOnlyDirectory ro(s.m.drives.roots['C' - 'A'] / "RO");
  if (!ro.readOnly) GTEST_SKIP() << "cannot make a read-only directory here";
  DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
  EXPECT_EQ(r.path, "\\RO\\");
  EXPECT_EQ(r.key, keys::kF10);
  EXPECT_EQ(s.screens().find("Error reading"), std::string::npos);
}

TEST(ChooseDriveAndPath, BadPathRestoresTheStartingValues) {
  // The first F10 fails the check, the Enter after it answers the error message, and Esc then
  // leaves with the restored path.
  TestModule s("{Enter}nosuch{F10}{Enter}{Esc}");
  fs::create_directories(s.m.drives.roots['C' - 'A'] / "LETTERS");
  DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
  EXPECT_EQ(r.path, "\\LETTERS\\");
  EXPECT_EQ(r.key, keys::kEsc);
  EXPECT_EQ(s.sounds(Tone::beep), 1);
  const std::string message = "Error reading drive/path: C:\\NOSUCH\\";
  const std::string screens = s.screens();
  // The line ends around the padded message pin it to column 1 of a full row, with the prompt
  // starting the row directly below.
  const std::size_t at = screens.find("\n" + message + std::string(80 - message.size(), ' ') +
                                      "\nPress Enter to Continue");
  EXPECT_NE(at, std::string::npos) << screens;
}

TEST(ChooseDriveAndPath, DriveChangeTakesThatDrivesCurrentDirectory) {
  const struct {
    const char* keys;
    const char* dDirectory;
    const char* drive;
    const char* path;
  } cases[] = {
      {"d{Esc}", "\\WORK\\SUB", "D:", "\\WORK\\SUB\\"},
      {"d{Esc}", "\\", "D:", "\\"},
      {"c{Esc}", "\\WORK", "C:", "\\LETTERS\\"},  // the same letter keeps the path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dDirectory);
    TestModule s(c.keys);
    fs::create_directories(s.mapDrive('D') / "WORK" / "SUB");
    // The dialog reads the path from D's current directory, so that has to be set first; the
    // assertion stops the test if it was not.
    ASSERT_EQ(changeDirectory(s.m.drives, std::string("D:") + c.dDirectory), 0);
    DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
    EXPECT_EQ(r.drive, c.drive);
    EXPECT_EQ(r.path, c.path);
  }
}

TEST(ChooseDriveAndPath, UnreadableDriveRestartsFromTheStartingValues) {
  TestModule s("x{Esc}{Enter}{Esc}");
  DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
  EXPECT_EQ(r.drive, "C:");
  EXPECT_EQ(r.path, "\\LETTERS\\");
  EXPECT_EQ(s.sounds(Tone::beep), 1);
  EXPECT_NE(s.screens().find("Drive Error  Press Enter to Continue"), std::string::npos);
}

TEST(ChooseDriveAndPath, DriveBeforeAIsEditedAgain) {
  // '1' is 49 and 'A' is 65, so as an index into the drive roots it would give -16. The dialog
  // must refuse it before any such use.
  TestModule s("1{Enter}{Esc}");
  DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
  EXPECT_EQ(r.drive, "C:");
  EXPECT_EQ(s.sounds(Tone::beep), 1);
}

TEST(ChooseDriveAndPath, EmptyStartMeansTheDataPlace) {
  TestModule s("{Esc}");
  fs::create_directories(s.m.drives.roots['C' - 'A'] / "DATA");
  s.m.block.dataPath = "\\DATA\\";
  DrivePathChoice r = chooseDriveAndPath(s.m, {"", "", "", ""});
  EXPECT_EQ(r.drive, "C:");
  EXPECT_EQ(r.path, "\\DATA\\");
}

TEST(ChooseDriveAndPath, ScreenWhileThePathIsEdited) {
  TestModule s("{Enter}");
  fs::create_directories(s.m.drives.roots['C' - 'A'] / "LETTERS");
  EXPECT_THROW(chooseDriveAndPath(s.m, lettersPlace()), KeyScriptExhausted);
  const Palette& p = s.palette();
  EXPECT_EQ(s.text(1, 26, 29), "D r i v e   S e l e c t i o n");
  EXPECT_EQ(s.text(6, 1, 11), "Drive  : C ");
  EXPECT_TRUE(s.inPair(6, 1, 7, p.normal));
  EXPECT_TRUE(s.inPair(6, 10, 1, p.value));  // edited: shown as a value
  // The path starts in column 10 and underscores mark the rest of its field. The highlighted label
  // shows which field is being edited.
  EXPECT_EQ(s.text(8, 1, 20), "Path   : \\LETTERS\\__");
  EXPECT_TRUE(s.inPair(8, 1, 7, p.highlight));
  EXPECT_EQ(s.text(24, 1, 10), "Path help ");
  EXPECT_TRUE(s.inPair(24, 1, 9, p.help));
  EXPECT_EQ(s.text(25, 1, 12), "F10Continue ");
}

TEST(ChooseDriveAndPath, AsksForADiskOnTheProgramDrive) {
  TestModule s("{F10}{Enter}");
  fs::create_directories(s.m.drives.roots['C' - 'A'] / "LETTERS");
  // At 0 the request for a disk appears. Enter answers it, yet the key returned is still the F10
  // that accepted the place.
  s.m.block.diskChangePrompts = 0;
  DrivePathChoice r = chooseDriveAndPath(s.m, lettersPlace());
  EXPECT_EQ(r.key, keys::kF10);
  EXPECT_NE(s.screens().find("Insert new disk in drive : C"), std::string::npos);
}

}  // namespace
}  // namespace q7
