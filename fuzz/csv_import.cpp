// Any bytes as a CSV file for q7db create --from: they read as rows or are refused for a
// quoted field without its end; each row, written as a CSV line after a header line as
// export writes it, reads back as that one row, so the rows written read back whole; every
// field's text turns from UTF-8 to CP437 or is refused for a character CP437 lacks, and any
// CP437 text comes back from its UTF-8 form; never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<CsvRow> rows;
  std::string error;
  if (!parseCsv(text, rows, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // After the header line: a byte order mark is skipped only at the start of the text.
  const CsvRow header = {"NAME"};
  const std::string headerLine = csvLine(header);
  std::string written = headerLine;
  for (const CsvRow& row : rows) {
    const std::string line = csvLine(row);
    std::vector<CsvRow> back;
    if (!parseCsv(headerLine + line, back, error) || back.size() != 2 || back[1] != row)
      __builtin_trap();
    written += line;
    for (const std::string& field : row) {
      std::string cp437;
      if (!utf8ToCp437Text(field, cp437, error) && error.empty()) __builtin_trap();
      std::string again;
      if (!utf8ToCp437Text(cp437ToUtf8Text(field), again, error) || again != field)
        __builtin_trap();
    }
  }
  rows.insert(rows.begin(), header);
  std::vector<CsvRow> all;
  if (!parseCsv(written, all, error) || all != rows) __builtin_trap();
  return 0;
}
