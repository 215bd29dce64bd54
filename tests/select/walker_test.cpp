/*
 * Small tables are walked in record number, index and search list order, and the record numbers
 * handed out are compared with the expected ones. beginWalk must come first: it takes the order
 * from the session's primary index and search list state and the limits from the range, and
 * nextRecord then delivers one record at a time. Tests of plain sequences go through walk; those
 * about the record image, Esc or a failure make the calls themselves.
 */
#include "select/walker.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "select/search_list.h"
#include "support/test_database.h"

namespace q7::test {
namespace {

// Walks the whole range and gives the record numbers handed out; the search list is closed
// at the end of every walk.
std::vector<uint32_t> walk(TestDatabase& db, RangeSelection& range) {
  RecordWalker walker;
  // The check sits in a destructor so that it also runs when an exception leaves the walk. The
  // object is declared after the walker and so destroyed before it, while the reference is still
  // good.
  struct ClosedAtTheEnd {
    RecordWalker& walker;
    ~ClosedAtTheEnd() { EXPECT_FALSE(walker.searchList.file.isOpen()); }
  } closed{walker};
  ExprContext context = db.context();
  beginWalk(db.m, range, walker);
  std::vector<uint32_t> seen;
  while (!walker.endReached && nextRecord(db.m, range, walker, context.record) == 0) {
    seen.push_back(walker.currentRecord);
    // A walk that never ends then fails the comparison instead of hanging the test; no expected
    // list comes near this length.
    if (seen.size() > 100) break;
  }
  return seen;
}

struct RecordOrderCase {
  const char* what;
  uint16_t start, end;
  int direction;
  int mode;
  std::vector<uint32_t> expected;
};

TEST(RecordWalker, RecordOrderRanges) {
  // Records 1..6, 3 and 6 marked for deletion.
  TestDatabase db("PARTS", {{"NAME", 'C', 6, 0}},
                  namedRows({"a", "b", "c", "d", "e", "f"}, {3, 6}));
  // A limit beyond the table is cut to it: reversed from 9000 begins at 6, but 9000 down to 100
  // holds no record at all. Forward from 5 to 2 never meets its end and stops at the last record.
  // With 4 to 6, not deleted, the end record is itself marked, and the walk must still finish
  // after 5.
  const RecordOrderCase cases[] = {
      {"whole file", 1, 6, +1, kModeAll, {1, 2, 3, 4, 5, 6}},
      {"start equal to end", 4, 4, +1, kModeAll, {4}},
      {"start equal to end, reversed", 4, 4, -1, kModeAll, {4}},
      {"end beyond the record count", 2, 9000, +1, kModeAll, {2, 3, 4, 5, 6}},
      {"reversed", 5, 2, -1, kModeAll, {5, 4, 3, 2}},
      {"reversed down to the first", 3, 1, -1, kModeAll, {3, 2, 1}},
      {"last record marked, not deleted", 4, 6, +1, kModeNotDeleted, {4, 5}},
      {"deleted only", 1, 6, +1, kModeDeleted, {3, 6}},
      {"start after the end stops at the last record", 5, 2, +1, kModeAll, {5, 6}},
      {"reversed from beyond the last record", 9000, 4, -1, kModeAll, {6, 5, 4}},
      {"reversed range wholly beyond the last record", 9000, 100, -1, kModeAll, {}},
      {"start beyond the last record", 100, 200, +1, kModeAll, {}},
  };
  for (const RecordOrderCase& c : cases) {
    RangeSelection range;
    range.startRecord = c.start;
    range.endRecord = c.end;
    range.direction = c.direction;
    range.mode = c.mode;
    EXPECT_EQ(walk(db, range), c.expected) << c.what;
  }
}

TEST(RecordWalker, ImageIsCutIntoFieldValues) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}, {"QTY", 'N', 3, 0}},
                  {{{"ab", "12"}}, {{"cd", "7"}}});
  RangeSelection range;
  range.startRecord = 2;
  range.endRecord = 2;
  RecordWalker walker;
  ExprContext context = db.context();
  beginWalk(db.m, range, walker);
  ASSERT_EQ(nextRecord(db.m, range, walker, context.record), 0);
  EXPECT_EQ(walker.image, "cd    7");  // QTY right-aligned
  const CompiledEquation eq = compileEquation("NAME+STR(QTY*2,3)", context.tables);
  ASSERT_EQ(eq.error, 0);
  // nextRecord has put the field values into context.record, where the equation finds them: 7*2 is
  // 14, three wide " 14", after NAME with its two blanks of padding.
  EXPECT_EQ(evaluateEquation(eq.code, context).text, "cd   14");
  EXPECT_EQ(db.m.block.currentRecord, 2);
}

