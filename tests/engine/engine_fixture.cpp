/*
 * Builds small databases through RecordManager and turns tables and indexes back into lines of
 * text that tests can compare. The writing side fills the shared record buffer field by field and
 * then appends it, so the buffer must be complete before the append. The reading side goes through
 * the same buffers, which the next read refills, so values are copied out first. Rows come out as
 * "1| |bolt|Leeds", with padding removed and line breaks escaped.
 */
#include "engine_fixture.h"

#include <cstdio>
#include <sstream>

#include "engine/numeric_key.h"

namespace q7::engine::test {

// A failed ASSERT returns from this function only; the calling test runs on with a partly built
// database.
void makeDatabase(const std::string& file, const std::vector<FieldSpec>& fields,
                  const std::vector<Row>& rows) {
  std::string message;
  ASSERT_EQ(createDatabase(file, fields, message), kStatusOk) << message;
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(file), kStatusOk) << rm.errorMessage();
  const auto& info = rm.fields();
  for (Row row : rows) {
    bool deleted = !row.empty() && !row[0].empty() && row[0][0] == '*';
    if (deleted) row[0].erase(0, 1);
    std::string& image = rm.recordBuffer();
    // Fields beyond the end of a short row are not touched and keep what the buffer already holds.
    for (std::size_t f = 0; f < info.size() && f < row.size(); ++f) {
      std::string value = row[f];
      if (info[f].type == 'M') {
        if (value.empty()) {
          value.assign(10, ' ');
        } else {
          // The record stores value as writeMemo leaves it, while the text itself goes to the memo
          // file.
          ASSERT_EQ(rm.writeMemo(0, row[f], value), kStatusOk) << rm.errorMessage();
        }
      }
      // The value must fill the field exactly: "nut" in a width of 8 gains five blanks, and a
      // longer text is cut before it can reach the next field.
      value.resize(static_cast<std::size_t>(info[f].width), ' ');
      image.replace(static_cast<std::size_t>(info[f].offset), value.size(), value);
    }
    uint32_t recno = 0;
    ASSERT_EQ(rm.appendRecord(0, recno), kStatusOk) << rm.errorMessage();
    if (deleted) {
      ASSERT_EQ(rm.markDeleted(0, recno), kStatusOk);
    }
  }
  ASSERT_EQ(rm.closeDatabase(), kStatusOk) << rm.errorMessage();
}

bool haveTool(const std::string& probe) {
  int status = -1;
  run(probe + " >/dev/null 2>&1", &status);
  return status == 0;
}

std::string oracle(const std::string& name) {
  return std::string(Q7_SOURCE_DIR) + "/tests/engine/oracle/" + name;
}

std::string readBytes(const std::string& file) { return q7::test::readFile(file); }

void writeBytes(const std::string& file, const std::string& bytes) {
  q7::test::writeFile(file, bytes);
}

namespace {

// Keeps a memo with line breaks on one line, so a row stays one string.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::vector<std::string> engineRows(const std::string& file) {
  std::vector<std::string> out;
  RecordManager rm;
  EXPECT_EQ(rm.openDatabase(file, OpenFor::reading), kStatusOk) << rm.errorMessage();
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    bool deleted = false;
    EXPECT_EQ(rm.readRecord(0, r, deleted), kStatusOk) << rm.errorMessage();
    std::string line = std::to_string(r) + "|" + (deleted ? "*" : " ");
    for (const FieldInfo& f : rm.fields()) {
      std::string v = rm.recordBuffer().substr(static_cast<std::size_t>(f.offset),
                                               static_cast<std::size_t>(f.width));
      if (f.type == 'M') {
        EXPECT_EQ(rm.readMemo(0, v), kStatusOk) << rm.errorMessage();
        // The last byte of the memo buffer is not part of the text.
        v = rm.memoBuffer().substr(0, rm.memoBuffer().size() - 1);
      } else if (f.type == 'N') {
        std::string t = trimRight(v);
        std::size_t b = t.find_first_not_of(' ');
        // "   10.00" gives "10.00"; an all-blank number gives an empty value.
        v = b == std::string::npos ? "" : t.substr(b);
      } else if (f.type == 'L') {
        v = v == "T" || v == "t" || v == "Y" || v == "y"   ? "T"
            : v == "F" || v == "f" || v == "N" || v == "n" ? "F"
                                                           : "";
      } else {
        v = trimRight(v);
      }
      line += "|" + escaped(v);
    }
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final newline adds no empty line, and empty text gives no lines.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> walkIndex(RecordManager& rm, int slot) {
  std::vector<std::string> out;
  EXPECT_EQ(rm.indexTop(slot), kStatusOk);
  uint32_t recno = 0;
  int st;
  while ((st = rm.indexNext(slot, recno)) == kStatusOk) {
    uint32_t again = 0;
    EXPECT_EQ(rm.currentKey(slot, again), kStatusOk);
    EXPECT_EQ(again, recno);
    const std::string& key = rm.keyBuffer(slot);
    std::string text;
    int type = 0, length = 0;
    rm.indexDescription(slot, 0, type, length);
    if (type == 'N') {
      char buf[64];
      // Numeric keys are binary doubles; 17 significant digits keep different values distinct in
      // the text.
      std::snprintf(buf, sizeof buf, "%.17g", numericKeyValue(key.data()));
      text = buf;
    } else {
      text = key;
    }
    out.push_back(std::to_string(recno) + "|" + text);
  }
  // An error also ends the loop, so the last status must show that the walk reached the end.
  EXPECT_EQ(st, kStatusPastLast);
  return out;
}

}  // namespace q7::engine::test
