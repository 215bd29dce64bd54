#include "forms/form_run.h"

#include "base/failure.h"
#include "forms/form_rows.h"
#include "forms/form_value.h"
#include "frame/kit.h"
#include "output/page_output.h"
#include "output/pending_output.h"
#include "records/record_ops.h"
#include "select/walker.h"

namespace q7 {

namespace {

int pageLength(const FormsState& s) { return s.m.block.printer.pageLength; }

void emitText(FormsState& s, std::string_view text) { printText(s.m, s.out, text); }

void emitLine(FormsState& s, std::string_view text) { printLine(s.m, s.out, text); }

// Sheets of the driver's page length, whose last text line is page length - 2, each headed
// by the page number and the form's non-empty header lines.
PageModel sheetsOf(const FormsState& s) {
  PageModel pages;
  pages.countsLines = pageLength(s) > 0;
  pages.lastLine = pageLength(s) - 2;
  pages.header.pageNumberLine = s.form.printPageNumbers;
  for (const std::string& line : s.form.headerLines)
    if (!line.empty()) pages.header.lines.push_back(line);
  if (!pages.header.lines.empty()) pages.header.lines.emplace_back();
  return pages;
}

void endSheet(FormsState& s) {
  s.sheetCount = 0;
  nextPage(s.m, s.out, s.pages);
}

// After every line the form run writes.
void countFormLine(FormsState& s) {
  if (countLine(s.m, s.out, s.pages)) s.sheetCount = 0;
}

void writeBlankLines(FormsState& s) {
  for (int i = 0; i < s.form.blankLinesBetweenForms; ++i) {
    emitLine(s, "");
    countFormLine(s);
  }
}

void writeRow(FormsState& s, const std::string& row) {
  const int margin = s.m.block.printer.defaultLeftMargin;
  if (margin > 0) emitText(s, std::string(static_cast<std::size_t>(margin), ' '));
  emitLine(s, row);
  countFormLine(s);
}

bool isStopKey(const Module& m, Key key) { return key == keys::kEsc || isAbortKey(m, key); }

// The single-page prompt on row 25; false when the run is to end.
bool singlePagePrompt(FormsState& s) {
  Module& m = s.m;
  const KeyTable& t = m.block.keyTable;
  flushOutput(m, s.out);
  const KitState saved = m.kit;
  bool carryOn = true;
  for (;;) {
    setPosition(m, 25, 1);
    useNormal(m);
    clearLine(m);
    showKey(m, "SPACE", "Single page  ");
    showKey(m, "RETURN", "Cancel single-step    ");
    showKey(m, "Esc", "Abort");
    const Key key = readKey(m);
    if (isStopKey(m, key)) {
      carryOn = false;
      break;
    }
    if (key == Key::character(' ')) {
      s.singlePage = true;
      break;
    }
    if (key == keys::kEnter || key == t.function[10]) {
      s.singlePage = false;
      break;
    }
  }
  setPosition(m, 25, 1);
  useNormal(m);
  clearLine(m);
  m.kit = saved;
  return carryOn;
}

// After each form page; false when the run is to end.
bool singlePageCheck(FormsState& s) {
  if (!s.singlePage) {
    if (!keyAvailable(s.m)) return true;
    const Key key = readKey(s.m);
    if (isStopKey(s.m, key)) return false;
    if (s.out.destination == Destination::file) return true;
  }
  return singlePagePrompt(s);
}

FormValueSource valueSource(FormsState& s) {
  FormValueSource source;
  source.stored = [&s](int k) -> std::string {
    const ExprTables& tables = s.context.tables;
    if (k <= tables.databaseFieldCount) {
      const ExprField& field = tables.fields[static_cast<std::size_t>(k)];
      const std::string& image = s.walker.image;
      const std::size_t offset = static_cast<std::size_t>(field.offset);
      if (offset >= image.size()) return {};
      return image.substr(offset, static_cast<std::size_t>(field.width));
    }
    const std::vector<std::string>& texts = s.context.record.texts;
    return k < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(k)] : std::string();
  };
  source.memo = [&s](const std::string& reference) { return records::memoText(s.m, reference); };
  return source;
}

// One record's form; false when the run is to end.
bool printRecord(FormsState& s, const FormLayout& layout, const FormValueSource& source,
                 FormRecord& record) {
  Module& m = s.m;
  OutputChannel& out = s.out;
  computeLocalFields(s.form, s.context);
  const std::string number = std::to_string(s.walker.currentRecord);
  if (out.destination != Destination::screen) {
    useNormal(m);
    writeTextAt(m, 6, 18, number + "    ");
  }
  if (s.form.printRecordNumber) {
    emitLine(s, "Record Number : " + number + " ");
    countFormLine(s);
  }
  startFormRecord(layout, source, s.formats, record);
  FormCodeValues codes;
  codes.start = &s.start;
  codes.tables = &s.formats;
  codes.driver = &m.block.printer;
  codes.toScreen = out.destination == Destination::screen;
  for (int page = 1; page <= static_cast<int>(s.form.pages.size()); ++page) {
    const int last = layout.lastRows[static_cast<std::size_t>(page - 1)];
    for (int row = 1; row <= last; ++row) {
      std::string line = buildFormRow(layout, source, record, page, row);
      codes.pageNumber = out.pageNumber;
      if (finishFormRow(line, codes, s.form.skipBlankRows)) writeRow(s, line);
    }
    if (!singlePageCheck(s)) return false;
  }
  return true;
}

void runOverRange(FormsState& s) {
  Module& m = s.m;
  OutputChannel& out = s.out;
  clearScreen(m);
  if (out.destination != Destination::screen) {
    showTitle(m, "P r i n t i n g    F o r m");
    showRuleLine(m);
    writeTextAt(m, 6, 1, "Printing Record : ");
    s.singlePage = false;
  } else {
    s.singlePage = true;
  }
  restartScreenOutput(out);
  s.sheetCount = 0;
  s.pages = sheetsOf(s);
  startFirstPage(m, out, s.pages);

  const FormLayout layout = layoutOf(s.form, s.context.tables);
  const FormValueSource source = valueSource(s);
  FormRecord record;
  bool formBefore = false;  // a form was printed and the sheet counts it
  bool endOfRange = false;
  for (;;) {
    if (s.walker.endReached) {
      endOfRange = true;
      break;
    }
    if (nextRecord(m, s.range, s.walker, s.context.record) != 0) {
      endOfRange = s.walker.endReached;
      break;
    }
    if (formBefore) {
      formBefore = false;
      if (s.sheetCount == s.form.formsPerPage) {
        endSheet(s);
      } else {
        writeBlankLines(s);
      }
    }
    if (!printRecord(s, layout, source, record)) break;
    if (pageLength(s) > 0) {
      ++s.sheetCount;
      formBefore = true;
    } else {
      writeBlankLines(s);
    }
  }
  if (endOfRange && out.destination == Destination::screen) {
    setPosition(m, 25, 20);
    pressEnter(m);
  }
}

}  // namespace

void printForms(FormsState& s) {
  try {
    runOverRange(s);
  } catch (const Failure&) {
    // The error trap ends the module without closing the output: what was printed so far
    // is written first.
    flushOutput(s.m, s.out);
    throw;
  }
}

}  // namespace q7
