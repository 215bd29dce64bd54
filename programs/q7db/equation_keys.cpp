/*
 * Compiles a key equation once and hands back a builder that evaluates it on one record image
 * after another. The builder, its copies and the caller share one context and one result length
 * through shared pointers, so these outlive this call. The caller sets the record number and
 * deleted mark in the context, calls the builder, and may then read the uncut length of a text
 * result.
 */
#include "equation_keys.h"

#include <memory>

#include "engine/field_keys.h"
#include "expr/equation.h"
#include "expr/messages.h"
#include "frame/error_trap.h"
#include "base/failure.h"

namespace q7db {

EquationKeys equationKeys(const std::vector<q7::engine::FieldInfo>& fields, uint32_t recordCount,
                          const std::string& equation, int keyLength, std::string* evalError) {
  EquationKeys out;
  auto context = std::make_shared<q7::ExprContext>();
  for (const q7::engine::FieldInfo& f : fields) q7::addField(context->tables, f.name, f.type, f.width, f.decimals);
  context->tables.databaseFieldCount = static_cast<int>(fields.size());
  // The count is held in 16 bits, so it is capped instead of wrapping: 70000 records become 65535,
  // not 4464.
  context->tables.recordCount = static_cast<uint16_t>(recordCount > 65535 ? 65535 : recordCount);
  int length = 0;
  for (const q7::engine::FieldInfo& f : fields) length += f.width;
  context->tables.recordLength = length;
  q7::CompiledEquation compiled = q7::compileEquation(equation, context->tables);
  // On a parse error the builder and both shared pointers stay empty, so the caller must look at
  // error before using them.
  if (compiled.error != 0) {
    out.error = "parse error: " + std::to_string(compiled.error) + " " + q7::parseErrorMessage(compiled.error);
    return out;
  }
  out.type = compiled.type;
  out.context = context;
  out.resultLength = std::make_shared<std::size_t>(0);
  const bool numeric = compiled.type == 'N' || compiled.type == 'D';
  const std::size_t imageLength = static_cast<std::size_t>(length);
  auto result = std::make_shared<q7::EvalResult>();
  // The code is captured by value, but evalError as a bare pointer: the string it points to must
  // live as long as the builder is called.
  out.build = [context, result, code = compiled.code, numeric, keyLength, imageLength, evalError,
               resultLength = out.resultLength](const char* image, std::string& key) {
    // The image length is the sum of the field widths, so each image passed in must hold at least
    // that many bytes.
    context->record.setImage(std::string_view(image, imageLength));
    try {
      q7::evaluateEquation(code, *context, *result);
    } catch (const q7::Failure& f) {
      if (evalError) *evalError = "trap: " + std::to_string(f.code) + " " + q7::trapMessage(f.code, f.location);
      return false;
    }
    if (result->error != 0) {
      if (evalError) *evalError = "eval error: " + std::to_string(result->error) + " " + q7::evalErrorLong(result->error);
      return false;
    }
    if (numeric) {
      key = q7::engine::numericKey(result->number);
    } else {
      *resultLength = result->text.size();
      // With a key length of 5, "Smithson" becomes "Smith" and "Al" gets three blanks. The full
      // length, 8 or 2, was noted just before; a numeric key leaves the noted length as it was.
      key.assign(result->text, 0, std::min<std::size_t>(result->text.size(), static_cast<std::size_t>(keyLength)));
      key.resize(static_cast<std::size_t>(keyLength), ' ');
    }
    return true;
  };
  return out;
}

}  // namespace q7db
