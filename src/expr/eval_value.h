// One entry of the evaluation stack. Numbers, dates and logical values are held as the double
// their 8-byte number form stands for (every double the form holds converts exactly, so the
// form is made only when the result is delivered); a constant of the code keeps the form it
// was written with. Every other type letter is a text. A text is a view: into the value's own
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

// Entries of the evaluation stack; the block's limit is kept within them.
inline constexpr int kEvalStackSize = 20;

// The double the number form holds for x: x itself in the form's range, 0 for -0, the nearest
// of 0 and the smallest magnitude below that; beyond the range raises Failure 6 ("Number too
// big"), as mbfFromDouble does.
inline double heldNumber(double x) {
  if (mbfHoldsExactly(x)) [[likely]]
    return x;
  if (x == 0) return 0;
  double exact;
  mbfFromDouble(x, exact);
  return exact;
}

struct EvalValue {
  const char* text;
  std::size_t length;
  double real;  // N, D, L: the value
  Mbf form;     // its 8-byte form, when formKept
  bool formKept;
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
  bool truth() const { return real != 0; }
  Mbf numberForm() const { return formKept ? form : (real == 0 ? 0 : mbfOfHeld(real)); }

  // Raises Failure 6 beyond the number form's range and applies its tiny-value rule
  // (heldNumber).
  void setNumber(char letter, double x, int decimalCount) {
    real = heldNumber(x);
    formKept = false;
    type = letter;
    decimals = static_cast<int16_t>(decimalCount);
  }
  void setLogical(bool truth) {
    real = truth ? 1.0 : 0.0;
    formKept = false;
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
    type = other.type;
    decimals = other.decimals;
    if (other.isNumeric()) {  // a number has no text
      real = other.real;
      formKept = other.formKept;
      if (formKept) form = other.form;
      return;
    }
    if (other.ownsText()) {
      std::memcpy(buffer, other.text, other.length);
      setBuilt(other.length);
    } else {
      setView(other.text, other.length);
    }
  }
};

}  // namespace q7
