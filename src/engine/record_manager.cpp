#include "engine/record_manager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/dbf_file.h"
#include "engine/dbt_file.h"
#include "engine/index_tree.h"
#include "engine/ndx_file.h"
#include "engine/problem.h"
#include "platform/host_file.h"

namespace q7::engine {

struct DataFile {
  DbfTable table;
  DbtFile memo;
  bool memoOpen = false;
  bool writing = false;
};

struct IndexSlot {
  IndexSlot(int keyLength, bool numeric) : tree(keyLength, numeric) {}
  std::string path;
  NdxHeader header;
  // Every record with its key; for an index whose header says unique, only the first entry
  // of each key counts as the index's (in walks, seeks and the file).
  IndexTree tree;
  KeyBuilder build;     // from whoever opened the index
  bool dirty = false;   // the tree has changes the file does not have
  bool marked = false;  // the marker file is there (found at open, or made before a change)
  // The file may disagree with the data file (lagReason says why) until the index is
  // rebuilt; its marker, if it has one, stays until then. An index that lists fewer records
  // than the data file has lags too, for as long as it does (RecordManager::lagOf).
  bool mayLag = false;
  std::string lagReason;
  std::vector<uint32_t> fileRecords;  // unique index: the records its file listed, sorted
  int segment = 0;
};

namespace {

const std::vector<FieldInfo> kNoFields;

bool isSilent(int detailCode) {
  return detailCode == detail::kNothingToClose || detailCode == detail::kNoIndexToAttach ||
         detailCode == detail::kNothingToFinish;
}

// The marker beside an index that has changes not yet written back. It exists from the first
// change in memory until the index is written, so a program killed in between leaves it for
// the next open to find: that index may lag behind its data file and wants a rebuild.
std::string lagMarkerPath(const std::string& indexPath) { return indexPath + ".q7w"; }

// Keys compare equal as the index orders them (a-z folded to capitals when it folds).
bool sameKey(const IndexTree& tree, const std::string& a, const std::string& b) {
  if (tree.numeric() || tree.caseSensitive()) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return up(x) == up(y);
  });
}

// Whether the entry under the cursor is the first of those with its key; the cursor stays.
bool firstOfItsKey(IndexTree& tree) {
  std::string key, before;
  uint32_t recno = 0, previous = 0;
  tree.current(key, recno);
  if (tree.previous(previous) != kStatusOk) {
    tree.next(recno);  // back onto the first entry
    return true;
  }
  tree.current(before, previous);
  tree.next(recno);
  return !sameKey(tree, key, before);
}

// The entries an index holds in its file, in order: every entry, or for a unique index the
// first of each key. visit gets the entry's place in the tree, its key and its record.
template <typename Visit>
void forEachHeld(IndexSlot& s, Visit visit) {
  s.tree.applyChanges();
  std::string key(static_cast<std::size_t>(s.tree.keyLength()), '\0'), last;
  for (std::size_t i = 0; i < s.tree.size(); ++i) {
    const uint32_t recno = s.tree.entry(i, key.data());
    if (s.header.unique && i > 0 && sameKey(s.tree, key, last)) continue;
    if (s.header.unique) last = key;
    visit(i, key, recno);
  }
}

// Writes a whole file beside the old one and renames it into place, so the old file stays
// whole until the new one is complete on disk.
Problem replaceFile(const std::string& path, const std::string& bytes) {
  const int err = host::replaceFile(path, bytes);
  if (err == 0) return {};
  if (err == EACCES || err == EPERM || err == EINVAL || err == EISDIR)
    return openProblem(err, path, true);
  return problem(
      detailForErrno(err, true),
      baseName(path) + (err == ENOSPC || err == EDQUOT ? ": disk full" : ": cannot write"));
}

}  // namespace

RecordManager::RecordManager() = default;

RecordManager::~RecordManager() {
  for (int i = 0; i < kIndexSlots; ++i)
    if (slots_[i]) writeBackIndex(*slots_[i]);
  for (auto& f : files_)
    if (f) finishDbf(f->table);
}

int RecordManager::writeHeldRecords() {
  for (auto& f : files_) {
    // A file whose last write failed holds its records until Retry clears the failure.
    if (!f || !dbfHoldsRecords(f->table) || f->table.file.failed()) continue;
    if (Problem p = flushDbf(f->table)) return failWith(p, FileKind::data);
  }
  return kStatusOk;
}

void RecordManager::resumeWrites() {
  for (auto& f : files_) {
    if (!f) continue;
    host::resume(f->table.file);
    if (f->memoOpen) host::resume(f->memo.file);
  }
}

// ---- Failures ----

