// Filling an EvalResult: a value, or an error with nothing of a value left behind. A result
// reused across evaluations keeps its text's room, so a run over records allocates nothing.
#pragma once

#include <cstring>
#include <string>

#include "expr/equation.h"
#include "expr/mbf.h"

namespace q7 {

// Copies into the result's text, reusing its room (a result of the same length as the last
// one, as a run over records gives, is a plain copy).
inline void setResultText(std::string& to, const char* from, std::size_t n) {
  if (to.size() != n) to.resize(n);
  if (n) std::memcpy(to.data(), from, n);
}

inline void setResultError(EvalResult& result, int error) {
  result.text.clear();
  result.number = 0;
  result.type = 0;
  result.decimals = 0;
  result.error = error;
}

// A number, date or day number (type N or D) with its 8-byte form.
inline void setResultNumber(EvalResult& result, char type, double value, Mbf form, int decimals) {
  result.error = 0;
  result.type = type;
  result.decimals = type == 'N' ? decimals : 0;
  unsigned char bytes[8];
  writeMbf(form, bytes);
  setResultText(result.text, reinterpret_cast<const char*>(bytes), 8);
  result.number = value;
}

}  // namespace q7
