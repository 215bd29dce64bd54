/*
 * Writes the block's rules as lines of text and reads them back. Reading is strictly sequential: a
 * LineReader hands out one line after another, and each helper parses its items from the line just
 * read, so an error message names the right line. Any helper that meets damage throws Damaged,
 * which readRulesFileText catches and turns into the problem text. Each entry is parsed into a
 * rule of its own, matched to a field, fitted to that field's type and only then stored.
 */
#include "fieldrules/rules_file.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "fieldrules/lookup_table.h"

namespace q7 {

namespace {

constexpr int kMaxCodeBytes = 4096;  // far beyond what a 255-character formula makes
constexpr int kMaxEntries = 100000;
constexpr int kMaxChoiceWidth = 255;
constexpr int kLookupKinds = 4;

std::string numberItem(int value) { return std::to_string(value); }

// " n " and its separator, as the lookup line writes its three numbers.
std::string blankedNumber(int value) { return " " + std::to_string(value) + " "; }

// Gives an empty name for a column number outside the block's fields, such as the 0 of an unused
// column.
std::string columnName(const HandoverBlock& block, int field) {
  return field >= 1 && field <= block.fieldCount ? block.fieldNames[static_cast<std::size_t>(field)]
                                                 : "";
}

// The order of the lines and items here must stay in step with readEntry and readLookupLine, which
// take them by position.
void appendEntry(std::string& out, const HandoverBlock& block, int k) {
  const FieldRule& r = block.fieldRules[static_cast<std::size_t>(k)];
  const std::string eol = "\r\n";
  out += block.fieldNames[static_cast<std::size_t>(k)] + eol;
  out += numberItem(k) + "," + numberItem(r.caseConvert) + "," + boundText(r.minValue) + "," +
         boundText(r.maxValue) + "," + numberItem(r.required) + "," + numberItem(r.ruleKind) + "," +
         numberItem(r.maskLevel) + eol;
  out += r.mask + eol;
  out += r.fieldTemplate + eol;
  out += r.formula + eol;
  out += blankedNumber(static_cast<int>(r.compiledFormula.size())) + eol;
  // The cast to uint8_t keeps bytes from 128 up from printing as negative numbers. The bytes 13
  // and 44 give " 13 , 44 , ", so neither a line end nor a bare comma from the code reaches the
  // file.
  for (char byte : r.compiledFormula) out += blankedNumber(static_cast<uint8_t>(byte)) + ",";
  out += " " + eol;
  out += r.defaultValue + eol;
  out += r.prompt + eol;
  out += blankedNumber(r.lookupRows) + "," + blankedNumber(r.choiceWidth) + "," +
         blankedNumber(r.lookupKind) + ",";
  for (int c = 2; c <= kLookupColumns; ++c)
    out += columnName(block, r.lookupColumns[static_cast<std::size_t>(c)]) + ",";
  out += r.lookupTable + eol;
}

// Thrown inside the reader at the first sign of damage; the reading then takes nothing.
struct Damaged {
  std::string problem;
};

// The lines handed out are views into text, so the file's bytes must outlive them. lineNumber is
// that of the line last asked for, counted from 1.
struct LineReader {
  std::string_view text;
  std::size_t pos = 0;
  int lineNumber = 0;

  [[noreturn]] void damaged(const std::string& what) const {
    throw Damaged{"line " + std::to_string(lineNumber) + ": " + what};
  }
  // The next line without its end; a line must end with a line feed (after a carriage
  // return, which is dropped), so a file cut short anywhere is noticed.
  std::string_view next() {
    ++lineNumber;
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) damaged("the file ends too soon");
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    return line;
  }
  std::string_view nextText(std::size_t maxLength, const char* what) {
    const std::string_view line = next();
    if (line.size() > maxLength)
      damaged(std::string(what) + " longer than " + std::to_string(maxLength));
    return line;
  }
};

// Strips control characters as well as blanks, since everything up to code 32 counts.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<uint8_t>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<uint8_t>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

}  // namespace

// On a false return value may already have been changed: "12x" stores 12 before the end check
// rejects it. Callers must go by the return value.
bool readBound(std::string_view item, double& value) {
  item = trimmed(item);
  if (item.empty()) return false;
  const char first = item.front();
  // Keeps out the words from_chars would accept, such as "inf" and "nan", when they stand first;
  // "-inf" gets past this test and is stopped by isfinite.
  if (first != '-' && first != '.' && (first < '0' || first > '9')) return false;
  const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
  return ec == std::errc{} && end == item.data() + item.size() && std::isfinite(value);
}

