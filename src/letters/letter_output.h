// Writing merged letter text: paragraph filling at the line width, lines as they stand in
// no-fill mode, printer code groups, the left margin, form feeds inside text and the blank
// lines of the letter file.
//
// Fill mode (the default): consecutive text lines flow together and are wrapped at the line
// width. A piece of text continues the open output line after one blank, unless it carries
// the glue mark (it follows a code group or a prompt answer on the same letter line); the
// mark is the flag beside the piece and is never written. A piece that does not fit breaks
// at its rightmost blank within the free space (never before its first character); a word
// that does not fit behind text already on the line moves whole to the next line, without
// the blank that joined it; a word longer than the whole width is cut at the width.
//
// No-fill mode: every line is written as it stands. Each line end flips a parity flag; an
// empty line that sets the flag is dropped, so text, blank, blank, text prints text, empty,
// text, and text, text, blank, text prints the three lines only. FILL clears the flag.
//
// Blank lines in fill mode: the first after text ends the paragraph, every second one of a
// run adds an empty line; at the top of a letter the first, third, ... each add one.
//
// Code groups "<@ list >" in a line are sent as raw codes (never to the screen, never shown)
// between the pieces around them; a group whose codes are the driver's U codes turns the U
// state on, its O codes off. With the U state on, the left margin is written as O codes,
// blanks and U codes, so the margin is never underlined. The margin (the driver's left
// offset plus the page's left margin) is written before the first text of each output line
// and is neither shown on the screen nor counted in the output column.
//
// A form feed (code 12) inside a piece ejects the page at its place, as EJECT does.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "output/system_codes.h"

namespace q7 {

// Where letter text goes. write sends text to the channel and shows it on the screen when
// the channel is not the screen itself; channel sends to the channel only (margins, codes).
struct LetterSink {
  std::function<void(std::string_view text, bool lineEnd)> write;
  std::function<void(std::string_view bytes)> channel;
  std::function<void()> countLine;  // after every counted line end
  std::function<void()> eject;      // ends the page (the open line is already ended)
  std::function<int()> pageNumber;  // for !P
};

struct LetterOutput {
  // For the whole run.
  bool fillMode = true;
  bool noFillParity = false;
  bool uState = false;
  int margin = 0;              // the driver's left offset plus the left margin
  bool sendCodes = true;       // false on the screen: code groups and !N..!O send nothing
  std::string uCodes, oCodes;  // the driver's U and O codes, decoded
  SystemCodeValues systemCodes;
  // For the letter.
  int lineWidth = 72;
  int column = 0;  // characters on the open output line; 0 when no line is open
  bool previousLineBlank = true;
  bool emptyLineDue = false;
  bool marginWritten = false;  // the open physical line has its margin
  // For the letter line being written.
  bool answerOnLine = false;     // a prompt answer stands on it
  bool codeGroupOnLine = false;  // a code group was sent from it
  // Working room kept from line to line.
  std::string expanded;
  std::string piece;
};

// The start of a letter: line width, open line and blank-line state.
void startLetterOutput(LetterOutput& out, int lineWidth);
// The start of a letter file line before it is written.
void startLetterLine(LetterOutput& out);

// Called for every line read from the letter file, commands and held-back lines included.
void blankLineSeen(LetterOutput& out, bool empty);

// Writes one merged line: system codes replaced, trailing blanks removed, code groups sent,
// the text filled (or written as it stands with a line end in no-fill mode). glued: the
// line continues a prompt answer already written.
void outputLine(LetterOutput& out, LetterSink& sink, std::string_view text, bool glued = false);
// The text of a line before a prompt: as outputLine, but without a line end and keeping
// trailing blanks.
void outputLineStart(LetterOutput& out, LetterSink& sink, std::string_view text, bool glued);

// A piece of text without a line end (filled in fill mode).
void putText(LetterOutput& out, LetterSink& sink, std::string_view piece, bool glued);
// Ends the line (in no-fill mode writing the piece first).
void lineBreak(LetterOutput& out, LetterSink& sink, std::string_view piece);
// Ends the open output line, counted; nothing when no line is open.
void endLine(LetterOutput& out, LetterSink& sink);
// EJECT: the open line is ended and counted, then the page is ended.
void ejectPage(LetterOutput& out, LetterSink& sink);
// The end of a letter: an open line is ended, not counted.
void endLetterOutput(LetterOutput& out, LetterSink& sink);

}  // namespace q7
