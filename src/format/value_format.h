// Value formatting for printed output and stored fields: dates in their print forms, typed
// dates back into stored form, numbers with fixed decimals, with thousands separators and a
// currency symbol, and amounts in words as on a cheque. The words, names, separators and
// currency texts come from the hand-over block (formatTablesFromHandover); the English tables
// that the main menu hands over are here too.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace q7 {

struct HandoverBlock;

struct FormatTables {
  std::array<std::string, 13> monthNames;  // 1..12, January first; 0 unused
  std::string dateSeparator = "/";
  bool europeanFormat = false;  // decimal "," and thousands "." instead of "." and ","
  std::string currencySymbol = "$";
  std::string currencyWord;
  std::array<std::string, 20> numberWords;  // 0..19
  std::array<std::string, 8> tensWords;     // 20, 30, .., 90
  std::array<std::string, 4> scaleWords;    // hundred, thousand, million, billion
};

FormatTables formatTablesFromHandover(const HandoverBlock& block);
// English tables: "zero".."nineteen", "twenty".."ninety", "hundred", "thousand", "million",
// "billion"; currency "$" and "Dollars".
std::array<std::string, 20> defaultNumberWords();
std::array<std::string, 8> defaultTensWords();
std::array<std::string, 4> defaultScaleWords();
std::string defaultCurrencyWord();
FormatTables defaultFormatTables();
// Puts the English word tables, currency symbol and word into the block.
void setDefaultFormatTables(HandoverBlock& block);

// "YYYYMMDD" as month, separator, day, separator, four-digit year; a blank date gives 10
// blanks.
std::string showDate(std::string_view stored, std::string_view separator);

// A stored date in print form 1 to 9 (0 is form 1; other numbers are form 1 as well):
// 1 MM/DD/YYYY, 2 DD/MM/YYYY, 3 "4 July 1986", 4 "July 4, 1986", 5 MM/YY, 6 MM/DD/YY,
// 7 DD/MM/YY, 8 "July 4th, 1986", 9 DD/Jul/YYYY. A blank date stays eight blanks.
std::string formatDate(std::string_view stored, int format, const FormatTables& tables);
// "st", "nd", "rd" or "th".
std::string_view ordinalEnding(int day);

struct ParsedDate {
  std::string stored;  // "YYYYMMDD", or eight blanks
  int status = 0;      // 0 valid, 2 invalid
};
// A typed date (month, day, year, each part followed by one separator character). A year of
// 0 is currentYear; years below 100 are in the 1900s.
ParsedDate parseDate(std::string_view typed, int currentYear);

struct NumberPicture {
  std::string text;         // right-justified in the width, or the width in "*"
  std::string wholeDigits;  // without sign
  std::string decimalPart;  // "." and the decimals; empty for no decimals
};
// The number rounded at `decimals` decimals, halves away from zero.
NumberPicture numberPicture(double value, int decimals, int width);
// numberPicture's text alone.
std::string numberFieldText(double value, int decimals, int width);

enum class NumberStyle { plain = 0, thousands = 1, money = 2 };
std::string numberWithSeparators(double value, int decimals, int width, NumberStyle style,
                                 const FormatTables& tables);

// "One thousand two hundred thirty four and 50/100", with a blank and the currency word after
// it for money; " *****" for amounts of a trillion and more.
std::string amountInWords(double value, bool money, const FormatTables& tables);

}  // namespace q7
