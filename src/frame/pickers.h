// Choosing files by name: the directory search that reports an unreadable disk instead of
// asking the user, the letter-keyed picker for sets of files told apart by one letter
// (printer drivers Q7.PTA..Q7.PTZ, input forms), and the drive and path selection screen.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"
#include "platform/drives.h"

namespace q7 {

// One result of findFile.
struct FoundFile {
  enum class Status { found, end, unreadable };
  Status status = Status::end;
  char drive = ' ';
  std::string name;       // up to 8 characters
  std::string extension;  // up to 3 characters
};

// A series of findFile calls over one pattern.
struct FileSearch {
  DirSearch search;
};

// The directory search over a pattern such as "C:Q7.PT?" ("?" matches any character):
// with first set it starts a new search, otherwise it continues the series. Directories are
// not listed. A drive or directory that cannot be read gives Status::unreadable.
FoundFile findFile(Module& m, FileSearch& series, std::string_view pattern, bool first);

struct LetterFilePicker {
  std::string prefix;         // "Q7"
  std::string extension;      // two characters, "PT"; the letter is the third
  std::string noun;           // "Printer"
  std::string verb;           // "Select"
  std::string title;          // spaced title
  bool offerDefault = false;  // F9 "Select Default Form"
  // The letter the bar starts on, on its page, when it names a listed file (the printer
  // picker starts on the current printer); otherwise the first file.
  char preselect = ' ';
};

struct LetterFileChoice {
  static constexpr int kChosen = 0;
  static constexpr int kEscape = -1;
  static constexpr int kNoFile = -2;
  static constexpr int kDefault = 99;
  int status = kNoFile;
  char letter = ' ';
  int place = 0;  // place of the letter among the files found, from 1
};

LetterFileChoice pickLetterFile(Module& m, const LetterFilePicker& picker);

struct DrivePathRequest {
  std::string drive;  // "C:" or "C"; empty means the data drive
  std::string path;   // empty means the data path
  std::string driveHelp;
  std::string pathHelp;
};

struct DrivePathChoice {
  std::string drive;  // letter and colon
  std::string path;   // with leading and trailing backslash
  Key key;            // Esc (values as edited, unchecked) or F10 (checked)
};

DrivePathChoice chooseDriveAndPath(Module& m, const DrivePathRequest& request);

// Trimmed and in capitals, with a leading and a trailing backslash ("\" when empty).
std::string normalisePath(std::string_view text);

}  // namespace q7
