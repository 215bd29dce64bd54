// The record manager: owns the open database (a dBASE III .DBF with its .DBT memo file) and
// up to five .NDX indexes, and performs the operations the modules call. Files are
// the real dBASE III formats (dbf_file.h, dbt_file.h, ndx_file.h), read and written so that
// other xBase tools share them.
//
// Buffers. The manager owns a record buffer per data file (the fields in file order at full
// width, no deletion byte), a key buffer per index slot (a C or L key blank-padded to the key
// length, an N or D key as an 8-byte IEEE double, a date as its day number), memo buffers and
// a 256-byte scratch buffer. The modules reach them through recordBuffer(), keyBuffer(),
// memoBuffer() and scratchBuffer(); the handles of the hand-over block only name them.
//
// Statuses. Every operation with a status returns it:
//   0  success
//   8  success with a note: read memo cut the text to the memo buffer; open index found the
//      file's entries out of order for the slot's comparison and sorted them in memory
//   9  past the last entry (index next, seek key beyond the last key: left on the last entry)
//  11  before the first entry (index previous, seek key below the first key: left on the first)
//   1..5  an error; the value is the error class (ErrorClass). errorDetail gives the detail
//      code, errorContext the context word; errorMessage() one clear line.
//
// Error classes, and the detail code (class * 100 + detail number) of each failure:
//   1 disk      (Retry offered)  101 disk full, 102 read failed, 103 write failed,
//                                104 database in use by another program,
//                                105 no further writes after a failed write
//   2 damaged                    201 not a dBASE III file, 202 header damaged, 203 record
//                                count disagrees with the file size, 204 field table
//                                damaged, 205 memo file damaged, 206 memo without its end,
//                                207 index header damaged, 208 index node damaged,
//                                209 index tree loops, 210 index entry out of range
//   3 access                     301 file not found, 302 access denied, 303 cannot create
//   4 request                    401 no such data file, 402 record number out of range,
//                                403 no index in the slot, 404 bad key length or type,
//                                405 index key cannot be built, 406 no memo file,
//                                407 bad memo reference, 408 database opened read-only,
//                                409 too many fields or bad field definition
//   5 limit                      501 database too large, 502 index too large
// Silent details: with these the error screen shows nothing (the caller carries on):
//   390  close index on a slot that holds no index (nothing to close)
//  1402  attach key buffer on a slot that holds no index (its failed open was reported)
//  1590  finish writes on a data file that is not open (nothing to finish)
// All three come with status 4.
//
// Context word (errorContext): bits 0-3 the error class, bits 4-7 the detail number, high byte the
// file kind (1 data or memo file, 2 index file, 0 neither).
//
// Index upkeep. When a record is written, appended or marked for deletion, every open index
// whose key for that record changes is brought up to date. The manager does not evaluate key
// equations: each slot has a key builder, installed by whoever opens the index, that is
// given the record's number, its deletion mark and its image. Without one a write is refused
// with status 4 (detail 405) and nothing is written, so an index never silently disagrees
// with its data file. rebuildIndex fills an index from every record with the same builder.
//
// Index durability. An open index lives in memory; finish writes and close index write it
// back whole, to a new file that then replaces the old one, so a killed process leaves the
// old index or the new one, never a torn one. Before the first record write that changes an
// index, a marker file is made beside it (NAME.NDX.q7w) and synced into its directory; it
// stays until the index is written back. When the marker cannot be made, the write is
// refused (the marker's failure, with the index as the file) and nothing changes. While the
// data file has a failed write (until Retry repeats it), markers stay, since records may be
// half written. An index opened with the marker there may lag behind its data file; so may one
// that cannot hold every record: a tree that leaves out blocks of its file or whose leaves
// lie at different depths, a non-unique index listing fewer records than the data file
// has, a unique one whose entries are not the first record of each key. Open index then
// returns 8, indexMayLag and indexLagReason tell, and the main menu rebuilds it
// (rebuildIndex); until then its marker stays. Before an index is written back, the records
// it was kept current with are written to the data file.
//
// Record writes. A written record is in the manager's copy at once (every read sees it) and
// goes to the file with its neighbours: consecutive written records that start in one 4 KiB
// page of the file are held back and written together (dbf_file.h). Each carries its
// deletion byte in that write: the mark given to writeRecordWithMark, or set by markDeleted
// while the record is held. Held records go out before the next record that does not join
// them, before the deletion mark of another record, an append, finish writes, writing an
// index back, closing and handing over, and when writeHeldRecords is called; the programs
// call it before every wait for a key, so an error screen, a prompt or a signal's write-back
// never leaves records unwritten.
//
// What a kill leaves. A process killed at any moment leaves a data file whose every record
// is either as it was or as last written, deletion mark included, and whose record count
// counts only whole appended records; the records held back at that moment (at most one
// page of them) are old. It cannot leave a torn index: each index is its old file or its new
// one, with the marker beside it whenever the index may lag behind the data file. It can
// leave the date of the last update unchanged.
//
// Unique indexes. An index whose header says unique (written by another tool, or created
// unique) holds, as dBASE keeps it, the first record of each key only: walks, seeks and the
// file see that entry alone. Its other records are keyed too, once its key builder is
// installed, so that when the first record leaves a key the next one with that key takes its
// place and the index stays what rebuilding it gives.
//
// Write protection. While the database is open for writing, an index file that may not be
// written (host_file.h) is refused when opened (status 3, detail 302), as are a
// write-protected data or memo file, rather than replaced or written later.
//
// Cursor. Each slot keeps a position: on an entry, or in the gap before an entry (index top
// is the gap before the first, index bottom the gap after the last). When the entry under
// the cursor is removed because its record's key changed, the cursor stays in the gap where
// the entry was, so a walk in index order that updates key fields visits each record once.
//
// Locking. A database opened for writing holds an exclusive advisory lock (flock) on its
// data file; a second program that opens it for writing is refused (status 1, detail 104).
// The lock's descriptor is inherited across exec (no close-on-exec): the next program of
// the session adopts it with adoptDatabase.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/record_status.h"

