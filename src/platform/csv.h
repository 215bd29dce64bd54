// CSV as q7db reads and writes it: fields separated by commas, quoted with double quotes when
// they hold a comma, a quote or a line break, or are the only field of a row and empty (a
// quote doubled inside), records ended by CR LF on output and by CR LF, LF or CR on input; on
// input a quote that does not begin a field is kept as it stands, and a byte order mark at
// the start is skipped. Text is UTF-8 outside and CP437 in the tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace q7 {

using CsvRow = std::vector<std::string>;

// The rows of CSV text, fields as they stand (no translation); false with error set when a
// quoted field has no end. A line holding nothing is no row.
bool parseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error);
// The rows of a CSV file, as parseCsv reads them; errors name the file.
bool readCsv(const std::string& path, std::vector<CsvRow>& rows, std::string& error);

// One record line, ended by CR LF; parseCsv reads it back as the same row.
std::string csvLine(const CsvRow& fields);

// CP437 bytes as UTF-8: bytes below 128 stay as they are (line breaks and tabs included),
// the others become the Unicode form of their glyph.
std::string cp437ToUtf8Text(std::string_view text);
// UTF-8 text back to CP437. A byte that starts no valid UTF-8 sequence is taken as it is (a
// file already in CP437); false with error set for a character CP437 does not have.
bool utf8ToCp437Text(std::string_view text, std::string& out, std::string& error);

}  // namespace q7
