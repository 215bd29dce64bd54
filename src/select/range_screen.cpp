/*
 * Runs the dialogue that fills a RangeSelection and begins the walk over it. setDefaults derives
 * the access order and the whole range from the handover block, draw shows it, and the loop in
 * showRangeScreen edits one field at a time, with the key that ended each edit deciding what comes
 * next. In index order each end of the range is a real index entry, found by moving the index
 * cursor, and its record number, display value and index-form key are replaced together. F9
 * changes the access order and starts again from the defaults; F10 settles the end and hands the
 * range to beginWalk.
 */
#include "select/range_screen.h"

#include <algorithm>
#include <optional>
#include <string>

#include "expr/number_text.h"
#include "frame/editor.h"
#include "frame/error_display.h"
#include "frame/kit.h"
#include "platform/clock.h"
#include "records/record_ops.h"
#include "select/key_forms.h"
#include "select/primary_index_screen.h"
#include "select/primary_key.h"
#include "select/walker.h"

namespace q7 {

namespace {

constexpr int kPrimaryRow = 6;
constexpr int kModeRow = 8;
constexpr int kDirectionRow = 10;
constexpr int kStartRow = 12;
constexpr int kEndRow = 14;
constexpr int kWarningRow = 16;
constexpr int kLetterColumn = 38;
constexpr int kValueColumn = 18;
constexpr int kRecordColumn = 26;
// From column 18 a value of this width ends at column 77.
constexpr int kShownValue = 60;
constexpr int kRecordDigits = 5;
constexpr uint16_t kLastRecordNumber = 65535;

// The values are also the field numbers the main loop counts through. Mode and direction must stay
// first, because a search list keeps just the first two fields.
enum Field { kModeField = 0, kDirectionField = 1, kStartField = 2, kEndField = 3 };

// One end of the range.
struct RangeEnd {
  // These refer into the RangeSelection, so assigning through a RangeEnd changes the range itself.
  uint16_t& record;
  std::string& value;
  std::string& key;
};

// A copy of all that one index entry gives, complete before take stores it, so a lookup that finds
// no entry leaves the range as it was.
struct Entry {
  uint16_t record = 0;
  std::string value;
  std::string key;
};

// The state of one showing of the screen. The range, module and evaluator context belong to the
// caller and are changed in place. setDefaults must run before anything is drawn or edited, since
// it sets searchList, indexOrder and index, on which the other methods depend. The member order
// matters too: showRangeScreen initializes them by position.
struct RangeScreen {
  Module& m;
  RangeSelection& range;
  ExprContext& context;
  std::string title;
  bool searchList = false;
  bool indexOrder = false;
  IndexDescription index;

  const KeyTable& keyTable() const { return m.block.keyTable; }
  int fieldCount() const { return searchList ? 2 : 4; }
  RangeEnd end(Field field) {
    if (field == kStartField) return {range.startRecord, range.startValue, range.startKey};
    return {range.endRecord, range.endValue, range.endKey};
  }

  // Keys with which an edited value counts.
  bool valueCounts(Key key) const {
    // After another key, such as Esc, the edit methods skip the typed text and redraw the stored
    // value.
    const KeyTable& t = keyTable();
    return key == keys::kEnter || key == t.up || key == t.down || key == t.function[9] ||
           key == t.function[10];
  }

  // ---- Key values ----

  // The display value of the record in the record buffer: the primary index equation
  // evaluated with INVERT suppressed. Using INVERT marks the index as descending.
  std::string displayValueOf(uint32_t recno) {
    // The record buffer must already hold record recno; entryUnderCursor reads it just before
    // calling this.
    context.record.setImage(records::recordBuffer(m));
    context.record.currentRecord = static_cast<uint16_t>(recno);
    context.suppressInvert = true;
    EvalResult result;
    try {
      evaluateEquation(m.block.indexEquations[static_cast<std::size_t>(m.block.primaryIndex)],
                       context, result);
    } catch (...) {
      // The context is the caller's and outlives this call, so the suppression is lifted on the
      // throwing path as well as on the normal one.
      context.suppressInvert = false;
      throw;
    }
    context.suppressInvert = false;
    // Evaluation can only switch the mark on; setDefaults clears it for each newly chosen order.
    if (context.invertUsed) range.descendingKey = true;
    // After the error screen the entry still counts, with its record and key but an empty display
    // value.
    if (result.error != 0) {
      showEvalError(m, result.error);
      return "";
    }
    return displayFormOf(result, index.shape);
  }

