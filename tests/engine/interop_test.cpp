// Files written by independent xBase tools are read right by the engine, and files the
// engine writes are read right by them: Perl XBase and python3-dbf write, Perl XBase and
// python3-dbfread read data and memo files; xbase64 writes index files, Perl XBase::Index
// and xbase64 read them.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/numeric_key.h"
#include "engine_fixture.h"
#include "expr/dates.h"
#include "expr/number_text.h"

namespace q7::engine::test {
namespace {

const std::string kPerl = "/usr/bin/perl";
const std::string kPython = "/usr/bin/python3";

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 20, 0},
                                        {"PRICE", 'N', 10, 2},
                                        {"ORDERED", 'D', 8, 0},
                                        {"ACTIVE", 'L', 1, 0},
                                        {"NOTES", 'M', 10, 0}};

// The memo texts: a paragraph break, a text whose end mark is split across two blocks, a
// text over three blocks.
const std::string kSplit(511, 'x');
const std::string kLong = [] {
  std::string s;
  for (int i = 0; s.size() < 1400; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}();

const std::vector<std::string> kExpected = {
    "1| |Smith|12.50|19970909|T|hello\\r\\nworld",
    "2|*|jones|-3.00||F|",
    "3| |Brown|100.00|20000229||" + kSplit,
    "4| |O'Hara \"Jr\"|0.00|18991231|T|" +
        [] {
          std::string s;
          for (char c : kLong)
            s += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
          return s;
        }(),
};

bool havePerlXBase() { return haveTool(kPerl + " -MXBase -MXBase::Index -e 1"); }
bool haveDbfRead() { return haveTool(kPython + " -c 'import dbfread'"); }
bool havePythonDbf() { return haveTool(kPython + " -c 'import dbf'"); }
bool haveXbase64() { return std::filesystem::exists("/usr/include/xbase64/xbase64.h"); }

class InteropTest : public EngineTest {
 protected:
  // Builds the xbase64 oracle program into the scratch directory.
  std::string xbase64Tool() {
    std::string exe = path("xbase64_ndx");
    int status = -1;
    std::string out =
        run("g++ -std=c++17 -w -o " + exe + " " + oracle("xbase64_ndx.cpp") + " -lxbase64 2>&1",
            &status);
    EXPECT_EQ(status, 0) << out;
    return exe;
  }
};

TEST_F(InteropTest, ToolsReadWhatTheEngineWrites) {
  if (!havePerlXBase() || !haveDbfRead()) GTEST_SKIP() << "Perl XBase or python3-dbfread missing";
  makeDatabase(path("SALES.DBF"), kFields,
               {{"Smith", "     12.50", "19970909", "T", "hello\r\nworld"},
                {"*jones", "     -3.00", "        ", "F", ""},
                {"Brown", "    100.00", "20000229", "?", kSplit},
                {"O'Hara \"Jr\"", "      0.00", "18991231", "T", kLong}});
  EXPECT_EQ(lines(run(kPerl + " " + oracle("dump_dbf.pl") + " " + path("SALES.DBF"))), kExpected);
  EXPECT_EQ(lines(run(kPython + " " + oracle("dump_dbf.py") + " " + path("SALES.DBF"))), kExpected);
}

TEST_F(InteropTest, EngineReadsWhatToolsWrite) {
  if (!havePerlXBase() || !havePythonDbf()) GTEST_SKIP() << "Perl XBase or python3-dbf missing";
  // Perl XBase names the files it creates in lower case.
  writeBytes(path("split.txt"), kSplit);
  writeBytes(path("long.txt"), kLong);
  std::string perl = R"(
    use XBase;
    sub slurp { local $/; open my $f, '<', $_[0] or die; binmode $f; <$f> }
    my $t = XBase->create(name => ")" +
                     path("perl") + R"(",
      field_names => ['NAME','PRICE','ORDERED','ACTIVE','NOTES'], field_types => ['C','N','D','L','M'],
      field_lengths => [20,10,8,1,10], field_decimals => [0,2,0,0,0]) or die XBase->errstr;
    $t->set_record(0, 'Smith', 12.5, '19970909', 1, "hello\r\nworld");
    $t->set_record(1, 'jones', -3, undef, 0, '');
    $t->set_record(2, 'Brown', 100, '20000229', undef, slurp(')" +
                     path("split.txt") + R"('));
    $t->set_record(3, q(O'Hara "Jr"), 0, '18991231', 1, slurp(')" +
                     path("long.txt") + R"('));
    $t->delete_record(1);
    $t->close;)";
  writeBytes(path("w.pl"), perl);
  int status = -1;
  std::string out = run(kPerl + " " + path("w.pl") + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(engineRows(path("perl.dbf")), kExpected);

  std::string py = R"(
import datetime, dbf
t = dbf.Table(")" + path("PY.DBF") +
                   R"(", 'NAME C(20); PRICE N(10,2); ORDERED D; ACTIVE L; NOTES M', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Smith', 12.5, datetime.date(1997, 9, 9), True, 'hello\r\nworld'))
t.append(('jones', -3, None, False, ''))
t.append(('Brown', 100, datetime.date(2000, 2, 29), None, open(")" +
                   path("split.txt") + R"(").read()))
t.append(('O\'Hara "Jr"', 0, datetime.date(1899, 12, 31), True, open(")" +
                   path("long.txt") + R"(", newline='').read()))
dbf.delete(t[1])
t.close()
)";
  writeBytes(path("w.py"), py);
  out = run(kPython + " " + path("w.py") + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(engineRows(path("PY.DBF")), kExpected);
}

// A database of many records for the index tests: names repeat and differ in case, numbers
// are negative and positive, dates span centuries; DAYNO holds each date's day number.
std::vector<Row> indexRows(int count) {
  const char* names[] = {"pear",   "Apple",  "fig",  "apple", "kiwi",
                         "Banana", "cherry", "date", "elder", "grape"};
  std::vector<Row> rows;
  for (int i = 0; i < count; ++i) {
    char price[16], date[16], day[16];
    std::snprintf(price, sizeof price, "%8.2f", ((i * 37) % 101 - 50) * 1.25);
    std::snprintf(date, sizeof date, "%04d%02d%02d", 1890 + (i * 7) % 140, 1 + i % 12,
                  1 + (i * 3) % 28);
    std::snprintf(day, sizeof day, "%8lld", static_cast<long long>(dayNumberFromText(date)));
    rows.push_back({std::string(names[i % 10]) + std::to_string(i % 13), price, date, day});
  }
  return rows;
}

const std::vector<FieldSpec> kIndexFields = {
    {"NAME", 'C', 12, 0}, {"PRICE", 'N', 8, 2}, {"ORDERED", 'D', 8, 0}, {"DAYNO", 'N', 8, 0}};

// The entries an index on field f must hold, in order, as walkIndex prints them.
std::vector<std::string> expectedEntries(const std::vector<Row>& rows, std::size_t f, char type) {
  struct E {
    std::string key;
    double number;
    uint32_t recno;
  };
  std::vector<E> es;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& v = rows[i][f];
    double n = type == 'D'   ? dayNumberFromText(v)
               : type == 'N' ? readDecimal(v.data(), v.size(), false)
                             : 0;
    es.push_back({v, n, static_cast<uint32_t>(i + 1)});
  }
  std::stable_sort(es.begin(), es.end(), [&](const E& a, const E& b) {
    if (type == 'C') return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    return a.number != b.number ? a.number < b.number : a.recno < b.recno;
  });
  std::vector<std::string> out;
  for (const E& e : es) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", e.number);
    std::string key = e.key;
    key.resize(12, ' ');  // the width of NAME
    out.push_back(std::to_string(e.recno) + "|" + (type == 'C' ? key : std::string(buf)));
  }
  return out;
}

TEST_F(InteropTest, EngineReadsIndexesXbase64Writes) {
  if (!haveXbase64()) GTEST_SKIP() << "libxbase64-dev missing";
  // xbase64 loses keys once its tree has three levels, so the file stays at two.
  std::vector<Row> rows = indexRows(300);
  makeDatabase(path("items.dbf"), kIndexFields, rows);
  std::string tool = xbase64Tool();
  // A numeric index over day numbers is what a date index is in the file.
  struct Case {
    const char* expression;
    std::size_t field;
    char type;
  } cases[] = {{"NAME", 0, 'C'}, {"PRICE", 1, 'N'}, {"DAYNO", 3, 'N'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string ndx = path(std::string(c.expression) + ".ndx");
    int status = -1;
    std::string out =
        run(tool + " " + path("items.dbf") + " " + ndx + " " + c.expression + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    RecordManager rm;
    ASSERT_EQ(rm.openDatabase(path("items.dbf")), kStatusOk);
    ASSERT_EQ(rm.openIndex(0, ndx), kStatusOk) << rm.errorMessage();
    EXPECT_EQ(rm.indexExpression(0), c.expression);
    EXPECT_EQ(walkIndex(rm, 0), expectedEntries(rows, c.field, c.type));
  }
}

TEST_F(InteropTest, ToolsReadIndexesTheEngineWrites) {
  if (!havePerlXBase() || !haveXbase64()) GTEST_SKIP() << "Perl XBase or libxbase64-dev missing";
  // Enough records for three levels of the character index.
  std::vector<Row> rows = indexRows(3000);
  makeDatabase(path("ITEMS.DBF"), kIndexFields, rows);
  std::string tool = xbase64Tool();
  struct Case {
    const char* expression;
    std::size_t field;
    int keyType;
    int keyLength;
  } cases[] = {{"NAME", 0, 'C', 12}, {"PRICE", 1, 'N', 8}, {"ORDERED", 2, 'D', 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string ndx = path(std::string(c.expression) + ".NDX");
    {
      RecordManager rm;
      ASSERT_EQ(rm.openDatabase(path("ITEMS.DBF")), kStatusOk);
      ASSERT_EQ(rm.createIndex(ndx, c.expression, c.keyLength, c.keyType), kStatusOk)
          << rm.errorMessage();
      ASSERT_EQ(rm.openIndex(0, ndx), kStatusNote) << rm.errorMessage();  // empty, so it lags
      // Keys through the record buffer's plain field, one add key per record.
      for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
        bool deleted = false;
        ASSERT_EQ(rm.readRecord(0, r, deleted), kStatusOk);
        const FieldInfo& f = rm.fields()[c.field];
        std::string v = rm.recordBuffer().substr(static_cast<std::size_t>(f.offset),
                                                 static_cast<std::size_t>(f.width));
        rm.keyBuffer(0) =
            c.keyType == 'C'
                ? v
                : numericKey(c.keyType == 'D' ? dayNumberFromText(v)
                                              : readDecimal(v.data(), v.size(), false));
        ASSERT_EQ(rm.addKey(0, r), kStatusOk);
      }
      ASSERT_EQ(rm.closeDatabase(), kStatusOk) << rm.errorMessage();
    }
    std::vector<std::string> expected =
        expectedEntries(rows, c.field, static_cast<char>(c.keyType));
    EXPECT_EQ(lines(run(kPerl + " " + oracle("dump_ndx.pl") + " " + ndx)), expected);
    // xbase64 gives record numbers in index order. It refuses any keys-per-block figure but
    // its own, (512 - 16) / entry size, so it reads a copy that says so.
    std::string copy = readBytes(ndx);
    int entrySize = static_cast<unsigned char>(copy[18]);
    copy[14] = static_cast<char>((512 - 16) / entrySize);
    writeBytes(path("XB.NDX"), copy);
    std::vector<std::string> recnos;
    for (const std::string& e : expected) recnos.push_back(e.substr(0, e.find('|')));
    EXPECT_EQ(lines(run(tool + " --dump " + path("ITEMS.DBF") + " " + path("XB.NDX"))), recnos);
  }
}

}  // namespace
}  // namespace q7::engine::test
