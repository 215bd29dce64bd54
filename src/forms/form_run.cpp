#include "forms/form_run.h"

#include "base/failure.h"
#include "forms/form_rows.h"
#include "forms/form_value.h"
#include "frame/kit.h"
#include "output/page_output.h"
#include "output/pending_output.h"
#include "records/record_ops.h"
#include "select/record_run.h"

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
  // The margin goes out without a line end, so it and the row make one line and are counted once.
  if (margin > 0) emitText(s, std::string(static_cast<std::size_t>(margin), ' '));
  emitLine(s, row);
  countFormLine(s);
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
  source.notComputed = [&s](int k) {
    return k < static_cast<int>(s.notComputed.size()) && s.notComputed[static_cast<std::size_t>(k)];
  };
  return source;
}

// One record's form; false when the run is to end.
bool printRecord(FormsState& s, RecordRun& run, const FormLayout& layout,
                 const FormValueSource& source, FormRecord& record) {
  Module& m = s.m;
  OutputChannel& out = s.out;
  computeLocalFields(s.form, s.context, s.notComputed);
  const std::string number = std::to_string(s.walker.currentRecord);
  if (out.destination != Destination::screen) {
    useNormal(m);
    writeTextAt(m, 6, 18, number + "    ");
  }
  if (s.form.printRecordNumber) {
    emitLine(s, "Record Number : " + number + " ");
    countFormLine(s);
  }
  if (startFormRecord(layout, source, s.formats, record)) ++s.recordsWithStars;
  FormCodeValues codes;
  codes.start = &s.start;
  codes.tables = &s.formats;
  codes.driver = &m.block.printer;
  codes.toScreen = out.destination == Destination::screen;
  const int pages = static_cast<int>(s.form.pages.size());
  // The form's pages, then, while a memo flows on past the form's last row, pages of its
  // remaining lines down to the row where the last memo ends.
  for (int page = 1; page <= pages || memoFlowsOn(layout, record); ++page) {
    const int last =
        page <= pages ? layout.lastRows[static_cast<std::size_t>(page - 1)] : kFormRows;
    for (int row = 1; row <= last; ++row) {
      if (page > pages && !memoFlowsOn(layout, record)) break;
      std::string line = buildFormRow(layout, source, record, page, row);
      codes.pageNumber = out.pageNumber;
      if (finishFormRow(line, codes, s.form.skipBlankRows)) writeRow(s, line);
    }
    if (!printRunGoesOn(m, run)) return false;
  }
  return true;
}

// How many records were printed with stars for a value that could not be computed, on row 24.
void showRecordsWithStars(FormsState& s) {
  if (s.recordsWithStars == 0) return;
  const uint32_t n = s.recordsWithStars;
  useError(s.m);
  setPosition(s.m, 24, 1);
  clearLine(s.m);
  setPosition(s.m, 24, 1);
  writeText(s.m, std::to_string(n) + (n == 1 ? " record has" : " records have") +
                     " a field that could not be computed, printed as stars");
  useNormal(s.m);
}

void runOverRange(FormsState& s) {
  Module& m = s.m;
  OutputChannel& out = s.out;
  RecordRun run{s.range, s.walker, s.context.record};
  clearScreen(m);
  if (out.destination != Destination::screen) {
    showTitle(m, "P r i n t i n g    F o r m");
    showRuleLine(m);
    writeTextAt(m, 6, 1, "Printing Record : ");
  }
  // On the screen single page is on from the start; a key pressed while a listing file is
  // written does not bring up the prompt.
  run.singleStep = out.destination == Destination::screen;
  run.stepPrompt = {"Single page  ", true, out.destination == Destination::file};
  run.showPrinted = [&s] { flushOutput(s.m, s.out); };
  restartScreenOutput(out);
  s.sheetCount = 0;
  s.recordsWithStars = 0;
  s.pages = sheetsOf(s);
  startFirstPage(m, out, s.pages);

  const FormLayout layout = layoutOf(s.form, s.context.tables);
  const FormValueSource source = valueSource(s);
  FormRecord record;
  bool formBefore = false;  // a form was printed and the sheet counts it
  const bool endOfRange = runRecords(m, run, [&](RecordRun& r) {
    if (formBefore) {
      formBefore = false;
      if (s.sheetCount == s.form.formsPerPage) {
        endSheet(s);
      } else {
        writeBlankLines(s);
      }
    }
    if (!printRecord(s, r, layout, source, record)) return RecordStep::stop;
    if (pageLength(s) > 0) {
      ++s.sheetCount;
      formBefore = true;
    } else {
      writeBlankLines(s);
    }
    return RecordStep::kept;
  });
  if (endOfRange && out.destination == Destination::screen) {
    showRecordsWithStars(s);
    setPosition(m, 25, 20);
    pressEnter(m);
  } else if (s.recordsWithStars > 0) {
    flushOutput(m, out);
    showRecordsWithStars(s);
    setPosition(m, 25, 1);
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
    // Passes the same failure on, so the flush does not hide it from the caller.
    throw;
  }
}

}  // namespace q7
