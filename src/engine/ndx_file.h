// The dBASE III index file (.NDX): a B-tree of 512-byte blocks.
//
// Block 0, the header (little-endian):
//   0-3    block number of the root
//   4-7    next free block (the number of blocks in the file)
//   8-11   zero
//   12-13  key length (1-100; 8 for numeric keys)
//   14-15  keys per block: (512 - 4) / entry size
//   16-17  key type: 0 character, 1 numeric (N and D keys)
//   18-19  entry size: key length + 8, rounded up to a multiple of 4
//   20-22  zero
//   23     unique flag
//   24-    the key expression, ended by NUL (bytes after the NUL are not read)
// Other blocks are nodes:
//   0-1    number of keys n; 2-3 zero
//   4-     entries of entry size: 4-byte left child block (0 in a leaf), 4-byte record
//          number (0 in a branch), the key. A branch has one more child pointer after its n
//          entries, for the keys above its last key; the key of a branch entry is the
//          highest key below its left child.
// Character keys are text blank-padded to the key length; numeric keys are 8-byte
// little-endian IEEE doubles, a date as its day number.
//
// Reading walks the whole tree once: every block number, count and record number is
// checked, and a block met twice is a loop, reported as a damaged index. A tree whose leaves
// lie at different depths, or that leaves out blocks below the next free one, is read but
// doubted (NdxEntries::doubt): entries may be missing. Writing builds the
// whole file from the entries in order (full leaves, branches above them) in memory; the
// record manager puts it in place of the old file (ndx_store.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/problem.h"
#include "platform/host_file.h"

namespace q7::engine {

inline constexpr std::size_t kNdxBlockSize = 512;

struct NdxHeader {
  uint32_t root = 1;
  uint32_t nextFree = 2;
  int keyLength = 0;
  int keysPerBlock = 0;
  bool numeric = false;
  int entrySize = 0;
  bool unique = false;
  std::string expression;
};

// The entries as stored, in file order: keys holds keyLength bytes per entry.
struct NdxEntries {
  std::string keys;
  std::vector<uint32_t> recnos;
  // Why the tree may not hold every entry its file was meant to hold: leaves at different
  // depths, blocks below the next free block that it does not reach. Empty when it adds up.
  std::string doubt{};
};

// A header for a new index; fails when the length or type is not possible.
Problem makeNdxHeader(const std::string& expression, int keyLength, bool numeric, bool unique,
                      NdxHeader& header);
Problem parseNdxHeader(const unsigned char* block, std::size_t size, NdxHeader& header);
// Reads the whole index from the file's bytes.
Problem parseNdx(std::string_view bytes, NdxHeader& header, NdxEntries& entries);
Problem readNdxFile(host::File& file, NdxHeader& header, NdxEntries& entries);
// The file's bytes for these entries, given in index order (keys in file form).
std::string buildNdx(const NdxHeader& header, const NdxEntries& entries);
// The same for count entries handed over one by one: entryAt(i, key) puts the key of entry i
// (in index order, file form, key length bytes) into key and gives its record number.
using NdxEntryAt = std::function<uint32_t(std::size_t i, char* key)>;
std::string buildNdx(const NdxHeader& header, std::size_t count, const NdxEntryAt& entryAt);

}  // namespace q7::engine
