// Index operations: positions and statuses, seeking, case sensitivity, numeric order, keeping
// every open index current when records are written, writing back, damaged index files.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/ndx_file.h"
#include "engine/numeric_key.h"
#include "engine_fixture.h"
#include "expr/record_key.h"
#include "platform/host_file.h"

namespace q7::engine::test {
namespace {

const std::vector<FieldSpec> kFields = {
    {"NAME", 'C', 8, 0}, {"PRICE", 'N', 8, 2}, {"ORDERED", 'D', 8, 0}};

std::string rec(const std::string& name, double price, const std::string& date) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-8s%8.2f%-8s", name.c_str(), price, date.c_str());
  return buf;
}

// The key builder the programs install, for an equation over the open database's fields.
KeyBuilder keysOf(const RecordManager& rm, const std::string& equation) {
  ExprTables tables;
  for (const FieldInfo& f : rm.fields()) addField(tables, f.name, f.type, f.width, f.decimals);
  tables.databaseFieldCount = lastFieldNumber(tables);
  return recordKeyBuilder(compileEquation(equation, tables).code, tables);
}

class IndexTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    db_ = path("SHOP.DBF");
    // Records 1..6: names with a repeat and a small letter; prices with a repeat and
    // negatives; a blank date.
    makeDatabase(db_, kFields,
                 {{"pear", "    2.50", "19970909"},
                  {"Apple", "   -1.00", "20000229"},
                  {"fig", "   10.00", "        "},
                  {"apple", "    2.50", "18991231"},
                  {"*kiwi", "  -20.00", "19970101"},
                  {"fig", "    0.00", "20240615"}});
    ASSERT_EQ(rm_.openDatabase(db_), kStatusOk);
  }

  // Creates and fills an index on a plain field through add key, and installs its key
  // builder for the writes that follow.
  void build(int slot, const std::string& name, const std::string& field, int type, int length) {
    std::string ndx = path(name);
    ASSERT_EQ(rm_.createIndex(ndx, field, length, type), kStatusOk) << rm_.errorMessage();
    // The new index lists none of the records yet: it lags until it is filled.
    ASSERT_EQ(rm_.openIndex(slot, ndx), kStatusNote) << rm_.errorMessage();
    EXPECT_EQ(rm_.indexLagReason(slot),
              "it lists 0 of the " + std::to_string(rm_.recordCount()) + " records");
    ASSERT_EQ(rm_.attachKeyBuffer(slot, 1), kStatusOk);
    KeyBuilder key = keysOf(rm_, field);
    for (uint32_t r = 1; r <= rm_.recordCount(); ++r) {
      bool deleted = false;
      ASSERT_EQ(rm_.readRecord(0, r, deleted), kStatusOk);
      ASSERT_TRUE(key({r, deleted, rm_.recordBuffer()}, length, rm_.keyBuffer(slot)));
      ASSERT_EQ(rm_.addKey(slot, r), kStatusOk);
    }
    EXPECT_FALSE(rm_.indexMayLag(slot));
    ASSERT_EQ(rm_.setKeyBuilder(slot, std::move(key)), kStatusOk);
  }

  std::vector<uint32_t> order(int slot) {
    std::vector<uint32_t> out;
    for (const std::string& e : walkIndex(rm_, slot))
      out.push_back(static_cast<uint32_t>(std::stoul(e)));
    return out;
  }

  void setKey(int slot, const std::string& text) {
    rm_.keyBuffer(slot) = text;
    rm_.keyBuffer(slot).resize(8, ' ');
  }

  std::string db_;
  RecordManager rm_;
};

TEST_F(IndexTest, OrderAndCaseSensitivity) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 4, 3, 6, 5, 1}));  // byte order: capitals first
  rm_.setCaseSensitivity(0, 0);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 4, 3, 6, 5, 1}));  // "Apple" = "apple": by record
  build(1, "PRICE.NDX", "PRICE", 'N', 8);
  EXPECT_EQ(order(1), (std::vector<uint32_t>{5, 2, 6, 1, 4, 3}));
  build(2, "DATE.NDX", "ORDERED", 'D', 10);  // a date key is 8 bytes whatever the request says
  EXPECT_EQ(order(2), (std::vector<uint32_t>{3, 4, 5, 1, 2, 6}));
  int type = 0, length = 0;
  ASSERT_EQ(rm_.indexDescription(2, 0, type, length), kStatusOk);
  EXPECT_EQ(type, 'N');
  EXPECT_EQ(length, 8);
  EXPECT_STREQ(rm_.scratchBuffer().data(), "ORDERED");
}

