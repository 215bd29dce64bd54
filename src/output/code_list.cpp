/*
 * Turns a driver's code list from decimal text into raw characters and hands them to printText.
 * decodeCodeList cuts the list into pieces, leadingNumber reads each piece and codeCharacter
 * rounds and range-checks it. The whole list is decoded before printing, so a bad code raises its
 * Failure with none of that list sent.
 */
#include "output/code_list.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/failure.h"
#include "output/pending_output.h"

namespace q7 {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of text: a sign, digits with one decimal point, and an exponent
// (E or D) when digits follow it; nothing readable gives 0.
double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += text[i];
  }
  if (!digits) return 0;
  if (i + 1 < text.size() &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    // strtod reads "e" but not "D" as a decimal exponent, so each accepted letter becomes "e":
    // "1D2" gives 100.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t first = j;
    while (j < text.size() && isDigit(text[j]) && j - first < 4) exponent += text[j++];
    // Without digits the exponent is dropped: "12E+" reads as 12.
    if (j > first) number += exponent;
  }
  return std::strtod(number.c_str(), nullptr);
}

char codeCharacter(double value) {
  const double whole = std::round(value);
  // The test follows rounding: 255.4 passes as 255, 255.5 becomes 256 and fails.
  if (!(whole >= 0 && whole <= 255)) raiseFailure(kIllegalFunctionCall);
  return static_cast<char>(static_cast<unsigned char>(whole));
}

}  // namespace

std::string decodeCodeList(std::string_view list) {
  while (!list.empty() && list.back() == ' ') list.remove_suffix(1);
  std::string codes;
  std::size_t pos = 0;
  for (;;) {
    while (pos < list.size() && list[pos] == ' ') ++pos;
    if (pos >= list.size()) return codes;
    std::size_t end = list.find(' ', pos);
    if (end == std::string_view::npos) end = list.find(',', pos);
    if (end == std::string_view::npos) end = list.size();
    codes += codeCharacter(leadingNumber(list.substr(pos, end - pos)));
    // Steps over one separator, so "27,,15" gives 27 0 15, while the comma ending "27," adds
    // nothing.
    pos = end + 1;
  }
}

void sendCodes(Module& m, OutputChannel& out, std::string_view list) {
  // Tested before decoding, so a bad code raises nothing for the screen.
  if (out.destination != Destination::printer && out.destination != Destination::file) return;
  const std::string codes = decodeCodeList(list);
  if (!codes.empty()) printText(m, out, codes);
}

}  // namespace q7
