// The modules' record manager operations: each calls the operation on the module's record
// manager, shows the record manager error screen on a bad status and repeats the operation
// while the user chooses Retry. They return the last status (0 and 8 success, 9 and 11 the
// ends of an index, anything else a failure the user did not retry away). Exit on the error
// screen leaves the module. Walkers that expect the ends of an index call the index
// operations of engine::RecordManager directly.
#pragma once

#include <cstdint>
#include <string>

#include "frame/module.h"

namespace q7::records {

int readRecord(Module& m, uint32_t recno, bool& deleted, int file = 0);
int writeRecord(Module& m, uint32_t recno, int file = 0);
// Writes the record buffer with the given deletion mark: fields and mark go out in one write.
int writeRecordWithMark(Module& m, uint32_t recno, bool deleted, int file = 0);
int markDeleted(Module& m, uint32_t recno, int file = 0);
int finishWrites(Module& m, int file = 0);
int openIndex(Module& m, int slot, const std::string& hostPath);
int closeIndex(Module& m, int slot);
int createIndex(Module& m, const std::string& hostPath, const std::string& keyExpression, int keyLength,
                int keyType, bool unique = false);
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

}  // namespace q7::records
