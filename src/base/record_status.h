// The statuses the record manager's operations return, as every layer above it reads them
// (engine/record_manager.h tells when each comes): 0 success, 8 success with a note, 9 past
// the last entry of an index, 11 before its first; 1..5 an error of that class.
#pragma once

namespace q7 {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusNote = 8;
inline constexpr int kStatusPastLast = 9;
inline constexpr int kStatusBeforeFirst = 11;

// A success, with or without a note.
inline bool succeeded(int status) { return status == kStatusOk || status == kStatusNote; }

}  // namespace q7
