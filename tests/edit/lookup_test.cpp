// Lookup tables at entry in whole headless sessions: F2 opens the field's table and the row
// chosen fills the field and the fields of its other columns; Verify refuses a value not in
// the table, Exceptions takes it after Y, Choice opens the table when the field is entered.
#include <gtest/gtest.h>

#include "fieldrules/field_rule.h"
#include "fieldrules/lookup_table.h"
#include "session.h"

namespace q7::test {
namespace {

TEST(Lookups, EachKindFillsItsColumns) {
  struct Case {
    const char* what;
    int kind;
    const char* keys;
    const char* row;    // the record added
    const char* shown;  // a text the session showed
  } cases[] = {
      {"Verify refuses, then F2 chooses", 2, "{Ins}ann{Down}Paris{Down}{F2}{Down}{Enter}{F10}{Esc}",
       "2| |ann|Denver|CO", "The value is not in the lookup table"},
      {"Exceptions takes it after Y", 3, "{Ins}ann{Down}Paris{Down}Y{F10}{Esc}", "2| |ann|Paris|",
       "Take it? [Y/N]"},
      {"Choice opens the table on entry", 1, "{Ins}ann{Down}{Enter}{F10}{Esc}", "2| |ann|Boston|MA",
       "CITY        STATE"},
      {"F2 on a Verify field fills the other columns", 2,
       "{Ins}ann{Down}{F2}{Down}{Enter}{F10}{Esc}", "2| |ann|Denver|CO", "Denver      CO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditSession s;
    s.create("NAME C 10, CITY C 10, STATE C 2", "NAME,CITY,STATE\nbob,Boston,MA\n");
    s.index("CITY+STATE", "PLACE");
    s.rules([&](HandoverBlock& b) {
      FieldRule& city = b.fieldRules[2];
      const std::vector<LookupRow> rows = {{"Boston", "MA"}, {"Denver", "CO"}};
      city.lookupKind = c.kind;
      city.lookupColumns[2] = 3;
      city.lookupTable = lookupTableOf(rows);
      city.lookupRows = 2;
      city.choiceWidth = choiceWidthOf(rows);
    });
    ASSERT_EQ(s.run(c.keys), 0) << s.last.errors;
    EXPECT_NE(s.screenWith(c.shown), "") << s.lastScreen();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"1| |bob|Boston|MA", c.row}));
    EXPECT_TRUE(s.indexesCheck());
  }
}

}  // namespace
}  // namespace q7::test
