// Choosing the letter file: the files of the letter directory with the letter extension,
// 64 names a page in 4 columns (at most 192), picked with the bar or by typing the name; F2
// changes the extension, F4 the drive and path.
#pragma once

#include <optional>
#include <string>

#include "frame/module.h"

namespace q7 {

struct LetterDirectory {
  std::string drive;  // "C:"
  std::string path;   // "\" or "\LETTERS\"
  std::string extension = "LTR";
};

inline constexpr int kMostLetterFiles = 192;
inline constexpr int kLetterFilesPerPage = 64;

// The chosen file name ("SALES.LTR"), or nullopt after Esc. The directory and extension
// keep what the user changed.
std::optional<std::string> chooseLetterFile(Module& m, LetterDirectory& dir);

}  // namespace q7