  // The entry under the index cursor: its record, display value and index-form key.
  std::optional<Entry> entryUnderCursor() {
    uint32_t recno = 0;
    const std::optional<std::string> key = q7::keyUnderCursor(m, index, recno);
    if (!key) return std::nullopt;
    Entry entry;
    entry.record = static_cast<uint16_t>(recno);
    entry.key = *key;
    bool deleted = false;
    records::readRecord(m, recno, deleted);
    entry.value = displayValueOf(recno);
    return entry;
  }

  // Gives the key without reading the record or evaluating the equation, which is enough for the
  // loops that just compare keys.
  std::optional<std::string> keyUnderCursor() {
    uint32_t recno = 0;
    return q7::keyUnderCursor(m, index, recno);
  }

  bool stepIndex(bool forward) {
    uint32_t recno = 0;
    return q7::stepIndex(m, index.slot, forward, recno);
  }

  // Seeks a key given in key buffer form; the cursor is then on an entry unless the index
  // is empty.
  void seek(const std::string& key) {
    // seekKey is given no key argument: the key has to be in the slot's buffer before the call.
    records::keyBuffer(m, index.slot) = key;
    uint32_t recno = 0;
    records::seekKey(m, index.slot, recno);
  }

  void take(Field field, const Entry& entry) {
    RangeEnd e = end(field);
    e.record = entry.record;
    e.value = entry.value;
    e.key = entry.key;
  }

  int currentYear() const { return nowLocal().year; }

  std::optional<std::string> keyOfValue(std::string_view value) const {
    return keyOfDisplayValue(value, index.shape, range.descendingKey, currentYear());
  }

  // F1 and F2: the previous or next distinct key value; false at the end of the index.
  bool browse(Field field, bool forward) {
    // The cursor may have been moved for the other end since the last edit, so it is first put
    // back on this end's key. With keys 10, 10, 20 and the end at 10, F2 passes the second 10 and
    // takes 20; F1 from 20 takes the nearer 10.
    seek(keyOfIndexForm(end(field).key, index.shape));
    const std::optional<std::string> from = keyUnderCursor();
    // No entry under the cursor after the seek, as in an empty index: the end stays unchanged and
    // the caller beeps.
    if (!from) return false;
    for (;;) {
      if (!stepIndex(forward)) return false;
      const std::optional<std::string> key = keyUnderCursor();
      if (!key) return false;
      if (compareIndexForms(*key, *from, index.shape) != 0) break;
    }
    const std::optional<Entry> entry = entryUnderCursor();
    if (!entry) return false;
    take(field, *entry);
    return true;
  }

  // A typed value: the entry at or after it (the last entry when none is after, the first
  // when the index reports none before). False when the value is no key value.
  bool seekTyped(Field field, std::string_view typed) {
    const std::optional<std::string> key = keyOfValue(typed);
    if (!key) return false;
    seek(*key);
    const std::optional<Entry> entry = entryUnderCursor();
    if (!entry) return false;
    // The field then shows the entry found, not the text typed: with keys 10 and 20, typing 15
    // gives 20.
    take(field, *entry);
    return true;
  }

  // On F10 in index order, forward: the range ends with the last entry that carries the
  // ending key value. The seek takes the ending key as read from the index rather than its
  // shown value, which may be rounded (QTY/3 shows 8/3 and 10/3 both as 3) and would then
  // move the end to another key.
  void fixEndOfRange() {
    seek(keyOfIndexForm(range.endKey, index.shape));
    const std::optional<std::string> from = keyUnderCursor();
    if (!from) return;
    // Passes all entries with the same key. If 20 belongs to records 4, 9 and 12 and 30 follows,
    // the loop stops on 30 and the single step back below reaches record 12.
    while (stepIndex(true)) {
      const std::optional<std::string> next = keyUnderCursor();
      if (!next || compareIndexForms(*next, *from, index.shape) != 0) break;
    }
    bool deleted = false;
    uint32_t recno = 0;
    records::previousEntryAndRead(m, index.slot, deleted, recno);
    // Only the record number needs replacing, as the value and key already describe this key.
    // Without an entry here the earlier record stays.
    if (records::currentKey(m, index.slot, recno) == kStatusOk)
      range.endRecord = static_cast<uint16_t>(recno);
  }