namespace {

// The item is read as a double and then tested, so "3.0" and "1E2" pass as 3 and 100 while "2.5"
// is damage. The range test comes before the cast, which keeps the conversion to int defined.
int integerItem(const LineReader& in, std::string_view item, int lowest, int highest,
                const char* what) {
  double value = 0;
  if (!readBound(item, value) || value != std::floor(value) || value < lowest || value > highest)
    in.damaged(std::string(what) + " is not a whole number from " + std::to_string(lowest) +
               " to " + std::to_string(highest));
  return static_cast<int>(value);
}

double boundItem(const LineReader& in, std::string_view item) {
  double value = 0;
  if (!readBound(item, value)) in.damaged("a bound is not a number");
  return value;
}

// The item up to the next comma from pos, and pos past the comma.
std::string_view itemBefore(const LineReader& in, std::string_view line, std::size_t& pos,
                            const char* what) {
  const std::size_t comma = line.find(',', pos);
  if (comma == std::string_view::npos) in.damaged(std::string("no comma after ") + what);
  const std::string_view item = line.substr(pos, comma - pos);
  pos = comma + 1;
  return item;
}

// Returns 0 for an empty or unknown name; callers take that as no field. With equal names the
// lowest field number wins.
int fieldNamed(const HandoverBlock& block, std::string_view name) {
  name = trimmed(name);
  if (name.empty()) return 0;
  for (int k = 1; k <= block.fieldCount; ++k)
    if (block.fieldNames[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}

// The lookup line into rule (for field, or for an entry being dropped when field is 0).
void readLookupLine(LineReader& in, const HandoverBlock& block, int field, FieldRule& rule) {
  const std::string_view line = in.next();
  std::size_t pos = 0;
  const int rows = integerItem(in, itemBefore(in, line, pos, "the lookup row count"), 0,
                               kMaxLookupRows, "the lookup row count");
  if (rows == 0) return;  // no lookup: the rest of the line is not read
  rule.lookupRows = rows;
  rule.choiceWidth = integerItem(in, itemBefore(in, line, pos, "the choice width"), 0,
                                 kMaxChoiceWidth, "the choice width");
  rule.lookupKind = integerItem(in, itemBefore(in, line, pos, "the lookup kind"), 0,
                                kLookupKinds - 1, "the lookup kind");
  std::vector<std::string_view> names;
  for (int c = 2; c <= kLookupColumns; ++c) {
    const std::string_view name = trimmed(itemBefore(in, line, pos, "a lookup column name"));
    // Blank names are skipped, so names[i] stands for the cell at index i + 1, cell 0 being the
    // choice.
    if (!name.empty()) names.push_back(name);
  }
  std::string_view table = line.substr(pos);
  // A single cell mark before the first row mark is tolerated and left out of the stored table.
  if (!table.empty() && table.front() == kCellMark) table.remove_prefix(1);
  if (table.empty() || table.front() != kRowMark)
    in.damaged("the lookup table does not start with a row");
  std::vector<LookupRow> cells = lookupRowsOf(table);
  // The count is compared before any column is dropped; dropping columns never changes the number
  // of rows.
  if (static_cast<int>(cells.size()) != rows)
    in.damaged("the lookup table does not have its row count");
  for (const LookupRow& row : cells)
    if (row.size() > 1 + names.size()) in.damaged("a lookup row has more cells than columns");

  rule.lookupColumns = {};
  rule.lookupColumns[1] = field;
  int next = 2;
  bool dropped = false;
  // Runs from the last column to the first, because removing a cell moves those to its right. With
  // names A, B, C and both B and C gone, cell 3 goes first and then cell 2, and each index still
  // fits.
  for (std::size_t i = names.size(); i-- > 0;) {
    if (fieldNamed(block, names[i]) == 0) {
      removeColumn(cells, i + 1);
      dropped = true;
    }
  }
  // The surviving names take the column places from 2 on without gaps, matching the cells as they
  // moved left: if only B of A, B, C is gone, A gets place 2 and C place 3.
  for (std::string_view name : names)
    if (const int f = fieldNamed(block, name))
      rule.lookupColumns[static_cast<std::size_t>(next++)] = f;
  // The text is rebuilt only when a column went; otherwise the file's own table is kept as it
  // stands.
  rule.lookupTable = dropped ? lookupTableOf(cells) : std::string(table);
}

// Reads the ten lines of an entry in file order, even when its field turns out to be gone, so that
// the reader stands at the next entry afterwards and damage in a dropped entry is still noticed.
void readEntry(LineReader& in, const HandoverBlock& block, RulesReading& reading) {
  const std::string_view name = in.next();
  const std::string_view numbers = in.next();
  std::vector<std::string_view> items;
  // Splits at every comma, so a trailing comma yields an extra empty item and the count of seven
  // fails.
  for (std::size_t start = 0;;) {
    const std::size_t comma = numbers.find(',', start);
    items.push_back(numbers.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (items.size() != 7) in.damaged("seven numbers expected");
  const int stored =
      integerItem(in, items[0], 0, std::numeric_limits<uint16_t>::max(), "the field number");
  // The numbers are checked before the next line is read, while the reader's line number still
  // points at them.
  FieldRule rule;
  rule.caseConvert = integerItem(in, items[1], 0, 6, "the case conversion");
  rule.minValue = boundItem(in, items[2]);
  rule.maxValue = boundItem(in, items[3]);
  rule.required = integerItem(in, items[4], 0, 1, "the required flag");
  rule.ruleKind = integerItem(in, items[5], 0, 2, "the rule kind");
  rule.maskLevel = integerItem(in, items[6], 0, 1, "the mask level");
  rule.mask = in.nextText(kMaxTemplate, "the mask");
  rule.fieldTemplate = in.nextText(kMaxTemplate, "the template");
  rule.formula = in.nextText(kMaxFormula, "the formula");
  const int byteCount = integerItem(in, in.next(), 0, kMaxCodeBytes, "the byte count");
  const std::string_view bytes = in.next();
  std::size_t pos = 0;
  // Exactly byteCount items are taken, and each must end in a comma, so too few bytes are damage.
  for (int i = 0; i < byteCount; ++i)
    rule.compiledFormula +=
        static_cast<char>(integerItem(in, itemBefore(in, bytes, pos, "a byte"), 0, 255, "a byte"));
  rule.defaultValue = in.nextText(kMaxTemplate, "the default");
  rule.prompt = in.nextText(kMaxPrompt, "the prompt");

  const int count = ruleFieldCount(block);
  const std::string_view key = trimmed(name);
  int field = 0;
  // The stored number is tried first and the name decides. If field 3 was CITY and CITY is now
  // field 5, the rule goes to field 5.
  if (stored >= 1 && stored <= count && block.fieldNames[static_cast<std::size_t>(stored)] == key)
    field = stored;
  else if (const int found = fieldNamed(block, key); found <= count)
    field = found;
  // A field that moved or vanished marks the layout as changed, since compiled formulas may hold
  // old field numbers.
  if (field != stored) reading.layoutChanged = true;
  // Must run before the return below, because it consumes the entry's last line. It passes field
  // on as lookup column 1.
  readLookupLine(in, block, field, rule);
  if (field == 0) return;
  // The fit comes last so that it also clears a lookup or template the field's present type does
  // not allow.
  fitRuleToField(rule, field, fieldTypeOf(block, field), block.dateSeparator);
  // A second entry for the same field replaces the first.
  reading.rules[static_cast<std::size_t>(field)] = std::move(rule);
}

}  // namespace

std::string boundText(double value) {
  // Zero and values that are not finite are written as "0", which readBound accepts.
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  const double size = std::fabs(value);
  // 100.5 lies in the fixed range and gives "100.5"; 1e20 lies above it and gives "1e+20", whose
  // letter is made a capital below.
  const auto format =
      size >= 1e-5 && size < 1e15 ? std::chars_format::fixed : std::chars_format::scientific;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::string rulesFileText(const HandoverBlock& block) {
  const int count = ruleFieldCount(block);
  std::string out = " " + std::to_string(count) + "\r\n";
  for (int k = 1; k <= count; ++k) appendEntry(out, block, k);
  return out;
}

RulesReading readRulesFileText(std::string_view text, const HandoverBlock& block) {
  RulesReading reading;
  const int count = ruleFieldCount(block);
  // Fields the file has no entry for keep these rules.
  for (int k = 1; k <= count; ++k)
    reading.rules[static_cast<std::size_t>(k)] =
        initialRule(fieldTypeOf(block, k), block.dateSeparator);
  LineReader in{text};
  try {
    const int entries = integerItem(in, in.next(), 0, kMaxEntries, "the entry count");
    // A differing count catches added or removed fields even when each entry still matches its own
    // number.
    if (entries != count) reading.layoutChanged = true;
    for (int e = 0; e < entries; ++e) readEntry(in, block, reading);
  } catch (const Damaged& damage) {
    // Throws away the entries already stored and the layout flag, so a damaged file leaves nothing
    // but its problem text.
    reading = RulesReading{};
    reading.problem = damage.problem;
  }
  return reading;
}

}  // namespace q7
