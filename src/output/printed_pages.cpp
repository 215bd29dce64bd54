/*
 * Turns the bytes of a print job into pages of styled character cells. printerCodesOf decodes the
 * driver's code lists, and codeTable sorts them for matching. forEachPrintedPage then walks the
 * job once, trying driver codes before control characters and printable bytes. Each result goes to
 * one Reader, which holds the line, column, style and the page being filled, and hands each
 * finished page to the callback.
 */
#include "output/printed_pages.h"

#include <algorithm>
#include <array>

#include "output/code_list.h"

namespace q7 {

namespace {

// Wider lines are cut: no driver or run prints near this many columns.
constexpr std::size_t kMostColumns = 4096;
constexpr int kTabWidth = 8;
constexpr char kEscape = 27;

enum class CodeAction : uint8_t { normal, bold, italic, underlineOn, underlineOff, eject, silent };

struct Code {
  std::string bytes;
  CodeAction action;
};

struct Reader {
  const std::function<void(const PrintedPage&)>& onPage;
  int pageLines;
  PrintedPage page;
  int line = 0;
  std::size_t column = 0;
  uint8_t style = 0;
  bool moved = false;  // anything printed or the paper moved since the page began
  bool anyPage = false;

  // The callback gets the Reader's own page, cleared right after the call, so it must copy what it
  // wants to keep. Column and style carry over to the next page.
  void emitPage() {
    onPage(page);
    anyPage = true;
    page.lines.clear();
    line = 0;
    moved = false;
  }
  void lineFeed() {
    ++line;
    moved = true;
    if (line >= pageLines) emitPage();
  }
  void pageEnd() {
    if (moved) emitPage();
  }
  void put(uint8_t ch) {
    moved = true;
    // Characters past the limit are dropped but still count as movement, so their page is not
    // taken for an untouched one.
    if (column >= kMostColumns) return;
    if (page.lines.size() <= static_cast<std::size_t>(line)) page.lines.resize(line + 1);
    auto& cells = page.lines[line];
    if (cells.size() <= column) cells.resize(column + 1);
    PrintedCell& cell = cells[column++];
    // A blank struck over "A" while underline is on leaves an underlined "A" with its bold and
    // italic unchanged. Any other character replaces both the character and its style.
    if (ch == ' ' && cell.ch != ' ') {
      cell.style |= style & kUnderline;
    } else {
      cell = PrintedCell{ch, style};
    }
  }
  void act(CodeAction action) {
    switch (action) {
      case CodeAction::normal: style = 0; break;
      case CodeAction::bold: style |= kBold; break;
      case CodeAction::italic: style |= kItalic; break;
      case CodeAction::underlineOn: style |= kUnderline; break;
      case CodeAction::underlineOff: style &= static_cast<uint8_t>(~kUnderline); break;
      case CodeAction::eject: pageEnd(); break;
      case CodeAction::silent: break;
    }
  }
};

std::vector<Code> codeTable(const PrinterCodes& codes) {
  std::vector<Code> table;
  auto add = [&table](const std::string& bytes, CodeAction action) {
    // An empty code would match at every position and has no first byte to look up, so it never
    // enters the table.
    if (!bytes.empty()) table.push_back({bytes, action});
  };
  add(codes.normal, CodeAction::normal);
  add(codes.bold, CodeAction::bold);
  add(codes.italic, CodeAction::italic);
  add(codes.underlineOn, CodeAction::underlineOn);
  add(codes.underlineOff, CodeAction::underlineOff);
  add(codes.eject, CodeAction::eject);
  for (const std::string& bytes : codes.silent) add(bytes, CodeAction::silent);
  // The longest first, so that a code that begins another does not take its place; of equal
  // ones the first named counts.
  std::stable_sort(table.begin(), table.end(),
                   [](const Code& a, const Code& b) { return a.bytes.size() > b.bytes.size(); });
  return table;
}

}  // namespace

PrinterCodes printerCodesOf(const PrinterDriver& driver) {
  PrinterCodes codes;
  codes.normal = decodeCodeList(driver.nCodes);
  codes.bold = decodeCodeList(driver.bCodes);
  codes.italic = decodeCodeList(driver.iCodes);
  codes.underlineOn = decodeCodeList(driver.uCodes);
  codes.underlineOff = decodeCodeList(driver.oCodes);
  // For other eject types the list stays empty, and codeTable leaves it out.
  if (driver.ejectType == 3) codes.eject = decodeCodeList(driver.ejectCodes);
  for (const std::string* list : {&driver.initCodes, &driver.resetCodes, &driver.compressedOnCodes,
                                  &driver.compressedOffCodes})
    codes.silent.push_back(decodeCodeList(*list));
  codes.pageLength = driver.pageLength;
  return codes;
}

void forEachPrintedPage(std::string_view job, const PrinterCodes& codes,
                        const std::function<void(const PrintedPage&)>& onPage) {
  const std::vector<Code> table = codeTable(codes);
  std::array<bool, 256> startsCode{};
  for (const Code& code : table) startsCode[static_cast<uint8_t>(code.bytes[0])] = true;
  Reader r{onPage, codes.pageLength > 0 ? codes.pageLength : kContinuousPageLines, {}};
  for (std::size_t i = 0; i < job.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(job[i]);
    if (startsCode[byte]) {
      auto code = std::find_if(table.begin(), table.end(), [&](const Code& c) {
        return job.substr(i, c.bytes.size()) == c.bytes;
      });
      if (code != table.end()) {
        r.act(code->action);
        // The loop's own step adds the last byte: a 3-byte code at 10 sets i to 12, and reading
        // goes on at 13.
        i += code->bytes.size() - 1;
        continue;
      }
    }
    switch (byte) {
      case '\r': r.column = 0; break;
      case '\n': r.lineFeed(); break;
      case '\f': r.pageEnd(); break;
      // Column 3 goes to 8, and column 8 to 16.
      case '\t': r.column = (r.column / kTabWidth + 1) * kTabWidth; break;
      case '\b':
        if (r.column > 0) --r.column;
        break;
      // Reached only when no driver code matched here, so the driver's own escape sequences are
      // not cut short.
      case kEscape: ++i; break;
      default:
        if (byte >= ' ') r.put(byte);
        break;
    }
  }
  // Gives out a last page that no page end closed, or one empty page for an empty job.
  if (r.moved || !r.anyPage) r.emitPage();
}

}  // namespace q7
