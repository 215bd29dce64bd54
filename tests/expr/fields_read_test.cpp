// Which fields a compiled key equation reads: what decides whether a change of some fields
// leaves an index as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "expr/fields_read.h"
#include "expr_fixture.h"

namespace q7::test {
namespace {

TEST(FieldsRead, TheFieldsAnEquationFetches) {
  struct Case {
    const char* equation;
    std::vector<int> fields;
    bool wholeRecord;
  } cases[] = {
      {"NAME", {5}, false},
      {"UPPER(CITY)+NAME+CITY", {3, 5}, false},
      {"STR(PRICE,8,2)+DTOC(BORN)", {4, 6}, false},
      {"IIF(OK,NAME,X)", {7, 5, 9}, false},
      {"RECNO()", {}, false},
      {"IIF(DELETED(),'D','-')+NAME", {5}, true},  // the deletion mark changes with any write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const CompiledEquation compiled = compileEquation(c.equation, fixtureTables());
    ASSERT_EQ(compiled.error, 0);
    const FieldsRead read = fieldsReadBy(compiled.code);
    EXPECT_EQ(read.wholeRecord, c.wholeRecord);
    std::vector<int> sorted = read.fields, expected = c.fields;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }
  // Code that cannot be told (none, or cut short) may read anything.
  EXPECT_TRUE(fieldsReadBy("").wholeRecord);
  EXPECT_TRUE(fieldsReadBy(std::string(1, '\xFF')).wholeRecord);
  EXPECT_TRUE(fieldsReadBy("").reads(1));
}

}  // namespace
}  // namespace q7::test