  // ---- Defaults ----

  void setDefaults() {
    const HandoverBlock& b = m.block;
    // The mode alone carries over, with anything but 2 or 3 becoming All. The rest is reset, also
    // after F9, because ends chosen in one order mean nothing in another.
    range.mode = runModeOf(range.mode);
    range.direction = +1;
    range.startRecord = 1;
    range.endRecord = b.recordCount;
    range.recordsToProcess = b.recordCount;
    range.descendingKey = false;
    range.startValue.clear();
    range.endValue.clear();
    range.startKey.clear();
    range.endKey.clear();
    searchList = b.searchListState == 1;
    // A selected search list takes precedence over the primary index. An index number of 0 or
    // above the count falls back to record number order.
    indexOrder = !searchList && b.primaryIndex >= 1 && b.primaryIndex <= b.indexCount;
    if (!indexOrder) return;
    // This has to come before the cursor calls: they need the slot, and reading an entry needs the
    // key shape.
    index = describeIndex(m, b.primaryIndex);
    bool deleted = false;
    uint32_t recno = 0;
    // The cursor is set to the top and the following step reads the first entry; the bottom is
    // handled the same way in reverse. In an empty index neither end is taken, so the values and
    // keys stay empty.
    records::indexTop(m, index.slot);
    if (records::nextEntryAndRead(m, index.slot, deleted, recno) == kStatusOk)
      if (std::optional<Entry> first = entryUnderCursor()) take(kStartField, *first);
    records::indexBottom(m, index.slot);
    if (records::previousEntryAndRead(m, index.slot, deleted, recno) == kStatusOk)
      if (std::optional<Entry> last = entryUnderCursor()) take(kEndField, *last);
  }

  // ---- Drawing ----

  std::string primaryLabel() const {
    if (searchList) return "Search List";
    if (indexOrder)
      return index.expression.substr(0, std::min<std::size_t>(20, index.expression.size()));
    return "Record Number";
  }

  void showModeLetter() {
    setPosition(m, kModeRow, kLetterColumn);
    writeValue(m, range.mode == kModeNotDeleted ? "N" : (range.mode == kModeDeleted ? "D" : "A"));
    useNormal(m);
  }

  void showDirectionLetter() {
    setPosition(m, kDirectionRow, kLetterColumn);
    writeValue(m, range.direction < 0 ? "R" : "F");
    useNormal(m);
  }

  void showEnd(Field field) {
    const int row = field == kStartField ? kStartRow : kEndRow;
    RangeEnd e = end(field);
    if (indexOrder) {
      // The cells are cleared first so that a short value leaves nothing of a longer one behind,
      // then the position is set again for writing.
      setPosition(m, row, kValueColumn);
      useNormal(m);
      clearCells(m, kShownValue);
      setPosition(m, row, kValueColumn);
      writeValue(m, std::string_view(e.value).substr(0, kShownValue));
    } else {
      setPosition(m, row, kRecordColumn);
      // The five blanks wipe out the previous number: 7 written over 65535 leaves just 7.
      writeValue(m, std::to_string(e.record) + std::string(kRecordDigits, ' '));
    }
    useNormal(m);
  }

  bool endNotReached() const {
    if (searchList) return false;
    int order = 0;
    if (indexOrder) {
      // With a descending key no comparison is made, so the warning never appears.
      if (range.descendingKey) return false;
      order = compareIndexForms(range.startKey, range.endKey, index.shape);
    } else {
      order =
          range.startRecord < range.endRecord ? -1 : (range.startRecord > range.endRecord ? 1 : 0);
    }
    // Forward, 10 to 5 gives order 1 and a warning; in reverse the same range is reachable, while
    // 5 to 10 is not. Equal ends never warn.
    return range.direction > 0 ? order > 0 : order < 0;
  }

  void checkWarning() {
    setPosition(m, kWarningRow, 1);
    useNormal(m);
    // Clearing comes first and unconditionally, so an earlier warning disappears once the range is
    // reachable again.
    clearLine(m);
    if (endNotReached()) {
      setPosition(m, kWarningRow, 5);
      writeWarning(m, "Warning:  Ending value will not be reached !");
      useNormal(m);
    }
  }

