/*
 * Loads a printer driver file into a PrinterDriver purely by line position: each line read goes to
 * the next setter in a fixed list, which stores it as text or parses it as numbers. The same
 * numbering is repeated in driverCodeLines, so a change to the order of lines must be made in
 * both.
 */
#include "output/printer_driver_file.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/files.h"

namespace q7 {

namespace {

// A whole number as a line of the file holds it: leading blanks, a sign and digits; nothing
// readable gives 0.
int numberOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  // The bound keeps the value to seven digits, so it cannot overflow: "12345678" gives 1234567.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int>(negative ? -value : value);
}

// Empty places count as 0, so "5,,7" gives 5, 0, 7 and an empty line gives a single 0.
std::vector<int> numbersOf(std::string_view text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    numbers.push_back(numberOf(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) return numbers;
    start = comma + 1;
  }
}

}  // namespace

// The pointers lead into d itself, so the result must not outlive it.
std::vector<DriverCodeLine> driverCodeLines(const PrinterDriver& d) {
  return {{3, &d.initCodes},
          {4, &d.resetCodes},
          {7, &d.ejectCodes},
          {9, &d.nCodes},
          {10, &d.bCodes},
          {11, &d.iCodes},
          {12, &d.uCodes},
          {13, &d.oCodes},
          {14, &d.compressedOnCodes},
          {15, &d.compressedOffCodes}};
}

void readPrinterDriverFile(const DriveMap& drives, std::string_view dosPath, PrinterDriver& d) {
  auto text = [](std::string& item) { return [&item](const std::string& l) { item = l; }; };
  auto number = [](int& item) { return [&item](const std::string& l) { item = numberOf(l); }; };
  const std::vector<std::function<void(const std::string&)>> items = {
      text(d.printerName),
      text(d.deviceName),
      text(d.initCodes),
      text(d.resetCodes),
      text(d.line5),
      number(d.ejectType),
      text(d.ejectCodes),
      number(d.leftOffset),
      text(d.nCodes),
      text(d.bCodes),
      text(d.iCodes),
      text(d.uCodes),
      text(d.oCodes),
      text(d.compressedOnCodes),
      text(d.compressedOffCodes),
      [&d](const std::string& l) {
        const std::vector<int> n = numbersOf(l);
        int* targets[] = {&d.defaultLeftMargin, &d.pageLength,      &d.delay,
                          &d.line16Unused[0],   &d.line16Unused[1], &d.line16Unused[2]};
        // A short line sets only the leading targets and leaves the rest as they were; numbers
        // after the sixth are ignored.
        for (std::size_t i = 0; i < n.size() && i < 6; ++i) *targets[i] = n[i];
      },
      text(d.line17),
  };
  TextReader reader;
  if (openTextFile(drives, dosPath, reader) != 0) return;
  std::string line;
  for (const auto& item : items) {
    // The error is tested before the line is stored, so a line that came with a read error is not
    // kept.
    if (!readLine(reader, line) || reader.error != 0) break;
    item(line);
  }
  closeFile(reader.file);
}

}  // namespace q7
