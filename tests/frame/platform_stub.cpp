// Weak stand-ins for platform routines that are not in the library yet, so that the frame's
// tests link; the library's definitions take precedence once they are there.
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/files.h"

namespace q7 {

__attribute__((weak)) DosFile::~DosFile() {}
__attribute__((weak)) int changeDirectory(DriveMap&, std::string_view) { return 71; }
__attribute__((weak)) HostPath resolvePath(const DriveMap&, std::string_view) {
  return HostPath{{}, 71};
}
__attribute__((weak)) int openFile(const DriveMap&, std::string_view, OpenMode, DosFile&) {
  return 71;
}
__attribute__((weak)) int readBytes(DosFile&, void*, std::size_t, std::size_t&) { return 71; }
__attribute__((weak)) int writeBytes(DosFile&, const void*, std::size_t) { return 71; }
__attribute__((weak)) int seekTo(DosFile&, uint64_t) { return 71; }
__attribute__((weak)) int closeFile(DosFile&) { return 71; }
__attribute__((weak)) DateTime nowLocal() { return {}; }

}  // namespace q7