int RecordManager::fail(int detailCode, FileKind kind, const std::string& message) {
  lastDetail_ = detailCode;
  lastMessage_ = message;
  int errorClass = isSilent(detailCode) ? static_cast<int>(ErrorClass::request) : detailCode / 100;
  int number = isSilent(detailCode) ? 0 : detailCode % 100;
  lastContext_ = errorClass | (number << 4) | (static_cast<int>(kind) << 8);
  return errorClass;
}

int RecordManager::failWith(const Problem& p, FileKind kind) {
  return fail(p.detail, kind, p.what);
}

std::string RecordManager::errorMessage() const { return lastMessage_; }

void RecordManager::errorDetail(int& code) { code = lastDetail_; }
void RecordManager::errorAcknowledge(int& word) { word = lastDetail_; }
void RecordManager::errorContext(int& word) { word = lastContext_; }

DataFile* RecordManager::dataFile(int file) {
  if (file < 0 || file >= kMaxDataFiles) return nullptr;
  return files_[static_cast<std::size_t>(file)].get();
}

IndexSlot* RecordManager::slotAt(int slot) {
  if (slot < 0 || slot >= kIndexSlots) return nullptr;
  return slots_[static_cast<std::size_t>(slot)].get();
}

// ---- Opening and closing the database ----

int RecordManager::openData(const std::string& hostPath, OpenFor mode, int file, int adoptFd) {
  if (file < 0 || file >= kMaxDataFiles)
    return fail(detail::kNoDataFile, FileKind::data, "no data file " + std::to_string(file));
  if (isOpen(file)) {
    if (int st = closeDatabase(file)) return st;
  }
  auto d = std::make_unique<DataFile>();
  d->writing = mode == OpenFor::writing;
  Problem p = adoptFd >= 0 ? adoptDbf(adoptFd, hostPath, d->table)
                           : openDbf(hostPath, d->writing, d->writing && file == 0, d->table);
  if (p) {
    if (adoptFd >= 0) d->table.file.fd = -1;  // the descriptor stays the caller's
    return failWith(p, FileKind::data);
  }
  if (d->writing && adoptFd < 0 && ::flock(d->table.file.fd, LOCK_EX | LOCK_NB) != 0)
    return fail(detail::kInUse, FileKind::data, baseName(hostPath) + ": in use by another program");
  if (d->table.layout.hasMemoFields) {
    // A table with memo fields is not opened without its memo file: its memo references
    // would point at nothing, and a write would lose them. A memo file that is there but
    // damaged leaves the data readable; reading a memo then reports it.
    const std::string memoPath = memoPathFor(hostPath);
    if (::access(memoPath.c_str(), F_OK) != 0 && errno == ENOENT)
      return fail(detail::kNoMemoFile, FileKind::data,
                  baseName(hostPath) + ": its memo file " + baseName(memoPath) +
                      " is missing (the table has memo fields)");
    // A memo file that cannot be opened at all (write-protected, not a regular file) refuses
    // the table too: its memos could be neither read nor written.
    const Problem memo = openDbt(memoPath, d->writing, d->memo);
    if (memo && memo.detail != detail::kBadMemoFile) return failWith(memo, FileKind::data);
    d->memoOpen = !memo;
  }
  recordBuffers_[static_cast<std::size_t>(file)].assign(d->table.layout.recordLength - 1, ' ');
  files_[static_cast<std::size_t>(file)] = std::move(d);
  return kStatusOk;
}

int RecordManager::openDatabase(const std::string& hostPath, OpenFor mode, int file) {
  return openData(hostPath, mode, file, -1);
}

int RecordManager::adoptDatabase(const std::string& hostPath, int lockFd, int file) {
  struct stat byPath {
  }, byFd{};
  if (::stat(hostPath.c_str(), &byPath) != 0)
    return fail(detail::kNotFound, FileKind::data, baseName(hostPath) + ": file not found");
  int flags = ::fcntl(lockFd, F_GETFL);
  if (lockFd < 0 || flags < 0 || ::fstat(lockFd, &byFd) != 0 || byFd.st_dev != byPath.st_dev ||
      byFd.st_ino != byPath.st_ino || (flags & O_ACCMODE) != O_RDWR)
    return fail(detail::kInUse, FileKind::data,
                baseName(hostPath) + ": the inherited lock is not this database's");
  // Locking again through the same open file succeeds only when the lock is ours.
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0)
    return fail(detail::kInUse, FileKind::data, baseName(hostPath) + ": in use by another program");
  int fdFlags = ::fcntl(lockFd, F_GETFD);
  if (fdFlags >= 0) ::fcntl(lockFd, F_SETFD, fdFlags & ~FD_CLOEXEC);
  return openData(hostPath, OpenFor::writing, file, lockFd);
}

int RecordManager::lockFd(int file) const {
  if (file < 0 || file >= kMaxDataFiles || !files_[static_cast<std::size_t>(file)]) return -1;
  const DataFile& d = *files_[static_cast<std::size_t>(file)];
  return d.writing ? d.table.file.fd : -1;
}

