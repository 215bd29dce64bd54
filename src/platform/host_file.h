// Host files: the one place where the programs open, read, write, sync and replace files of
// the host file system. The record manager's .DBF, .DBT and .NDX files and the DOS file
// layer (files.h) are both built on it. Every call returns 0 or an errno value.
//
// A failed write or sync is sticky: the handle refuses every later write and sync with the
// same error, so a file that ran out of space is never extended by a later write in the
// wrong place, and nothing is written after it as if it had worked. resume() clears the
// failure deliberately, for a caller that repeats the failed write (Retry once the disk has
// room); reopening the file clears it too.
//
// Write protection. A regular file whose permission bits allow nobody to write it is
// write-protected, as a read-only file is on DOS, for every user (root included): opening it
// for writing and replacing it fail with EACCES, and it is left as it was.
//
// Failure injection, for tests: one switch for the whole process (setFaults), which makes
// the nth write, sync or creating open fail with a given errno. A program sets it from the
// variable Q7_FAULTS when it starts (loadFaultsFromEnvironment), counting from there; it
// does nothing when the variable is unset or empty. It holds rules separated by commas:
//
//   OP:N[+]:ERRNO[:BYTES][@TEXT]
//
//   OP     write, fsync or create (an open that may create the file)
//   N      the Nth such call fails; N+ makes that one and every later one fail
//   ERRNO  ENOSPC, EDQUOT, EFBIG, EIO, EACCES, EPERM, EROFS, ENOENT, EMFILE, or a number;
//          or KILL: the call is made, and then the process is killed (SIGKILL), as if the
//          machine had stopped right after it
//   BYTES  writes only: how many bytes of the failing write reach the file first (0)
//   TEXT   the rule sees only calls on files whose path holds TEXT (no commas), and counts
//          only those; a sync of a directory is a call on the directory's path
//
//   Q7_FAULTS=write:3:ENOSPC         the third write finds the disk full
//   Q7_FAULTS=write:1+:ENOSPC:10     the disk is full after 10 more bytes
//   Q7_FAULTS=fsync:1:EIO,create:2:EACCES
//   Q7_FAULTS=create:1+:EACCES@.NDX  no new file can be made beside an index
//   Q7_FAULTS=write:1:KILL@PARTS.DBF the program dies right after its first write of PARTS.DBF
//
// Each rule counts the calls it sees. Writes refused by a sticky failure do not count, since
// they reach nothing.
#pragma once

#include <sys/stat.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q7::host {

enum class Access : uint8_t {
  read,          // existing file, read only
  update,        // existing file, read and write
  openOrCreate,  // read and write, created empty when missing
  truncate,      // read and write, created or emptied
  append,        // write only, created when missing, every write at the end
};

struct File {
  int fd = -1;
  bool writable = false;
  bool appending = false;
  int failure = 0;        // the errno of a failed write or sync, while it is sticky
  int64_t resumeAt = -1;  // where a failed write at the file position began
  std::string path;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();
  bool isOpen() const { return fd >= 0; }
  bool failed() const { return failure != 0; }
};

// Opens a regular file (a FIFO cannot hang it; a directory fails with EISDIR, any other
// kind of file with EINVAL; a write-protected file opened for writing with EACCES). A name
// that is a symbolic link fails with ELOOP, in the open itself, so a link put in place at
// any moment never leads the open to another file. Descriptors close on exec unless
// keepAcrossExec is set.
int open(const std::string& path, Access access, File& file, bool keepAcrossExec = false);
// For a caller that opens the descriptor itself (beneath a drive's directory, say): the
// flags of an access (without blocking, closing on exec), the injected failure of a creating
// open (0 for none), and the taking over of what was opened, which keeps only a regular file.
int openFlagsOf(Access access);
int createFault(Access access, const std::string& path);
// A regular file nobody may write (no write permission bits), which counts as write-protected
// for root too, as a read-only file does on DOS.
bool isWriteProtected(const struct stat& st);
int takeOpened(int fd, const std::string& path, Access access, File& file);
// Takes over an inherited descriptor open for reading and writing.
void adopt(int fd, const std::string& path, File& file);
// Closes the descriptor (a close that fails, other than by interruption, is an error).
int close(File& file);

