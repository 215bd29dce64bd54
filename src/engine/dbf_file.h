// The dBASE III data file (.DBF).
//
// Header (32 bytes, little-endian):
//   0      version: 03h, or 83h when a .DBT memo file belongs to the table
//   1-3    date of the last update: year - 1900, month, day
//   4-7    number of records
//   8-9    header length: 32 + 32 per field + 1 (some writers add one more byte)
//   10-11  record length: 1 (the deletion byte) + the widths of all fields
//   12-31  reserved, zero
// Field descriptors (32 bytes each, in record order):
//   0-10   name, NUL-padded (read up to the first NUL)
//   11     type C, N, D, L or M
//   12-15  reserved (some writers keep the field's offset here)
//   16     width: C 1-254, N 1-20, D 8, L 1, M 10
//   17     decimals (N only, less than the width)
//   18-31  reserved
// then 0Dh ends the descriptors. Records follow at the header length, each a deletion byte
// (blank, or "*" when marked for deletion) and the fields as text at full width. 1Ah after
// the last record marks the end of the file.
//
// Checks. The descriptors must fit the header length, the widths must add up to the record
// length and the records the header counts must be in the file; anything else is a damaged
// file. Bytes after the last counted record (an end mark, an append that never got counted)
// are ignored.
//
// Write order, so that a process killed at any moment leaves a file other tools read with
// every record either old or new:
//   - a rewritten record goes into the copy in memory at once and reaches the file with the
//     records around it: consecutive rewritten records whose starts lie in one page
//     (kDbfPageBytes) of the file are held back and go out together in one positioned write
//     (deletion bytes and fields), so a write crosses a page boundary at most inside its last
//     record, as the write of that record alone would. A record's deletion byte is part of
//     its image: a record rewritten with its mark, or marked while it is held, reaches the
//     file with the mark in the same write. The held records go out before the next record
//     that does not join them, before the deletion mark of a record not among them, an
//     append and finishing, and whenever the program asks (flushDbf); a process killed
//     before that leaves them old. Marking a record that is not held is a one-byte write;
//   - an append writes the new record and the end mark first, in one write past the counted
//     records, and only then the header's date and record count, in one write. Killed in
//     between, the file still holds the old count and readers do not see the new record; a
//     failed append is cut off again.
//   - the date of the last update is written when a run of writes is finished.
// A write that fails keeps the held records held: once the handle's failure is cleared
// (host::resume, for a Retry), the next write or flush writes them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/problem.h"
#include "engine/record_manager.h"
#include "platform/host_file.h"

namespace q7::engine {

struct DbfLayout {
  uint8_t version = 0x03;
  uint32_t recordCount = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;  // with the deletion byte
  std::vector<FieldInfo> fields;
  bool hasMemoFields = false;
};

// Reads and checks the header of a file of fileSize bytes from its first bytes.
Problem parseDbfHeader(const unsigned char* bytes, std::size_t size, uint64_t fileSize,
                       DbfLayout& layout);
// Header bytes of a new file with these fields (offsets are computed here).
Problem buildDbfHeader(const std::vector<FieldSpec>& specs, std::string& header, DbfLayout& layout);

inline constexpr uint64_t kDbfPageBytes = 4096;
inline constexpr uint64_t kDbfChunkBytes = 64 * 1024;  // the copy is read in these

struct DbfTable {
  host::File file;
  DbfLayout layout;
  bool written = false;  // records written since the last finish
  // The records, read in chunks as they are first needed and kept: memory grows to the
  // size of the records at most. Writes go to this copy first, then to the file.
  std::unique_ptr<char[]> cache;
  uint64_t cacheCapacity = 0;
  std::vector<uint8_t> chunkLoaded;  // 1 for each chunk read
  // The rewritten records held back: heldCount records from heldFirst, in the copy.
  uint32_t heldFirst = 0;
  uint32_t heldCount = 0;
};

Problem openDbf(const std::string& path, bool writable, bool keepAcrossExec, DbfTable& table);
// Takes an inherited descriptor and reads the header through it.
Problem adoptDbf(int fd, const std::string& path, DbfTable& table);
Problem loadDbfLayout(DbfTable& table);
// A pointer to the record's bytes (deletion byte first), valid until the next call.
Problem readDbfRecord(DbfTable& table, uint32_t recno, const char*& record);
// The record as the file holds it now (deletion byte first), read past the copy, so that a
// change another program made since the copy was read shows; a held record is the copy's.
Problem readDbfRecordFromFile(DbfTable& table, uint32_t recno, std::string& record);
// The same when the copy holds the record already (most reads of a run), else null: the
// caller then reads it with readDbfRecord.
inline const char* dbfRecordInCopy(const DbfTable& t, uint32_t recno) {
  const DbfLayout& l = t.layout;
  if (recno < 1 || recno > l.recordCount) return nullptr;
  const uint64_t from = static_cast<uint64_t>(recno - 1) * l.recordLength;
  const uint64_t chunk = from / kDbfChunkBytes;
  if (chunk != (from + l.recordLength - 1) / kDbfChunkBytes || chunk >= t.chunkLoaded.size() ||
      !t.chunkLoaded[static_cast<std::size_t>(chunk)] || from + l.recordLength > t.cacheCapacity)
    return nullptr;
  return t.cache.get() + from;
}
Problem writeDbfRecord(DbfTable& table, uint32_t recno, char deletion, const std::string& fields);
Problem markDbfDeleted(DbfTable& table, uint32_t recno);
Problem appendDbfRecord(DbfTable& table, const std::string& fields, uint32_t& recno);
// Writes the held records (nothing to do when none are held).
Problem flushDbf(DbfTable& table);
bool dbfHoldsRecords(const DbfTable& table);
// Writes the held records and the date of the last update, and flushes the file to disk.
Problem finishDbf(DbfTable& table);

}  // namespace q7::engine
