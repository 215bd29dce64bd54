#include "platform/csv.h"

#include <cerrno>
#include <cstdio>

#include "platform/host_file.h"
#include "platform/screen.h"

namespace q7 {

bool parseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
  CsvRow row;
  std::string field;
  // A quote opens a quoted field only as its first character; one inside an unquoted field
  // (say "hi" now) is an ordinary character, as lenient CSV readers take it.
  bool inQuotes = false, any = false, fieldStarted = false;
  // A byte order mark, which spreadsheets put before UTF-8 text, is no part of the header.
  const std::string_view bom = "\xEF\xBB\xBF";
  for (std::size_t i = text.compare(0, bom.size(), bom) == 0 ? bom.size() : 0; i < text.size();
       ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        field += c;
      }
    } else if (c == '"' && !fieldStarted) {
      inQuotes = true;
      any = fieldStarted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      any = true;
      fieldStarted = false;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        row.push_back(field);
        rows.push_back(row);
      }
      row.clear();
      field.clear();
      any = fieldStarted = false;
    } else {
      field += c;
      any = fieldStarted = true;
    }
  }
  if (inQuotes) {
    error = "a quoted field has no end";
    return false;
  }
  if (any || !field.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return true;
}

bool readCsv(const std::string& path, std::vector<CsvRow>& rows, std::string& error) {
  // Through the host file layer, which refuses what is not a regular file: a FIFO cannot
  // hang the program.
  std::string text;
  if (int err = host::readFile(path, text)) {
    // What is no file at all is named as the table opens name it.
    const bool notAFile = err == EISDIR || err == EINVAL || err == ELOOP;
    error = path + ": " +
            (notAFile ? host::errorText(err) : "cannot read (" + host::errorText(err) + ")");
    return false;
  }
  if (parseCsv(text, rows, error)) return true;
  error = path + ": " + error;
  return false;
}

std::string csvLine(const CsvRow& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& f = fields[i];
    // A lone empty field is quoted: as an empty line it would be no row at all.
    const bool lone = fields.size() == 1 && f.empty();
    if (!lone && f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

std::string cp437ToUtf8Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    out += byte < 128 ? std::string(1, c) : cp437ToUtf8(std::string(1, c));
  }
  return out;
}

namespace {

// The code point of the UTF-8 sequence at text[i] and its length, or 0 when none starts there.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b = static_cast<uint8_t>(text[i]);
  std::size_t length = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF5) length = 0;
  if (length == 0 || i + length > text.size()) return 0;
  cp = b & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool utf8ToCp437Text(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    char32_t cp = 0;
    const std::size_t length = byte < 128 ? 0 : utf8Sequence(text, i, cp);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    const std::optional<uint8_t> ch = unicodeToCp437(cp);
    if (!ch) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      error = std::string("the character ") + code + " has no CP437 form";
      return false;
    }
    out += static_cast<char>(*ch);
    i += length;
  }
  return true;
}

}  // namespace q7
