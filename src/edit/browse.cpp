/*
 * Paints a page of records and turns keys into changes of the edit state. runBrowse takes the
 * order and then loops: drawRows shows the page that starts at state.top, a key is read, and its
 * handler changes current, top or firstField for the next pass to show. Places count from 0 in the
 * order shown while record numbers count from 1, so a place goes through state.recnoAt before its
 * record is read. After a save, an undo or a new choice of index the order is taken again, because
 * records may have moved in it.
 */
#include "edit/browse.h"

#include <algorithm>

#include "edit/browse_order.h"
#include "edit/record_form.h"
#include "fieldrules/field_rule.h"
#include "format/value_format.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/protected_indexes.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "records/record_ops.h"
#include "select/primary_index_screen.h"

namespace q7 {

namespace {

constexpr int kNumberWidth = 6;  // "65535*": the record number and the mark

// A date is shown with its separators and a memo as a four-letter word, so neither uses the stored
// width. The heading, the rows and widerThanScreen take their widths from here, which keeps the
// columns aligned.
int columnWidth(const HandoverBlock& b, int field) {
  switch (fieldTypeOf(b, field)) {
    case 'D': return 10;
    case 'M': return 4;
    default: return fieldWidthOf(b, field);
  }
}

// Gives exactly width characters, cut or padded, so a row written over an older one leaves no
// remains. The width must not be negative, as it is converted to an unsigned size.
std::string fitted(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// The line of row 2: the field names over their columns.
std::string headingLine(const EditState& state) {
  const HandoverBlock& b = state.m.block;
  std::string line = fitted("Record", kNumberWidth);
  // The last column may run past the screen edge; the final fitted call cuts it.
  for (int field = state.firstField; field <= b.fieldCount && line.size() < kScreenColumns; ++field)
    line += " " + fitted(b.fieldNames[static_cast<std::size_t>(field)], columnWidth(b, field));
  return fitted(line, kScreenColumns);
}

// True when the fields from firstField on run past column 80.
bool widerThanScreen(const EditState& state) {
  const HandoverBlock& b = state.m.block;
  // A column costs one blank plus its width: fields of 30, 30 and 20 end at 6 + 31 + 31 + 21 = 89,
  // so the Right key may still scroll.
  int end = kNumberWidth;
  for (int field = state.firstField; field <= b.fieldCount; ++field)
    end += 1 + columnWidth(b, field);
  return end > kScreenColumns;
}

const ScreenLayout& browseLayout() {
  static const ScreenLayout layout = {" E d i t   R e c o r d s ",
                                      {},
                                      {{"RETURN", "Edit  "},
                                       {"Ins", "Add  "},
                                       {"Del", "Mark  "},
                                       {"F7", "Find  "},
                                       {"F8", "Undo  "},
                                       {"F9", "Order  "},
                                       {"Esc", "Exit"}},
                                      true};
  return layout;
}

// Reads the shown records again on each pass. The record buffer is left with the last one read,
// not the one under the bar, so toggleMark has to read its record itself.
void drawRows(EditState& state) {
  Module& m = state.m;
  useNormal(m);
  writeTextAt(m, 2, 1, headingLine(state));
  for (int row = 0; row < kBrowseRows; ++row) {
    const uint32_t place = state.top + static_cast<uint32_t>(row);
    std::string line(kScreenColumns, ' ');
    if (place < state.count()) {
      const uint32_t recno = state.recnoAt(place);
      bool deleted = false;
      // A record that cannot be read leaves its row blank and the page goes on.
      if (records::readRecord(m, recno, deleted) == kStatusOk)
        line = browseLine(state, recno, deleted);
    } else if (place == 0) {
      // Place 0 lies past the count only in an empty order, so the hint takes the first row and
      // the others stay blank.
      line = fitted("The database holds no records: Ins adds one", kScreenColumns);
    }
    useNormal(m);
    writeTextAt(m, kBrowseFirstRow + row, 1, line);
    // In an empty order current is 0 as well, so the count is tested too before the bar is laid
    // over the text.
    if (place == state.current && place < state.count()) {
      setPosition(m, kBrowseFirstRow + row, 1);
      useHighlight(m);
      setAttributes(m, kScreenColumns);
      useNormal(m);
    }
  }
  showHelp(m, "Enter edits the record, Ins adds one, Del marks it for deletion or recalls it");
  hideCursor(m);
}

// Keeps the current record on the screen.
void scrollToCurrent(EditState& state) {
  if (state.current < state.top) state.top = state.current;
  // Scrolls by the least that is needed: with top 0 the page shows places 0 to 19, and a move to
  // place 20 gives top 1.
  if (state.current >= state.top + kBrowseRows) state.top = state.current - kBrowseRows + 1;
}

void moveBy(EditState& state, long step) {
  // An empty order must leave here: last would be -1, below the lower bound given to std::clamp.
  if (state.count() == 0) return;
  const long last = static_cast<long>(state.count()) - 1;
  // The sum is signed, so one step up from place 0 gives -1 and is clamped to 0 instead of
  // wrapping around.
  state.current =
      static_cast<uint32_t>(std::clamp(static_cast<long>(state.current) + step, 0L, last));
  scrollToCurrent(state);
}

// Sets or clears the deletion mark of the current record: the record and its mark in one write.
void toggleMark(EditState& state) {
  Module& m = state.m;
  if (state.count() == 0) return beep(m);
  if (refusedForProtectedIndex(m, {})) return;
  const uint32_t recno = state.recnoAt(state.current);
  bool deleted = false;
  if (records::readRecord(m, recno, deleted) != kStatusOk) return;
  // Copied before the write, but made the last change only when both writes succeed; after a
  // failure F8 still refers to the earlier change.
  const SavedChange before{recno, records::recordBuffer(m), deleted, false};
  if (records::writeRecordWithMark(m, recno, !deleted) == kStatusOk &&
      records::writeHeldRecords(m) == kStatusOk)
    state.lastChange = before;
}

}  // namespace

std::string browseText(const EditState& state, int field, std::string_view stored) {
  const HandoverBlock& b = state.m.block;
  switch (fieldTypeOf(b, field)) {
    case 'D': return showDate(stored, b.dateSeparator);
    // A memo field of blanks and zeros counts as having no text.
    case 'M': return stored.find_first_not_of(" 0") == std::string_view::npos ? "----" : "memo";
    default: return fitted(stored, columnWidth(b, field));
  }
}

std::string browseLine(EditState& state, uint32_t recno, bool deleted) {
  const HandoverBlock& b = state.m.block;
  std::string number = std::to_string(recno);
  // Right-aligns the number in five columns, so 42 gets three blanks in front. The max keeps a
  // longer number from asking for a negative count of blanks.
  std::string line =
      std::string(
          static_cast<std::size_t>(std::max(0, kNumberWidth - 1 - static_cast<int>(number.size()))),
          ' ') +
      number;
  line += deleted ? '*' : ' ';
  // This is a view into the shared buffer: the caller must have read recno just before, and no
  // other record may be read while the line is built.
  const std::string_view image = records::recordBuffer(state.m);
  for (int field = state.firstField; field <= b.fieldCount && line.size() < kScreenColumns; ++field)
    line += " " + fitted(browseText(state, field, fieldOf(image, b, state.offsets, field)),
                         columnWidth(b, field));
  return fitted(line, kScreenColumns);
}

void runBrowse(EditState& state) {
  Module& m = state.m;
  takeOrder(state);
  // A new state starts on record 1 and takeOrder keeps the bar there, which in an index order can
  // be far down the list.
  state.current = 0;  // the order's first record, whichever it is
  state.top = 0;
  drawScreen(m, browseLayout());
  for (;;) {
    drawRows(state);
    const Key key = readKey(m);
    if (isAbortKey(m, key)) abortToMainMenu(m);
    if (key == keys::kEsc) returnToMainMenu(m);
    // Home and End step by the whole count and leave the stop to moveBy: from place 7 of 50, Home
    // asks for -43 and lands on 0. Right and Left carry their limits in their conditions, so at an
    // edge they fall through to the beep.
    if (key == keys::kDown)
      moveBy(state, 1);
    else if (key == keys::kUp)
      moveBy(state, -1);
    else if (key == keys::kPgDn)
      moveBy(state, kBrowseRows);
    else if (key == keys::kPgUp)
      moveBy(state, -kBrowseRows);
    else if (key == keys::kHome)
      moveBy(state, -static_cast<long>(state.count()));
    else if (key == keys::kEnd)
      moveBy(state, static_cast<long>(state.count()));
    else if (key == keys::kRight && widerThanScreen(state))
      ++state.firstField;
    else if (key == keys::kLeft && state.firstField > 1)
      --state.firstField;
    else if (key == keys::kDel) {
      toggleMark(state);
      if (!state.recordOrder) takeOrder(state);  // a key may read the mark
    } else if (key == keys::kF7)
      findRecord(state);
    else if (key == keys::kF8) {
      if (undoLastChange(state)) takeOrder(state);
    } else if (key == keys::kF9) {
      selectPrimaryIndex(m);
      takeOrder(state);
      drawScreen(m, browseLayout());
    } else if (key == keys::kEnter || key == keys::kIns) {
      // Enter needs a record under the bar; in an empty order recnoAt would index an empty vector
      // or name a record that does not exist.
      if (key == keys::kEnter && state.count() == 0) {
        beep(m);
        continue;
      }
      const uint32_t saved =
          editRecord(state, key == keys::kIns ? 0 : state.recnoAt(state.current));
      takeOrder(state);  // a save, or F8 in the form, may have moved records in the order
      // takeOrder has put the bar back on the old record, so a newly added one needs this second
      // move.
      if (saved != 0) placeOn(state, saved);
      drawScreen(m, browseLayout());
    } else {
      beep(m);
    }
  }
}

void placeOn(EditState& state, uint32_t recno) {
  if (state.recordOrder) {
    // Needs a record number of at least 1, as 0 would wrap around.
    state.current = recno - 1;
  } else {
    // In the order 7, 3, 9 record 9 is at place 2. A record the order lacks leaves the bar where
    // it was.
    const auto at = std::find(state.order.begin(), state.order.end(), recno);
    if (at != state.order.end()) state.current = static_cast<uint32_t>(at - state.order.begin());
  }
  scrollToCurrent(state);
}

}  // namespace q7