int RecordManager::closeDatabase(int file) {
  DataFile* d = dataFile(file);
  if (!d) return kStatusOk;
  if (file == 0) {
    for (int i = 0; i < kIndexSlots; ++i)
      if (slots_[static_cast<std::size_t>(i)])
        if (int st = closeIndex(i)) return st;
  }
  if (Problem p = finishDbf(d->table)) {
    int st = failWith(p, FileKind::data);
    files_[static_cast<std::size_t>(file)].reset();
    return st;
  }
  files_[static_cast<std::size_t>(file)].reset();
  return kStatusOk;
}

int RecordManager::handOverDatabase(int& lockFdOut) {
  lockFdOut = -1;
  DataFile* d = dataFile(0);
  if (!d) return kStatusOk;
  for (int i = 0; i < kIndexSlots; ++i)
    if (slots_[static_cast<std::size_t>(i)])
      if (int st = closeIndex(i)) return st;
  if (Problem p = finishDbf(d->table)) return failWith(p, FileKind::data);
  if (d->writing) {
    lockFdOut = d->table.file.fd;
    d->table.file.fd = -1;  // left open, locked, for the next program
  }
  files_[0].reset();
  for (int f = 1; f < kMaxDataFiles; ++f) closeDatabase(f);
  return kStatusOk;
}

bool RecordManager::isOpen(int file) const {
  return file >= 0 && file < kMaxDataFiles && files_[static_cast<std::size_t>(file)] != nullptr;
}

const std::vector<FieldInfo>& RecordManager::fields(int file) const {
  return isOpen(file) ? files_[static_cast<std::size_t>(file)]->table.layout.fields : kNoFields;
}

uint32_t RecordManager::recordCount(int file) const {
  return isOpen(file) ? files_[static_cast<std::size_t>(file)]->table.layout.recordCount : 0;
}

int RecordManager::recordLength(int file) const {
  return isOpen(file)
             ? static_cast<int>(files_[static_cast<std::size_t>(file)]->table.layout.recordLength) -
                   1
             : 0;
}

bool RecordManager::hasMemoFile(int file) const {
  return isOpen(file) && files_[static_cast<std::size_t>(file)]->memoOpen;
}

std::string& RecordManager::recordBuffer(int file) {
  return recordBuffers_[static_cast<std::size_t>(file >= 0 && file < kMaxDataFiles ? file : 0)];
}

std::string& RecordManager::keyBuffer(int slot) {
  return keyBuffers_[static_cast<std::size_t>(slot >= 0 && slot < kIndexSlots ? slot : 0)];
}

std::string& RecordManager::memoBuffer(int memoSlot) {
  return memoBuffers_[static_cast<std::size_t>(memoSlot >= 0 && memoSlot < kMemoSlots ? memoSlot
                                                                                      : 0)];
}

std::array<char, kScratchSize>& RecordManager::scratchBuffer() { return scratch_; }

// ---- Records ----

int RecordManager::readRecord(int file, uint32_t recno, bool& deleted) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNoDataFile, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  const char* record = dbfRecordInCopy(d->table, recno);
  if (!record)
    if (Problem p = readDbfRecord(d->table, recno, record)) return failWith(p, FileKind::data);
  deleted = record[0] == '*';
  std::string& buffer = recordBuffers_[static_cast<std::size_t>(file)];
  const std::size_t length = d->table.layout.recordLength - 1;
  if (buffer.size() == length)
    std::memcpy(buffer.data(), record + 1, length);
  else
    buffer.assign(record + 1, length);
  return kStatusOk;
}

int RecordManager::readRecordFromFile(int file, uint32_t recno, std::string& image, bool& deleted) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNoDataFile, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  std::string record;
  if (Problem p = readDbfRecordFromFile(d->table, recno, record))
    return failWith(p, FileKind::data);
  deleted = record[0] == '*';
  image.assign(record, 1, std::string::npos);
  return kStatusOk;
}

// Builds the key of the record for every open index into pendingKeys_; refuses when one
// cannot be built, before anything is written.
int RecordManager::buildKeys(const KeyRecord& record) {
  for (int i = 0; i < kIndexSlots; ++i) {
    IndexSlot* s = slots_[static_cast<std::size_t>(i)].get();
    if (!s) continue;
    std::string& key = pendingKeys_[static_cast<std::size_t>(i)];
    // The message is made only when a key fails: making it costs more than the key.
    auto failKey = [&](const char* before, const char* after) {
      return fail(detail::kKeyNotBuilt, FileKind::index,
                  baseName(s->path) + before + std::to_string(record.recno) + after);
    };
    if (!s->build) return failKey(": no key for record ", " (the key equation is not installed)");
    if (!s->build(record, s->tree.keyLength(), key))
      return failKey(": key of record ", " cannot be built");
    std::size_t length = static_cast<std::size_t>(s->tree.keyLength());
    if (s->tree.numeric() && key.size() != 8)
      return failKey(": numeric key of record ", " is not 8 bytes");
    key.resize(length, ' ');
  }
  return kStatusOk;
}