TEST_F(IndexTest, CaseInsensitiveOrderFoldsLetters) {
  rm_.recordBuffer() = rec("APPLF", 1, "");
  uint32_t r = 0;
  ASSERT_EQ(rm_.appendRecord(0, r), kStatusOk);
  build(0, "NAME.NDX", "NAME", 'C', 8);
  rm_.setCaseSensitivity(0, 1);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{7, 2, 4, 3, 6, 5, 1}));
  rm_.setCaseSensitivity(0, 0);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 4, 7, 3, 6, 5, 1}));
  setKey(0, "APPLE");
  uint32_t found = 0;
  EXPECT_EQ(rm_.seekKey(0, found), kStatusOk);
  EXPECT_EQ(found, 2u);
}

TEST_F(IndexTest, StepsAndTheirEnds) {
  build(0, "PRICE.NDX", "PRICE", 'N', 8);
  uint32_t r = 0;
  ASSERT_EQ(rm_.indexTop(0), kStatusOk);
  EXPECT_EQ(rm_.indexPrevious(0, r), kStatusBeforeFirst);
  EXPECT_EQ(rm_.indexNext(0, r), kStatusOk);
  EXPECT_EQ(r, 5u);
  EXPECT_EQ(rm_.indexPrevious(0, r), kStatusBeforeFirst);
  EXPECT_EQ(rm_.indexNext(0, r), kStatusOk);
  EXPECT_EQ(r, 5u);
  ASSERT_EQ(rm_.indexBottom(0), kStatusOk);
  EXPECT_EQ(rm_.indexNext(0, r), kStatusPastLast);
  EXPECT_EQ(rm_.currentKey(0, r), kStatusPastLast);
  EXPECT_EQ(rm_.indexPrevious(0, r), kStatusOk);
  EXPECT_EQ(r, 3u);
  EXPECT_EQ(rm_.indexNext(0, r), kStatusPastLast);
  EXPECT_EQ(rm_.indexPrevious(0, r), kStatusOk);
  EXPECT_EQ(r, 3u);
  bool deleted = false;
  uint32_t got = 0;
  EXPECT_EQ(rm_.previousEntryAndRead(0, 0, deleted, got), kStatusOk);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(rm_.recordBuffer(), rec("apple", 2.5, "18991231"));
  ASSERT_EQ(rm_.indexTop(0), kStatusOk);
  EXPECT_EQ(rm_.nextEntryAndRead(0, 0, deleted, got), kStatusOk);
  EXPECT_EQ(got, 5u);
  EXPECT_TRUE(deleted);
  ASSERT_EQ(rm_.currentKey(0, got), kStatusOk);
  EXPECT_EQ(numericKeyValue(rm_.keyBuffer(0).data()), -20.0);
}

