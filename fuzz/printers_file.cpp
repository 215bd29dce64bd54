// Any text as the user's printers file: each device takes a route of its kind (a command with
// a program, a device or file with a path, the spool, or not ready), and every malformed
// line is reported by its line number; never a crash or a read out of bounds. Nothing is
// printed: only the routes are looked at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_session.h"
#include "platform/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const fuzz::FuzzDirectory& dir = fuzz::fuzzDirectory();
  static const bool home = setenv("Q7_HOME", dir.path.c_str(), 1) == 0;
  if (!home) __builtin_trap();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const auto routes = parsePrinterConfig(text, problems);
  for (const std::string& p : problems)
    if (p.rfind("printers line ", 0) != 0) __builtin_trap();
  for (const auto& [device, route] : routes) {
    if (!isDeviceName(device)) __builtin_trap();
    if (route.kind == PrinterKind::command && (route.argv.empty() || route.argv[0].empty()))
      __builtin_trap();
    if ((route.kind == PrinterKind::device || route.kind == PrinterKind::file ||
         route.kind == PrinterKind::pdf) &&
        route.path.empty())
      __builtin_trap();
  }
  dir.write("printers", text);
  for (const char* device :
       {"LPT1", "LPT2", "LPT3", "PRN", "COM1", "COM2", "COM3", "COM4", "AUX"}) {
    const PrinterRoute route = printerRoute(device);
    if (route.kind == PrinterKind::command && route.argv.empty()) __builtin_trap();
  }
  return 0;
}
