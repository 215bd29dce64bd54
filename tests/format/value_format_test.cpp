/*
 * Checks how stored values become printed text and how typed dates become stored ones, by
 * comparing literal inputs with exact expected strings, padding blanks included. Dates are stored
 * as eight characters, year first, and a date of all blanks stands for no date. Format tables
 * supply the month names, separators, currency and number words. Tests that vary them change a
 * local copy, so no test depends on another or on their order.
 */
#include <gtest/gtest.h>

#include "base/handover.h"
#include "format/value_format.h"

namespace q7 {

namespace {

FormatTables english() { return defaultFormatTables(); }

}  // namespace

TEST(ValueFormat, ShowsStoredDates) {
  EXPECT_EQ(showDate("19860704", "/"), "07/04/1986");
  EXPECT_EQ(showDate("19860704", "-"), "07-04-1986");
  // An empty date still fills the ten columns of a shown date, whereas formatDate below returns
  // the eight stored blanks.
  EXPECT_EQ(showDate("        ", "/"), "          ");
}

TEST(ValueFormat, FormatsDatesInTheNineForms) {
  // Format 12 lies outside the nine forms and gives the same text as 0 and 1.
  const std::pair<int, const char*> cases[] = {
      {0, "07/04/1986"},     {1, "07/04/1986"},  {2, "04/07/1986"},  {3, "4 July 1986"},
      {4, "July 4, 1986"},   {5, "07/86"},       {6, "07/04/86"},    {7, "04/07/86"},
      {8, "July 4th, 1986"}, {9, "04/Jul/1986"}, {12, "07/04/1986"},
  };
  for (const auto& [format, text] : cases)
    EXPECT_EQ(formatDate("19860704", format, english()), text) << format;
  EXPECT_EQ(formatDate("        ", 4, english()), "        ");
  FormatTables t = english();
  t.dateSeparator = ".";
  // The month names are indexed from 1, so 12 is December. Format 9 cuts the name to three
  // letters, Dez, while format 3 prints it whole.
  t.monthNames[12] = "Dezember";
  EXPECT_EQ(formatDate("19991224", 9, t), "24.Dez.1999");
  EXPECT_EQ(formatDate("19991224", 3, t), "24 Dezember 1999");
}

// 11, 12 and 13 take th although they end in 1, 2 and 3; 21, 22 and 23 go back to st, nd and rd.
TEST(ValueFormat, EndsOrdinalDays) {
  const std::pair<const char*, const char*> cases[] = {
      {"19860701", "July 1st, 1986"},  {"19860702", "July 2nd, 1986"},
      {"19860703", "July 3rd, 1986"},  {"19860711", "July 11th, 1986"},
      {"19860712", "July 12th, 1986"}, {"19860713", "July 13th, 1986"},
      {"19860721", "July 21st, 1986"}, {"19860722", "July 22nd, 1986"},
      {"19860723", "July 23rd, 1986"}, {"19860730", "July 30th, 1986"},
  };
  for (const auto& [stored, text] : cases) EXPECT_EQ(formatDate(stored, 8, english()), text);
}

// Status 2 comes with a blank stored date, but blank input also stores blanks with status 0, so
// callers must look at the status. The day check is not a full calendar check: April 31 and
// February 29, 1990 are accepted, February 30 is refused. For 0/0/0 the year comes from the second
// argument, 2024, and month and day become 1. Blanks inside the typed text are ignored.
TEST(ValueFormat, ParsesTypedDates) {
  struct {
    const char* typed;
    const char* stored;
    int status;
  } cases[] = {
      {"7/4/86", "19860704", 0},  {"07-04-1986", "19860704", 0}, {"", "        ", 0},
      {"   ", "        ", 0},     {"2/30/90", "        ", 2},    {"4/31/90", "19900431", 0},
      {"2/29/90", "19900229", 0}, {"13/1/90", "        ", 2},    {"1/32/90", "        ", 2},
      {"0/0/0", "20240101", 0},   {"120199", "20241219", 0},     {"1 2/2 5/1999", "19991225", 0},
  };
  for (const auto& c : cases) {
    ParsedDate p = parseDate(c.typed, 2024);
    EXPECT_EQ(p.stored, c.stored) << c.typed;
    EXPECT_EQ(p.status, c.status) << c.typed;
  }
}

// Halves round away from zero: 0.125 gives 0.13 and -2.5 gives -3. A value that rounds to zero
// loses its minus sign. 123456 with two decimals needs nine characters, so a width of 8 is filled
// with asterisks, yet the separate digit parts stay usable; they never carry the sign. The last
// value is beyond the whole numbers a double holds exactly, hence the final 8.
TEST(ValueFormat, PicturesNumbers) {
  struct {
    double value;
    int d, w;
    const char* text;
    const char* whole;
    const char* decimals;
  } cases[] = {
      {-2.345, 2, 8, "   -2.35", "2", ".35"},
      {123456, 2, 8, "********", "123456", ".00"},
      {2.5, 0, 3, "  3", "3", ""},
      {-2.5, 0, 3, " -3", "3", ""},
      {0.125, 2, 5, " 0.13", "0", ".13"},
      {-0.001, 2, 5, " 0.00", "0", ".00"},
      {5, 3, 5, "5.000", "5", ".000"},
      {12345678901234567.0, 0, 20, "   12345678901234568", "12345678901234568", ""},
  };
  for (const auto& c : cases) {
    NumberPicture p = numberPicture(c.value, c.d, c.w);
    EXPECT_EQ(p.text, c.text) << c.value;
    EXPECT_EQ(p.wholeDigits, c.whole) << c.value;
    EXPECT_EQ(p.decimalPart, c.decimals) << c.value;
  }
}

// The width counts the currency symbol and separators: 123,456 takes seven characters and
// overflows a width of 6. The symbol goes before the minus sign.
TEST(ValueFormat, SeparatesThousandsAndShowsMoney) {
  FormatTables t = english();
  EXPECT_EQ(numberWithSeparators(1234567.891, 2, 16, NumberStyle::money, t), "   $1,234,567.89");
  EXPECT_EQ(numberWithSeparators(1234567.891, 2, 13, NumberStyle::thousands, t), " 1,234,567.89");
  EXPECT_EQ(numberWithSeparators(1234567.891, 2, 10, NumberStyle::plain, t), "1234567.89");
  EXPECT_EQ(numberWithSeparators(-1234.5, 0, 8, NumberStyle::money, t), " $-1,235");
  EXPECT_EQ(numberWithSeparators(123, 0, 4, NumberStyle::thousands, t), " 123");
  EXPECT_EQ(numberWithSeparators(123456, 0, 6, NumberStyle::thousands, t), "******");
  t.europeanFormat = true;
  EXPECT_EQ(numberWithSeparators(1234567.891, 2, 14, NumberStyle::money, t), " $1.234.567,89");
  // The European decimal comma applies to the plain style too, which has no thousands separators.
  EXPECT_EQ(numberWithSeparators(1234.5, 1, 6, NumberStyle::plain, t), "1234,5");
}

TEST(ValueFormat, WritesAmountsInWords) {
  FormatTables t = english();
  const std::pair<double, const char*> cases[] = {
      {1234.5, "One thousand two hundred thirty four and 50/100"},
      {0.25, "Zero and 25/100"},
      {1000000, "One million and 00/100"},
      {2000000000000, " *****"},
      {999999999999,
       "Nine hundred ninety nine billion nine hundred ninety nine million nine "
       "hundred ninety nine thousand nine hundred ninety nine and 00/100"},
      {-17.29, "-Seventeen and 29/100"},
      {1001001, "One million one thousand one and 00/100"},
      {20, "Twenty and 00/100"},
      {110, "One hundred ten and 00/100"},
      {1.995, "Two and 00/100"},  // the cents carry into the whole amount
  };
  for (const auto& [value, words] : cases)
    EXPECT_EQ(amountInWords(value, false, t), words) << value;
  // The flag adds the currency word after the cents, which keep two digits.
  EXPECT_EQ(amountInWords(1000000.07, true, t), "One million and 07/100 Dollars");
}

// The defaults are set first so that entries the test leaves alone are filled in. The number word
// is stored in small letters and gets its capital when it opens the amount.
TEST(ValueFormat, TakesItsTablesFromTheHandoverBlock) {
  HandoverBlock block;
  setDefaultFormatTables(block);
  block.monthNames[7] = "Juli";
  block.dateSeparator = ".";
  block.europeanFormat = 1;
  block.currencySymbol = "DM";
  block.currencyWord = "Mark";
  block.numberWords[1] = "eins";
  FormatTables t = formatTablesFromHandover(block);
  EXPECT_EQ(formatDate("19860704", 4, t), "Juli 4, 1986");
  EXPECT_EQ(formatDate("19860704", 1, t), "07.04.1986");
  EXPECT_EQ(numberWithSeparators(1000.5, 2, 11, NumberStyle::money, t), " DM1.000,50");
  EXPECT_EQ(amountInWords(1, true, t), "Eins and 00/100 Mark");
}

}  // namespace q7
