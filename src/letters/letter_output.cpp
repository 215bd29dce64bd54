#include "letters/letter_output.h"

#include "output/code_list.h"

namespace q7 {

namespace {

constexpr char kFormFeed = 12;

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void lineEnded(LetterOutput& out) {
  out.column = 0;
  out.marginWritten = false;
  out.emptyLineDue = false;
}

// Ends the open output line with a line end.
void endOpenLine(LetterOutput& out, LetterSink& sink, bool counted) {
  sink.write({}, true);
  lineEnded(out);
  if (counted) sink.countLine();
}

void writeMargin(LetterOutput& out, LetterSink& sink) {
  if (out.marginWritten || out.margin <= 0) return;
  out.marginWritten = true;
  const bool underlined = out.uState && out.sendCodes;
  if (underlined) sink.channel(out.oCodes);
  sink.channel(std::string(static_cast<std::size_t>(out.margin), ' '));
  if (underlined) sink.channel(out.uCodes);
}

// Writes a piece: every form feed in it ejects the page at its place; the margin goes before
// the first text of an output line.
void writePiece(LetterOutput& out, LetterSink& sink, std::string_view piece, bool lineEnd) {
  for (std::size_t feed; (feed = piece.find(kFormFeed)) != std::string_view::npos;) {
    const std::string_view before = piece.substr(0, feed);
    if (!before.empty()) {
      writeMargin(out, sink);
      sink.write(before, false);
      out.column += static_cast<int>(before.size());
    }
    ejectPage(out, sink);
    piece.remove_prefix(feed + 1);
  }
  if (!piece.empty()) writeMargin(out, sink);
  sink.write(piece, lineEnd);
  out.emptyLineDue = false;
  if (lineEnd) {
    lineEnded(out);
  } else {
    out.column += static_cast<int>(piece.size());
  }
}

// The rightmost blank at a position (from 1) from first up to last, or 0.
int rightmostBlank(std::string_view piece, int first, int last) {
  if (last > static_cast<int>(piece.size())) last = static_cast<int>(piece.size());
  for (int p = last; p >= first && p >= 1; --p)
    if (piece[static_cast<std::size_t>(p - 1)] == ' ') return p;
  return 0;
}

void putFilled(LetterOutput& out, LetterSink& sink, std::string_view text, bool glued) {
  if (out.answerOnLine && !out.codeGroupOnLine) {
    text = withoutTrailingBlanks(text);
    if (text.empty()) return;
  }
  std::string& piece = out.piece;
  piece.clear();
  int lowest = 1;
  bool blankAdded = false;
  if (out.column > 0) {
    lowest = 2;
    if (!glued) {
      piece = " ";
      blankAdded = true;
    }
  }
  piece += text;
  bool retried = false;
  for (;;) {
    const int free = out.lineWidth - out.column;
    if (static_cast<int>(piece.size()) <= free) {
      writePiece(out, sink, piece, false);
      return;
    }
    int at = rightmostBlank(piece, lowest + 1, free);
    lowest = 0;
    if (at == 0) {
      if (!retried && out.column > 0) {
        // The piece moves to a new line, without the blank that would have joined it.
        retried = true;
        endOpenLine(out, sink, true);
        if (blankAdded) piece.erase(0, 1);
        blankAdded = false;
        continue;
      }
      retried = true;
      if (free <= 0) {  // the open line is full
        endOpenLine(out, sink, true);
        continue;
      }
      at = free;
    }
    writePiece(out, sink, withoutTrailingBlanks(std::string_view(piece).substr(0, at)), true);
    sink.countLine();
    const std::size_t rest = piece.find_first_not_of(' ', static_cast<std::size_t>(at));
    if (rest == std::string::npos) return;
    piece.erase(0, rest);
    blankAdded = false;
  }
}

// Sends the codes of one group (not to the screen) and follows the U state.
void sendCodeGroup(LetterOutput& out, LetterSink& sink, std::string_view content) {
  const std::string codes = decodeCodeList(content);
  if (codes == out.uCodes) out.uState = true;
  if (codes == out.oCodes) out.uState = false;
  if (out.sendCodes && !codes.empty()) sink.channel(codes);
  out.codeGroupOnLine = true;
}

// Writes the pieces around the code groups and sends the groups; returns the text after the
// last group. first is cleared once a piece has been written.
std::string_view sendPiecesAndGroups(LetterOutput& out, LetterSink& sink, std::string_view text,
                                     bool& first) {
  std::size_t pos = 0;
  for (std::size_t group; (group = text.find("<@", pos)) != std::string_view::npos;) {
    putText(out, sink, text.substr(pos, group - pos), !first);
    first = false;
    const std::size_t close = text.find('>', group + 2);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    sendCodeGroup(out, sink, text.substr(group + 2, end - group - 2));
    pos = close == std::string_view::npos ? text.size() : close + 1;
  }
  return text.substr(pos);
}

// The text with its system codes replaced (in the output's working room when it has any).
std::string_view expandCodes(LetterOutput& out, LetterSink& sink, std::string_view text) {
  if (text.find('!') == std::string_view::npos) return text;
  out.systemCodes.pageNumber = sink.pageNumber ? sink.pageNumber() : 1;
  out.expanded.assign(text);
  expandSystemCodes(out.expanded, out.systemCodes);
  return out.expanded;
}

}  // namespace

void startLetterOutput(LetterOutput& out, int lineWidth) {
  out.lineWidth = lineWidth;
  out.column = 0;
  out.marginWritten = false;
  out.previousLineBlank = true;
  out.emptyLineDue = false;
  startLetterLine(out);
}

void startLetterLine(LetterOutput& out) {
  out.answerOnLine = false;
  out.codeGroupOnLine = false;
}

void blankLineSeen(LetterOutput& out, bool empty) {
  if (!empty) {
    out.previousLineBlank = false;
  } else if (out.previousLineBlank) {
    out.emptyLineDue = true;
    out.previousLineBlank = false;
  } else {
    out.previousLineBlank = true;
  }
}

void putText(LetterOutput& out, LetterSink& sink, std::string_view piece, bool glued) {
  if (out.fillMode) {
    putFilled(out, sink, piece, glued);
  } else {
    writePiece(out, sink, piece, false);
  }
}

void lineBreak(LetterOutput& out, LetterSink& sink, std::string_view piece) {
  if (!out.fillMode) {
    out.noFillParity = !out.noFillParity;
    // The parity drops a blank line; a line that already sent text or codes is always ended.
    const bool lineStarted = out.column > 0 || out.codeGroupOnLine;
    if (out.noFillParity && piece.empty() && !lineStarted) return;
    writePiece(out, sink, piece, true);
    sink.countLine();
    return;
  }
  if (out.column > 0 || out.emptyLineDue) endOpenLine(out, sink, true);
}

void outputLine(LetterOutput& out, LetterSink& sink, std::string_view text, bool glued) {
  const std::string_view line = withoutTrailingBlanks(expandCodes(out, sink, text));
  if (line.empty()) {
    lineBreak(out, sink, {});
    return;
  }
  bool first = !glued;
  const std::string_view rest = sendPiecesAndGroups(out, sink, line, first);
  if (!out.fillMode) {
    lineBreak(out, sink, rest);
  } else if (!rest.empty()) {
    putText(out, sink, rest, !first);
  }
}

void outputLineStart(LetterOutput& out, LetterSink& sink, std::string_view text, bool glued) {
  // The text before a prompt keeps its trailing blanks, also after an earlier answer.
  const bool answered = out.answerOnLine;
  out.answerOnLine = false;
  bool first = !glued;
  const std::string_view rest = sendPiecesAndGroups(out, sink, expandCodes(out, sink, text), first);
  putText(out, sink, rest, !first);
  out.answerOnLine = answered;
}

void endLine(LetterOutput& out, LetterSink& sink) {
  if (out.column > 0) endOpenLine(out, sink, true);
}

void ejectPage(LetterOutput& out, LetterSink& sink) {
  endLine(out, sink);
  sink.eject();
}

void endLetterOutput(LetterOutput& out, LetterSink& sink) {
  if (out.column > 0) endOpenLine(out, sink, false);
  out.marginWritten = false;
}

}  // namespace q7
