// Letter and include files as the letter run reads them: text lines ended by carriage return
// and line feed, a lone line feed or a lone carriage return, the text ending at an
// end-of-file mark (1Ah) if it has one; a UTF-8 byte order mark at the start is skipped. The
// run reads the letter once for every record, so a file is read once and kept while it stays
// the same. Whether it still does is looked at
// (one stat: same file, size, modification and change times) at the first use after the
// caller starts a new look, which the letter run does each time the screen has been shown
// since the last one: after every wait for a key, and about 30 times a second while it
// prints. A file that changed is read again; one that went or can no longer be opened is
// missing. Files above 8 MiB are refused as invalid.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "letters/letter_printer.h"
#include "platform/drives.h"

namespace q7 {

inline constexpr std::size_t kLargestLetterFile = 8u << 20;

// The lines of a letter file's bytes.
LetterLines splitLetterText(std::string_view bytes);

struct LetterFileCache {
  struct Entry {
    std::string dosPath;
    std::string hostPath;
    // What stat told when the file was read.
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, changed = 0;  // nanoseconds
    std::shared_ptr<const LetterLines> lines;
    unsigned long long lookedAt = 0;  // the look in which the file was last found unchanged
  };
  std::vector<Entry> entries;
  unsigned long long look = 1;  // the current look; a new one makes every file be looked at
};

// Every file is looked at again at its next use.
inline void startNewLook(LetterFileCache& cache) { ++cache.look; }

// The lines of the file at dosPath (read again when it changed), or null when it cannot be
// found, has a bad name or cannot be read.
std::shared_ptr<const LetterLines> loadLetterFile(const DriveMap& drives, LetterFileCache& cache,
                                                  const std::string& dosPath);

// The DOS path of an include file's name: a name without a drive is taken in the letter
// directory (a name starting with "\" from the root of the letter drive); a name with a
// drive stays as written.
std::string includePath(std::string_view name, std::string_view letterDrive,
                        std::string_view letterPath);

}  // namespace q7
