// Any bytes as a printer driver file: the driver read from it, written out again as a driver
// file, reads back the same, and each of its code lists decodes to characters or stops with
// an illegal function call; never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "fuzz_session.h"
#include "output/code_list.h"
#include "output/printer_driver_file.h"

namespace {

std::string driverFileText(const q7::PrinterDriver& d) {
  std::string text;
  auto line = [&](const std::string& item) { text += item + "\r\n"; };
  auto number = [&](int item) { line(std::to_string(item)); };
  line(d.printerName), line(d.deviceName), line(d.initCodes), line(d.resetCodes), line(d.line5);
  number(d.ejectType), line(d.ejectCodes), number(d.leftOffset);
  line(d.nCodes), line(d.bCodes), line(d.iCodes), line(d.uCodes), line(d.oCodes);
  line(d.compressedOnCodes), line(d.compressedOffCodes);
  line(std::to_string(d.defaultLeftMargin) + "," + std::to_string(d.pageLength) + "," +
       std::to_string(d.delay) + "," + std::to_string(d.line16Unused[0]) + "," +
       std::to_string(d.line16Unused[1]) + "," + std::to_string(d.line16Unused[2]));
  line(d.line17);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const fuzz::FuzzDirectory& dir = fuzz::fuzzDirectory();
  static const fuzz::FuzzModule session;
  dir.write("Q7.PTA", std::string_view(reinterpret_cast<const char*>(data), size));
  PrinterDriver driver;
  readPrinterDriverFile(session.m.drives, "C:\\Q7.PTA", driver);
  dir.write("Q7.PTA", driverFileText(driver));
  PrinterDriver again;
  readPrinterDriverFile(session.m.drives, "C:\\Q7.PTA", again);
  if (!(again == driver)) __builtin_trap();
  for (const std::string* list :
       {&driver.initCodes, &driver.resetCodes, &driver.ejectCodes, &driver.nCodes, &driver.bCodes,
        &driver.iCodes, &driver.uCodes, &driver.oCodes, &driver.compressedOnCodes,
        &driver.compressedOffCodes}) {
    try {
      decodeCodeList(*list);
    } catch (const Failure& f) {
      if (f.code != kIllegalFunctionCall) __builtin_trap();
    }
  }
  return 0;
}
