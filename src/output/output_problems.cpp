#include "output/output_problems.h"

#include "base/failure.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "output/code_list.h"
#include "output/printer_driver_file.h"
#include "platform/printer.h"

namespace q7 {

namespace {

std::string driverFileName(const Module& m) {
  const char letter = m.block.printerLetter;
  if (letter < 'A' || letter > 'Z') return "The printer driver";
  return std::string("Q7.PT") + letter;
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
      return driverFileName(m) + " line " + std::to_string(item.line) +
             ": a code outside 0 to 255 (" + *item.codes + ")";
    }
  }
  return {};
}

std::string openFailureMessage(const Module& m, const OutputChannel& out, int error) {
  if (out.destination == Destination::file)
    return "Cannot write " + out.deviceName + ": " + errorWords(error);
  const PrinterChannel& printer = out.printer;
  std::string message = "Cannot print on " + out.deviceName + ": " +
                        (printer.problem.empty() ? errorWords(error) : printer.problem);
  // The device name comes from the driver: its line is where to put it right.
  if (!isDeviceName(out.deviceName)) return message + " (" + driverFileName(m) + " line 2)";
  if (printer.description.empty()) return message;
  // Where it prints, its end kept when the row is too short for all of it.
  std::string where = printer.description;
  const std::size_t room = kScreenColumns > message.size() + 6 ? kScreenColumns - message.size() - 3 : 3;
  if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
  return message + " (" + where + ")";
}

void showOutputProblem(Module& m, const std::string& message) {
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeError(m, std::string_view(message).substr(0, kScreenColumns));
  useNormal(m);
  setPosition(m, 25, 1);
  beep(m);
  pressEnter(m);
  clearMessageRows(m);
}

}  // namespace q7
