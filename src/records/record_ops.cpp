/*
 * Passes record, index and memo operations on to the module's record manager. Those that return a
 * status mostly run inside withRetry, which may call the lambda several times; captures are by
 * reference, so a repeat works on the same arguments and the outputs hold what the last attempt
 * left. Calls without a status go straight through. Data moves beside the calls, in the manager's
 * own buffers: a caller fills or reads them through the accessors at the end, around the operation
 * that uses them.
 */
#include "records/record_ops.h"

#include "engine/ndx_file.h"
#include "engine/record_manager.h"
#include "platform/host_file.h"
#include "records/retry.h"

namespace q7::records {

namespace {

// The pointer is not tested, so the module must have its record manager before an operation here
// is called.
engine::RecordManager& manager(Module& m) { return *m.recordManager; }

}  // namespace

// Here the file number comes last so that it can default to 0, while the manager takes it first;
// keep the swap in mind when adding an operation.
int readRecord(Module& m, uint32_t recno, bool& deleted, int file) {
  return withRetry(m, [&] { return manager(m).readRecord(file, recno, deleted); });
}

int readRecordFromFile(Module& m, uint32_t recno, std::string& image, bool& deleted, int file) {
  return withRetry(m, [&] { return manager(m).readRecordFromFile(file, recno, image, deleted); });
}

int writeRecord(Module& m, uint32_t recno, int file) {
  return withRetry(m, [&] { return manager(m).writeRecord(file, recno); });
}

int writeRecordWithMark(Module& m, uint32_t recno, bool deleted, int file) {
  return withRetry(m, [&] { return manager(m).writeRecordWithMark(file, recno, deleted); });
}

int markDeleted(Module& m, uint32_t recno, int file) {
  return withRetry(m, [&] { return manager(m).markDeleted(file, recno); });
}

int appendRecord(Module& m, uint32_t& recno, int file) {
  return withRetry(m, [&] { return manager(m).appendRecord(file, recno); });
}

int writeMemo(Module& m, const std::string& text, std::string& reference, int file) {
  return withRetry(m, [&] { return manager(m).writeMemo(file, text, reference); });
}

// A plain count carries no status, so there is nothing to retry or to show on the error screen.
uint32_t recordCount(Module& m, int file) { return manager(m).recordCount(file); }

int writeHeldRecords(Module& m) {
  return withRetry(m, [&] { return manager(m).writeHeldRecords(); });
}

int finishWrites(Module& m, int file) {
  return withRetry(m, [&] { return manager(m).finishWrites(file); });
}

int openIndex(Module& m, int slot, const std::string& hostPath) {
  return withRetry(m, [&] { return manager(m).openIndex(slot, hostPath); });
}

int openIndexQuietly(Module& m, int slot, const std::string& hostPath, std::string& problem) {
  // Bypassing withRetry keeps the error screen away, and also means that resumeWrites is not
  // called after a failure.
  const int status = manager(m).openIndex(slot, hostPath);
  // The message is fetched right after the failed call, while it still belongs to it. Success
  // clears problem, so text from an earlier attempt does not linger.
  problem = succeeded(status) ? "" : manager(m).errorMessage();
  return status;
}

bool indexUnique(Module& m, int slot) { return manager(m).indexUnique(slot); }

// Works on its own file handle and needs no Module or slot, so the indexes open in the manager are
// not involved. An unopenable file gives an empty string.
std::string keyExpressionInFile(const std::string& hostPath) {
  host::File file;
  if (host::open(hostPath, host::Access::read, file) != 0) return "";
  engine::NdxHeader header;
  engine::NdxEntries entries;
  // The header is read before the tree: a damaged tree still gives its expression.
  (void)engine::readNdxFile(file, header, entries);
  host::close(file);
  return header.expression;
}

int closeIndex(Module& m, int slot) {
  return withRetry(m, [&] { return manager(m).closeIndex(slot); });
}

// Unlike newIndex, this takes no slot: it is given only the file's path and the description of its
// key.
int createIndex(Module& m, const std::string& hostPath, const std::string& keyExpression,
                int keyLength, int keyType, bool unique) {
  return withRetry(m, [&] {
    return manager(m).createIndex(hostPath, keyExpression, keyLength, keyType, unique);
  });
}

int attachKeyBuffer(Module& m, int slot, int segment) {
  return withRetry(m, [&] { return manager(m).attachKeyBuffer(slot, segment); });
}

void setCaseSensitivity(Module& m, int slot, int flag) {
  manager(m).setCaseSensitivity(slot, flag);
}

int addKey(Module& m, int slot, uint32_t recno) {
  return withRetry(m, [&] { return manager(m).addKey(slot, recno); });
}

// Type and length come back through the references, but the key expression goes to the scratch
// buffer; read scratchBuffer before another operation can reuse it.
int indexDescription(Module& m, int slot, int segment, int& keyType, int& keyLength) {
  return withRetry(m,
                   [&] { return manager(m).indexDescription(slot, segment, keyType, keyLength); });
}

int indexTop(Module& m, int slot) {
  return withRetry(m, [&] { return manager(m).indexTop(slot); });
}

int indexBottom(Module& m, int slot) {
  return withRetry(m, [&] { return manager(m).indexBottom(slot); });
}

// Loops over an index must test the status: its ends come back as 9 or 11 without an error screen,
// and recno is then not to be taken as a further record.
int indexNext(Module& m, int slot, uint32_t& recno) {
  return withRetry(m, [&] { return manager(m).indexNext(slot, recno); });
}

int indexPrevious(Module& m, int slot, uint32_t& recno) {
  return withRetry(m, [&] { return manager(m).indexPrevious(slot, recno); });
}

// The sought key is not an argument, so it has to be in place in the record manager before the
// call.
int seekKey(Module& m, int slot, uint32_t& recno) {
  return withRetry(m, [&] { return manager(m).seekKey(slot, recno); });
}

// Stepping and reading are a single manager call with a single status, so Retry repeats the pair,
// not just the read.
int nextEntryAndRead(Module& m, int slot, bool& deleted, uint32_t& recno, int file) {
  return withRetry(m, [&] { return manager(m).nextEntryAndRead(file, slot, deleted, recno); });
}

int previousEntryAndRead(Module& m, int slot, bool& deleted, uint32_t& recno, int file) {
  return withRetry(m, [&] { return manager(m).previousEntryAndRead(file, slot, deleted, recno); });
}

int currentKey(Module& m, int slot, uint32_t& recno) {
  return withRetry(m, [&] { return manager(m).currentKey(slot, recno); });
}

int readMemo(Module& m, const std::string& memoReference, int memoSlot) {
  return withRetry(m, [&] { return manager(m).readMemo(memoSlot, memoReference); });
}

std::string memoText(Module& m, const std::string& memoReference) {
  // The read uses the default memo slot 0, which must stay the same slot as the buffer returned
  // below. Returning by value gives the caller a copy that later memo reads do not change.
  if (!succeeded(readMemo(m, memoReference))) return {};
  return manager(m).memoBuffer(0);
}

int newIndex(Module& m, int slot, const std::string& hostPath, const std::string& keyExpression,
             int keyLength, int keyType, bool unique) {
  return withRetry(m, [&] {
    return manager(m).newIndex(slot, hostPath, keyExpression, keyLength, keyType, unique);
  });
}

void discardIndex(Module& m, int slot) { manager(m).discardIndex(slot); }

// The reference leads into the manager's buffer, so edits made through it are what a following
// write sends out. It must not be kept beyond the manager's life.
std::string& recordBuffer(Module& m, int file) { return manager(m).recordBuffer(file); }

std::string& keyBuffer(Module& m, int slot) { return manager(m).keyBuffer(slot); }

std::string& memoBuffer(Module& m, int memoSlot) { return manager(m).memoBuffer(memoSlot); }

// The view covers the buffer's full size and copies nothing; take a string from it if the bytes
// must outlast the next operation.
std::string_view scratchBuffer(Module& m) {
  const auto& scratch = manager(m).scratchBuffer();
  return {scratch.data(), scratch.size()};
}

}  // namespace q7::records