namespace q7::engine {

using q7::kStatusBeforeFirst;
using q7::kStatusNote;
using q7::kStatusOk;
using q7::kStatusPastLast;

enum class ErrorClass : int { disk = 1, damaged = 2, access = 3, request = 4, limit = 5 };

// Detail codes reported by errorDetail.
namespace detail {
inline constexpr int kDiskFull = 101, kReadFailed = 102, kWriteFailed = 103, kInUse = 104,
                     kWriteRefused = 105;
inline constexpr int kNotDbase = 201, kBadHeader = 202, kBadRecordCount = 203, kBadFieldTable = 204,
                     kBadMemoFile = 205, kMemoWithoutEnd = 206, kBadIndexHeader = 207,
                     kBadIndexNode = 208, kIndexLoop = 209, kIndexEntryOutOfRange = 210;
inline constexpr int kNotFound = 301, kAccessDenied = 302, kCannotCreate = 303;
inline constexpr int kNoDataFile = 401, kBadRecordNumber = 402, kNoIndex = 403, kBadKey = 404,
                     kKeyNotBuilt = 405, kNoMemoFile = 406, kBadMemoReference = 407,
                     kReadOnly = 408, kBadFieldDefinition = 409;
inline constexpr int kDatabaseTooLarge = 501, kIndexTooLarge = 502;
inline constexpr int kNothingToClose = 390, kNoIndexToAttach = 1402, kNothingToFinish = 1590;
}  // namespace detail

enum class FileKind : int { none = 0, data = 1, index = 2 };

inline constexpr int kMaxDataFiles = 10;
inline constexpr int kIndexSlots = 5;
inline constexpr int kMemoSlots = 4;
inline constexpr int kScratchSize = 256;
inline constexpr int kMaxKeyLength = 100;
inline constexpr std::size_t kMemoBufferSize = 65535;  // text and its 1Ah end mark

// The five default error texts, for errorTexts 1..5 of the hand-over block (entry 0 empty).
// Each: title (10 characters), the character whose code is the detail count n, one unused
// character, n pairs of characters whose codes are the 1-based start and the length of each
// detail text within the entry, then the detail texts.
std::array<std::string, 6> defaultErrorTexts();

struct FieldInfo {
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // C N D L M
  int width = 0;
  int decimals = 0;
  int offset = 0;  // within the record buffer
};

// A field of a new database (createDatabase). Widths: D 8, L 1, M 10 are implied.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// A record as its key is built: its number, the deletion mark it carries once the write is
// done, and its image (the fields in file order at full width, no deletion byte).
struct KeyRecord {
  uint32_t recno = 0;
  bool deleted = false;
  std::string_view image;
};

// Builds the key of a record for an index of keyLength: key receives a C/L key of keyLength
// bytes (the manager still pads or cuts whatever it is given) or the 8 bytes of an N or D key
// (numeric_key.h). Returns false when the key cannot be built.
using KeyBuilder = std::function<bool(const KeyRecord& record, int keyLength, std::string& key)>;

enum class OpenFor { writing, reading };

struct DataFile;
struct IndexSlot;
struct NdxEntries;
struct NdxHeader;
struct Problem;

class RecordManager {
 public:
  RecordManager();
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // ---- What the main menu and the tools need ----