TEST(RecordWalker, EscBetweenRecordsStopsBeforeTheNext) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a", "b", "c"}));
  RangeSelection range;
  range.endRecord = 3;
  RecordWalker walker;
  ExprContext context = db.context();
  beginWalk(db.m, range, walker);
  ASSERT_EQ(nextRecord(db.m, range, walker, context.record), 0);
  db.console->typedAhead = keys::kEsc;
  // Esc is noticed before the walk moves on, so record 1 is still the current one and record 2 has
  // not been handed out.
  EXPECT_EQ(nextRecord(db.m, range, walker, context.record), 1);
  EXPECT_EQ(walker.currentRecord, 1u);
}

TEST(RecordWalker, ReverseFromTheLastPossibleRecordNumber) {
  std::vector<Row> rows(65535, Row{{"x"}, false});
  TestDatabase db("BIG", {{"C", 'C', 1, 0}}, rows);
  RangeSelection range;
  // 65535 is the highest 16-bit number. A 16-bit counter stepped past it would come back as 0, so
  // the forward walk below has to recognise its end before it counts on.
  range.startRecord = 65535;
  range.endRecord = 65533;
  range.direction = -1;
  EXPECT_EQ(walk(db, range), (std::vector<uint32_t>{65535, 65534, 65533}));
  range.startRecord = 65534;
  range.endRecord = 65535;
  range.direction = +1;
  EXPECT_EQ(walk(db, range), (std::vector<uint32_t>{65534, 65535}));
}

struct IndexCase {
  const char* what;
  const char* startKey;
  uint16_t endRecord;
  int direction;
  int mode;
  std::vector<uint32_t> expected;
};

TEST(RecordWalker, IndexRangesWithDuplicateKeysAtBothEnds) {
  // Index order: A 6, B 2, B 5, C 1, C 4, D 3 (record 4 marked for deletion).
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"C", "B", "D", "C", "B", "A"}, {4}),
                  {{"NAME", "NAME", 'C', 4}});
  db.m.block.primaryIndex = 1;
  // An index walk starts at a key but ends at a record number, so it matters which of several
  // equal keys is the end: C with end 1 gives one record, with end 4 both. Reversed, C starts at
  // its last entry, 4. BB has no entry and moves on to C, while ZZ, past them all, falls back to
  // the last entry. Record 4 ends the walk even when the mode leaves it out.
  const IndexCase cases[] = {
      {"forward B to the last C", "B", 4, +1, kModeAll, {2, 5, 1, 4}},
      {"forward from a key between keys", "BB", 3, +1, kModeAll, {1, 4, 3}},
      {"forward B to the last C, not deleted", "B", 4, +1, kModeNotDeleted, {2, 5, 1}},
      {"reversed from C to the first B", "C", 2, -1, kModeAll, {4, 1, 5, 2}},
      {"reversed from the last key", "D", 6, -1, kModeAll, {3, 4, 1, 5, 2, 6}},
      {"start equal to end", "C", 1, +1, kModeAll, {1}},
      {"beyond the last key", "ZZ", 3, +1, kModeAll, {3}},
      {"end never met runs to the end of the index", "C", 6, +1, kModeAll, {1, 4, 3}},
  };
  for (const IndexCase& c : cases) {
    RangeSelection range;
    range.startKey = c.startKey;
    range.endRecord = c.endRecord;
    range.direction = c.direction;
    range.mode = c.mode;
    EXPECT_EQ(walk(db, range), c.expected) << c.what;
  }
}

