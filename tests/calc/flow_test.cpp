// Whole sessions: q7 starts the calculation module on a small database, a key script drives
// it, and the data file is read back with Perl XBase and every index checked with q7db.
#include <gtest/gtest.h>

#include <cstdio>

#include "flow.h"

namespace q7::test {
namespace {

const char* kFields = "NAME C 10, PRICE N 8 2, QTY N 5, SINCE D";
const char* kRows =
    "NAME,PRICE,QTY,SINCE\n"
    "bolt,1.50,10,19860704\n"
    "nut,0.25,100,19900101\n"
    "washer,0.10,50,\n"
    "gear,12.00,3,19991231\n"
    "axle,2.00,7,20000101\n"
    "bolt,0.75,20,19860705\n";

struct FlowTest : ::testing::Test {
  Flow flow;
  void SetUp() override {
    flow.create(kFields, kRows);
    flow.index("PRICE", "PRICE");
    flow.index("NAME", "NAME");
    flow.listIndexes({"PRICE", "NAME"});
  }
};

TEST_F(FlowTest, CalculationInRecordOrderNotDeleted) {
  flow.markDeleted(2);
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Enter}PRICE*1.1{F10}N{Enter}{F10}{Esc}"), 0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|1.65|10|19860704",
                                "1|nut|0.25|100|19900101",
                                "0|washer|0.11|50|",
                                "0|gear|13.2|3|19991231",
                                "0|axle|2.2|7|20000101",
                                "0|bolt|0.83|20|19860705",
                            }));
  EXPECT_TRUE(flow.indexChecks("PRICE"));
  EXPECT_TRUE(flow.indexChecks("NAME"));
  const std::string range = flow.dumpWith("R a n g e");
  EXPECT_NE(range.find("F i e l d   C a l c u l a t i o n s :   R a n g e"), std::string::npos);
  EXPECT_NE(range.find("Mode :  All, Not deleted, Deleted  : N"), std::string::npos);
  EXPECT_NE(range.find("Ending record number   : 6"), std::string::npos);
}

TEST_F(FlowTest, CalculationInIndexOrderReversed) {
  // Index NAME: axle 5, bolt 1, bolt 6, gear 4, nut 2, washer 3. Reversed from nut down to
  // bolt: nut, gear and both bolts.
  ASSERT_EQ(flow.run("calc",
                     "{Enter}{Down}{Down}{Enter}QTY+1{F10}{F9}C{Enter}R{Enter}{Enter}nut{Enter}"
                     "bolt{F10}{Esc}"),
            0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|1.5|11|19860704",
                                "0|nut|0.25|101|19900101",
                                "0|washer|0.1|50|",
                                "0|gear|12|4|19991231",
                                "0|axle|2|7|20000101",
                                "0|bolt|0.75|21|19860705",
                            }));
  const std::string range = flow.dumpWith("Ending value   : bolt");
  EXPECT_NE(range.find("Primary Index : NAME"), std::string::npos);
  EXPECT_NE(range.find("Direction :  Forward, Reverse      : R"), std::string::npos);
  EXPECT_NE(range.find("Starting value : nut"), std::string::npos);
  EXPECT_TRUE(flow.indexChecks("NAME"));
}

TEST_F(FlowTest, CalculationOfTheKeyInItsOwnIndexOrder) {
  // PRICE*10 in PRICE order: every record moves further on in the index as it is written,
  // and each is still calculated once.
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Enter}PRICE*10{F10}{F9}B{F10}{Esc}"), 0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|15|10|19860704",
                                "0|nut|2.5|100|19900101",
                                "0|washer|1|50|",
                                "0|gear|120|3|19991231",
                                "0|axle|20|7|20000101",
                                "0|bolt|7.5|20|19860705",
                            }));
  EXPECT_TRUE(flow.indexChecks("PRICE"));
}

TEST_F(FlowTest, CalculationOverTheSearchListInReverse) {
  // The list names records 4, 1 and 6; the main menu offers it because the file is there.
  const unsigned char list[] = {3, 0, 4, 0, 1, 0, 6, 0};
  std::FILE* file = std::fopen(flow.path("PARTS.SLT").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(list, 1, sizeof list, file);
  std::fclose(file);
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Down}{Enter}QTY+1{F10}{F9}D{Down}R{Enter}{F10}{Esc}"),
            0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|1.5|11|19860704",
                                "0|nut|0.25|100|19900101",
                                "0|washer|0.1|50|",
                                "0|gear|12|4|19991231",
                                "0|axle|2|7|20000101",
                                "0|bolt|0.75|21|19860705",
                            }));
  const std::string range = flow.dumpWith("Primary Index : Search List");
  EXPECT_EQ(range.find("Starting"), std::string::npos) << range;
}

TEST_F(FlowTest, CaseConversion) {
  Flow& f = flow;
  f.create("NAME C 24, CITY C 12, QTY N 3",
           "NAME,CITY,QTY\nrock'n roll semi-final,  big red,1\nBLUE-GREEN PAINT,PORTLAND,2\n,x,3\n");
  f.listIndexes({});
  // Z (lower, then each word) on both character fields: F3 marks them all.
  ASSERT_EQ(f.run("calc", "CZ{F3}{F10}{F10}{Esc}"), 0);
  EXPECT_EQ(f.records(), (std::vector<std::string>{
                             "0|Rock'n Roll Semi-Final|Big Red|1",
                             "0|Blue-Green Paint|Portland|2",
                             "0||X|3",
                         }));
  const std::string menu = f.dumpWith("C h a r a c t e r   C a s e");
  EXPECT_NE(menu.find("Z Lower & Word"), std::string::npos);
  const std::string fields = f.dumpWith("Select field :");
  EXPECT_NE(fields.find("F3All Character Fields   F10Continue"), std::string::npos);
}

TEST_F(FlowTest, StatisticsOnNumberTextAndDateFields) {
  ASSERT_EQ(flow.run("stats", "PRICE{Enter}QTY{Enter}SINCE{Enter}NAME{F10}{F10}{Enter}"), 0);
  const std::string result = flow.dumpWith("RECORD COUNT :");
  const char* lines[] = {
      "RECORD COUNT :6",
      "PRICE",
      "LOWEST : 0.10                     SUM : 16.60",
      "HIGHEST: 12.00                    AVG.: 2.77",
      "QTY",
      "LOWEST : 3                        SUM : 190",
      "HIGHEST: 100                      AVG.: 32",
      "SINCE",
      "LOWEST :           ",
      "HIGHEST: 01/01/2000",
      "NAME",
      "LOWEST : axle",
      "HIGHEST: washer",
      "Press Enter to Continue",
  };
  for (const char* line : lines) EXPECT_NE(result.find(line), std::string::npos) << line << "\n" << result;
  EXPECT_NE(flow.dumpWith("Field 4: NAME").find("S t a t i s t i c s"), std::string::npos);
}

}  // namespace
}  // namespace q7::test