// Reads size bytes at offset, or at the file position; got is how many there were (fewer
// only at the end of the file).
int readAt(File& file, uint64_t offset, void* data, std::size_t size, std::size_t& got);
int read(File& file, void* data, std::size_t size, std::size_t& got);
// Writes all of data at offset, or at the file position (at the end when appending).
int writeAt(File& file, uint64_t offset, const void* data, std::size_t size);
int write(File& file, const void* data, std::size_t size);
int seek(File& file, uint64_t offset);
int size(File& file, uint64_t& bytes);
int truncate(File& file, uint64_t bytes);
// To stable storage; nothing to do for a file opened for reading.
int sync(File& file);
// Clears a sticky failure so the failed write can be repeated: a handle writing at its file
// position goes back to where that write began, an appending one cuts off what part of it
// reached the file. A positioned write is simply repeated at its offset.
int resume(File& file);

// Reads a whole regular file. Unlike open, it follows a link at the name: it reads files the
// user names (a key script, the configuration), never files of a database.
int readFile(const std::string& path, std::string& content);

// What an errno value of these calls means, in a few words for a message: "a directory, not
// a file" for EISDIR, "not a regular file" for EINVAL (what open gives for a FIFO, a device
// or a socket), kLinkRefused for ELOOP (a link where a file is expected), strerror's text
// otherwise.
std::string errorText(int err);
// The words for a link that is refused, as the drive layer says it of a link leading out.
inline constexpr const char* kLinkRefused = "its file leads off the drive";

// Replaces the file at path with bytes so that a crash or a failure leaves either the old
// file or the new one, whole: the bytes go to path.q7new beside it, which is synced and then
// renamed over path, and the directory is synced. All of it works on the entries of the
// directory's descriptor without following links: path.q7new is made afresh (O_EXCL |
// O_NOFOLLOW), one left by a killed run, or a link planted under that name, being removed
// first (a link itself, never its target). The new file has the old one's permissions (a
// new one those the umask leaves), limited to allowed. An old file that is write-protected
// (EACCES), a directory (EISDIR), a link (ELOOP) or not a regular file (EINVAL) is not
// replaced. Any failure before the rename leaves the old file as it was and no temporary
// file; a failure to sync the directory is returned although the new file is in place.
int replaceFile(const std::string& path, std::string_view bytes, mode_t allowed = 07777);
inline constexpr const char* kReplacementSuffix = ".q7new";
// Makes the empty marker file path and syncs its directory, so that it stays made. It is
// created afresh, never through a link nor by opening a file already there: a regular file
// already there is the marker itself and is kept; anything else under its name is removed.
// The create counts for the fault switch.
int makeMarker(const std::string& path);
// Removes path.q7new, the replacement a killed run left beside path, when it is a regular
// file (a link or anything else there is left alone).
void removeLeftoverReplacement(const std::string& path);
// Syncs the directory that holds path, so that a file just made there stays made.
int syncDirectoryOf(const std::string& path);

// ---- Failure injection ----

enum class FaultOp : uint8_t { write, fsync, create };

struct Fault {
  FaultOp op = FaultOp::write;
  uint32_t nth = 1;      // counted from 1 since the faults were set
  bool onward = false;   // the nth and every later one
  int error = 0;         // errno; 0 with kill
  std::size_t keep = 0;  // writes only: bytes stored before the failure
  bool kill = false;     // the call is made, then the process is killed
  std::string within{};  // only calls on paths that hold this text (empty: every call)
};

// Replaces the rules and restarts the counts; an empty list switches injection off.
void setFaults(std::vector<Fault> faults);
// Parses Q7_FAULTS text (see the top of this file); false with error set when malformed.
bool parseFaults(std::string_view text, std::vector<Fault>& faults, std::string& error);
// Sets the rules from Q7_FAULTS when it is set; false with error set when it is malformed.
bool loadFaultsFromEnvironment(std::string& error);

}  // namespace q7::host