  void draw() {
    clearScreen(m);
    showTitle(m, title);
    setPosition(m, kPrimaryRow, 1);
    writeText(m, "Primary Index : ");
    writeText(m, primaryLabel());
    setPosition(m, kModeRow, 1);
    writeText(m, "Mode :  ");
    writeHotText(m, "All, ");
    writeHotText(m, "Not deleted, ");
    writeHotText(m, "Deleted  : ");
    showModeLetter();
    setPosition(m, kDirectionRow, 1);
    writeText(m, "Direction :  ");
    writeHotText(m, "Forward, ");
    writeHotText(m, "Reverse      : ");
    showDirectionLetter();
    // A walk over the search list has no start or end to show, in step with fieldCount.
    if (!searchList) {
      setPosition(m, kStartRow, 1);
      writeText(m, indexOrder ? "Starting value : " : "Starting record number : ");
      showEnd(kStartField);
      setPosition(m, kEndRow, 1);
      writeText(m, indexOrder ? "Ending value   : " : "Ending record number   : ");
      showEnd(kEndField);
    }
    checkWarning();
    showRuleLine(m);
    setPosition(m, 25, 1);
    showKey(m, "F9", "Change Primary Index   ");
    showKey(m, "F10", "Continue");
    useNormal(m);
  }

  void clearHelpLine() { clearMessageRow(m, 24); }

  // ---- Fields ----

  // Mode or direction: one letter at column 38.
  Key editLetter(Field field) {
    const bool mode = field == kModeField;
    for (;;) {
      clearHelpLine();
      showHelp(m, mode ? "Process All, Not Deleted or Deleted records"
                       : "Process in ascending or descending direction");
      const int row = mode ? kModeRow : kDirectionRow;
      setPosition(m, row, kLetterColumn);
      // The letter to edit is read back from the screen, so it must have been drawn before.
      // Columns count from 1 and the string from 0, hence the subtraction.
      const std::string shown = m.console->screen.rowText(row).substr(kLetterColumn - 1, 1);
      const FieldEdit edit = editField(m, shown, 1);
      if (valueCounts(edit.key) && !edit.text.empty()) {
        // Upper-casing makes f and F the same. An empty field never gets here and keeps the stored
        // setting.
        const char letter =
            static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(edit.text[0]))).ch());
        if (mode) {
          if (letter == 'A')
            range.mode = kModeAll;
          else if (letter == 'N')
            range.mode = kModeNotDeleted;
          else if (letter == 'D')
            range.mode = kModeDeleted;
          else {
            beep(m);
            continue;
          }
        } else {
          const int direction = letter == 'F' ? +1 : (letter == 'R' ? -1 : 0);
          if (direction == 0) {
            beep(m);
            continue;
          }
          // A new direction exchanges the ends of the range; the screen is drawn again and the
          // direction field is edited once more, so that the user sees the exchanged range
          // before going on: the key that ended the edit (Enter, F10, ...) is used up by the
          // change, and the next one acts as usual.
          if (direction != range.direction) {
            // All three parts of the ends move together, which keeps the range reachable: 1 to 500
            // forward becomes 500 to 1 in reverse. On the next pass the direction already matches,
            // so the edit returns.
            range.direction = direction;
            std::swap(range.startRecord, range.endRecord);
            std::swap(range.startValue, range.endValue);
            std::swap(range.startKey, range.endKey);
            draw();
            continue;
          }
        }
      }
      // Redraws the stored setting over whatever was typed, for instance a letter left behind by
      // Esc.
      mode ? showModeLetter() : showDirectionLetter();
      return edit.key;
    }
  }

  Key editRecordNumber(Field field) {
    const int row = field == kStartField ? kStartRow : kEndRow;
    for (;;) {
      clearHelpLine();
      showHelp(m, field == kStartField ? "Starting record number" : "Ending record number");
      RangeEnd e = end(field);
      setPosition(m, row, kRecordColumn);
      const FieldEdit edit = editField(m, std::to_string(e.record), kRecordDigits);
      // A blank field is no error: the stored number stays and showEnd puts it back.
      if (valueCounts(edit.key) && !trimRight(edit.text).empty()) {
        const double number = readDecimal(edit.text.data(), edit.text.size(), false);
        if (number < 1) {
          beep(m);
          continue;
        }
        // Five digits allow up to 99999, so the limit is applied before the cast: 70000 becomes
        // 65535. A fraction is dropped, 12.7 giving 12.
        e.record = number > kLastRecordNumber ? kLastRecordNumber : static_cast<uint16_t>(number);
        checkWarning();
      }
      showEnd(field);
      return edit.key;
    }
  }

  // The width also decides how much of the stored value editKeyValue compares with the edited
  // text. Other key types use the key length, held between 1 and 60.
  int valueWidth() const {
    if (index.shape.type == 'N') return 19;
    if (index.shape.type == 'D') return 10;
    return std::clamp(index.shape.length, 1, kShownValue);
  }

  void showKeyValueHelp(Field field) {
    clearHelpLine();
    setPosition(m, 24, 1);
    // Switching the help line off removes the description but not the F1 and F2 hints.
    if (m.block.helpLine != 0)
      writeHelp(m, field == kStartField ? "Starting key value    " : "Ending key value      ");
    writeKeyCap(m, "F1");
    writeKeyText(m, "Prev. key value  ");
    writeKeyCap(m, "F2");
    writeKeyText(m, "Next key value");
    useNormal(m);
  }

  Key editKeyValue(Field field) {
    const int row = field == kStartField ? kStartRow : kEndRow;
    const KeyTable& t = keyTable();
    for (;;) {
      showKeyValueHelp(field);
      RangeEnd e = end(field);
      setPosition(m, row, kValueColumn);
      const FieldEdit edit = editField(m, e.value, valueWidth());
      // Browsing starts from the stored key, so text typed before F1 or F2 is discarded. The field
      // stays open afterwards, whether or not a new key was found.
      if (edit.key == t.function[1] || edit.key == t.function[2]) {
        if (browse(field, edit.key == t.function[2]))
          checkWarning();
        else
          beep(m);
        showEnd(field);
        continue;
      }
      // Only a value the user changed is sought: compared with what the edit showed, since a
      // longer key value is shown cut to the edit width.
      const std::string_view shown =
          std::string_view(e.value).substr(0, static_cast<std::size_t>(valueWidth()));
      // Seeking unchanged text could move the end: a key of 8/3 is shown as 3, and seeking 3 after
      // a mere Enter would land on 10/3. Trailing blanks do not count as a change.
      if (valueCounts(edit.key) && trimRight(edit.text) != trimRight(shown)) {
        if (!seekTyped(field, edit.text)) {
          beep(m);
          showEnd(field);
          continue;
        }
        checkWarning();
      }
      showEnd(field);
      return edit.key;
    }
  }

  // The start and end fields share the default branch. With a search list the main loop never
  // reaches it, since its field number wraps at 2.
  Key editCurrent(int field) {
    switch (field) {
      case kModeField:
      case kDirectionField: return editLetter(static_cast<Field>(field));
      default:
        return indexOrder ? editKeyValue(static_cast<Field>(field))
                          : editRecordNumber(static_cast<Field>(field));
    }
  }
};

}  // namespace

