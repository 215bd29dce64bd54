/*
 * Edits a memo as one string with a cursor offset into it, wrapped into lines only for display.
 * Each pass of editMemo splits the text with memoLines, draws it, reads a key and changes the text
 * or the cursor. Lines hold offsets, so they are valid only until the text changes and are built
 * anew on the next pass. A paragraph end is two characters that the cursor crosses, and erase
 * removes, as one.
 */
#include "edit/memo_editor.h"

#include <algorithm>

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

constexpr int kFirstRow = 3;
constexpr int kRows = 20;
constexpr int kColumn = 8;
constexpr std::string_view kParagraphEnd = "\r\n";

// The line holding offset: the last line starting at or before it.
std::size_t lineOf(const std::vector<MemoLine>& lines, std::size_t offset) {
  // Needs at least one line, which memoLines provides even for empty text.
  std::size_t line = 0;
  while (line + 1 < lines.size() && lines[line + 1].start <= offset) ++line;
  return line;
}

struct MemoEdit {
  Module& m;
  std::string text;
  std::size_t cursor = 0;
  std::size_t top = 0;  // first line shown

  void draw(const std::vector<MemoLine>& lines) {
    const std::size_t line = lineOf(lines, cursor);
    // The page follows the cursor by the least scroll that brings its line into view.
    if (line < top) top = line;
    if (line >= top + kRows) top = line - kRows + 1;
    useNormal(m);
    for (int row = 0; row < kRows; ++row) {
      std::string shown(kMemoLineWidth, ' ');
      const std::size_t k = top + static_cast<std::size_t>(row);
      if (k < lines.size())
        shown.replace(0, lines[k].length, text, lines[k].start, lines[k].length);
      writeTextAt(m, kFirstRow + row, kColumn, shown);
    }
    // The cursor can stand just behind a full line; it is then shown on the last column instead of
    // outside the text area.
    placeCursor(m, kFirstRow + static_cast<int>(line - top),
                kColumn + static_cast<int>(std::min<std::size_t>(cursor - lines[line].start,
                                                                 kMemoLineWidth - 1)));
    showCursor(m, CursorShape::underline);
  }

  // The offset in line k nearest column.
  std::size_t at(const std::vector<MemoLine>& lines, std::size_t k, std::size_t column) const {
    // A line's length leaves out its paragraph end, so the cursor cannot land between the two
    // characters.
    return lines[k].start + std::min(column, lines[k].length);
  }

  void insert(std::string_view piece) {
    // A piece that would pass the limit is refused whole, so a paragraph end is not split.
    if (text.size() + piece.size() > kMaxMemoText) return beep(m);
    text.insert(cursor, piece);
    cursor += piece.size();
  }

  void erase(std::size_t from) {
    // A paragraph end goes as a whole.
    std::size_t count = 1;
    // Del arrives with from on the first character of the pair, Backspace with from on the second.
    // In "ab\r\ncd" with the cursor at 4, Backspace passes 3; from moves back to 2, both
    // characters go and the cursor ends at 2.
    if (text.compare(from, kParagraphEnd.size(), kParagraphEnd) == 0)
      count = kParagraphEnd.size();
    else if (from > 0 && text.compare(from - 1, kParagraphEnd.size(), kParagraphEnd) == 0) {
      count = kParagraphEnd.size();
      --from;
    }
    text.erase(from, count);
    cursor = from;
  }
};

}  // namespace

std::vector<MemoLine> memoLines(const std::string& text) {
  std::vector<MemoLine> lines;
  std::size_t start = 0;
  for (;;) {
    // Without a further paragraph end the find fails, and the minimum makes the end of the text
    // the limit.
    const std::size_t paragraphEnd = std::min(text.find(kParagraphEnd, start), text.size());
    if (paragraphEnd - start <= kMemoLineWidth) {
      const bool last = paragraphEnd == text.size();
      // The third value is where the next line starts, past the paragraph end. Text that closes
      // with a paragraph end gets one more, empty line, where typing can go on.
      lines.push_back(
          {start, paragraphEnd - start, last ? paragraphEnd : paragraphEnd + kParagraphEnd.size()});
      if (last) return lines;
      start = paragraphEnd + kParagraphEnd.size();
      continue;
    }
    // The search begins one past the width, as a blank there can be the break. If the width were
    // 10, "alpha beta gamma" would break at the blank at offset 10, giving "alpha beta" and then
    // "gamma".
    const std::size_t blank = text.rfind(' ', start + kMemoLineWidth);
    // A blank at or before start would give no progress or belong to an earlier line, so such a
    // long word is cut at the width.
    if (blank != std::string::npos && blank > start) {
      lines.push_back({start, blank - start, blank + 1});
      start = blank + 1;
    } else {
      lines.push_back({start, kMemoLineWidth, start + kMemoLineWidth});
      start += kMemoLineWidth;
    }
  }
}

std::optional<std::string> editMemo(Module& m, const std::string& title, const std::string& text) {
  ScreenLayout layout;
  layout.title = title;
  layout.keys = {{"F10", "Keep  "}, {"Esc", "Drop changes  "}, {"RETURN", "New paragraph"}};
  drawScreen(m, layout);
  showHelp(m, "Type the text; the words wrap at the end of the line");
  // The edit works on its own copy, so after Esc the caller's text is unchanged.
  MemoEdit edit{m, text, 0, 0};
  for (;;) {
    const std::vector<MemoLine> lines = memoLines(edit.text);
    edit.draw(lines);
    const Key key = readKey(m);
    if (isAbortKey(m, key)) abortToMainMenu(m);
    const std::size_t line = lineOf(lines, edit.cursor);
    // Taken from the cursor on each pass, so moving through a short line pulls the column left and
    // it stays there.
    const std::size_t column = edit.cursor - lines[line].start;
    if (key == keys::kF10) {
      hideCursor(m);
      return edit.text;
    }
    if (key == keys::kEsc) {
      hideCursor(m);
      return std::nullopt;
    }
    if (key == keys::kEnter)
      edit.insert(kParagraphEnd);
    else if (key == keys::kLeft && edit.cursor > 0)
      edit.cursor -=
          (edit.cursor >= 2 && edit.text.compare(edit.cursor - 2, 2, kParagraphEnd) == 0) ? 2 : 1;
    else if (key == keys::kRight && edit.cursor < edit.text.size())
      edit.cursor += edit.text.compare(edit.cursor, 2, kParagraphEnd) == 0 ? 2 : 1;
    else if (key == keys::kUp && line > 0)
      edit.cursor = edit.at(lines, line - 1, column);
    else if (key == keys::kDown && line + 1 < lines.size())
      edit.cursor = edit.at(lines, line + 1, column);
    else if (key == keys::kPgUp)
      edit.cursor = edit.at(lines, line >= kRows ? line - kRows : 0, column);
    else if (key == keys::kPgDn)
      edit.cursor = edit.at(lines, std::min(line + kRows, lines.size() - 1), column);
    else if (key == keys::kHome)
      edit.cursor = lines[line].start;
    else if (key == keys::kEnd)
      edit.cursor = lines[line].start + lines[line].length;
    else if (key == keys::kBackspace && edit.cursor > 0)
      edit.erase(edit.cursor - 1);
    else if (key == keys::kDel && edit.cursor < edit.text.size())
      edit.erase(edit.cursor);
    else if (!key.isExtended() && key.ch() >= 32 && key.ch() != 127)
      edit.insert(std::string(1, static_cast<char>(key.ch())));
    else
      beep(m);
  }
}

}  // namespace q7
