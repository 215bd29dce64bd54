/*
 * Finds, creates, reads and appends to the memo file that goes with a data file, working in whole
 * blocks. openDbt loads the header's next free block into nextFree, and appendDbtMemo relies on
 * that number and advances it, so a memo file is opened before anything is appended. For reading,
 * parseMemoReference turns the record's field into a block number and readDbtMemo follows the text
 * from there to its end mark. Existing texts are never overwritten: each append takes new blocks
 * and hands back the first one for the record.
 */
#include "engine/dbt_file.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/record_manager.h"

namespace q7::engine {

namespace {

Problem memoProblem(const DbtFile& m, int detail, const std::string& what) {
  return problem(detail, baseName(m.file.path) + ": " + what);
}

// Any failure of stat counts as absent, including a directory that may not be searched.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string memoPathFor(const std::string& dbfPath) {
  auto dot = dbfPath.find_last_of('.');
  auto slash = dbfPath.find_last_of('/');
  // A dot before the last slash belongs to a directory name, so the whole path is then the stem.
  std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                         ? dbfPath
                         : dbfPath.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : dbfPath.substr(dot + 1);
  bool lower = !ext.empty() && std::islower(static_cast<unsigned char>(ext[0]));
  std::string preferred = stem + (lower ? ".dbt" : ".DBT");
  std::string other = stem + (lower ? ".DBT" : ".dbt");
  // When neither spelling exists the preferred one is returned, so a new memo file follows the
  // case of the data file: CUST.DBF gives CUST.DBT unless only CUST.dbt is there.
  return exists(preferred) || !exists(other) ? preferred : other;
}

Problem openDbt(const std::string& path, bool writable, DbtFile& m) {
  int err = host::open(path, writable ? host::Access::update : host::Access::read, m.file);
  // Set before the error check because memoProblem takes the file name in its message from here.
  m.file.path = path;
  if (err)
    return err == ENOENT ? memoProblem(m, detail::kNotFound, "memo file not found")
                         : openProblem(err, path, writable);
  unsigned char head[4] = {};
  std::size_t got = 0;
  if ((err = host::readAt(m.file, 0, head, sizeof head, got)))
    return memoProblem(m, detail::kReadFailed, "cannot read");
  if (got < 4) return memoProblem(m, detail::kBadMemoFile, "memo file header missing");
  m.nextFree = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
  // Block 0 is the header itself, so it can never be the next free block.
  if (m.nextFree == 0) return memoProblem(m, detail::kBadMemoFile, "memo file header damaged");
  return {};
}

Problem createDbt(const std::string& path) {
  host::File f;
  if (int err = host::open(path, host::Access::truncate, f))
    return problem(detailForErrno(err, true), baseName(path) + ": cannot create");
  std::string block(kMemoBlockSize, '\0');
  // The little-endian number becomes 1: the first memo goes right behind the header.
  block[0] = 1;
  if (int err = host::writeAt(f, 0, block.data(), block.size()))
    return problem(detailForErrno(err, true), baseName(path) + ": cannot write");
  return {};
}

Problem parseMemoReference(const std::string& reference, uint32_t& block) {
  block = 0;
  std::size_t i = 0;
  while (i < reference.size() && (reference[i] == ' ' || reference[i] == '\0')) ++i;
  std::size_t digits = 0;
  uint64_t value = 0;
  for (; i < reference.size() && reference[i] >= '0' && reference[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<uint64_t>(reference[i] - '0');
    // Tested after each digit, so the 64-bit value cannot wrap however long the run of digits is.
    if (value > UINT32_MAX)
      return problem(detail::kBadMemoReference, "memo reference out of range");
  }
  while (i < reference.size() && (reference[i] == ' ' || reference[i] == '\0')) ++i;
  // Blanks and NULs may surround the number but not split it: "12 34" stops at the 3 and is
  // refused. A field of blanks alone passes with value 0, meaning no memo.
  if (i != reference.size())
    return problem(detail::kBadMemoReference, "memo reference is not a number");
  block = static_cast<uint32_t>(value);
  return {};
}

Problem readDbtMemo(DbtFile& m, uint32_t block, std::size_t limit, std::string& text, bool& cut) {
  text.clear();
  cut = false;
  if (block == 0) return {};
  uint64_t size = 0;
  if (int err = host::size(m.file, size))
    return memoProblem(m, detailForErrno(err, false), "cannot read");
  uint64_t at = static_cast<uint64_t>(block) * kMemoBlockSize;
  if (at >= size)
    return memoProblem(m, detail::kBadMemoFile,
                       "memo block " + std::to_string(block) + " beyond the file");
  char chunk[kMemoBlockSize];
  while (true) {
    std::size_t got = 0;
    if (int err = host::readAt(m.file, at, chunk, sizeof chunk, got))
      return memoProblem(m, detailForErrno(err, false), "cannot read");
    // The file ended before an end mark was seen; text still holds what was read up to there.
    if (got == 0)
      return memoProblem(m, detail::kMemoWithoutEnd,
                         "memo at block " + std::to_string(block) + " has no end");
    const void* end = std::memchr(chunk, 0x1A, got);
    std::size_t take = end ? static_cast<std::size_t>(static_cast<const char*>(end) - chunk) : got;
    // A text of exactly limit bytes is not cut, even when its end mark only turns up in the next
    // chunk, because take is then 0.
    if (text.size() + take > limit) {
      text.append(chunk, limit - text.size());
      cut = true;
      return {};
    }
    text.append(chunk, take);
    if (end) return {};
    at += got;
  }
}

Problem appendDbtMemo(DbtFile& m, const std::string& text, uint32_t& block) {
  if (!m.file.writable) return memoProblem(m, detail::kReadOnly, "opened for reading only");
  if (m.file.failed())
    return memoProblem(m, detail::kWriteRefused, "no further writes after a failed write");
  // Never trust the header's next free block to lie past every text: start after the file.
  uint64_t size = 0;
  if (int err = host::size(m.file, size))
    return memoProblem(m, detailForErrno(err, false), "cannot read");
  uint64_t inFile = (size + kMemoBlockSize - 1) / kMemoBlockSize;
  // A partly filled last block counts as used: 1300 bytes give 3 blocks, so the text starts at
  // block 3, byte 1536, even if the header says 2.
  if (inFile > m.nextFree)
    m.nextFree = static_cast<uint32_t>(std::min<uint64_t>(inFile, UINT32_MAX));
  std::string data = text;
  data += "\x1A\x1A";
  std::size_t blocks = (data.size() + kMemoBlockSize - 1) / kMemoBlockSize;
  // Keeps every byte offset within 32 bits.
  if (m.nextFree + blocks > UINT32_MAX / kMemoBlockSize)
    return memoProblem(m, detail::kDatabaseTooLarge, "memo file full");
  // With the two mark bytes, a text of 511 bytes makes 513, so it takes 2 blocks and is padded to
  // 1024 bytes.
  data.resize(blocks * kMemoBlockSize, '\0');
  uint64_t at = static_cast<uint64_t>(m.nextFree) * kMemoBlockSize;
  if (int err = host::writeAt(m.file, at, data.data(), data.size())) {
    // Drops a partly written text; the header has not been touched yet and still matches.
    host::truncate(m.file, at);
    return memoProblem(m, detailForErrno(err, true), err == ENOSPC ? "disk full" : "cannot write");
  }
  uint32_t next = m.nextFree + static_cast<uint32_t>(blocks);
  unsigned char head[4] = {
      static_cast<unsigned char>(next & 0xFF), static_cast<unsigned char>((next >> 8) & 0xFF),
      static_cast<unsigned char>((next >> 16) & 0xFF), static_cast<unsigned char>(next >> 24)};
  if (int err = host::writeAt(m.file, 0, head, sizeof head))
    return memoProblem(m, detailForErrno(err, true), err == ENOSPC ? "disk full" : "cannot write");
  // Both numbers change only after both writes succeeded, so a failed append leaves the caller's
  // block and nextFree usable as they were.
  block = m.nextFree;
  m.nextFree = next;
  return {};
}

}  // namespace q7::engine
