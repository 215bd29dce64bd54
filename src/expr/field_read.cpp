// Finding a field's text in the current record.
#include "expr/field_read.h"

#include <algorithm>

namespace q7 {

// Returns a view into the record image or the field texts, not a copy, so it holds only while
// those stay unchanged. A field found in neither keeps the empty text and its width.
FieldText fieldText(const ExprContext& context, int k) {
  const ExprTables& tables = context.tables;
  const RecordValues& record = context.record;
  const ExprField& field = tables.fields[static_cast<std::size_t>(k)];
  std::size_t width = std::min(static_cast<std::size_t>(field.width), kMaxText + 1);
  FieldText text{"", 0, width};
  if (record.hasImage && k <= tables.databaseFieldCount) {
    auto offset = static_cast<std::size_t>(field.offset);
    // This test also keeps the subtraction below from wrapping around.
    if (offset < record.image.size()) {
      text.raw = record.image.data() + offset;
      // Offset 15 and width 10 in a 20-byte image give 5 characters.
      text.rawLength = std::min(width, record.image.size() - offset);
    }
  } else if (k < static_cast<int>(record.texts.size())) {
    const std::string& value = record.texts[static_cast<std::size_t>(k)];
    text.raw = value.data();
    text.rawLength = std::min(width, value.size());
  }
  return text;
}

}  // namespace q7
