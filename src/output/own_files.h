// The session's own files, which a listing file must never replace: the database (.DBF), its
// memo file (.DBT), the listed indexes (.NDX), the field rules (.RUL), the reference file
// (.DRF), the search list (.SLT), Q7.CFG, and the letter or form file being printed.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"

namespace q7 {

// What the file at the DOS path is to the session ("one of the database's own files", ...),
// or empty when it is none of its files. A file is one of them when it is the same file (the
// same device and inode, whatever the name or drive that leads to it), or when it would be
// made under one of their names (compared without case) in the directory that holds them.
std::string ownFileRole(const Module& m, std::string_view dosPath, std::string_view printedFile);

}  // namespace q7
