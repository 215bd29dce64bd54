// Any bytes as a rules file: refused as damaged or read, never a crash, a hang or a read out
// of bounds; what is read writes a file that reads back to the same rules.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "expr/tables.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/rules_file.h"

namespace {

// The fields the seed files were written for, with a memo, a date and a logical field.
q7::HandoverBlock fuzzBlock() {
  struct Field {
    const char* name;
    char type;
    int width;
  };
  static constexpr Field kFields[] = {{"NAME", 'C', 20},  {"CITY", 'C', 12}, {"AMOUNT", 'N', 8},
                                      {"TOTAL", 'N', 10}, {"SINCE", 'D', 8}, {"ACTIVE", 'L', 1},
                                      {"NOTES", 'M', 10}};
  q7::HandoverBlock b;
  for (const Field& f : kFields) {
    ++b.fieldCount;
    b.fieldNames[b.fieldCount] = f.name;
    b.fieldTypes[b.fieldCount] = static_cast<uint8_t>(f.type);
    b.fieldWidths[b.fieldCount] = f.width;
  }
  q7::setDefaultExpressionTables(b);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const q7::HandoverBlock block = fuzzBlock();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const q7::RulesReading reading = q7::readRulesFileText(text, block);
  if (!reading.problem.empty()) return 0;
  q7::HandoverBlock read = block;
  read.fieldRules = reading.rules;
  const q7::RulesReading again = q7::readRulesFileText(q7::rulesFileText(read), block);
  if (!again.problem.empty() || again.rules != reading.rules) std::abort();
  return 0;
}
