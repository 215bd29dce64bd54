/*
 * Checks the data the expression code works from: the texts that list the functions and their
 * classes, the context filled from a handover block, and the messages for error numbers. A
 * function's number is its place in the name text, and the class text has one letter for each
 * number in the same order. Tests that change a table then compile and evaluate with it, to show
 * that the change takes effect.
 */
#include <gtest/gtest.h>

#include "base/handover.h"
#include "expr/messages.h"
#include "expr_fixture.h"

namespace q7::test {

// An empty entry still uses up a number: after SUBSTR(, number 10, comes a gap at 11, and BOF( is
// 12. Removing a gap would shift every later function and no longer match the class letters.
TEST(ExprTables, DefaultFunctionTextsListEveryNumber) {
  std::string names = defaultFunctionNames();
  EXPECT_TRUE(
      names.starts_with("ASC(,AT(,LEN(,LOWER(,SPACE(,TRIM(,UPPER(,VAL(,CHR(,SUBSTR(,,BOF("));
  EXPECT_NE(names.find(",STR(,,,IIF(,"), std::string::npos);
  EXPECT_TRUE(names.ends_with(",STUFF(,CDATE(,"));
  std::string classes = defaultFunctionClasses();
  ASSERT_EQ(classes.size(), 60u);
  EXPECT_EQ(classes.substr(0, 12), "ETEDHDDEHUPC");
  EXPECT_EQ(classes[59], 'L');
}

TEST(ExprTables, ComeFromTheHandoverBlock) {
  HandoverBlock block;
  setDefaultExpressionTables(block);
  block.fieldCount = 2;
  block.fieldNames[1] = "QTY";
  block.fieldTypes[1] = 'N';
  block.fieldWidths[1] = 5;
  block.fieldDecimals[1] = 1;
  block.fieldNames[2] = "WHEN";
  block.fieldTypes[2] = 'D';
  block.fieldWidths[2] = 8;
  block.databaseName = "STOCK";
  block.recordCount = 40;
  block.recordLength = 13;
  block.currentRecord = 7;
  block.dateSeparator = "-";
  // A limit of 1 still admits two entries, as the last two checks show, so it acts as a highest
  // index and not as a count.
  block.operatorStackLimit = 1;
  ExprContext context;
  fillFromHandover(context, block);
  // WHEN starts right after the 5 characters of QTY, counting from 0.
  EXPECT_EQ(context.tables.fields[2].offset, 5);
  // RECNO() fetches no field, so it can run before the record has an image.
  EXPECT_EQ(evaluated(context, "RECNO()"), "N 7 dec=0");
  // Characters 0 to 4 are QTY and 5 to 12 are WHEN; the closing 7 lies past both fields.
  std::string image = "  2.5199912317";
  context.record.setImage(image);
  EXPECT_EQ(evaluated(context, "QTY*2"), "N 5.0 dec=1");
  EXPECT_EQ(evaluated(context, "DTOC(WHEN)"), "C \"12-31-1999\"");
  EXPECT_EQ(evaluated(context, "DBF()"), "C \"STOCK\"");
  EXPECT_EQ(evaluated(context, "RECCOUNT()"), "N 40 dec=0");
  EXPECT_EQ(evaluated(context, "CMONTH(WHEN)"), "C \"December\"");
  EXPECT_EQ(evaluated(context, "QTY+(1)"), "N 3.5 dec=1");       // two operator entries
  EXPECT_EQ(evaluated(context, "QTY+(1*2)"), "parse error: 2");  // three
}

TEST(ExprTables, ReadTheFunctionTableTexts) {
  // Class letters count from A as 1, so E is 5.
  FunctionTable t = parseFunctionTable("ASC(,AT(,,", "EZ~");
  EXPECT_EQ(t.names[1], "ASC(");
  EXPECT_EQ(t.names[2], "AT(");
  EXPECT_EQ(t.names[3], "");
  EXPECT_EQ(t.classes[1], 5);
  EXPECT_EQ(t.classes[3], -1);  // no such class
  EXPECT_EQ(t.classes[4], -1);  // not in the text
  // A class the table does not know stops compilation with error 10, and evaluation with 2.
  ExprContext context = fixtureContext();
  // LEN is function 3. Its name is still known, so the error comes from the class alone.
  context.tables.functions.classes[3] = -1;
  EXPECT_EQ(evaluated(context, "LEN('a')"), "parse error: 10");
  // The compiler refuses LEN now, so the code is written by hand: F2, the text a, a zero byte that
  // ends it, then D0 and function 3. The literal is split because a would otherwise be read as
  // another hex digit of the escape.
  std::string code =
      "\xF2"
      "a" +
      std::string(1, '\0') + "\xD0\x03";
  EXPECT_EQ(evaluateEquation(code, context).error, 2);
}

// Numbers without a text of their own, 0 and -1 among them, get a general message. The blank at
// the end of the short text for 2 is part of it.
TEST(ExprMessages, ParseAndEvaluationTexts) {
  EXPECT_EQ(parseErrorMessage(9), "Invalid number");
  EXPECT_EQ(parseErrorMessage(12), "Extra operands");
  EXPECT_EQ(parseErrorMessage(13), "Invalid number of arguments");
  EXPECT_EQ(parseErrorMessage(14), "Unknown parser error");
  EXPECT_EQ(parseErrorMessage(14, ParseFallback::parsing), "Unknown parsing error");
  EXPECT_EQ(parseErrorMessage(0), "Unknown parser error");
  EXPECT_EQ(evalErrorLong(6), "Illegal argument value");
  EXPECT_EQ(evalErrorShort(6), "Illegal arguments");
  EXPECT_EQ(evalErrorShort(2), "Illegal op code ");
  EXPECT_EQ(evalErrorShort(5), "Stack empty");
  EXPECT_EQ(evalErrorLong(11), "Unknown error");
  EXPECT_EQ(evalErrorShort(-1), "Unknown error");
}

}  // namespace q7::test
