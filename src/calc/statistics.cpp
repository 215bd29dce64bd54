/*
 * Gathers lowest, highest, sum and average over a range of records for a few chosen fields.
 * runStatistics leads through the stages: the setup screen fills the slots with field numbers,
 * useSlots turns these into type, offset and width, the range screen begins the walk, gatherRecord
 * takes in one record at a time, and the result screen shows the totals. useSlots must run after
 * the setup and before the first record, since gathering relies on what it stores. The records are
 * only read. The whole flow ends in the main menu, not in the module's own menu.
 */
#include "calc/statistics.h"

#include <algorithm>

#include "base/record_fields.h"

#include "expr/number_text.h"
#include "format/value_format.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "select/range_screen.h"
#include "select/record_run.h"

namespace q7 {

namespace {

constexpr int kNameColumn = 10;
constexpr int kNameLength = 10;
constexpr int kNumberWidth = 20;
constexpr int kCountColumn = 20;  // after "Records Processed: "

// Slots stand two rows apart from row 6: slot 1 in row 6, slot 3 in row 10.
int slotRow(int slot) { return 6 + 2 * (slot - 1); }

std::string labelOf(int slot) { return "Field " + std::to_string(slot) + ": "; }

void showLabel(Module& m, int slot, bool current) {
  setPosition(m, slotRow(slot), 1);
  current ? useHighlight(m) : useNormal(m);
  writeText(m, labelOf(slot));
  useNormal(m);
}

const std::string& nameOf(const Module& m, int field) {
  // A reference is returned, so the empty name needs a static object to live on after the call.
  // Field 0, an unfilled slot, gets this name.
  static const std::string none;
  return field >= 1 && field <= m.block.fieldCount
             ? m.block.fieldNames[static_cast<std::size_t>(field)]
             : none;
}

void showSlotName(Module& m, int slot, int field) {
  setPosition(m, slotRow(slot), kNameColumn);
  useNormal(m);
  // Cleared first, so that a shorter name leaves no letters of a longer one behind; clearing may
  // move the cursor, hence the second setPosition.
  clearCells(m, kNameLength);
  setPosition(m, slotRow(slot), kNameColumn);
  writeValue(m, nameOf(m, field));
  useNormal(m);
}

void drawSetup(Module& m, const Statistics& stats) {
  // The help line is shown whatever the help-line switch says.
  drawScreen(m, {"S t a t i s t i c s",
                 {{24, 1, "Enter the fieldname for statistical display", TextRole::help}},
                 {{"F1", "Fieldnames   "}, {"F10", "Continue   "}}});
  for (int slot = 1; slot <= kStatisticsSlots; ++slot) {
    showLabel(m, slot, false);
    showSlotName(m, slot, stats.slots[static_cast<std::size_t>(slot)].field);
  }
}

int fieldNamed(const Module& m, const std::string& name) {
  for (int k = 1; k <= m.block.fieldCount; ++k)
    if (m.block.fieldNames[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}

// The setup screen; returns when the user pressed F10. Esc leaves for the main menu.
void setupStatistics(CalcState& state, Statistics& stats) {
  Module& m = state.m;
  const KeyTable& t = m.block.keyTable;
  drawSetup(m, stats);
  int slot = 1;
  // The slot and cursor of the last entry: staying on that slot, its entry goes on.
  int lastSlot = 0;
  int lastPosition = 0;
  for (;;) {
    // Bound to the slot of this round; a later ++slot or --slot does not redirect it, and the next
    // round binds it anew.
    int& field = stats.slots[static_cast<std::size_t>(slot)].field;
    showLabel(m, slot, true);
    setPosition(m, slotRow(slot), kNameColumn);
    const std::string& name = nameOf(m, field);
    const bool goesOn = slot == lastSlot;
    // The name shown can be shorter than the text last edited, because an unknown name is dropped.
    // A cursor left at 8 is therefore brought back to 4 for a name of 4 characters, and to 0 for
    // an empty slot.
    const int position = goesOn ? std::min(lastPosition, static_cast<int>(name.size())) : 0;
    const FieldEdit edit = editField(m, name, kNameLength, position,
                                     goesOn ? EntryStart::continuing : EntryStart::fresh);
    lastSlot = slot;
    lastPosition = edit.position;
    showLabel(m, slot, false);
    // The slot shows its field's name again, without the entry's underscores, whichever
    // way the entry was left.
    showSlotName(m, slot, field);
    const Key key = edit.key;
    if (key == keys::kEsc) returnToMainMenu(m);
    if (key == t.function[1]) {
      const PickedItem picked = pickFieldName(m, state.pickers, "", 0);
      if (picked.fieldNumber > 0) field = picked.fieldNumber;
      showSlotName(m, slot, field);
      // Picking a field moves on to the next slot; after a cancelled picker this still happens if
      // the slot was already filled.
      if (field != 0 && slot < kStatisticsSlots) ++slot;
      continue;
    }
    const bool moveKey =
        key == keys::kEnter || key == t.down || key == t.up || key == t.function[10];
    const std::string typed = upperCase(trimRight(edit.text));
    // A changed name counts whatever key ended the entry, so that a name typed and left with
    // Enter or F10 is not lost.
    if (!moveKey || typed != nameOf(m, field)) {
      field = fieldNamed(m, typed);
      showSlotName(m, slot, field);
      // An unknown name, or one that was erased, empties the slot and keeps the user there, even
      // if the key was F10.
      if (field == 0) continue;
      if (!moveKey) {
        if (slot < kStatisticsSlots) ++slot;
        continue;
      }
    }
    if (key == t.function[10]) return;
    if (key == t.up) {
      if (slot > 1) --slot;
    } else if (field != 0 && slot < kStatisticsSlots) {
      ++slot;
    }
  }
}

std::string numberText(double value, int decimals) {
  return trimLeft(numberPicture(value, decimals, kNumberWidth).text);
}

std::string shownText(const Module& m, const StatisticsSlot& s, const std::string& text) {
  return s.kind == 'D' ? showDate(text, m.block.dateSeparator) : text;
}

// A result line, cut at the screen's right edge: a long text (a character field is up to 254
// characters) must not run on into the rows of the next slot.
void writeResultLine(Module& m, int row, int column, std::string_view text) {
  // Counts the cells from the column to the edge, both included: from column 1 the full
  // kScreenColumns, from column 35 that number less 34.
  writeTextAt(m, row, column,
              text.substr(0, static_cast<std::size_t>(kScreenColumns - column + 1)));
}

}  // namespace

void useSlots(const Module& m, Statistics& stats) {
  const FieldOffsets offsets = fieldOffsetsOf(m.block);
  stats.usedSlots = 0;
  for (int slot = 1; slot <= kStatisticsSlots; ++slot) {
    StatisticsSlot& s = stats.slots[static_cast<std::size_t>(slot)];
    // The first unfilled slot ends the list: with slots 1 and 3 filled and 2 empty, usedSlots is 1
    // and slot 3 is ignored.
    if (s.field < 1 || s.field > m.block.fieldCount) break;
    const char type = static_cast<char>(m.block.fieldTypes[static_cast<std::size_t>(s.field)]);
    // Kind 0 marks a type without statistics. The slot still counts as used, so its name appears
    // in the result without figures under it.
    s.kind = (type == 'C' || type == 'N' || type == 'D') ? type : 0;
    s.offset = static_cast<std::size_t>(offsets[s.field]);
    s.width = static_cast<std::size_t>(m.block.fieldWidths[static_cast<std::size_t>(s.field)]);
    stats.usedSlots = slot;
  }
}

void gatherRecord(std::string_view image, Statistics& stats) {
  // Fixed before the slots are gone through, and the count is raised only after the last one, so
  // that each slot takes its starting values from the same first record.
  const bool first = stats.recordCount == 0;
  for (int slot = 1; slot <= stats.usedSlots; ++slot) {
    StatisticsSlot& s = stats.slots[static_cast<std::size_t>(slot)];
    if (s.kind == 0) continue;
    // The image must reach at least to the field's offset, because substr throws beyond the end; a
    // width running past the end is cut.
    const std::string_view text = image.substr(s.offset, s.width);
    if (s.kind == 'N') {
      const double value = readFieldDecimal(text.data(), text.size());
      if (first) {
        // Starting from the first value rather than from 0 keeps ranges of one sign right: for -5
        // and -3 the highest becomes -3, where a start at 0 would stay 0.
        s.lowest = s.highest = s.sum = value;
        continue;
      }
      if (value > s.highest) s.highest = value;
      if (value < s.lowest) s.lowest = value;
      s.sum += value;
    } else {
      if (first) {
        s.lowestText = s.highestText = text;
        continue;
      }
      // Compared byte by byte, so capitals come before small letters. Dates stored as YYYYMMDD
      // fall in calendar order this way, "20240131" before "20240201", and a blank date sorts
      // below any digits.
      if (text > std::string_view(s.highestText)) s.highestText = text;
      if (text < std::string_view(s.lowestText)) s.lowestText = text;
    }
  }
  ++stats.recordCount;
}

void showStatisticsResult(Module& m, const Statistics& stats) {
  clearScreen(m);
  showTitle(m, "S t a t i s t i c s");
  showRuleLine(m);
  writeTextAt(m, 3, 1, "RECORD COUNT :");
  setPosition(m, 3, 15);
  writeValue(m, std::to_string(stats.recordCount));
  useNormal(m);
  for (int slot = 1; slot <= stats.usedSlots; ++slot) {
    const StatisticsSlot& s = stats.slots[static_cast<std::size_t>(slot)];
    // Each slot takes a name row, two rows of values and an empty one: slot 1 uses rows 5 to 7,
    // slot 2 starts at 9.
    const int row = 5 + 4 * (slot - 1);
    writeTextAt(m, row, 1, nameOf(m, s.field));
    if (s.kind == 0) continue;
    // With no records there is no lowest or highest to show, and the average would divide by 0.
    const bool any = stats.recordCount > 0;
    if (s.kind == 'N') {
      const int decimals = m.block.fieldDecimals[static_cast<std::size_t>(s.field)];
      writeTextAt(m, row + 1, 1, "LOWEST : " + (any ? numberText(s.lowest, decimals) : ""));
      writeTextAt(m, row + 1, 35, "SUM : " + numberText(s.sum, decimals));
      writeTextAt(m, row + 2, 1, "HIGHEST: " + (any ? numberText(s.highest, decimals) : ""));
      // No average of no records.
      writeTextAt(m, row + 2, 35,
                  "AVG.: " + (any ? numberText(s.sum / stats.recordCount, decimals) : ""));
    } else {
      writeResultLine(m, row + 1, 1, "LOWEST : " + (any ? shownText(m, s, s.lowestText) : ""));
      writeResultLine(m, row + 2, 1, "HIGHEST: " + (any ? shownText(m, s, s.highestText) : ""));
    }
  }
}

void runStatistics(CalcState& state) {
  Module& m = state.m;
  Statistics stats;
  for (;;) {
    setupStatistics(state, stats);
    useSlots(m, stats);
    // A cancelled range screen returns to the setup. stats is declared outside the loop, so the
    // fields chosen before are still in their slots.
    if (showRangeScreen(m, "", state.range, state.walker, state.context)) break;
  }
  clearScreen(m);
  showTitle(m, "S t a t i s t i c s ");
  showRuleLine(m);
  setPosition(m, 6, 1);
  writeText(m, "Records Processed: ");
  RecordRun run{state.range, state.walker, state.context.record, 6, kCountColumn};
  runRecords(m, run, [&stats](RecordRun& r) {
    gatherRecord(r.walker.image, stats);
    // Tells the run that the record was not altered.
    return RecordStep::kept;
  });
  showStatisticsResult(m, stats);
  setPosition(m, 24, 1);
  pressEnter(m);
  returnToMainMenu(m);
}

}  // namespace q7
