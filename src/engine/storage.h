// The engine's file access: positioned reads and writes on POSIX descriptors. A handle whose
// write failed refuses every further write until it is reopened, so a file that ran out of
// space is never extended by a later write in the wrong place.
//
// Tests inject failures here: after a budget of bytes, writes store only what is left of the
// budget and then fail with the given errno (ENOSPC for a full disk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace q7::engine {

struct StorageFile {
  int fd = -1;
  bool writable = false;
  bool writeFailed = false;  // sticky after a failed write
  std::string path;

  StorageFile() = default;
  StorageFile(const StorageFile&) = delete;
  StorageFile& operator=(const StorageFile&) = delete;
  ~StorageFile();
  bool isOpen() const { return fd >= 0; }
};

enum class Access { read, readWrite, createNew, replace };

// Each returns 0 or an errno value. createNew fails when the file exists; replace empties it.
// Descriptors are opened without close-on-exec only when keepAcrossExec is set.
int openStorage(const std::string& path, Access access, StorageFile& file,
                bool keepAcrossExec = false);
// Takes over an inherited descriptor (checked by the caller).
void adoptStorage(int fd, const std::string& path, StorageFile& file);
void closeStorage(StorageFile& file);
// Reads size bytes at offset; got is how many there were (fewer only at the end of the file).
int readAt(StorageFile& file, uint64_t offset, void* data, std::size_t size, std::size_t& got);
int writeAt(StorageFile& file, uint64_t offset, const void* data, std::size_t size);
int sizeOf(StorageFile& file, uint64_t& size);
int truncateTo(StorageFile& file, uint64_t size);
int syncStorage(StorageFile& file);

struct StorageFaults {
  std::size_t writeBudget = 0;
  int error = 0;  // errno to fail with, e.g. ENOSPC
};
void setStorageFaults(std::optional<StorageFaults> faults);

}  // namespace q7::engine
