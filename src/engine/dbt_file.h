// The dBASE III memo file (.DBT), beside the .DBF of the same name.
//
// The file is made of 512-byte blocks. Block 0 is the header: bytes 0-3 the number of the
// next free block (little-endian), the rest unused. A memo text starts at the beginning of a
// block and runs over as many blocks as it needs; it ends with 1Ah 1Ah. The record refers to
// it by its first block number, written as text in the 10-character memo field (blanks when
// the record has no memo). A text is read up to the first 1Ah, so an end mark split across
// two blocks (a text of 511 bytes mod 512) is found like any other; soft breaks (8Dh) and
// soft hyphens (ADh) are kept as they are stored.
//
// Write order of a new memo: the text, its end mark and the padding of its last block go
// past the next free block first; then the header gets the new next free block; then the
// caller writes the reference into the record. Killed in between, the file holds unused
// blocks, never a reference to a text that is not there.
#pragma once

#include <cstdint>
#include <string>

#include "engine/problem.h"
#include "platform/host_file.h"

namespace q7::engine {

inline constexpr std::size_t kMemoBlockSize = 512;

struct DbtFile {
  host::File file;
  uint32_t nextFree = 1;
};

// The memo file's path for a data file path: the extension replaced by DBT (in the case of
// the existing file when there is one).
std::string memoPathFor(const std::string& dbfPath);
Problem openDbt(const std::string& path, bool writable, DbtFile& memo);
Problem createDbt(const std::string& path);
// A memo reference (the 10 characters of the field): 0 when the record has no memo, else the
// block number; a reference that is not a number is a problem.
Problem parseMemoReference(const std::string& reference, uint32_t& block);
// Reads the text of the memo at block, without its end mark, up to limit bytes; cut tells
// whether the text was longer.
Problem readDbtMemo(DbtFile& memo, uint32_t block, std::size_t limit, std::string& text, bool& cut);
Problem appendDbtMemo(DbtFile& memo, const std::string& text, uint32_t& block);

}  // namespace q7::engine
