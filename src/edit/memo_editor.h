// The memo editor: a memo's text in lines of up to 65 characters, words wrapped at the
// line's end, Enter starting a new paragraph (CR LF in the text). F10 keeps the text, Esc
// drops the changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/module.h"

namespace q7 {

inline constexpr int kMemoLineWidth = 65;
inline constexpr std::size_t kMaxMemoText = 65535;

struct MemoLine {
  std::size_t start = 0;   // offset in the text
  std::size_t length = 0;  // characters shown, without the blank the line broke at
  std::size_t end = 0;     // where the next line starts (after a blank or a paragraph end)
};
// The text's display lines: each paragraph broken at the last blank within the width, or
// at the width when a word is longer; an empty text has one empty line.
std::vector<MemoLine> memoLines(const std::string& text);

// Edits the text under the title; the new text after F10, none after Esc.
std::optional<std::string> editMemo(Module& m, const std::string& title, const std::string& text);

}  // namespace q7
