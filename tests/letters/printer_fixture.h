// The letter printer on strings: a small field table, one record at a time, and a sink that
// keeps what the channel received, what the screen was shown and how lines were counted.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "letters/letter_printer.h"

namespace q7::test {

struct PrinterBench {
  HandoverBlock block;
  ExprContext context;
  LetterPrinter printer;
  std::string image;
  // The channel's bytes: text, margins and codes as sent, "\n" for each line end and "<FF>"
  // for each page end.
  std::string channel;
  std::string shown;  // the mirrored text only
  int counted = 0;    // counted line ends
  int page = 1;
  std::vector<std::string> prompts;             // prompts asked
  std::vector<std::string> answers;             // given in turn
  std::map<std::string, std::string> memos;     // reference -> text
  std::map<std::string, std::string> includes;  // name -> file text

  // Fields: NAME C 10, TITLE C 6, AMOUNT N 8 2, SINCE D 8, ACTIVE L 1, NOTES M 10,
  // CITY C 12.
  PrinterBench();
  // The record: values in field order, each padded or cut to its width.
  void setRecord(const std::vector<std::string>& values);
  // Prints the letter (lines separated by "\n") for the record; returns the channel text.
  std::string print(const std::string& letter, int width = 72);
  // The message of the error that stopped the letter, or empty; line is its line.
  std::string error(const std::string& letter, std::string* line = nullptr, int width = 72);
};

std::shared_ptr<const LetterLines> linesOf(const std::string& text);

}  // namespace q7::test