void RecordManager::enterKeys(uint32_t recno) {
  for (int i = 0; i < kIndexSlots; ++i) {
    IndexSlot* s = slots_[static_cast<std::size_t>(i)].get();
    if (!s) continue;
    const std::string& key = pendingKeys_[static_cast<std::size_t>(i)];
    if (s->tree.hasKey(recno, key.data())) continue;
    s->tree.insert(key.data(), recno);
    s->dirty = true;
  }
}

int RecordManager::markChangingIndexes(uint32_t recno) {
  for (int i = 0; i < kIndexSlots; ++i) {
    IndexSlot* s = slots_[static_cast<std::size_t>(i)].get();
    if (s && !s->tree.hasKey(recno, pendingKeys_[static_cast<std::size_t>(i)].data()))
      if (int st = placeMarker(*s)) return st;
  }
  return kStatusOk;
}

int RecordManager::placeMarker(IndexSlot& s) {
  if (s.marked) return kStatusOk;
  // Made and synced into its directory before the change, so that a program killed (or a
  // machine stopped) at any moment after the data file changes leaves the marker behind.
  const std::string marker = lagMarkerPath(s.path);
  const int err = host::makeMarker(marker);
  if (err)
    return fail(detailForErrno(err, true), FileKind::index,
                baseName(s.path) + ": its marker " + baseName(marker) + " cannot be made (" +
                    host::errorText(err) + "), so nothing was changed");
  s.marked = true;
  return kStatusOk;
}

int RecordManager::writeRecord(int file, uint32_t recno) {
  return writeRecordWithMark(file, recno, false);
}

int RecordManager::writeRecordWithMark(int file, uint32_t recno, bool deleted) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNoDataFile, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  std::string& buffer = recordBuffers_[static_cast<std::size_t>(file)];
  buffer.resize(d->table.layout.recordLength - 1, ' ');
  const bool keyed = file == 0 && recno >= 1 && recno <= d->table.layout.recordCount;
  if (keyed) {
    if (int st = buildKeys({recno, deleted, buffer})) return st;
    if (int st = markChangingIndexes(recno)) return st;
  }
  // The deletion byte goes into the record's image, so the two reach the file in one write.
  if (Problem p = writeDbfRecord(d->table, recno, deleted ? '*' : ' ', buffer))
    return failWith(p, FileKind::data);
  if (keyed) enterKeys(recno);
  return kStatusOk;
}

int RecordManager::markDeleted(int file, uint32_t recno) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNoDataFile, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  // The indexes are rekeyed from the record as it is stored, now carrying the mark.
  const bool keyed = file == 0 && std::any_of(slots_.begin(), slots_.end(),
                                              [](const auto& s) { return s != nullptr; });
  if (keyed) {
    const char* record = nullptr;
    if (Problem p = readDbfRecord(d->table, recno, record)) return failWith(p, FileKind::data);
    const std::string image(record + 1, d->table.layout.recordLength - 1);
    if (int st = buildKeys({recno, true, image})) return st;
    if (int st = markChangingIndexes(recno)) return st;
  }
  if (Problem p = markDbfDeleted(d->table, recno)) return failWith(p, FileKind::data);
  if (keyed) enterKeys(recno);
  return kStatusOk;
}

int RecordManager::appendRecord(int file, uint32_t& recno) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNoDataFile, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  std::string& buffer = recordBuffers_[static_cast<std::size_t>(file)];
  buffer.resize(d->table.layout.recordLength - 1, ' ');
  uint32_t next = d->table.layout.recordCount + 1;
  if (file == 0) {
    if (int st = buildKeys({next, false, buffer})) return st;
    if (int st = markChangingIndexes(next)) return st;
  }
  // A failed append is cut off again and the count stays: the indexes still agree.
  if (Problem p = appendDbfRecord(d->table, buffer, recno)) return failWith(p, FileKind::data);
  if (file == 0) enterKeys(recno);
  return kStatusOk;
}

int RecordManager::finishWrites(int file) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNothingToFinish, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  if (Problem p = finishDbf(d->table)) return failWith(p, FileKind::data);
  if (file == 0) return writeBackIndexes();
  return kStatusOk;
}

