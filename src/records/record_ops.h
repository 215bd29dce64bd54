// The modules' record manager operations, the one way the layers above this one reach the
// record manager: each calls the operation on the module's record manager, shows the record
// manager error screen on a bad status and repeats the operation while the user chooses
// Retry (records/retry.h). They return the last status (base/record_status.h: 0 and 8
// success, 9 and 11 the ends of an index, which show no screen, anything else a failure the
// user did not retry away). Exit on the error screen leaves the module. The buffers the
// operations fill and read are the record manager's own (engine/record_manager.h, Buffers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/record_status.h"
#include "frame/module.h"

namespace q7::records {

int readRecord(Module& m, uint32_t recno, bool& deleted, int file = 0);
int writeRecord(Module& m, uint32_t recno, int file = 0);
// The record as the data file holds it now, a change another program made included.
int readRecordFromFile(Module& m, uint32_t recno, std::string& image, bool& deleted, int file = 0);
// Writes the record buffer with the given deletion mark: fields and mark go out in one write.
int writeRecordWithMark(Module& m, uint32_t recno, bool deleted, int file = 0);
int markDeleted(Module& m, uint32_t recno, int file = 0);
// Appends the record buffer as the table's last record (not deleted), keyed into the open
// indexes; recno gives its number. The header's count is written after the record.
int appendRecord(Module& m, uint32_t& recno, int file = 0);
// Stores a memo text in the memo file and gives its 10-character reference.
int writeMemo(Module& m, const std::string& text, std::string& reference, int file = 0);
uint32_t recordCount(Module& m, int file = 0);
// Writes the records held back for their neighbours now, so that a failed write is met (and
// retried) while the user still sees what caused it.
int writeHeldRecords(Module& m);
int finishWrites(Module& m, int file = 0);
int openIndex(Module& m, int slot, const std::string& hostPath);
// Opens the index without the error screen, for a file the user only offers: the status, and
// on a failure the one line that tells why in problem.
int openIndexQuietly(Module& m, int slot, const std::string& hostPath, std::string& problem);
bool indexUnique(Module& m, int slot);
// The key expression that the header of the index file at hostPath holds, read without the
// record manager, for a file it cannot open; empty when the header cannot be read.
std::string keyExpressionInFile(const std::string& hostPath);
int closeIndex(Module& m, int slot);
int createIndex(Module& m, const std::string& hostPath, const std::string& keyExpression,
                int keyLength, int keyType, bool unique = false);
int attachKeyBuffer(Module& m, int slot, int segment);
void setCaseSensitivity(Module& m, int slot, int flag);
int addKey(Module& m, int slot, uint32_t recno);
int indexDescription(Module& m, int slot, int segment, int& keyType, int& keyLength);
int indexTop(Module& m, int slot);
int indexBottom(Module& m, int slot);
int indexNext(Module& m, int slot, uint32_t& recno);
int indexPrevious(Module& m, int slot, uint32_t& recno);
int seekKey(Module& m, int slot, uint32_t& recno);
int nextEntryAndRead(Module& m, int slot, bool& deleted, uint32_t& recno, int file = 0);
int previousEntryAndRead(Module& m, int slot, bool& deleted, uint32_t& recno, int file = 0);
int currentKey(Module& m, int slot, uint32_t& recno);
int readMemo(Module& m, const std::string& memoReference, int memoSlot = 0);
// The memo text named by the reference, read into memo buffer 0; empty when it cannot be
// read (after the error screen), rather than what the buffer held before.
std::string memoText(Module& m, const std::string& memoReference);

// Puts a new, empty index for the file at hostPath into slot, replacing what the slot held
// without writing it back; rebuilding it fills it and writes its file. A unique index's
// header says so, and its file lists the first record of each key only.
int newIndex(Module& m, int slot, const std::string& hostPath, const std::string& keyExpression,
             int keyLength, int keyType, bool unique = false);
// Empties the slot without writing the index back: its file and marker stay as they are.
void discardIndex(Module& m, int slot);

std::string& recordBuffer(Module& m, int file = 0);
std::string& keyBuffer(Module& m, int slot);
std::string& memoBuffer(Module& m, int memoSlot = 0);
// The scratch buffer's bytes (index description writes the key expression there).
std::string_view scratchBuffer(Module& m);

}  // namespace q7::records
