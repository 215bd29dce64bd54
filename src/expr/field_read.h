// How the evaluator finds a field's text in the current record: fields 1 to the database's
// field count in the record image by the table's offsets, when an image is set; otherwise, and
// for extra entries after the database's fields, in the field texts. A text is cut to the
// field's width (and to 255 characters); a shorter one is padded with blanks when the value is
// a text.
#pragma once

#include <algorithm>
#include <cstddef>

#include "expr/equation.h"
#include "expr/eval_value.h"
#include "expr/number_text.h"

namespace q7 {

struct FieldText {
  const char* raw;  // the characters found, rawLength of them
  std::size_t rawLength;
  std::size_t width;  // the field's width, at most kMaxText + 1
};

inline FieldText fieldText(const ExprContext& context, int k) {
  const ExprTables& tables = context.tables;
  const RecordValues& record = context.record;
  const ExprField& field = tables.fields[static_cast<std::size_t>(k)];
  std::size_t width = std::min(static_cast<std::size_t>(field.width), kMaxText + 1);
  FieldText text{"", 0, width};
  if (record.hasImage && k <= tables.databaseFieldCount) {
    auto offset = static_cast<std::size_t>(field.offset);
    if (offset < record.image.size()) {
      text.raw = record.image.data() + offset;
      text.rawLength = std::min(width, record.image.size() - offset);
    }
  } else if (k < static_cast<int>(record.texts.size())) {
    const std::string& value = record.texts[static_cast<std::size_t>(k)];
    text.raw = value.data();
    text.rawLength = std::min(width, value.size());
  }
  return text;
}

// What number fields are read from: the field table and the record image.
struct FieldSource {
  const ExprField* fields;
  int imageFields;  // fields 1 to imageFields lie in the image
  const char* image;
  std::size_t imageSize;
};

inline FieldSource fieldSource(const ExprContext& context) {
  const RecordValues& record = context.record;
  return {context.tables.fields.data(), record.hasImage ? context.tables.databaseFieldCount : 0,
          record.image.data(), record.image.size()};
}

// The number of field k (a field number of the table) read as an N field, as the number form
// holds it (heldNumber).
[[gnu::always_inline]] inline double numberOfField(const ExprContext& context,
                                                   const FieldSource& source, int k) {
  const ExprField& field = source.fields[k];
  auto offset = static_cast<std::size_t>(field.offset);
  auto width = static_cast<std::size_t>(field.width);
  const char* raw;
  std::size_t rawLength;
  // A field that lies whole in the image is read where it lies.
  if (k <= source.imageFields && offset <= source.imageSize && width <= source.imageSize - offset &&
      width <= kMaxText + 1) [[likely]] {
    raw = source.image + offset;
    rawLength = width;
  } else {
    FieldText text = fieldText(context, k);
    raw = text.raw;
    rawLength = text.rawLength;
  }
  // A number of the usual shape has at most 15 digits, well inside the form's range: only a
  // "-0" needs its sign dropped, which adding 0 does.
  double value;
  if (readUsualDecimal(raw, rawLength, value)) [[likely]]
    return value + 0.0;
  return heldNumber(readDecimal(raw, rawLength, false));
}

}  // namespace q7