int RecordManager::writeMemo(int file, const std::string& text, std::string& reference) {
  DataFile* d = dataFile(file);
  if (!d)
    return fail(detail::kNoDataFile, FileKind::data,
                "no data file " + std::to_string(file) + " open");
  if (!d->memoOpen)
    return fail(detail::kNoMemoFile, FileKind::data,
                baseName(d->table.file.path) + ": no memo file");
  uint32_t block = 0;
  if (Problem p = appendDbtMemo(d->memo, text, block)) return failWith(p, FileKind::data);
  char ref[16];
  std::snprintf(ref, sizeof ref, "%10u", block);
  reference = ref;
  return kStatusOk;
}

int RecordManager::readMemo(int memoSlot, const std::string& memoReference) {
  if (memoSlot < 0 || memoSlot >= kMemoSlots)
    return fail(detail::kBadMemoReference, FileKind::data,
                "no memo slot " + std::to_string(memoSlot));
  DataFile* d = dataFile(0);
  if (!d) return fail(detail::kNoDataFile, FileKind::data, "no database open");
  std::string& buffer = memoBuffers_[static_cast<std::size_t>(memoSlot)];
  uint32_t block = 0;
  if (Problem p = parseMemoReference(memoReference, block)) {
    p.what = baseName(d->table.file.path) + ": " + p.what;
    return failWith(p, FileKind::data);
  }
  bool cut = false;
  if (block == 0) {
    buffer.assign(1, '\x1A');
    return kStatusOk;
  }
  if (!d->memoOpen)
    return fail(detail::kNoMemoFile, FileKind::data,
                baseName(memoPathFor(d->table.file.path)) + ": memo file not found");
  if (Problem p = readDbtMemo(d->memo, block, kMemoBufferSize - 1, buffer, cut))
    return failWith(p, FileKind::data);
  buffer += '\x1A';
  return cut ? kStatusNote : kStatusOk;
}

// ---- Indexes ----

int RecordManager::writeBackIndex(IndexSlot& s) {
  if (s.dirty) {
    // The records the index was kept current with go to the data file first: an index
    // written back (its marker gone) never runs ahead of the data file.
    if (DataFile* d = dataFile(0))
      if (Problem p = flushDbf(d->table)) return failWith(p, FileKind::data);
    std::string bytes;
    if (s.header.unique) {
      std::vector<std::size_t> held;
      forEachHeld(s, [&](std::size_t at, const std::string&, uint32_t) { held.push_back(at); });
      bytes = buildNdx(s.header, held.size(),
                       [&](std::size_t i, char* key) { return s.tree.entry(held[i], key); });
    } else {
      s.tree.applyChanges();
      bytes = buildNdx(s.header, s.tree.size(),
                       [&](std::size_t i, char* key) { return s.tree.entry(i, key); });
    }
    if (Problem p = replaceFile(s.path, bytes)) return failWith(p, FileKind::index);
    s.dirty = false;
  }
  // The marker goes once the file agrees with the data: not while the index may lag, nor
  // while the data file has a failed write (records may be half written).
  const DataFile* d = dataFile(0);
  if (s.marked && lagOf(s).empty() && !(d && d->table.file.failed())) {
    ::unlink(lagMarkerPath(s.path).c_str());
    s.marked = false;
  }
  return kStatusOk;
}

int RecordManager::writeBackIndexes() {
  for (auto& s : slots_)
    if (s)
      if (int st = writeBackIndex(*s)) return st;
  return kStatusOk;
}

int RecordManager::openIndex(int slot, const std::string& hostPath) {
  if (slot < 0 || slot >= kIndexSlots)
    return fail(detail::kNoIndex, FileKind::index, "no index slot " + std::to_string(slot));
  if (slots_[static_cast<std::size_t>(slot)])
    if (int st = closeIndex(slot)) return st;
  const std::string name = baseName(hostPath);
  // An index is written back in place of its file: unless the database is open for reading
  // only, a file that may not be written is refused here rather than replaced later.
  const bool writing = !(isOpen(0) && !files_[0]->writing);
  host::File file;
  if (int err = host::open(hostPath, writing ? host::Access::update : host::Access::read, file))
    return failWith(openProblem(err, hostPath, writing), FileKind::index);
  NdxHeader header;
  NdxEntries entries;
  Problem p = readNdxFile(file, header, entries);
  host::close(file);
  if (p) {
    p.what = name + ": " + p.what;
    return failWith(p, FileKind::index);
  }
  auto s = std::make_unique<IndexSlot>(header.keyLength, header.numeric);
  s->path = hostPath;
  s->header = header;
  const uint32_t records = recordCount(0);
  const std::size_t kl = static_cast<std::size_t>(header.keyLength);
  if (isOpen(0))
    for (uint32_t recno : entries.recnos)
      if (recno > records)
        return fail(
            detail::kIndexEntryOutOfRange, FileKind::index,
            name + ": entry for record " + std::to_string(recno) + " beyond the last record");
  const std::string doubt = entries.doubt;
  if (header.unique) {
    s->fileRecords = entries.recnos;
    std::sort(s->fileRecords.begin(), s->fileRecords.end());
  }
  uint32_t twice = 0;
  const IndexTree::Loaded loaded = s->tree.load(std::move(entries), twice);
  if (loaded == IndexTree::Loaded::listedTwice)
    return fail(detail::kBadIndexNode, FileKind::index,
                name + ": record " + std::to_string(twice) + " listed twice");
  // Entries that the file held in another order than the slot's comparison are a note.
  // An index whose tree leaves out blocks of its file may lag as well (so may one listing
  // fewer records than the data file has, see lagOf).
  s->marked = ::access(lagMarkerPath(hostPath).c_str(), F_OK) == 0;
  if (s->marked) {
    s->lagReason = "the last program that changed it ended before saving it";
  } else if (!doubt.empty()) {
    s->lagReason = doubt;
  }
  s->mayLag = !s->lagReason.empty();
  const bool note = loaded == IndexTree::Loaded::reordered || !lagOf(*s).empty();
  keyBuffers_[static_cast<std::size_t>(slot)].assign(kl, header.numeric ? '\0' : ' ');
  slots_[static_cast<std::size_t>(slot)] = std::move(s);
  return note ? kStatusNote : kStatusOk;
}

