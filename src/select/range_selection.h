// Which records a run visits and the iterator that visits them. The range screen fills a
// RangeSelection; beginWalk and nextRecord (walker.h) follow it with a RecordWalker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace q7 {

// Record modes of a run.
inline constexpr int kModeAll = 1;
inline constexpr int kModeNotDeleted = 2;
inline constexpr int kModeDeleted = 3;

// The configured default mode as a run uses it: anything but 2 or 3 is All.
constexpr int runModeOf(int mode) {
  return (mode == kModeNotDeleted || mode == kModeDeleted) ? mode : kModeAll;
}

struct RangeSelection {
  int mode = kModeAll;
  int direction = +1;  // +1 forward, -1 reverse
  // Record numbers 1..65535: in index order those of the entries where the range starts and
  // ends.
  uint16_t startRecord = 1;
  uint16_t endRecord = 1;
  std::string startValue, endValue;  // key values in display form
  std::string startKey, endKey;      // the same in index form, as read back from the index
  bool descendingKey = false;        // the primary index equation uses INVERT
  // The record count when the screen opens, the entry count of a search list, -1 after Esc.
  int recordsToProcess = 0;
};

enum WalkMode : int {
  kWalkSearchList = 0,
  kWalkRecordOrder = 1,
  kWalkIndexForward = 2,
  kWalkIndexReverse = 3,
};

// The open search list of a walk: the file stays open from beginWalk to the end of the run.
struct SearchListFile {
  DosFile file;
  uint32_t entryCount = 0;
};

struct RecordWalker {
  int walkMode = kWalkRecordOrder;
  // The record handed out last; before the first step the position the walk starts from.
  // Kept wider than a record number so that a reverse walk can start after record 65535.
  uint32_t currentRecord = 0;
  bool endReached = false;
  uint32_t searchListPosition = 0;  // entry position in the search list, from 1
  SearchListFile searchList;
  // Index order: the record numbers of the range, taken from the index when the walk
  // begins, so that a run that changes the key of a record it writes neither visits that
  // record again nor loses the end of its range.
  std::vector<uint32_t> indexRecords;
  std::size_t indexPosition = 0;
  // The record handed out: its deletion mark and its image (the fields in file order, no
  // deletion mark byte).
  bool deleted = false;
  std::string image;
  // The keyboard is looked at before every record rather than about every 10 ms.
  bool looksEveryRecord = false;
};

}  // namespace q7
