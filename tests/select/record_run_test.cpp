#include "select/record_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "select/walker.h"
#include "support/test_database.h"

namespace q7::test {
namespace {

// What the body does with each record: the image is changed in place in every case, but
// only a record the body calls changed may reach the file, and with the mark the body left.
TEST(RecordRun, AChangedRecordIsWrittenWithItsMarkAKeptOneNot) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a", "b", "c", "d", "e"}, {2}));
  RangeSelection range;
  range.endRecord = 5;
  RecordWalker walker;
  ExprContext context = db.context();
  beginWalk(db.m, range, walker);
  RecordRun run{range, walker, context.record};
  const bool toEnd = runRecords(db.m, run, [](RecordRun& r) {
    r.walker.image[0] = 'X';
    switch (r.walker.currentRecord) {
      case 3: r.walker.deleted = true; return RecordStep::changed;
      case 4: return RecordStep::kept;
      case 5: return RecordStep::stop;
      default: return RecordStep::changed;
    }
  });
  EXPECT_FALSE(toEnd);
  EXPECT_EQ(run.count, 5u);
  const struct {
    const char* name;
    bool deleted;
  } expected[] = {
      {"X   ", false}, {"X   ", true}, {"X   ", true}, {"d   ", false}, {"e   ", false}};
  for (uint32_t recno = 1; recno <= 5; ++recno) {
    EXPECT_EQ(db.field(recno, 1), expected[recno - 1].name) << recno;
    EXPECT_EQ(db.deleted(recno), expected[recno - 1].deleted) << recno;
  }
}

// However a run over a search list ends, the list is not left open.
TEST(RecordRun, ARunStoppedOrLeftByItsBodyClosesItsSearchList) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"a", "b", "c"}));
  db.m.block.searchListState = 1;
  db.writeSearchList(3, {3, 1, 2});
  for (bool throws : {false, true}) {
    RangeSelection range;
    RecordWalker walker;
    ExprContext context = db.context();
    beginWalk(db.m, range, walker);
    RecordRun run{range, walker, context.record};
    const RecordBody body = [throws](RecordRun&) {
      if (throws) throw std::runtime_error("left");
      return RecordStep::stop;
    };
    if (throws) {
      EXPECT_THROW(runRecords(db.m, run, body), std::runtime_error);
    } else {
      EXPECT_FALSE(runRecords(db.m, run, body));
    }
    EXPECT_EQ(walker.currentRecord, 3u) << throws;
    EXPECT_FALSE(walker.searchList.file.isOpen()) << throws;
  }
}

// A run over the whole table goes by record number, deleted records included, whatever
// primary index and search list the session has selected.
TEST(RecordRun, ATableWalkIgnoresTheSelectedOrderAndMode) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, namedRows({"c", "a", "b"}, {2}),
                  {{"NAME", "NAME", 'C', 4}});
  db.m.block.primaryIndex = 1;
  db.m.block.searchListState = 1;
  db.writeSearchList(1, {3});
  RangeSelection range;
  range.mode = kModeNotDeleted;
  range.direction = -1;
  RecordWalker walker;
  ExprContext context = db.context();
  beginTableWalk(db.m, range, walker);
  RecordRun run{range, walker, context.record};
  std::vector<uint32_t> seen;
  EXPECT_TRUE(runRecords(db.m, run, [&seen](RecordRun& r) {
    seen.push_back(r.walker.currentRecord);
    return RecordStep::kept;
  }));
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace q7::test