// A unique index (as other tools write them) holds the first record of each key: walks in
// both directions and seeks see that one only, and the next record with the key takes its
// place when it leaves the key.
TEST_F(IndexTest, AUniqueIndexHoldsTheFirstRecordOfEachKey) {
  const std::string ndx = path("U.NDX");
  ASSERT_EQ(rm_.createIndex(ndx, "NAME", 8, 'C', true), kStatusOk);
  ASSERT_EQ(rm_.openIndex(0, ndx), kStatusOk);
  ASSERT_EQ(rm_.setKeyBuilder(0, keysOf(rm_, "NAME")), kStatusOk);
  EXPECT_EQ(rm_.indexLagReason(0), "it did not list the first record of each key");
  ASSERT_EQ(rm_.rebuildIndex(0), kStatusOk) << rm_.errorMessage();
  EXPECT_FALSE(rm_.indexMayLag(0));
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 4, 3, 5, 1}));  // fig 6 after fig 3
  auto backwards = [&] {
    std::vector<uint32_t> seen;
    uint32_t r = 0;
    rm_.indexBottom(0);
    while (rm_.indexPrevious(0, r) == kStatusOk) seen.push_back(r);
    return seen;
  };
  EXPECT_EQ(backwards(), (std::vector<uint32_t>{1, 5, 3, 4, 2}));
  auto rename = [&](uint32_t recno, const std::string& name) {
    bool deleted = false;
    ASSERT_EQ(rm_.readRecord(0, recno, deleted), kStatusOk);
    rm_.recordBuffer().replace(0, 8, (name + "        ").substr(0, 8));
    ASSERT_EQ(rm_.writeRecord(0, recno), kStatusOk) << rm_.errorMessage();
  };
  rename(3, "zz");
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 4, 6, 5, 1, 3}));
  rename(4, "zz");
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 6, 5, 1, 3}));
  EXPECT_EQ(backwards(), (std::vector<uint32_t>{3, 1, 5, 6, 2}));
  uint32_t found = 0;
  setKey(0, "zzz");
  EXPECT_EQ(rm_.seekKey(0, found), kStatusPastLast);
  EXPECT_EQ(found, 3u);
  setKey(0, "zz");
  EXPECT_EQ(rm_.seekKey(0, found), kStatusOk);
  EXPECT_EQ(found, 3u);
  // Folding capitals makes pear and PEAR one key.
  rename(2, "PEAR");
  rename(1, "pear");
  rm_.setCaseSensitivity(0, 0);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{6, 5, 1, 3}));
  // The file holds what the walk shows; a reader without the key builder sees it as it is.
  ASSERT_EQ(rm_.finishWrites(0), kStatusOk);
  RecordManager again;
  ASSERT_EQ(again.openDatabase(db_, OpenFor::reading), kStatusOk);
  ASSERT_EQ(again.openIndex(0, ndx), kStatusOk);
  std::vector<uint32_t> held;
  for (const std::string& e : walkIndex(again, 0))
    held.push_back(static_cast<uint32_t>(std::stoul(e)));
  EXPECT_EQ(held, (std::vector<uint32_t>{6, 5, 1, 3}));
}

TEST_F(IndexTest, SeekLandsOnTheFirstKeyNotBelow) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  build(1, "PRICE.NDX", "PRICE", 'N', 8);
  struct Case {
    int slot;
    std::string key;  // text, or a number for slot 1
    int status;
    uint32_t recno;
  } cases[] = {
      {0, "fig", kStatusOk, 3},        {0, "f", kStatusOk, 3},
      {0, "A", kStatusBeforeFirst, 2}, {0, "Apple", kStatusOk, 2},
      {0, "zz", kStatusPastLast, 1},   {0, "figa", kStatusOk, 5},
      {1, "2.5", kStatusOk, 1},        {1, "-100", kStatusBeforeFirst, 5},
      {1, "1", kStatusOk, 1},          {1, "11", kStatusPastLast, 3},
      {1, "-0", kStatusOk, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.slot == 0)
      setKey(0, c.key);
    else
      rm_.keyBuffer(1) = numericKey(std::stod(c.key));
    uint32_t r = 0;
    EXPECT_EQ(rm_.seekKey(c.slot, r), c.status);
    EXPECT_EQ(r, c.recno);
    uint32_t current = 0;
    EXPECT_EQ(rm_.currentKey(c.slot, current), kStatusOk);
    EXPECT_EQ(current, c.recno);
  }
  // The walker's forward start: seek, step back, and from the top when there is nothing before.
  setKey(0, "fig");
  uint32_t r = 0;
  rm_.seekKey(0, r);
  EXPECT_EQ(rm_.indexPrevious(0, r), kStatusOk);
  EXPECT_EQ(r, 4u);
  EXPECT_EQ(rm_.indexNext(0, r), kStatusOk);
  EXPECT_EQ(r, 3u);
}

TEST_F(IndexTest, EmptyIndex) {
  std::string ndx = path("EMPTY.NDX");
  ASSERT_EQ(rm_.createIndex(ndx, "NAME", 8, 'C', true), kStatusOk);
  ASSERT_EQ(rm_.openIndex(0, ndx), kStatusOk);
  uint32_t r = 99;
  EXPECT_EQ(rm_.indexTop(0), kStatusOk);
  EXPECT_EQ(rm_.indexNext(0, r), kStatusPastLast);
  EXPECT_EQ(rm_.indexPrevious(0, r), kStatusBeforeFirst);
  setKey(0, "x");
  EXPECT_EQ(rm_.seekKey(0, r), kStatusPastLast);
  EXPECT_EQ(r, 0u);
  NdxHeader h;
  NdxEntries e;
  ASSERT_FALSE(parseNdx(readBytes(ndx), h, e));
  EXPECT_TRUE(h.unique);
  EXPECT_EQ(h.keysPerBlock, (512 - 4) / 16);
  EXPECT_EQ(h.entrySize, 16);
  EXPECT_EQ(readBytes(ndx).size(), 1024u);
}

