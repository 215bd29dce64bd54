/*
 * Reads and writes a short labelled text file and uses it to decide whether a search list can be
 * offered. Reading and writing share the same label constants, so a label changed there makes
 * notes already on disk unreadable. The list check hashes the list file as it stands and compares
 * it with the stored digest, so a caller saving notes must hash exactly the bytes it wrote.
 */
#include "mainmenu/search_notes.h"

#include <charconv>

#include "frame/database_paths.h"
#include "platform/files.h"

namespace q7::mainmenu {

namespace {

constexpr std::string_view kCondition = "condition: ";
constexpr std::string_view kRecords = "records: ";
constexpr std::string_view kDigest = "digest: ";

template <typename Number>
bool numberAfter(std::string_view line, std::string_view label, Number& value, int base = 10) {
  if (line.substr(0, label.size()) != label) return false;
  const std::string_view digits = line.substr(label.size());
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The number must fill the rest of the line: "12" passes, while "12x", an empty rest or an
  // overflowing value is refused.
  return r.ec == std::errc() && r.ptr == digits.data() + digits.size();
}

// The whole file at a DOS path, or nullopt when it cannot be read.
std::optional<std::string> readWhole(const Module& m, const std::string& dosPath) {
  DosFile file;
  if (openFile(m.drives, dosPath, OpenMode::read, file, AtLink::refuse) != 0) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  std::size_t got = 0;
  int error = 0;
  while ((error = readBytes(file, chunk, sizeof chunk, got)) == 0 && got > 0)
    bytes.append(chunk, got);
  closeFile(file);
  // A read that fails midway yields nothing, so a partial list is never hashed as if it were
  // whole.
  if (error != 0) return std::nullopt;
  return bytes;
}

}  // namespace

std::string searchNotesPath(const Module& m) {
  return m.block.dataDrive + m.block.dataPath + m.block.databaseName + ".SLC";
}

uint64_t listDigest(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    // Without the cast, bytes from 0x80 up would sign-extend where char is signed and change the
    // digest.
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

SearchNotes readSearchNotes(const Module& m) {
  SearchNotes notes;
  const std::optional<std::string> text = readWhole(m, searchNotesPath(m));
  if (!text) return notes;
  bool hasRecords = false, hasDigest = false;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kCondition.size()) == kCondition)
      notes.condition = line.substr(kCondition.size());
    // The first valid number stays, whereas a later condition line replaces an earlier one.
    hasRecords = hasRecords || numberAfter(line, kRecords, notes.tableRecords);
    hasDigest = hasDigest || numberAfter(line, kDigest, notes.listDigest, 16);
  }
  notes.listMadeHere = hasRecords && hasDigest;
  return notes;
}

int writeSearchNotes(const Module& m, const SearchNotes& notes) {
  std::string text = std::string(kCondition) + notes.condition + "\r\n";
  if (notes.listMadeHere) {
    // 64 bits need at most 16 hexadecimal digits; to_chars adds no terminator, so r.ptr marks the
    // end.
    char digest[17];
    const auto r = std::to_chars(digest, digest + sizeof digest, notes.listDigest, 16);
    text += std::string(kRecords) + std::to_string(notes.tableRecords) + "\r\n";
    text += std::string(kDigest) + std::string(digest, r.ptr) + "\r\n";
  }
  return replaceWholeFile(m.drives, searchNotesPath(m), text);
}

std::string refreshSearchListState(Module& m) {
  // Cleared first, so both early returns leave the list unavailable.
  m.block.searchListState = 0;
  const std::optional<std::string> list = readWhole(m, searchListPath(m));
  if (!list) return {};
  const SearchNotes notes = readSearchNotes(m);
  // With a matching digest, 120 records noted and 125 now, the state stays 0 and the notice is
  // returned.
  if (notes.listMadeHere && notes.listDigest == listDigest(*list) &&
      notes.tableRecords != m.block.recordCount) {
    return "Search list out of date: made over " + std::to_string(notes.tableRecords) +
           " records, the database has " + std::to_string(m.block.recordCount);
  }
  m.block.searchListState = -1;
  return {};
}

}  // namespace q7::mainmenu
