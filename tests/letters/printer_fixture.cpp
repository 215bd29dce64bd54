/*
 * Sets up a letter printer in memory so that tests can compare its output as strings. The
 * constructor fills the handover block, derives the tables from it and connects the printer's sink
 * and hooks to the bench's own members. A test then sets a record and whatever memos, includes or
 * answers it needs, and print or error runs one letter through that wiring.
 */
#include "letters/printer_fixture.h"

#include <sstream>

#include "expr/tables.h"
#include "format/value_format.h"
#include "output/code_list.h"

namespace q7::test {

namespace {

struct FieldSpec {
  const char* name;
  char type;
  int width;
  int decimals;
};

// This is also the order of setRecord's values and of the bytes in the record image.
constexpr FieldSpec kFields[] = {
    {"NAME", 'C', 10, 0},  {"TITLE", 'C', 6, 0},  {"AMOUNT", 'N', 8, 2}, {"SINCE", 'D', 8, 0},
    {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"CITY", 'C', 12, 0},
};

const StartTime kStart{"19860704", "13", "05"};

}  // namespace

std::shared_ptr<const LetterLines> linesOf(const std::string& text) {
  auto lines = std::make_shared<LetterLines>();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // On the last line end is npos, and substr stops at the end of the text. A final "\n"
    // therefore adds an empty line, and an empty text gives one empty line.
    lines->push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The printer keeps pointers to block and context, and the callbacks capture this, so a bench has
// to stay where it was built.
PrinterBench::PrinterBench() {
  setDefaultFormatTables(block);
  setDefaultExpressionTables(block);
  block.fieldCount = static_cast<int>(std::size(kFields));
  for (int k = 1; k <= block.fieldCount; ++k) {
    const FieldSpec& f = kFields[k - 1];
    block.fieldNames[k] = f.name;
    block.fieldTypes[k] = static_cast<uint8_t>(f.type);
    block.fieldWidths[k] = f.width;
    block.fieldDecimals[k] = f.decimals;
  }
  // Printable codes keep the expected texts readable: "[U]" underline on, "[O]" off, ...
  block.printer.nCodes = "91,78,93";
  block.printer.bCodes = "91,66,93";
  block.printer.iCodes = "91,73,93";
  block.printer.uCodes = "91,85,93";
  block.printer.oCodes = "91,79,93";
  context.tables = tablesFromHandover(block);
  printer.block = &block;
  printer.offsets = fieldOffsetsOf(block);
  printer.context = &context;
  printer.tables = formatTablesFromHandover(block);
  LetterOutput& out = printer.output;
  out.uCodes = decodeCodeList(block.printer.uCodes);
  out.oCodes = decodeCodeList(block.printer.oCodes);
  out.systemCodes.start = &kStart;
  out.systemCodes.tables = &printer.tables;
  out.systemCodes.driver = &block.printer;
  printer.sink.write = [this](std::string_view text, bool lineEnd) {
    channel.append(text);
    shown.append(text);
    if (lineEnd) {
      channel += '\n';
      shown += '\n';
    }
  };
  printer.sink.channel = [this](std::string_view bytes) { channel.append(bytes); };
  printer.sink.countLine = [this] { ++counted; };
  printer.sink.eject = [this] {
    channel += "<FF>";
    ++page;
  };
  printer.sink.pageNumber = [this] { return page; };
  printer.hooks.readMemo = [this](std::string_view reference) {
    auto found = memos.find(std::string(reference));
    return found == memos.end() ? std::string() : found->second;
  };
  printer.hooks.openInclude =
      [this](const std::string& name) -> std::shared_ptr<const LetterLines> {
    auto found = includes.find(name);
    if (found == includes.end()) return nullptr;
    return linesOf(found->second);
  };
  // Answers are used up from the front; once none are left a prompt gets an empty answer, but it
  // is still recorded.
  printer.hooks.ask = [this](const std::string& prompt) {
    prompts.push_back(prompt);
    if (answers.empty()) return std::string();
    std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  prepareLetterPrinter(printer);
  setRecord({});
}

void PrinterBench::setRecord(const std::vector<std::string>& values) {
  image.clear();
  for (int k = 1; k <= block.fieldCount; ++k) {
    std::string value = static_cast<std::size_t>(k) <= values.size() ? values[k - 1] : "";
    // Values are padded on the right only, so a test writes the amount as "   12.50" to fill its
    // eight columns from the right.
    value.resize(static_cast<std::size_t>(block.fieldWidths[k]), ' ');
    image += value;
  }
  context.record.setImage(image);
  context.record.currentRecord = 1;
}

std::string PrinterBench::print(const std::string& letter, int width) {
  // Fill mode, margin and unused answers are not reset here and carry over to the next letter.
  channel.clear();
  shown.clear();
  counted = 0;
  page = 1;
  printLetter(printer, linesOf(letter), width);
  return channel;
}

std::string PrinterBench::error(const std::string& letter, std::string* line, int width) {
  // Other exceptions pass through. After a LetterError, channel still holds what was sent before
  // the stop; without one, line is left untouched.
  try {
    print(letter, width);
  } catch (const LetterError& e) {
    if (line) *line = e.line;
    return e.message;
  }
  return {};
}

}  // namespace q7::test
