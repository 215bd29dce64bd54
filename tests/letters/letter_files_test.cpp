// Letter files on a drive: lines as read, a file kept while it is unchanged, names that
// cannot leave their drive; and the selection screen's refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "letters/letter_files.h"
#include "letters/letter_selection.h"
#include "support/test_module.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

TEST(LetterFiles, LinesEndAtAnyLineEndAndTheEndMark) {
  struct Case {
    std::string bytes;
    LetterLines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"\r\n\r\nx", {"", "", "x"}},
      // A lone carriage return ends a line as well.
      {"a\rb\r\n", {"a", "b"}},
      {"one\rtwo\r\rfour\r", {"one", "two", "", "four"}},
      {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
      // A byte order mark in front of the first line is skipped; elsewhere it is text.
      {"\xEF\xBB\xBF<.FILL ->\r\nx\xEF\xBB\xBF", {"<.FILL ->", "x\xEF\xBB\xBF"}},
      {"kept\r\ncut\x1A"
       "after",
       {"kept", "cut"}},
      {"\x1A"
       "nothing",
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitLetterText(c.bytes), c.lines) << c.bytes;
}

TEST(LetterFiles, KeptWhileUnchangedAndReadAgainOnceChanged) {
  TestModule t;
  const fs::path root = t.mapDrive('C');
  writeFile(root / "A.LTR", "first\r\n");
  LetterFileCache cache;
  auto a = loadLetterFile(t.m.drives, cache, "C:\\A.LTR");
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, LetterLines{"first"});
  // Within one look the file is not looked at again.
  writeFile(root / "A.LTR", "second, longer\r\n");
  EXPECT_EQ(loadLetterFile(t.m.drives, cache, "C:\\A.LTR"), a);
  startNewLook(cache);
  auto b = loadLetterFile(t.m.drives, cache, "C:\\A.LTR");
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, LetterLines{"second, longer"});
  startNewLook(cache);
  EXPECT_EQ(loadLetterFile(t.m.drives, cache, "C:\\A.LTR"), b);
  // A file that can no longer be read is missing, even with the same contents.
  ::chmod((root / "A.LTR").c_str(), 0);
  startNewLook(cache);
  if (::geteuid() != 0) {
    EXPECT_FALSE(loadLetterFile(t.m.drives, cache, "C:\\A.LTR"));
  }
  ::chmod((root / "A.LTR").c_str(), 0644);
  fs::remove(root / "A.LTR");
  startNewLook(cache);
  EXPECT_FALSE(loadLetterFile(t.m.drives, cache, "C:\\A.LTR"));
  // Too large to be a letter.
  writeFile(root / "BIG.LTR", std::string(kLargestLetterFile + 1, 'x'));
  EXPECT_FALSE(loadLetterFile(t.m.drives, cache, "C:\\BIG.LTR"));
}

TEST(LetterFiles, IncludeNamesAreTakenOnTheLetterDrive) {
  EXPECT_EQ(includePath("PART.TXT", "C:", "\\LETTERS\\"), "C:\\LETTERS\\PART.TXT");
  EXPECT_EQ(includePath("\\COMMON\\PART.TXT", "C:", "\\LETTERS\\"), "C:\\COMMON\\PART.TXT");
  EXPECT_EQ(includePath("D:PART.TXT", "C:", "\\LETTERS\\"), "D:PART.TXT");
  TestModule t;
  const fs::path root = t.mapDrive('C', "drive");
  writeFile(t.dir.path / "SECRET.TXT", "outside the drive");
  fs::create_symlink(t.dir.path / "SECRET.TXT", root / "LINK.TXT");
  LetterFileCache cache;
  for (const char* name : {"..\\SECRET.TXT", "..\\..\\SECRET.TXT", "LINK.TXT", "/etc/passwd",
                           "Q:NOWHERE.TXT", "BAD?NAME.TXT"}) {
    EXPECT_FALSE(loadLetterFile(t.m.drives, cache, includePath(name, "C:", "\\"))) << name;
  }
}

TEST(LetterSelection, AnUnusableDirectoryIsAnIllegalDrivePath) {
  TestModule t("{Enter}{Esc}{Esc}");
  t.mapDrive('C');
  LetterDirectory dir{"C:", "\\NOWHERE\\", "LTR"};
  // The message, then the drive and path screen (left with Esc), then the message again.
  EXPECT_THROW(chooseLetterFile(t.m, dir), KeyScriptExhausted);
  const std::string screens = t.screens();
  const std::size_t first = screens.find("Illegal Drive/Path");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(screens.find("D r i v e   S e l e c t i o n"), std::string::npos);
  EXPECT_NE(screens.find("Illegal Drive/Path", first + 1), std::string::npos);
}

}  // namespace
}  // namespace q7::test
