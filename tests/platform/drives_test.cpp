/*
 * Checks how DOS paths are mapped onto host directories: finding names regardless of case, keeping
 * a current directory, changing drives and searching with wildcards. One directory tree, built
 * afresh for each test and mapped as drive C:, serves them all. Paths and links that would lead
 * off the drive must end in an error or be left out of a listing, and a drive that is not mapped
 * must behave like one without a disk.
 */
#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "support/temp_dir.h"

namespace q7 {

namespace fs = std::filesystem;

namespace {

// Drive C: is root/ with a DATA directory (host name "Data") holding lower- and upper-case
// names, a long name, links inside and outside the drive and a dangling link; "outside/" is
// a sibling of the drive's directory.
struct DriveFixture : ::testing::Test {
  test::TempDir dir;
  DriveMap drives;
  fs::path root = dir / "root";
  void SetUp() override {
    dir.write("root/top.txt", "top");
    dir.write("root/Data/people.dbf", "p");
    dir.write("root/Data/LONGFILENAME.TXT", "");
    dir.write("root/Data/Q7.PTA", "");
    dir.write("root/Data/Q7.PTB", "");
    dir.write("root/Data/q7.ptc", "");
    dir.write("root/Data/Q7.PT", "");
    dir.write("root/Data/two.dots.x", "");
    dir.write("root/Data/sub/x.txt", "");
    dir.write("outside/secret.txt", "secret");
    // Link targets count from the directory that holds the link, root/Data. "../../outside" thus
    // leaves the drive's directory, while "../top.txt" stays in it.
    fs::create_symlink("../../outside", root / "Data/out");
    fs::create_symlink("../top.txt", root / "Data/in");
    fs::create_symlink("/nonexistent/q7", root / "Data/dangling");
    fs::create_symlink("../../outside/secret.txt", root / "Data/leak.txt");
    std::string error;
    ASSERT_TRUE(drives.mapDrive('C', root, error)) << error;
  }
  // Each match becomes one string such as "C:PEOPLE.DBF", with a backslash after a directory. A
  // search that could not read the disk adds its own marker, so it differs from one that merely
  // found nothing.
  std::vector<std::string> listing(std::string_view pattern, bool directories = false) {
    DirSearch search = startSearch(drives, pattern, directories);
    std::vector<std::string> names;
    while (auto entry = nextMatch(search))
      names.push_back(std::string(1, entry->drive) + ":" + entry->name +
                      (entry->extension.empty() ? "" : "." + entry->extension) +
                      (entry->isDirectory ? "\\" : ""));
    if (search.unreadable) names.push_back("<unreadable>");
    return names;
  }
};

}  // namespace

TEST_F(DriveFixture, PathsResolveCaseInsensitivelyAndStayOnTheDrive) {
  // Going up stops at the root of the drive, so surplus ".." steps are dropped rather than
  // refused. A missing last part is still a valid path, as it may name a file to be created, but a
  // missing directory before it, or a file in its place, is kPathNotFound.
  struct Case {
    const char* dosPath;
    int error;
    const char* hostPath;  // relative to the drive's directory
  } cases[] = {
      {"C:\\DATA\\PEOPLE.DBF", 0, "Data/people.dbf"},
      {"c:\\data\\People.Dbf", 0, "Data/people.dbf"},
      {"C:/DATA/PEOPLE.DBF", 0, "Data/people.dbf"},
      {"C:\\DATA\\new.dbf", 0, "Data/NEW.DBF"},  // a new file gets its name in capitals
      {"C:\\DATA\\", 0, "Data"},
      {"C:\\", 0, ""},
      {"C:\\..\\..\\TOP.TXT", 0, "top.txt"},
      {"C:\\DATA\\..\\..\\..\\DATA\\.\\PEOPLE.DBF", 0, "Data/people.dbf"},
      {"C:\\DATA\\IN", 0, "Data/in"},  // a link that stays inside
      {"C:\\DATA\\OUT\\SECRET.TXT", dos::kPathAccessError, ""},
      {"C:\\DATA\\OUT", dos::kPathAccessError, ""},
      {"C:\\DATA\\LEAK.TXT", dos::kPathAccessError, ""},
      {"C:\\DATA\\DANGLING", dos::kPathAccessError, ""},
      {"C:\\NOPE\\X.DBF", dos::kPathNotFound, ""},
      {"C:\\DATA\\PEOPLE.DBF\\X", dos::kPathNotFound, ""},
      {"C:\\DATA\\A*B", dos::kPathAccessError, ""},
      {"D:\\X.DBF", dos::kDiskNotReady, ""},
      {"1:\\X.DBF", dos::kDiskNotReady, ""},
  };
  for (const auto& c : cases) {
    HostPath host = resolvePath(drives, c.dosPath);
    EXPECT_EQ(host.error, c.error) << c.dosPath;
    if (c.error == 0) {
      // Joining an empty path would add a trailing slash and make the comparison with the root
      // fail, so the root is compared as it is.
      EXPECT_EQ(host.path, *c.hostPath ? root / c.hostPath : root) << c.dosPath;
    }
  }
}

TEST_F(DriveFixture, RelativePathsUseTheDrivesCurrentDirectory) {
  EXPECT_EQ(changeDirectory(drives, "c:\\data"), 0);
  // Starts at a value that is no success, to show that the call itself sets it to 0.
  int error = -1;
  EXPECT_EQ(currentDirectory(drives, 'C', error), "\\DATA");
  EXPECT_EQ(error, 0);
  // With \DATA current, a bare name and a name after "C:" without a backslash both start from
  // there.
  EXPECT_EQ(resolvePath(drives, "PEOPLE.DBF").path, root / "Data/people.dbf");
  EXPECT_EQ(resolvePath(drives, "C:PEOPLE.DBF").path, root / "Data/people.dbf");
  EXPECT_EQ(resolvePath(drives, "..\\TOP.TXT").path, root / "top.txt");
  EXPECT_EQ(resolvePath(drives, "sub\\X.TXT").path, root / "Data/sub/x.txt");
  EXPECT_EQ(changeDirectory(drives, "SUB"), 0);
  EXPECT_EQ(currentDirectory(drives, 'C', error), "\\DATA\\SUB");

  // Failures leave the current directory as it was.
  struct Case {
    const char* dosPath;
    int error;
  } failures[] = {{"C:\\DATA\\OUT", dos::kPathAccessError},
                  {"C:\\NOPE", dos::kPathNotFound},
                  {"C:\\TOP.TXT", dos::kPathNotFound},
                  {"D:\\", dos::kDiskNotReady}};
  for (const auto& c : failures)
    EXPECT_EQ(changeDirectory(drives, c.dosPath), c.error) << c.dosPath;
  EXPECT_EQ(currentDirectory(drives, 'C', error), "\\DATA\\SUB");
  // Three steps up from a directory two levels deep end at the root, without an error.
  EXPECT_EQ(changeDirectory(drives, "..\\..\\.."), 0);
  EXPECT_EQ(currentDirectory(drives, 'C', error), "\\");
}

TEST_F(DriveFixture, UnmappedDriveIsADriveWithoutDisk) {
  int error = 0;
  EXPECT_FALSE(currentDirectory(drives, 'D', error));
  EXPECT_EQ(error, dos::kDiskNotReady);
  EXPECT_EQ(changeDrive(drives, "D:"), dos::kDiskNotReady);
  // A failed change must leave the old drive current.
  EXPECT_EQ(drives.currentDrive, 'C');
  EXPECT_EQ(listing("D:\\*.*"), std::vector<std::string>{"<unreadable>"});
  std::string message;
  // Only a directory can become a drive; a file is refused with a message.
  EXPECT_FALSE(drives.mapDrive('D', dir / "root/top.txt", message));
  EXPECT_FALSE(message.empty());
  // The drive letter may be given in either case and is kept as a capital. After the change, a
  // pattern without a drive searches D:.
  EXPECT_TRUE(drives.mapDrive('d', dir / "outside", message));
  EXPECT_EQ(changeDrive(drives, "d"), 0);
  EXPECT_EQ(drives.currentDrive, 'D');
  EXPECT_EQ(listing("*.TXT"), std::vector<std::string>{"D:SECRET.TXT"});
}

TEST_F(DriveFixture, SearchListsOnly83NamesThatMatch) {
  using V = std::vector<std::string>;
  // A question mark stands for exactly one character, so "PT?" passes over Q7.PT, while "P*" also
  // takes it. Results come as capitals in sorted order, though one host name is in small letters.
  EXPECT_EQ(listing("C:\\DATA\\Q7.PT?"), (V{"C:Q7.PTA", "C:Q7.PTB", "C:Q7.PTC"}));
  EXPECT_EQ(listing("c:\\data\\q7.p*"), (V{"C:Q7.PT", "C:Q7.PTA", "C:Q7.PTB", "C:Q7.PTC"}));
  // Five entries are left out here: the name longer than eight characters, the one with two dots,
  // the two links that lead off the drive, and the dangling link. The directory SUB appears only
  // when directories are asked for, and OUT not even then.
  EXPECT_EQ(listing("C:\\DATA\\*.*"),
            (V{"C:IN", "C:PEOPLE.DBF", "C:Q7.PT", "C:Q7.PTA", "C:Q7.PTB", "C:Q7.PTC"}));
  EXPECT_EQ(listing("C:\\DATA\\*.*", true),
            (V{"C:IN", "C:PEOPLE.DBF", "C:Q7.PT", "C:Q7.PTA", "C:Q7.PTB", "C:Q7.PTC", "C:SUB\\"}));
  // Without a dot the pattern matches only names that have no extension.
  EXPECT_EQ(listing("C:\\DATA\\*"), (V{"C:IN"}));
  EXPECT_EQ(listing("C:\\DATA\\P?OPLE.DBF"), (V{"C:PEOPLE.DBF"}));
  EXPECT_EQ(listing("C:\\DATA\\PEOPLE?.DBF"), V{});
  EXPECT_EQ(listing("C:\\NOPE\\*.*"), V{});  // a missing directory is not a disk failure
  EXPECT_EQ(listing("C:\\DATA\\OUT\\*.*"), V{});
  EXPECT_EQ(listing("C:\\DATA\\"), V{});
}

}  // namespace q7
