// Any text as the user's drives file: each setting names a drive A to Z and a directory, every
// malformed line is reported by its line number, and mapping them maps only directories;
// never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_session.h"
#include "platform/user_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const fuzz::FuzzDirectory& dir = fuzz::fuzzDirectory();
  static const bool home = setenv("Q7_HOME", dir.path.c_str(), 1) == 0;
  if (!home) __builtin_trap();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  for (const DriveSetting& s : parseDrivesFile(text, problems))
    if (s.drive < 'A' || s.drive > 'Z' || s.hostDir.empty()) __builtin_trap();
  for (const std::string& p : problems)
    if (p.rfind("drives line ", 0) != 0) __builtin_trap();
  dir.write("drives", text);
  DriveMap drives;
  problems.clear();
  applyUserDrives(drives, problems);
  std::error_code ec;
  for (char d = 'A'; d <= 'Z'; ++d)
    if (drives.mapped(d) &&
        !std::filesystem::is_directory(drives.roots[static_cast<std::size_t>(d - 'A')], ec))
      __builtin_trap();
  return 0;
}
