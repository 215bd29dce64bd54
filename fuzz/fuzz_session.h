// A small session for the fuzz targets of readers that take a file: a directory of this
// process, mapped as drive C: (the program and the data directory), holding PARTS.DBF with
// five records (the second marked for deletion) and the indexes NAME.NDX and PRICE.NDX on
// it; a module whose block the main menu's defaults fill; a headless console.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/record_manager.h"
#include "frame/module.h"
#include "mainmenu/defaults.h"
#include "platform/console.h"

namespace q7::fuzz {

struct FuzzDirectory {
  std::filesystem::path path;
  FuzzDirectory() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/q7fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path = std::filesystem::canonical(pattern);
  }
  ~FuzzDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string hostPath(std::string_view name) const { return (path / name).string(); }
  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream(hostPath(name), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// The process's directory, made at the first call and removed at exit.
inline const FuzzDirectory& fuzzDirectory() {
  static const FuzzDirectory dir;
  return dir;
}

// A module over the directory as drive C:, its block as the main menu starts it, without a
// database; the console types keys (a script that runs out ends a wait by KeyScriptExhausted).
struct FuzzModule {
  std::unique_ptr<Console> console;
  Module m;
  explicit FuzzModule(std::string_view keys = "{Esc*20}") {
    ConsoleOptions options;
    options.headless = true;
    options.hasKeysText = true;
    options.keysText = std::string(keys);
    std::string error;
    console = openConsole(options, error);
    if (!console) __builtin_trap();
    m.console = console.get();
    m.programName = "Q7CALC";
    mainmenu::setMainMenuDefaults(m.block);
    m.kit.colour = m.block.palette.normal;
    if (!m.drives.mapDrive('C', fuzzDirectory().path, error)) __builtin_trap();
    m.drives.currentDirs['C' - 'A'] = "\\";
    m.block.programDrive = m.block.dataDrive = "C:";
    m.block.programPath = m.block.dataPath = "\\";
    m.block.databaseName = "PARTS";
  }
};

// Makes PARTS.DBF and its two indexes in the directory, once; its host path.
inline const std::string& partsTable() {
  static const std::string path = [] {
    const FuzzDirectory& dir = fuzzDirectory();
    const std::string dbf = dir.hostPath("PARTS.DBF");
    std::string error;
    if (engine::createDatabase(
            dbf, {{"NAME", 'C', 6, 0}, {"PRICE", 'N', 6, 2}, {"SINCE", 'D', 8, 0}}, error) != 0)
      __builtin_trap();
    engine::RecordManager rm;
    if (rm.openDatabase(dbf) != 0) __builtin_trap();
    const char* rows[] = {"bolt    1.2519860704", "nut     0.50        ", "washer  0.0519991231",
                          "Bolt   12.0020000229", "pin     3.0019000101"};
    for (const char* row : rows) {
      rm.recordBuffer(0) = row;
      uint32_t recno = 0;
      if (rm.appendRecord(0, recno) != 0) __builtin_trap();
    }
    if (rm.markDeleted(0, 2) != 0) __builtin_trap();
    if (rm.createIndex(dir.hostPath("NAME.NDX"), "NAME", 6, 'C') != 0 ||
        rm.createIndex(dir.hostPath("PRICE.NDX"), "PRICE", 8, 'N') != 0)
      __builtin_trap();
    if (rm.closeDatabase() != 0) __builtin_trap();
    return dbf;
  }();
  return path;
}

}  // namespace q7::fuzz
