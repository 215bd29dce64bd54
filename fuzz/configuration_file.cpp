// Any bytes as Q7.CFG: what its record gives writes back to a record that gives the same;
// the database it names resolves, if at all, to a file on its drive; and the main menu's
// printer settings from it keep a printer letter A to Z or none, whose driver file reads;
// never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/config_records.h"
#include "fuzz_session.h"
#include "mainmenu/database_setup.h"
#include "platform/drives.h"

namespace {

bool sameConfiguration(const q7::Configuration& a, const q7::Configuration& b) {
  return a.dataDrive == b.dataDrive && a.dataPath == b.dataPath &&
         a.databaseName == b.databaseName && a.helpLine == b.helpLine &&
         a.printerLetter == b.printerLetter && a.snowCheck == b.snowCheck;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string record = settingsRecord(bytes);
  const Configuration config = readConfigurationRecord(record);
  std::string written = record;
  putConfiguration(written, config);
  if (!sameConfiguration(readConfigurationRecord(written), config)) __builtin_trap();

  const fuzz::FuzzDirectory& dir = fuzz::fuzzDirectory();
  static const bool driver = [&] {
    dir.write("Q7.PTA",
              "Plain text printer\r\nPRN\r\n27,64\r\n27,64\r\nnot used\r\n1\r\n12\r\n0\r\n27,80\r\n"
              "27,69\r\n27,52\r\n27,45,1\r\n27,45,0\r\n15\r\n18\r\n0,66,0,0,0,0\r\n0\r\n");
    return true;
  }();
  (void)driver;
  dir.write("Q7.CFG", bytes);
  fuzz::FuzzModule session;
  Module& m = session.m;
  const HostPath database =
      resolvePath(m.drives, config.dataDrive + config.dataPath + config.databaseName + ".DBF");
  const std::string root = dir.path.string(), found = database.path.string();
  if (database.error == 0 && found != root && found.rfind(root + "/", 0) != 0) __builtin_trap();
  mainmenu::loadPrinterSettings(m);
  const char letter = m.block.printerLetter;
  if (letter != ' ' && (letter < 'A' || letter > 'Z')) __builtin_trap();
  return 0;
}