std::string RecordManager::lagOf(const IndexSlot& s) const {
  if (s.mayLag) return s.lagReason;
  // A unique index lists the first record of each key only; its key builder checks it.
  const uint32_t records = recordCount(0);
  if (isOpen(0) && !s.header.unique && s.tree.size() != records)
    return "it lists " + std::to_string(s.tree.size()) + " of the " + std::to_string(records) +
           " records";
  return "";
}

bool RecordManager::indexMayLag(int slot) const { return !indexLagReason(slot).empty(); }

std::string RecordManager::indexLagReason(int slot) const {
  return indexOpen(slot) ? lagOf(*slots_[static_cast<std::size_t>(slot)]) : "";
}

int RecordManager::keysOfEveryRecord(IndexSlot& s, NdxEntries& built) {
  const std::string name = baseName(s.path);
  if (!s.build)
    return fail(detail::kKeyNotBuilt, FileKind::index,
                name + ": the key equation is not installed");
  DataFile* d = dataFile(0);
  if (!d) return fail(detail::kNoDataFile, FileKind::data, "no database open");
  const std::size_t length = static_cast<std::size_t>(s.tree.keyLength());
  const uint32_t count = d->table.layout.recordCount;
  built = NdxEntries{};
  built.keys.reserve(static_cast<std::size_t>(count) * length);
  built.recnos.reserve(count);
  std::string key;
  for (uint32_t recno = 1; recno <= count; ++recno) {
    const char* record = nullptr;
    if (Problem p = readDbfRecord(d->table, recno, record)) return failWith(p, FileKind::data);
    const KeyRecord keyed{recno, record[0] == '*', {record + 1, d->table.layout.recordLength - 1}};
    if (!s.build(keyed, s.tree.keyLength(), key) || (s.tree.numeric() && key.size() != 8))
      return fail(detail::kKeyNotBuilt, FileKind::index,
                  name + ": key of record " + std::to_string(recno) + " cannot be built");
    key.resize(length, ' ');
    built.keys += key;
    built.recnos.push_back(recno);
  }
  return kStatusOk;
}

void RecordManager::fillTree(IndexSlot& s, NdxEntries&& built) {
  uint32_t twice = 0;
  s.tree.load(std::move(built), twice);
}

int RecordManager::rebuildIndex(int slot) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  // Every key is built before the index changes, so a key that cannot be built leaves it as
  // it was (and its marker in place).
  NdxEntries built;
  if (int st = keysOfEveryRecord(*s, built)) return st;
  fillTree(*s, std::move(built));
  // The index in memory now agrees with the data, even when writing it fails below: its
  // marker, if any, stays until the file is written.
  s->mayLag = false;
  s->lagReason.clear();
  s->dirty = true;
  return writeBackIndex(*s);
}

int RecordManager::closeIndex(int slot) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNothingToClose, FileKind::index,
                "no index in slot " + std::to_string(slot));
  if (int st = writeBackIndex(*s)) return st;
  slots_[static_cast<std::size_t>(slot)].reset();
  return kStatusOk;
}

void RecordManager::discardIndex(int slot) {
  if (slot >= 0 && slot < kIndexSlots) slots_[static_cast<std::size_t>(slot)].reset();
}

