/*
 * Turns record numbers into the two-byte words of a search list file and back, and feeds an open
 * list to a walk entry by entry. openSearchList comes first: it leaves the open file, the entry
 * count and the position in the walker, and nextSearchListEntry reads and moves that position.
 */
#include "select/search_list.h"

#include <algorithm>

#include "frame/database_paths.h"
#include "frame/error_trap.h"
#include "frame/kit.h"

namespace q7 {

namespace {

constexpr std::size_t kEntrySize = 2;

// Low byte first, whatever the machine's own order: 258 becomes the bytes 2, 1.
void putWord(std::string& bytes, std::size_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Each byte goes through uint8_t, since a plain char of 0x80 or more may be negative and would
// spoil the high byte. The caller ensures that two bytes are there.
uint16_t wordAt(std::string_view bytes, std::size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

std::optional<uint16_t> readEntryRecord(SearchListFile& list, uint32_t record) {
  std::string bytes;
  if (readRecord(list.file, kEntrySize, record, bytes) != 0 || bytes.size() < kEntrySize)
    return std::nullopt;
  return wordAt(bytes, 0);
}

}  // namespace

std::string searchListBytes(const std::vector<uint16_t>& records) {
  const std::size_t count = std::min(records.size(), kMaxSearchListEntries);
  std::string bytes;
  bytes.reserve(kEntrySize * (count + 1));
  putWord(bytes, count);
  for (std::size_t i = 0; i < count; ++i) putWord(bytes, records[i]);
  return bytes;
}

std::optional<std::vector<uint16_t>> searchListEntries(std::string_view bytes) {
  if (bytes.size() < kEntrySize) return std::nullopt;
  const std::size_t count = wordAt(bytes, 0);
  // The count word takes a place too: 3 entries need 2 * (3 + 1) = 8 bytes.
  if (bytes.size() < kEntrySize * (count + 1)) return std::nullopt;
  std::vector<uint16_t> records(count);
  for (std::size_t i = 0; i < count; ++i) records[i] = wordAt(bytes, kEntrySize * (i + 1));
  return records;
}

int writeSearchList(const Module& m, const std::vector<uint16_t>& records) {
  return replaceWholeFile(m.drives, searchListPath(m), searchListBytes(records));
}

bool openSearchList(Module& m, RangeSelection& range, RecordWalker& walker) {
  SearchListFile& list = walker.searchList;
  closeFile(list.file);
  if (openFile(m.drives, searchListPath(m), OpenMode::read, list.file, AtLink::refuse) != 0)
    return false;
  const std::optional<uint16_t> count = readEntryRecord(list, 1);
  if (!count) return false;
  list.entryCount = *count;
  range.recordsToProcess = *count;
  walker.walkMode = kWalkSearchList;
  // An empty list has no first or last entry to read, so the walk ends here and the file is closed
  // at once.
  if (*count == 0) {
    closeFile(list.file);
    walker.endReached = true;
    return true;
  }
  const std::optional<uint16_t> first = readEntryRecord(list, 2);
  // Entry N lies in file record N + 1, after the count: with 3 entries the last is record 4.
  const std::optional<uint16_t> last = readEntryRecord(list, *count + 1u);
  if (!first || !last) return false;
  range.startRecord = *first;
  range.endRecord = *last;
  walker.searchListPosition = 1;
  if (range.direction < 0) {
    std::swap(range.startRecord, range.endRecord);
    walker.searchListPosition = *count;
  }
  return true;
}

std::optional<uint32_t> nextSearchListEntry(RangeSelection& range, RecordWalker& walker) {
  SearchListFile& list = walker.searchList;
  const uint32_t position = walker.searchListPosition;
  if (position < 1 || position > list.entryCount) return std::nullopt;
  const std::optional<uint16_t> record = readEntryRecord(list, position + 1);
  if (!record) return std::nullopt;
  // A direction of -1 wraps to the largest uint32_t, and the sum wraps back to position - 1. From
  // entry 1 this gives 0, which the range check refuses on the next call.
  walker.searchListPosition = position + static_cast<uint32_t>(range.direction);
  return *record;
}

void abandonBadSearchList(Module& m) {
  beep(m);
  useNormal(m);
  setPosition(m, 24, 1);
  clearLine(m);
  setPosition(m, 24, 1);
  writeError(m, "Bad/Missing Search List");
  useNormal(m);
  setPosition(m, 25, 1);
  clearLine(m);
  setPosition(m, 25, 1);
  pressEnter(m);
  abortToMainMenu(m);
}

}  // namespace q7