  // Opens a database by host path as data file `file` (0 = the current database), with its
  // memo file when it has memo fields. For writing it takes the exclusive lock.
  int openDatabase(const std::string& hostPath, OpenFor mode = OpenFor::writing, int file = 0);
  // Opens the database through an inherited descriptor that already holds the lock (the
  // number from SessionState::lockFd); refused unless it is the same file and locked by us.
  int adoptDatabase(const std::string& hostPath, int lockFd, int file = 0);
  // The descriptor that holds the lock of a database opened for writing, -1 otherwise.
  int lockFd(int file = 0) const;
  // Writes back open indexes and closes the data file (and the indexes when file is 0).
  int closeDatabase(int file = 0);
  // Before a program starts the next one with exec: writes back the indexes and the data
  // file's date like closeDatabase, but leaves the locked descriptor of the current database
  // open (it survives exec) and gives its number; afterwards the manager holds nothing.
  // A program must call this (or closeDatabase) before exec: open indexes live in memory.
  int handOverDatabase(int& lockFd);
  bool isOpen(int file = 0) const;
  const std::vector<FieldInfo>& fields(int file = 0) const;
  uint32_t recordCount(int file = 0) const;
  int recordLength(int file = 0) const;  // without the deletion byte
  bool hasMemoFile(int file = 0) const;
  // Appends the record buffer as a new record (not deleted), keys it into the open indexes.
  int appendRecord(int file, uint32_t& recno);
  // Stores a memo text in the memo file and gives its 10-character reference.
  int writeMemo(int file, const std::string& text, std::string& reference);

  std::string& recordBuffer(int file = 0);
  std::string& keyBuffer(int slot);
  std::string& memoBuffer(int memoSlot = 0);
  std::array<char, kScratchSize>& scratchBuffer();

  // Installs the key builder of an open index slot (see Index upkeep above). For a unique
  // index this keys every record (see Unique indexes above).
  int setKeyBuilder(int slot, KeyBuilder builder);
  // The open index's key expression, type ('C' or 'N'), length; empty when the slot is empty.
  std::string indexExpression(int slot) const;
  bool indexOpen(int slot) const;
  // Whether the open index's header says unique (see Unique indexes above).
  bool indexUnique(int slot) const;
  // True when the index may disagree with the data file (see Index durability above): it was
  // opened with its changes marker beside it, or cannot hold every record.
  bool indexMayLag(int slot) const;
  // Why, in a few words ("it listed 5 of the 6 records"); empty when it does not lag.
  std::string indexLagReason(int slot) const;
  // Builds the index again from every record of the database with its key builder, and
  // writes it back (clearing the marker). When only the write fails, the index in memory is
  // the rebuilt one and the marker stays.
  int rebuildIndex(int slot);
  // Empties the slot without writing the index back: the file and its marker stay as they are.
  void discardIndex(int slot);

  // One clear line for the last failure ("CUSTOMER.DBF: record count disagrees with the
  // file size"), for the main menu and q7db.
  std::string errorMessage() const;

  // ---- The operations the modules call ----

  void errorDetail(int& code);       // detail code of the last failure (0 if none)
  void errorAcknowledge(int& word);  // gives the detail code again; called after errorDetail
  void errorContext(int& word);      // class, detail number, file kind

  // Fills the record buffer; deleted tells the deletion mark.
  int readRecord(int file, uint32_t recno, bool& deleted);
  // The record as the data file holds it now, past the manager's copy: image gets its
  // fields (as the record buffer holds them), deleted its mark.
  int readRecordFromFile(int file, uint32_t recno, std::string& image, bool& deleted);
  // Stores the record buffer under recno as not deleted; updates the open indexes.
  int writeRecord(int file, uint32_t recno);
  // Stores the record buffer under recno with the given deletion mark, the mark and the
  // fields in one write of the file; rekeys the record in the open indexes with that mark.
  int writeRecordWithMark(int file, uint32_t recno, bool deleted);
  // Sets the deletion mark of recno (the record's data stays as it is) and rekeys it in the
  // open indexes, whose keys may read the mark.
  int markDeleted(int file, uint32_t recno);
  // After a run of writes: header date, open indexes written back, data to disk.
  int finishWrites(int file);
  // Writes the records held back (see Record writes above) of every data file; a file whose
  // last write failed keeps them until resumeWrites.
  int writeHeldRecords();
  // For Retry after a failed write: clears the failure of the data and memo files, so that
  // repeating the operation writes again, the records held back first.
  void resumeWrites();