int RecordManager::newIndexHeader(const std::string& hostPath, const std::string& keyExpression,
                                  int keyLength, int keyType, bool unique, NdxHeader& header) {
  bool numeric = keyType == 'N' || keyType == 'D';
  if (!numeric && keyType != 'C' && keyType != 'L')
    return fail(detail::kBadKey, FileKind::index, baseName(hostPath) + ": key type not possible");
  if (Problem p = makeNdxHeader(keyExpression, numeric ? 8 : keyLength, numeric, unique, header)) {
    p.what = baseName(hostPath) + ": " + p.what;
    return failWith(p, FileKind::index);
  }
  return kStatusOk;
}

int RecordManager::createIndex(const std::string& hostPath, const std::string& keyExpression,
                               int keyLength, int keyType, bool unique) {
  NdxHeader header;
  if (int st = newIndexHeader(hostPath, keyExpression, keyLength, keyType, unique, header))
    return st;
  if (Problem p = replaceFile(hostPath, buildNdx(header, NdxEntries{})))
    return failWith(p, FileKind::index);
  ::unlink(lagMarkerPath(hostPath).c_str());  // a new index lags behind nothing
  return kStatusOk;
}

int RecordManager::newIndex(int slot, const std::string& hostPath, const std::string& keyExpression,
                            int keyLength, int keyType, bool unique) {
  if (slot < 0 || slot >= kIndexSlots)
    return fail(detail::kNoIndex, FileKind::index, "no index slot " + std::to_string(slot));
  NdxHeader header;
  if (int st = newIndexHeader(hostPath, keyExpression, keyLength, keyType, unique, header))
    return st;
  auto s = std::make_unique<IndexSlot>(header.keyLength, header.numeric);
  s->path = hostPath;
  s->header = header;
  // Nothing is to be written until it is filled: the file there, and its marker, stay as
  // they are until the rebuild writes the new index in their place.
  s->marked = ::access(lagMarkerPath(hostPath).c_str(), F_OK) == 0;
  s->mayLag = true;
  s->lagReason = "it is new and not yet filled";
  keyBuffers_[static_cast<std::size_t>(slot)].assign(static_cast<std::size_t>(header.keyLength),
                                                     header.numeric ? '\0' : ' ');
  slots_[static_cast<std::size_t>(slot)] = std::move(s);
  return kStatusOk;
}

int RecordManager::attachKeyBuffer(int slot, int segment) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndexToAttach, FileKind::index,
                "no index in slot " + std::to_string(slot));
  s->segment = segment;
  return kStatusOk;
}

void RecordManager::setCaseSensitivity(int slot, int flag) {
  if (IndexSlot* s = slotAt(slot)) s->tree.setCaseSensitive(flag != 0);
}

int RecordManager::setKeyBuilder(int slot, KeyBuilder builder) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  s->build = std::move(builder);
  if (!s->header.unique || !s->build || !isOpen(0) || s->mayLag) return kStatusOk;
  // A unique index's file lists the first record of each key only: the others are keyed
  // here, so that each one takes its key's place when the record before it leaves the key.
  NdxEntries built;
  if (int st = keysOfEveryRecord(*s, built)) return st;
  fillTree(*s, std::move(built));
  std::vector<uint32_t> held;
  forEachHeld(*s, [&](std::size_t, const std::string&, uint32_t recno) { held.push_back(recno); });
  std::sort(held.begin(), held.end());
  if (held != s->fileRecords) {
    s->mayLag = true;
    s->lagReason = "it did not list the first record of each key";
  }
  return kStatusOk;
}

std::string RecordManager::indexExpression(int slot) const {
  if (slot < 0 || slot >= kIndexSlots || !slots_[static_cast<std::size_t>(slot)]) return "";
  return slots_[static_cast<std::size_t>(slot)]->header.expression;
}

bool RecordManager::indexUnique(int slot) const {
  return indexOpen(slot) && slots_[static_cast<std::size_t>(slot)]->header.unique;
}

bool RecordManager::indexOpen(int slot) const {
  return slot >= 0 && slot < kIndexSlots && slots_[static_cast<std::size_t>(slot)] != nullptr;
}

int RecordManager::addKey(int slot, uint32_t recno) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  if (recno < 1 || (isOpen(0) && recno > recordCount(0)))
    return fail(detail::kBadRecordNumber, FileKind::index,
                baseName(s->path) + ": no record " + std::to_string(recno));
  std::string& key = keyBuffers_[static_cast<std::size_t>(slot)];
  if (s->tree.numeric() && key.size() < 8)
    return fail(detail::kBadKey, FileKind::index,
                baseName(s->path) + ": key buffer holds no number");
  key.resize(static_cast<std::size_t>(s->tree.keyLength()), ' ');
  if (s->tree.hasKey(recno, key.data())) return kStatusOk;
  if (int st = placeMarker(*s)) return st;
  s->tree.insert(key.data(), recno);
  s->dirty = true;
  return kStatusOk;
}