TEST(RecordWalker, NumericIndexRange) {
  TestDatabase db("PARTS", {{"PRICE", 'N', 6, 2}}, namedRows({"3.50", "1.25", "2", "1.25"}),
                  {{"PRICE", "PRICE", 'N', 8}});
  db.m.block.primaryIndex = 1;
  RangeSelection range;
  range.startKey = "1.25";
  range.endRecord = 3;
  // The start key is given as text but compared as a number: keys run 1.25, 1.25, 2, 3.50, so
  // record 1 lies after the end.
  EXPECT_EQ(walk(db, range), (std::vector<uint32_t>{2, 4, 3}));
}

struct SearchListCase {
  const char* what;
  std::vector<uint16_t> entries;
  int direction;
  int mode;
  std::vector<uint32_t> expected;
};

TEST(RecordWalker, SearchListOrder) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a", "b", "c", "d", "e"}, {2}));
  db.m.block.searchListState = 1;
  // The end is known by the record number of the list's last entry, not by its place. In 4, 2, 4,
  // 1, 4 the very first entry already equals it, so one record is handed out, though
  // recordsToProcess still gives the full count, 5.
  const SearchListCase cases[] = {
      {"forward", {3, 1, 5}, +1, kModeAll, {3, 1, 5}},
      {"reversed", {3, 1, 5}, -1, kModeAll, {5, 1, 3}},
      {"stops at the first entry equal to the last", {4, 2, 4, 1, 4}, +1, kModeAll, {4}},
      {"mode applies to listed records", {2, 3, 2, 5}, +1, kModeNotDeleted, {3, 5}},
  };
  for (const SearchListCase& c : cases) {
    db.writeSearchList(static_cast<uint16_t>(c.entries.size()), c.entries);
    RangeSelection range;
    range.direction = c.direction;
    range.mode = c.mode;
    EXPECT_EQ(walk(db, range), c.expected) << c.what;
    EXPECT_EQ(range.recordsToProcess, static_cast<int>(c.entries.size())) << c.what;
  }
}

// A listed number that names no record is not passed over in silence: the read fails on
// the record manager error screen, and Exit there leaves the run.
TEST(RecordWalker, SearchListNumbersWithoutARecordShowTheErrorScreen) {
  for (uint16_t missing : {uint16_t{0}, uint16_t{9}}) {
    TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a", "b", "c", "d", "e"}));
    db.m.block.searchListState = 1;
    db.writeSearchList(3, {4, missing, 2});
    // The Esc is for the error screen. Queued keys are typed only when the program waits, so the
    // first nextRecord does not take it as a wish to stop.
    db.typeKeys("{Esc}");
    RangeSelection range;
    RecordWalker walker;
    beginWalk(db.m, range, walker);
    RecordValues values;
    ASSERT_EQ(nextRecord(db.m, range, walker, values), 0);
    EXPECT_EQ(walker.currentRecord, 4u);
    EXPECT_THROW(nextRecord(db.m, range, walker, values), LeaveModule) << missing;
    EXPECT_NE(db.dumps().find("Exit to Main Menu"), std::string::npos) << db.dumps();
  }
}

TEST(RecordWalker, EmptySearchListIsAnEmptyWalk) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a"}));
  db.m.block.searchListState = 1;
  db.writeSearchList(0, {});
  RangeSelection range;
  // A count of 0 is a valid list, not a bad one. No keys are queued, so an error screen waiting
  // for an answer would end the test with KeyScriptExhausted.
  EXPECT_TRUE(walk(db, range).empty());
  EXPECT_EQ(range.recordsToProcess, 0);
}

TEST(RecordWalker, BadOrMissingSearchListAbandonsTheRun) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a", "b"}));
  db.m.block.searchListState = 1;
  // The missing list has to come first, since the one written in the second round stays in place.
  // Both fail in beginWalk, before a record is handed out.
  for (bool missing : {true, false}) {
    if (!missing) db.writeSearchList(3, {1, 2});  // says 3, holds 2
    db.typeKeys("{Enter}");
    RangeSelection range;
    RecordWalker walker;
    EXPECT_THROW(beginWalk(db.m, range, walker), LeaveModule);
    EXPECT_NE(db.dumps().find("Bad/Missing Search List"), std::string::npos);
  }
}

}  // namespace
}  // namespace q7::test
