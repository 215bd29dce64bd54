#include "output/output_problems.h"

#include "base/failure.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "output/code_list.h"
#include "output/printer_driver_file.h"
#include "platform/printer.h"

namespace q7 {

namespace {

// "Q7.PTA line 12", or without a printer letter "line 12".
std::string driverLine(const Module& m, int line) {
  const char letter = m.block.printerLetter;
  const std::string where = "line " + std::to_string(line);
  return letter >= 'A' && letter <= 'Z' ? std::string("Q7.PT") + letter + " " + where : where;
}

// The trap's words for a DOS error, or its number where the trap has none.
std::string errorWords(int error) {
  const std::string words = trimRight(trapMessage(error, 0));
  return words.starts_with("Internal Error") ? "error " + std::to_string(error) : words;
}

}  // namespace

std::string driverCodeProblem(const Module& m) {
  for (const DriverCodeLine& item : driverCodeLines(m.block.printer)) {
    try {
      decodeCodeList(*item.codes);
    } catch (const Failure&) {
      return "Printer driver " + driverLine(m, item.line) + ": a code outside 0 to 255 (" +
             *item.codes + ")";
    }
  }
  return {};
}

std::string openFailureMessage(const Module& m, const OutputChannel& out, int error) {
  if (out.destination == Destination::file)
    return "Cannot write " + out.deviceName + ": " + errorWords(error);
  // The device name comes from the driver: its line is where to put it right.
  const std::string deviceLine = " (printer driver " + driverLine(m, 2) + ")";
  if (out.deviceName.empty()) return "Cannot print: no printer device named" + deviceLine;
  if (!isDeviceName(out.deviceName))
    return "Cannot print on " + out.deviceName + ": not a printer device name" + deviceLine;
  const PrinterChannel& printer = out.printer;
  const std::string message = "Cannot print on " + out.deviceName + ": " +
                              (printer.problem.empty() ? errorWords(error) : printer.problem);
  if (printer.description.empty()) return message;
  // Where it prints, its end kept when the row is too short for all of it.
  std::string where = printer.description;
  const std::size_t used = message.size() + 3;  // with " (" and ")"
  if (used + where.size() > kScreenColumns) {
    const std::size_t keep = kScreenColumns > used + 3 ? kScreenColumns - used - 3 : 0;
    where = "..." + where.substr(where.size() - keep);
  }
  return message + " (" + where + ")";
}

void showOutputProblem(Module& m, const std::string& message) {
  beep(m);
  showMessageAndWait(m, TextRole::error, std::string_view(message).substr(0, kScreenColumns));
}

}  // namespace q7