int RecordManager::indexDescription(int slot, int segment, int& keyType, int& keyLength) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  (void)segment;
  const std::string& e = s->header.expression;
  std::size_t n = std::min<std::size_t>(e.size(), kScratchSize - 1);
  std::memcpy(scratch_.data(), e.data(), n);
  scratch_[n] = '\0';
  keyType = s->header.numeric ? 'N' : 'C';
  keyLength = s->header.keyLength;
  return kStatusOk;
}

int RecordManager::indexTop(int slot) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  s->tree.top();
  return kStatusOk;
}

int RecordManager::indexBottom(int slot) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  s->tree.bottom();
  return kStatusOk;
}

int RecordManager::indexNext(int slot, uint32_t& recno) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  int st = s->tree.next(recno);
  while (s->header.unique && st == kStatusOk && !firstOfItsKey(s->tree)) st = s->tree.next(recno);
  return st;
}

int RecordManager::indexPrevious(int slot, uint32_t& recno) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  int st = s->tree.previous(recno);
  while (s->header.unique && st == kStatusOk && !firstOfItsKey(s->tree))
    st = s->tree.previous(recno);
  return st;
}

int RecordManager::seekKey(int slot, uint32_t& recno) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  std::string& key = keyBuffers_[static_cast<std::size_t>(slot)];
  if (s->tree.numeric() && key.size() < 8)
    return fail(detail::kBadKey, FileKind::index,
                baseName(s->path) + ": key buffer holds no number");
  key.resize(static_cast<std::size_t>(s->tree.keyLength()), ' ');
  const int st = s->tree.seek(key.data(), recno);
  // Left on the last entry: on a unique index, the first of the last key.
  if (s->header.unique && st == kStatusPastLast && recno != 0)
    while (!firstOfItsKey(s->tree)) s->tree.previous(recno);
  return st;
}

int RecordManager::stepAndRead(int file, int slot, bool forward, bool& deleted, uint32_t& recno) {
  int st = forward ? indexNext(slot, recno) : indexPrevious(slot, recno);
  if (st != kStatusOk) return st;
  st = readRecord(file, recno, deleted);
  if (st != kStatusOk) {
    // Step back, so that repeating the operation comes to the same entry again.
    uint32_t back = 0;
    if (forward)
      indexPrevious(slot, back);
    else
      indexNext(slot, back);
  }
  return st;
}

int RecordManager::nextEntryAndRead(int file, int slot, bool& deleted) {
  uint32_t recno = 0;
  return stepAndRead(file, slot, true, deleted, recno);
}

int RecordManager::nextEntryAndRead(int file, int slot, bool& deleted, uint32_t& recno) {
  return stepAndRead(file, slot, true, deleted, recno);
}

int RecordManager::previousEntryAndRead(int file, int slot, bool& deleted) {
  uint32_t recno = 0;
  return stepAndRead(file, slot, false, deleted, recno);
}

int RecordManager::previousEntryAndRead(int file, int slot, bool& deleted, uint32_t& recno) {
  return stepAndRead(file, slot, false, deleted, recno);
}

int RecordManager::currentKey(int slot, uint32_t& recno) {
  IndexSlot* s = slotAt(slot);
  if (!s)
    return fail(detail::kNoIndex, FileKind::index, "no index in slot " + std::to_string(slot));
  return s->tree.current(keyBuffers_[static_cast<std::size_t>(slot)], recno);
}

// ---- New databases ----

int createDatabase(const std::string& hostPath, const std::vector<FieldSpec>& specs,
                   std::string& message) {
  std::string header;
  DbfLayout layout;
  if (Problem p = buildDbfHeader(specs, header, layout)) {
    message = baseName(hostPath) + ": " + p.what;
    return p.detail / 100;
  }
  header += '\x1A';
  host::File f;
  if (int err = host::open(hostPath, host::Access::truncate, f)) {
    // A file that is there and refused (write-protected, not a regular file) says why; one
    // that cannot be made says so.
    const Problem p = openProblem(err, hostPath, true);
    struct stat st {};
    const bool there = ::stat(hostPath.c_str(), &st) == 0;
    const bool protectedFile = there && (err == EACCES || err == EPERM) &&
                               ((st.st_mode & 0222) == 0 || ::access(hostPath.c_str(), W_OK) != 0);
    message = protectedFile || err == EINVAL || err == EISDIR
                  ? p.what
                  : baseName(hostPath) + ": cannot create";
    return p.detail / 100;
  }
  if (int err = host::writeAt(f, 0, header.data(), header.size())) {
    message = baseName(hostPath) + (err == ENOSPC ? ": disk full" : ": cannot write");
    return detailForErrno(err, true) / 100;
  }
  if (layout.hasMemoFields) {
    if (Problem p = createDbt(memoPathFor(hostPath))) {
      message = p.what;
      return p.detail / 100;
    }
  }
  return kStatusOk;
}

}  // namespace q7::engine
