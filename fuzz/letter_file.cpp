// Any bytes as a letter file, printed for one record: the reader, the commands and sections,
// the merge with its options and equations, and the filling either print or stop with a
// letter error (or a failure for the module's error trap); they never crash and never run
// without end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/failure.h"
#include "expr/tables.h"
#include "format/value_format.h"
#include "letters/letter_files.h"
#include "letters/letter_printer.h"

namespace {

struct Field {
  const char* name;
  char type;
  int width;
  int decimals;
};

constexpr Field kFields[] = {{"NAME", 'C', 10, 0},
                             {"AMOUNT", 'N', 8, 2},
                             {"SINCE", 'D', 8, 0},
                             {"ACTIVE", 'L', 1, 0},
                             {"NOTES", 'M', 10, 0}};
const std::string kImage = "Big Red      12.5019860704T         1";
const q7::StartTime kStart{"19860704", "13", "05"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  if (size > 16384) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto lines = std::make_shared<const LetterLines>(splitLetterText(bytes));

  HandoverBlock block;
  setDefaultFormatTables(block);
  setDefaultExpressionTables(block);
  block.fieldCount = static_cast<int>(std::size(kFields));
  for (int k = 1; k <= block.fieldCount; ++k) {
    block.fieldNames[k] = kFields[k - 1].name;
    block.fieldTypes[k] = static_cast<uint8_t>(kFields[k - 1].type);
    block.fieldWidths[k] = kFields[k - 1].width;
    block.fieldDecimals[k] = kFields[k - 1].decimals;
  }
  block.printer.uCodes = "27,45,1";
  block.printer.oCodes = "27,45,0";
  block.printer.bCodes = "27,69";
  ExprContext context;
  context.tables = tablesFromHandover(block);
  context.record.setImage(kImage);
  context.record.currentRecord = 1;
  context.random.seed(1);

  LetterPrinter p;
  p.block = &block;
  p.offsets = fieldOffsetsOf(block);
  p.context = &context;
  p.tables = formatTablesFromHandover(block);
  p.output.margin = 3;
  p.output.uCodes = "\x1b-\x01";
  p.output.oCodes = std::string("\x1b-\x00", 3);
  p.output.systemCodes.start = &kStart;
  p.output.systemCodes.tables = &p.tables;
  p.output.systemCodes.driver = &block.printer;
  std::size_t written = 0;
  int page = 1;
  p.sink.write = [&](std::string_view text, bool lineEnd) {
    written += text.size() + (lineEnd ? 2 : 0);
  };
  p.sink.channel = [&](std::string_view text) { written += text.size(); };
  p.sink.countLine = [] {};
  p.sink.eject = [&] { ++page; };
  p.sink.pageNumber = [&] { return page; };
  p.hooks.openInclude = [&](const std::string& name) -> std::shared_ptr<const LetterLines> {
    return name == "SELF" ? lines : nullptr;
  };
  p.hooks.readMemo = [](std::string_view) {
    return std::string("Memo line one.\r\nMemo line two.\x1A");
  };
  p.hooks.ask = [](const std::string&) { return std::string("answer !P <@27,69>"); };
  prepareLetterPrinter(p);
  // Two letters, as a run prints them: the fill mode and parity carry over.
  for (int letter = 0; letter < 2; ++letter) {
    try {
      printLetter(p, lines, 72);
    } catch (const LetterError& e) {
      if (e.message.empty()) __builtin_trap();
      break;
    } catch (const Failure&) {
      break;
    }
  }
  return written > 0 ? 0 : 0;
}