// Writing records keeps every open index current through its key builder; the cursor stays
// where the moved entry was.
TEST_F(IndexTest, WritesKeepIndexesCurrent) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  build(1, "PRICE.NDX", "PRICE", 'N', 8);
  int builderCalls = 0;
  KeyBuilder descending = keysOf(rm_, "INVERT(PRICE)");
  ASSERT_EQ(rm_.setKeyBuilder(1,
                              [&](const KeyRecord& record, int length, std::string& key) {
                                ++builderCalls;
                                return descending(record, length, key);
                              }),
            kStatusOk);
  // Walk the name index to its last entry, as the record walker does, and change every
  // name: each record is visited once although every entry moves past the cursor.
  uint32_t last = 0, r = 0;
  ASSERT_EQ(rm_.indexBottom(0), kStatusOk);
  ASSERT_EQ(rm_.indexPrevious(0, last), kStatusOk);
  ASSERT_EQ(rm_.indexTop(0), kStatusOk);
  std::vector<uint32_t> visited;
  bool deleted = false;
  while (r != last && rm_.nextEntryAndRead(0, 0, deleted, r) == kStatusOk) {
    visited.push_back(r);
    std::string image = rm_.recordBuffer();
    image.replace(0, 8, std::string(1, static_cast<char>('z' - r)) + "       ");
    rm_.recordBuffer() = image;
    ASSERT_EQ(rm_.writeRecord(0, r), kStatusOk);
    if (deleted) {
      ASSERT_EQ(rm_.markDeleted(0, r), kStatusOk);
    }
  }
  EXPECT_EQ(visited, (std::vector<uint32_t>{2, 4, 3, 6, 5, 1}));
  EXPECT_EQ(builderCalls, 7);  // six writes and the mark of record 5
  EXPECT_EQ(order(0), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(order(1), (std::vector<uint32_t>{3, 1, 4, 6, 2, 5}));
  // An appended record is keyed too.
  rm_.recordBuffer() = rec("a", 5, "");
  ASSERT_EQ(rm_.appendRecord(0, r), kStatusOk);
  EXPECT_EQ(order(0).front(), 7u);
  EXPECT_EQ(order(1)[1], 7u);
  // Written back, the files agree with the data.
  ASSERT_EQ(rm_.finishWrites(0), kStatusOk);
  RecordManager again;
  ASSERT_EQ(again.openDatabase(db_, OpenFor::reading), kStatusOk);
  ASSERT_EQ(again.openIndex(0, path("NAME.NDX")), kStatusOk);
  EXPECT_EQ(walkIndex(again, 0), walkIndex(rm_, 0));
}

TEST_F(IndexTest, AnIndexLeftUnsavedByAKilledProgramIsFoundAndRebuilt) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  ASSERT_EQ(rm_.finishWrites(0), kStatusOk);
  const std::string marker = path("NAME.NDX.q7w");
  EXPECT_FALSE(std::filesystem::exists(marker));
  ASSERT_EQ(rm_.closeDatabase(), kStatusOk);
  // A program renames record 1 and dies before it writes the index back.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordManager writer;
    bool deleted = false;
    if (writer.openDatabase(db_) != kStatusOk ||
        writer.openIndex(0, path("NAME.NDX")) != kStatusOk ||
        writer.setKeyBuilder(0, keysOf(writer, "NAME")) != kStatusOk ||
        writer.readRecord(0, 1, deleted) != kStatusOk)
      ::_exit(2);
    writer.recordBuffer().replace(0, 8, "zucchini");
    if (writer.writeRecord(0, 1) != kStatusOk || writer.writeHeldRecords() != kStatusOk) ::_exit(3);
    ::_exit(std::filesystem::exists(marker) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The next open finds the marker: the index still has the old name of record 1.
  ASSERT_EQ(rm_.openDatabase(db_), kStatusOk);
  EXPECT_EQ(rm_.openIndex(0, path("NAME.NDX")), kStatusNote);
  EXPECT_TRUE(rm_.indexMayLag(0));
  EXPECT_EQ(walkIndex(rm_, 0).back(), "1|pear    ");
  ASSERT_EQ(rm_.setKeyBuilder(0, keysOf(rm_, "NAME")), kStatusOk);
  ASSERT_EQ(rm_.rebuildIndex(0), kStatusOk) << rm_.errorMessage();
  EXPECT_FALSE(rm_.indexMayLag(0));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(walkIndex(rm_, 0).back(), "1|zucchini");
  EXPECT_EQ(order(0), (std::vector<uint32_t>{2, 4, 3, 6, 5, 1}));
  RecordManager again;
  ASSERT_EQ(again.openDatabase(db_, OpenFor::reading), kStatusOk);
  EXPECT_EQ(again.openIndex(0, path("NAME.NDX")), kStatusOk);
  EXPECT_EQ(walkIndex(again, 0), walkIndex(rm_, 0));
}

