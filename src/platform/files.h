// Files as the programs see them: opened by DOS path through the drive map, read and written
// as bytes, every failure reported as a DOS error number (dos_error.h). Built on host files
// (host_file.h), whose rules hold here: a handle whose write failed refuses further writes
// until it is reopened or resumed, so a half-written file is never extended by later writes,
// and failures are injected for tests through host::setFaults or Q7_FAULTS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/host_file.h"

namespace q7 {

enum class OpenMode : uint8_t {
  read,       // existing file, read only
  readWrite,  // existing file, or created empty when missing
  create,     // created, or emptied when it exists
  append,     // created when missing, writes go to the end
};

struct DosFile {
  host::File host;
  bool isOpen() const { return host.isOpen(); }
};

// Whether a link at the file's own name is followed (within the drive) or refused, as the
// database's own files refuse it.
enum class AtLink : uint8_t { follow, refuse };

// Each returns a DOS error number, 0 on success.
int openFile(const DriveMap& drives, std::string_view dosPath, OpenMode mode, DosFile& file,
             AtLink atLink = AtLink::follow);
int openHostFile(const std::string& hostPath, OpenMode mode, DosFile& file);
// Reads up to size bytes; got is how many were read (fewer only at the end of the file).
int readBytes(DosFile& file, void* data, std::size_t size, std::size_t& got);
int writeBytes(DosFile& file, const void* data, std::size_t size);
int seekTo(DosFile& file, uint64_t offset);
int fileSize(DosFile& file, uint64_t& size);
int flushFile(DosFile& file);  // to stable storage
// Clears a failed write so that it can be repeated (host::resume).
int resumeWrites(DosFile& file);
int closeFile(DosFile& file);
// Replaces the file at dosPath by bytes, whole: written beside it, synced and renamed over
// it, so that a failure (a full disk) leaves the old file as it was.
int replaceWholeFile(const DriveMap& drives, std::string_view dosPath, std::string_view bytes);
int deleteFile(const DriveMap& drives, std::string_view dosPath);
bool fileExists(const DriveMap& drives, std::string_view dosPath);

// Fixed-length records (Q7.CFG, .DRF, search lists): record n (from 1) of size bytes.
// Reading past the end gives error 62 (read past end) unless padMissing is set, in which
// case the missing bytes read as NUL. writeRecord writes exactly recordSize bytes: data
// padded with NUL, or cut. Neither moves the file position of readBytes and writeBytes.
int readRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string& data,
               bool padMissing = false);
int writeRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string_view data);

// Text files: lines ended by CR LF (a lone LF is accepted too). readLine returns false at
// the end of the file (or at an end-of-file mark, character 1Ah, as DOS editors wrote it);
// the line excludes its end. A read failure sets error and ends the file.
struct TextReader {
  DosFile file;
  std::string buffer;
  std::size_t pos = 0;
  bool atEnd = false;
  int error = 0;
};
int openTextFile(const DriveMap& drives, std::string_view dosPath, TextReader& reader);
bool readLine(TextReader& reader, std::string& line);

}  // namespace q7