  // Opens the .NDX at host path into slot (0..4), replacing what the slot held.
  int openIndex(int slot, const std::string& hostPath);
  // Writes the index back if it changed and empties the slot.
  int closeIndex(int slot);
  // Creates an empty index file; keyType is the letter code 'C', 'N', 'D' or 'L'.
  // The unique flag goes into the header (see Unique indexes above).
  int createIndex(const std::string& hostPath, const std::string& keyExpression, int keyLength,
                  int keyType, bool unique = false);
  // Puts a new, empty index for the file at hostPath into slot (0..4), replacing what the slot
  // held without writing it back; keyType and unique as for createIndex. Nothing is written:
  // rebuildIndex fills it and writes its file once, in place of whatever file is there, so
  // that file (and its marker) stays as it was until the new index is whole on disk. Closed
  // or handed over before it is filled, it writes nothing.
  int newIndex(int slot, const std::string& hostPath, const std::string& keyExpression,
               int keyLength, int keyType, bool unique = false);
  // The slot's key buffer (always there while the index is open) is named by segment.
  int attachKeyBuffer(int slot, int segment);
  // Flag 1 compares character keys byte by byte, 0 with a-z folded to capitals.
  // An index opens case-sensitive.
  void setCaseSensitivity(int slot, int flag);
  // Enters the key buffer as the key of recno (replacing the record's entry if the
  // index already has one).
  int addKey(int slot, uint32_t recno);
  // The NUL-ended key expression into the scratch buffer (segment names it), the key
  // type letter code and key length.
  int indexDescription(int slot, int segment, int& keyType, int& keyLength);
  int indexTop(int slot);     // before the first entry
  int indexBottom(int slot);  // after the last entry
  // Steps to the next entry; 9 past the last (the cursor stays after the last).
  int indexNext(int slot, uint32_t& recno);
  // Steps to the previous entry; 11 before the first.
  int indexPrevious(int slot, uint32_t& recno);
  // To the first entry whose key is not below the key buffer; 9 when there is none
  // (left on the last entry, recno of it), 11 when the key lies below the first entry (left
  // on the first entry, recno of it). An empty index gives 9 and recno 0.
  int seekKey(int slot, uint32_t& recno);
  // Index next (previous), then read record. When the read fails the cursor steps back, so
  // that Retry comes to the same entry again.
  int nextEntryAndRead(int file, int slot, bool& deleted);
  int nextEntryAndRead(int file, int slot, bool& deleted, uint32_t& recno);
  int previousEntryAndRead(int file, int slot, bool& deleted);
  int previousEntryAndRead(int file, int slot, bool& deleted, uint32_t& recno);
  // The key and record number of the entry under the cursor, the key into the key
  // buffer; 9 when the cursor is on no entry.
  int currentKey(int slot, uint32_t& recno);
  // The memo text of the current database named by the 10-character memo reference,
  // ended by 1Ah, into the memo buffer of memoSlot. An empty reference gives an empty text.
  int readMemo(int memoSlot, const std::string& memoReference);

 private:
  int fail(int detailCode, FileKind kind, const std::string& message);
  int failWith(const Problem& p, FileKind kind);
  DataFile* dataFile(int file);
  IndexSlot* slotAt(int slot);
  int buildKeys(const KeyRecord& record);
  void enterKeys(uint32_t recno);
  // Makes the marker of every index whose key for recno is about to change.
  int markChangingIndexes(uint32_t recno);
  int placeMarker(IndexSlot& slot);
  // The key of every record of the database, in record order, by the slot's builder.
  int keysOfEveryRecord(IndexSlot& slot, NdxEntries& keys);
  // Why the index may disagree with the data file; empty when it does not.
  std::string lagOf(const IndexSlot& slot) const;
  void fillTree(IndexSlot& slot, NdxEntries&& keys);
  int writeBackIndex(IndexSlot& slot);
  int newIndexHeader(const std::string& hostPath, const std::string& keyExpression, int keyLength,
                     int keyType, bool unique, NdxHeader& header);
  int writeBackIndexes();
  int openData(const std::string& hostPath, OpenFor mode, int file, int adoptFd);
  int stepAndRead(int file, int slot, bool forward, bool& deleted, uint32_t& recno);

  std::array<std::unique_ptr<DataFile>, kMaxDataFiles> files_;
  std::array<std::unique_ptr<IndexSlot>, kIndexSlots> slots_;
  std::array<std::string, kIndexSlots> keyBuffers_;
  std::array<std::string, kMaxDataFiles> recordBuffers_;
  std::array<std::string, kMemoSlots> memoBuffers_;
  std::array<char, kScratchSize> scratch_{};
  std::array<std::string, kIndexSlots> pendingKeys_;
  int lastDetail_ = 0;
  int lastContext_ = 0;
  std::string lastMessage_;
};

// Creates a new, empty dBASE III database (with an empty .DBT when a field is a memo).
// Returns a status as above; message gets one clear line on failure.
int createDatabase(const std::string& hostPath, const std::vector<FieldSpec>& fields,
                   std::string& message);

}  // namespace q7::engine
