/*
 * Loads letter and include files as shared, read-only lists of lines and keeps them in a cache
 * keyed by DOS path. loadLetterFile returns an entry at once if it was already checked in the
 * current look; otherwise it compares the stored identity with a fresh stat. When there is no
 * usable entry, readWhole fetches the bytes, splitLetterText cuts them into lines and the entry is
 * added or replaced. includePath builds a full DOS path from a name.
 */
#include "letters/letter_files.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/files.h"

namespace q7 {

namespace {

constexpr char kEndOfFileMark = 0x1A;
// An editor may put UTF-8's byte order mark in front of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

long long nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

void noteIdentity(LetterFileCache::Entry& e, const struct stat& st) {
  e.device = st.st_dev;
  e.inode = st.st_ino;
  e.size = static_cast<unsigned long long>(st.st_size);
  e.modified = nanoseconds(st.st_mtim);
  e.changed = nanoseconds(st.st_ctim);
}

bool unchanged(const LetterFileCache::Entry& e) {
  struct stat st {};
  if (::stat(e.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return e.device == st.st_dev && e.inode == st.st_ino &&
         e.size == static_cast<unsigned long long>(st.st_size) &&
         e.modified == nanoseconds(st.st_mtim) && e.changed == nanoseconds(st.st_ctim);
}

// Reads the whole file; false when it cannot be opened or read, or is too large.
bool readWhole(const DriveMap& drives, const std::string& dosPath, LetterFileCache::Entry& e,
               std::string& bytes) {
  DosFile file;
  if (openFile(drives, dosPath, OpenMode::read, file) != 0) return false;
  struct stat st {};
  // The identity comes from the open descriptor and is taken before the bytes are read, so a write
  // that lands during the read can still show as a change at a later look.
  if (::fstat(file.host.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<unsigned long long>(st.st_size) > kLargestLetterFile) return false;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  if (readBytes(file, bytes.data(), bytes.size(), got) != 0) return false;
  bytes.resize(got);
  e.hostPath = file.host.path;
  noteIdentity(e, st);
  return true;
}

}  // namespace

LetterLines splitLetterText(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  const std::size_t mark = bytes.find(kEndOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  LetterLines lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(pos, end - pos));
    // For "a\r\n\r\nb" end is 1 and pos becomes 2, then 3 past the line feed; the lines are "a",
    // "" and "b". A line end at the very end adds no empty line.
    pos = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

std::shared_ptr<const LetterLines> loadLetterFile(const DriveMap& drives, LetterFileCache& cache,
                                                  const std::string& dosPath) {
  auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                            [&](const LetterFileCache::Entry& e) { return e.dosPath == dosPath; });
  if (found != cache.entries.end() && (found->lookedAt == cache.look || unchanged(*found))) {
    found->lookedAt = cache.look;
    return found->lines;
  }
  LetterFileCache::Entry entry;
  entry.dosPath = dosPath;
  std::string bytes;
  if (!readWhole(drives, dosPath, entry, bytes)) {
    // Without the entry, the next use tries the file again, even within the same look.
    if (found != cache.entries.end()) cache.entries.erase(found);
    return nullptr;
  }
  entry.lines = std::make_shared<const LetterLines>(splitLetterText(bytes));
  entry.lookedAt = cache.look;
  // A caller still holding the old lines keeps them alive through its own shared_ptr when the
  // entry is replaced.
  if (found != cache.entries.end()) {
    *found = std::move(entry);
    return found->lines;
  }
  cache.entries.push_back(std::move(entry));
  return cache.entries.back().lines;
}

std::string includePath(std::string_view name, std::string_view letterDrive,
                        std::string_view letterPath) {
  if (name.size() >= 2 && name[1] == ':') return std::string(name);
  if (!name.empty() && name.front() == '\\') return std::string(letterDrive) + std::string(name);
  // Nothing is put between the parts, so letterPath has to bring its own backslashes: "C:",
  // "\LET\" and "A.TXT" give "C:\LET\A.TXT".
  return std::string(letterDrive) + std::string(letterPath) + std::string(name);
}

}  // namespace q7
