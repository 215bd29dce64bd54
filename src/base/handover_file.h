// The hand-over block as a file: how the block travels between the main menu and the
// modules. The path is given on each program's command line (--handover FILE).
//
// Layout (all numbers little-endian):
//   offset  size  content
//        0     8  "Q7BLOCK" and a NUL
//        8     4  format version (kHandoverVersion)
//       12     8  length of the payload in bytes
//       20     8  FNV-1a 64 checksum of the payload
//       28     n  payload: every field of HandoverBlock in declaration order; numbers as
//                 8-byte signed integers (doubles as their 8 IEEE bytes), texts as a 4-byte
//                 length and their bytes (any bytes, compiled equations included), tables
//                 entry by entry from entry 0
// A reader refuses a file that is short, has another magic or version, a length or checksum
// that does not match, or a value that does not fit its field, with a one-line message; it
// never changes the block it was given in that case.
#pragma once

#include <string>
#include <string_view>

#include "base/handover.h"

namespace q7 {

inline constexpr uint32_t kHandoverVersion = 2;  // 2: a rule for each of 148 fields

std::string encodeHandover(const HandoverBlock& block);
bool decodeHandover(std::string_view bytes, HandoverBlock& block, std::string& error);

// Writes the file whole (to a new file that then replaces the old one, readable by the user
// only; not synced to the disk); false with error set to a one-line message.
bool saveHandover(const std::string& hostPath, const HandoverBlock& block, std::string& error);
bool loadHandover(const std::string& hostPath, HandoverBlock& block, std::string& error);

}  // namespace q7
