/*
 * Decodes an equation's byte code and scans its steps without running them, gathering the distinct
 * field numbers fetched; reads() then answers for one field.
 */
#include "expr/fields_read.h"

#include <algorithm>

#include "expr/decoded_code.h"
#include "expr/function_table.h"

namespace q7 {

namespace {

bool isDeletedCall(const DecodedStep& step) {
  // The bound is tested first because step.code indexes kFunctions, whose last entry is
  // kFunctionCount.
  return step.code <= kFunctionCount && kFunctions[step.code].routine == fnDeleted;
}

}  // namespace

bool FieldsRead::reads(int field) const {
  return wholeRecord || std::find(fields.begin(), fields.end(), field) != fields.end();
}

FieldsRead fieldsReadBy(std::string_view code) {
  FieldsRead read;
  DecodedCode decoded;
  decodeCode(code, decoded);
  // Empty code yields no usable field list, so reads() must answer true for every field.
  if (code.empty()) read.wholeRecord = true;
  for (const DecodedStep& step : decoded.steps) {
    switch (step.kind) {
      case StepKind::fieldNumber:
      case StepKind::fieldDate:
      case StepKind::fieldLogical:
      case StepKind::fieldText:
        if (std::find(read.fields.begin(), read.fields.end(), static_cast<int>(step.field)) ==
            read.fields.end())
          read.fields.push_back(static_cast<int>(step.field));
        break;
      case StepKind::call:
        if (isDeletedCall(step)) read.wholeRecord = true;
        break;
      case StepKind::fail: read.wholeRecord = true; break;
      default: break;
    }
  }
  return read;
}

}  // namespace q7