bool showRangeScreen(Module& m, std::string_view titlePrefix, RangeSelection& range,
                     RecordWalker& walker, ExprContext& context) {
  // Positional initialization: the two false values are searchList and indexOrder and the empty
  // braces are index, all set properly by setDefaults.
  RangeScreen screen{m,     range, context, std::string(titlePrefix) + "   R a n g e",
                     false, false, {}};
  screen.setDefaults();
  screen.draw();
  const KeyTable& t = m.block.keyTable;
  int field = 0;
  for (;;) {
    // A key that matches none of the branches below changes nothing, and the same field is edited
    // again.
    const Key key = screen.editCurrent(field);
    const int count = screen.fieldCount();
    if (key == keys::kEnter || key == t.down) {
      field = (field + 1) % count;
    } else if (key == t.up) {
      // Adding the count keeps the remainder from going negative: with 4 fields, up from 0 gives
      // 3.
      field = (field + count - 1) % count;
    } else if (key == keys::kEsc) {
      range.recordsToProcess = -1;
      return false;
    } else if (key == t.function[9]) {
      selectPrimaryIndex(m);
      // Runs even if the choice was cancelled, so F9 always resets the direction and both ends.
      screen.setDefaults();
      screen.draw();
      // The new order may have two fields where the old had four, so the old field number could be
      // out of range.
      field = 0;
    } else if (key == t.function[10]) {
      // Must come before beginWalk, which works from the end record set here.
      if (screen.indexOrder && range.direction > 0) screen.fixEndOfRange();
      beginWalk(m, range, walker);
      return true;
    }
  }
}

}  // namespace q7