TEST_F(IndexTest, WriteWithoutAKeyIsRefusedAndNothingChanges) {
  std::string ndx = path("UP.NDX");
  ASSERT_EQ(rm_.createIndex(ndx, "UPPER(NAME)", 8, 'C'), kStatusOk);
  ASSERT_EQ(rm_.openIndex(0, ndx), kStatusNote);  // empty, so it lags
  const std::string before = readBytes(db_);
  rm_.recordBuffer() = rec("melon", 1, "");
  EXPECT_EQ(rm_.writeRecord(0, 1), 4);
  uint32_t r = 0;
  EXPECT_EQ(rm_.appendRecord(0, r), 4);
  int code = 0, word = 0;
  rm_.errorDetail(code);
  rm_.errorContext(word);
  EXPECT_EQ(code, detail::kKeyNotBuilt);
  EXPECT_EQ(word >> 8, 2);
  EXPECT_EQ(readBytes(db_), before);
  // A builder that fails refuses the write as well.
  rm_.setKeyBuilder(0, [](const KeyRecord&, int, std::string&) { return false; });
  EXPECT_EQ(rm_.writeRecord(0, 1), 4);
  EXPECT_EQ(readBytes(db_), before);
  rm_.setKeyBuilder(0, [](const KeyRecord& record, int, std::string& key) {
    key.assign(record.image.substr(0, 8));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
  });
  EXPECT_EQ(rm_.writeRecord(0, 1), kStatusOk);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{1}));
}

TEST_F(IndexTest, AddKeyReplacesTheRecordsEntry) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  setKey(0, "zebra");
  ASSERT_EQ(rm_.addKey(0, 2), kStatusOk);
  EXPECT_EQ(order(0), (std::vector<uint32_t>{4, 3, 6, 5, 1, 2}));
  EXPECT_EQ(rm_.addKey(0, 7), 4);
  EXPECT_EQ(rm_.addKey(0, 0), 4);
}

TEST_F(IndexTest, FullDiskKeepsTheOldIndexWhole) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  ASSERT_EQ(rm_.finishWrites(0), kStatusOk);
  const std::string before = readBytes(path("NAME.NDX"));
  setKey(0, "zebra");
  ASSERT_EQ(rm_.addKey(0, 2), kStatusOk);
  // The new file's one write stores 100 bytes and finds the disk full.
  host::setFaults({{.op = host::FaultOp::write, .nth = 1, .error = ENOSPC, .keep = 100}});
  EXPECT_EQ(rm_.closeIndex(0), 1);
  host::setFaults({});
  EXPECT_EQ(readBytes(path("NAME.NDX")), before);
  EXPECT_TRUE(rm_.indexOpen(0));  // Retry can write it back
  EXPECT_EQ(rm_.closeIndex(0), kStatusOk);
  RecordManager again;
  ASSERT_EQ(again.openDatabase(db_, OpenFor::reading), kStatusOk);
  ASSERT_EQ(again.openIndex(0, path("NAME.NDX")), kStatusOk);
  EXPECT_EQ(walkIndex(again, 0).back(), "2|zebra   ");
}

