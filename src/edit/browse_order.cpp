/*
 * Builds the list of record numbers that the browse walks and finds a record in it. takeOrder and
 * findRecord make the same choice: a search list comes before an index, and without either no list
 * is stored and places follow record numbers. Both end in placeOn, which moves the bar and scrolls
 * the page.
 */
#include "edit/browse_order.h"

#include <algorithm>

#include "edit/browse.h"
#include "expr/dates.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "records/record_ops.h"
#include "select/key_forms.h"
#include "select/primary_key.h"
#include "select/range_selection.h"
#include "select/search_list.h"

namespace q7 {

namespace {

bool searchListSelected(const Module& m) { return m.block.searchListState == 1; }
bool indexOrder(const Module& m) {
  // The block counts indexes from 1, while the record calls take slots from 0; a number outside
  // the range means no index order.
  return m.block.primaryIndex >= 1 && m.block.primaryIndex <= m.block.indexCount;
}

// The records of the search list that the table holds, in the list's order.
std::vector<uint32_t> searchListOrder(Module& m) {
  std::vector<uint32_t> order;
  RangeSelection range;
  RecordWalker walker;
  if (!openSearchList(m, range, walker)) abandonBadSearchList(m);
  const uint32_t count = records::recordCount(m);
  for (int k = 0; k < range.recordsToProcess; ++k) {
    const std::optional<uint32_t> recno = nextSearchListEntry(range, walker);
    if (!recno) abandonBadSearchList(m);
    // Entries outside the table are skipped, so the order can be shorter than recordsToProcess.
    if (*recno >= 1 && *recno <= count) order.push_back(*recno);
  }
  return order;
}

std::vector<uint32_t> indexOrderOf(Module& m, int slot) {
  std::vector<uint32_t> order;
  order.reserve(records::recordCount(m));
  // The walk has to start at the top, wherever an earlier seek left the index.
  records::indexTop(m, slot);
  uint32_t recno = 0;
  while (stepIndex(m, slot, true, recno)) order.push_back(recno);
  return order;
}

// The text typed at the prompt on row 24; empty after Esc.
std::string askOnRow24(Module& m, const std::string& prompt, int length) {
  clearMessageRow(m, 24);
  writeKeyText(m, prompt);
  useNormal(m);
  showCursor(m, CursorShape::underline);
  const FieldEdit edit = editField(m, "", length);
  hideCursor(m);
  clearMessageRow(m, 24);
  // Esc and a blank answer both come back empty, and the callers take either as giving up.
  return edit.key == keys::kEsc ? std::string() : trimRight(edit.text);
}

}  // namespace

void takeOrder(EditState& state) {
  Module& m = state.m;
  // The record number has to be fetched before the order is cleared, since the place means nothing
  // in the new one. With the bar on record 3 in 7, 3, 9, a new order 3, 7, 9 puts it at place 0.
  const uint32_t recno = state.count() == 0 ? 0 : state.recnoAt(state.current);
  state.recordOrder = !searchListSelected(m) && !indexOrder(m);
  state.order.clear();
  if (searchListSelected(m))
    state.order = searchListOrder(m);
  else if (indexOrder(m))
    state.order = indexOrderOf(m, m.block.primaryIndex - 1);
  // The bar stays on the first place when the new order lacks the record.
  state.current = 0;
  state.top = 0;
  if (recno != 0) placeOn(state, recno);
}

void findRecord(EditState& state) {
  Module& m = state.m;
  if (state.count() == 0) return beep(m);
  if (!searchListSelected(m) && indexOrder(m)) {
    const IndexDescription index = describeIndex(m, m.block.primaryIndex);
    const std::string typed = askOnRow24(m, "Find the key: ", std::min(index.shape.length, 60));
    if (typed.empty()) return;
    const std::optional<std::string> key = keyOfDisplayValue(
        typed, index.shape, false, static_cast<int>(civilFromDayNumber(today()).year));
    if (!key) return beep(m);
    records::keyBuffer(m, index.slot) = *key;
    // The result of the seek is not tested: a recno still 0 afterwards means there is no record to
    // go to.
    uint32_t recno = 0;
    records::seekKey(m, index.slot, recno);
    if (recno != 0) placeOn(state, recno);
    return;
  }
  const std::string typed = askOnRow24(m, "Find record number: ", 5);
  if (typed.empty()) return;
  const long recno = std::strtol(typed.c_str(), nullptr, 10);
  // Text without leading digits converts to 0 and beeps. The limit is the table's count, so a
  // record absent from the search list passes but leaves the bar alone.
  if (recno < 1 || recno > static_cast<long>(records::recordCount(m))) return beep(m);
  placeOn(state, static_cast<uint32_t>(recno));
}

}  // namespace q7
