// One entry of the evaluation stack. Numbers, dates and logical values are held in the 8-byte
// number form, with the double that form stands for beside it (every value of the form is a
// double, so arithmetic reads that instead of converting each time); every other type letter
// is a text. A text is a view: into the value's own
// buffer when a function built it, or into memory that outlives the evaluation (the code, the
// record image, the field texts, the tables), so that constants and fields are not copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "expr/mbf.h"

namespace q7 {

// Texts the language builds are cut to this length.
inline constexpr std::size_t kMaxText = 254;

struct EvalValue {
  const char* text;
  std::size_t length;
  Mbf number;
  double real;  // exactly the value of number
  char type;
  int16_t decimals;
  char buffer[kMaxText + 2];

  bool isNumeric() const { return type == 'N' || type == 'D' || type == 'L'; }
  bool ownsText() const {
    auto at = reinterpret_cast<std::uintptr_t>(text);
    auto begin = reinterpret_cast<std::uintptr_t>(buffer);
    return at >= begin && at < begin + sizeof buffer;
  }
  double value() const { return real; }
  bool truth() const { return (number >> 56) != 0; }  // not zero

  void setNumber(char letter, double x, int decimalCount) {
    number = mbfFromDouble(x, real);
    type = letter;
    decimals = static_cast<int16_t>(decimalCount);
  }
  void setNumberForm(char letter, Mbf form, int decimalCount) {
    number = form;
    real = mbfToDouble(form);
    type = letter;
    decimals = static_cast<int16_t>(decimalCount);
  }
  void setLogical(bool truth) {
    number = truth ? kOne : 0;
    real = truth ? 1.0 : 0.0;
    type = 'L';
    decimals = 0;
  }
  void setView(const char* p, std::size_t n) {
    text = p;
    length = n;
  }
  // Takes the first n bytes that were written into the buffer.
  void setBuilt(std::size_t n) {
    text = buffer;
    length = n;
  }
  // Makes the text this value's own buffer, cut to the language's limit.
  void own() {
    std::size_t n = length < kMaxText ? length : kMaxText;
    if (text != buffer) std::memmove(buffer, text, n);
    setBuilt(n);
  }
  // Becomes a copy of another entry (a text is copied only when it lives in that entry).
  void assign(const EvalValue& other) {
    number = other.number;
    real = other.real;
    type = other.type;
    decimals = other.decimals;
    if (other.isNumeric()) return;  // a number has no text
    if (other.ownsText()) {
      std::memcpy(buffer, other.text, other.length);
      setBuilt(other.length);
    } else {
      setView(other.text, other.length);
    }
  }

  static constexpr Mbf kOne = Mbf{0x81} << 56;
};

}  // namespace q7