// Trees of every depth written and read back give the same entries; the file order is the
// index order.
TEST(NdxFile, BuildAndParseRoundTrip) {
  for (std::size_t n : {0, 1, 25, 26, 600, 5000}) {
    NdxHeader h;
    ASSERT_FALSE(makeNdxHeader("KEY", 12, false, false, h));
    NdxEntries e;
    for (std::size_t i = 0; i < n; ++i) {
      char key[24];
      std::snprintf(key, sizeof key, "%012zu", i / 3);
      e.keys += key;
      e.recnos.push_back(static_cast<uint32_t>(i + 1));
    }
    NdxHeader h2;
    NdxEntries e2;
    Problem p = parseNdx(buildNdx(h, e), h2, e2);
    ASSERT_FALSE(p) << n << " " << p.what;
    EXPECT_EQ(e2.keys, e.keys) << n;
    EXPECT_EQ(e2.recnos, e.recnos) << n;
    EXPECT_EQ(h2.expression, "KEY");
  }
}

TEST_F(IndexTest, DamagedIndexFilesAreReported) {
  build(0, "NAME.NDX", "NAME", 'C', 8);
  ASSERT_EQ(rm_.closeIndex(0), kStatusOk);
  // A three-level tree to damage: many records keyed by number.
  NdxHeader h;
  ASSERT_FALSE(makeNdxHeader("PRICE", 8, true, false, h));
  NdxEntries e;
  for (uint32_t i = 1; i <= 2000; ++i) {
    e.keys += numericKey(i % 6);
    e.recnos.push_back(1 + i % 6);
  }
  const std::string deep = buildNdx(h, e);
  const std::string good = readBytes(path("NAME.NDX"));
  auto put32 = [](std::string& s, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const uint32_t root = static_cast<unsigned char>(deep[0]) | static_cast<unsigned char>(deep[1])
                                                                  << 8;
  struct Case {
    const char* what;
    std::string bytes;
    int detail;
  };
  std::vector<Case> cases;
  auto patched = [&](const std::string& base, std::size_t at, uint32_t v) {
    std::string s = base;
    put32(s, at, v);
    return s;
  };
  cases.push_back({"root beyond the file", patched(good, 0, 9), detail::kBadIndexHeader});
  cases.push_back({"root zero", patched(good, 0, 0), detail::kBadIndexHeader});
  cases.push_back({"key length", patched(good, 12, 0), detail::kBadIndexHeader});
  cases.push_back({"key type", patched(good, 16, 7), detail::kBadIndexHeader});
  cases.push_back({"keys per block", patched(good, 14, 400), detail::kBadIndexHeader});
  cases.push_back({"one key per block", patched(good, 14, 1), detail::kBadIndexHeader});
  cases.push_back({"too many keys", patched(good, 512, 40), detail::kBadIndexNode});
  cases.push_back({"record zero", patched(good, 512 + 8, 0), detail::kBadIndexNode});
  cases.push_back({"record beyond", patched(good, 512 + 8, 70), detail::kIndexEntryOutOfRange});
  cases.push_back({"a record twice",
                   patched(good, 512 + 8 + 16, static_cast<unsigned char>(good[512 + 8])),
                   detail::kBadIndexNode});
  cases.push_back({"truncated", good.substr(0, 700), detail::kBadIndexHeader});
  cases.push_back({"header only", good.substr(0, 512), detail::kBadIndexHeader});
  cases.push_back(
      {"branch points at itself", patched(deep, root * 512 + 4, root), detail::kIndexLoop});
  cases.push_back(
      {"branch points at the header", patched(deep, root * 512 + 4, 0), detail::kBadIndexNode});
  cases.push_back(
      {"branch points beyond", patched(deep, root * 512 + 4, 100000), detail::kBadIndexNode});
  std::string expr = good;
  std::memset(&expr[24], 'A', 488);
  cases.push_back({"expression without end", expr, detail::kBadIndexHeader});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(path("BAD.NDX"), c.bytes);
    EXPECT_EQ(rm_.openIndex(1, path("BAD.NDX")), c.detail / 100);
    int code = 0, word = 0;
    rm_.errorDetail(code);
    rm_.errorContext(word);
    EXPECT_EQ(code, c.detail);
    EXPECT_EQ(word >> 8, 2);
    EXPECT_FALSE(rm_.indexOpen(1));
  }
  // Every shorter length of a deep file fails cleanly or reads.
  writeBytes(path("DEEP.NDX"), deep);
  for (std::size_t length = 0; length <= deep.size(); length += 97) {
    NdxHeader h2;
    NdxEntries e2;
    Problem p = parseNdx(deep.substr(0, length), h2, e2);
    if (!p) {
      EXPECT_EQ(e2.recnos.size(), e.recnos.size());
    }
  }
}

}  // namespace
}  // namespace q7::engine::test
