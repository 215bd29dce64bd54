/*
 * Rounds a double to a 16-bit integer, the negated range test also rejecting NaN.
 */
#include "expr/functions.h"

#include <cmath>

namespace q7 {

bool toInteger(double x, int& out) {
  double r = std::round(x);
  if (!(r >= -32768 && r <= 32767)) return false;
  out = static_cast<int>(r);
  return true;
}

}  // namespace q7
