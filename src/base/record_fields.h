// A record image cut into its fields: where each field of the hand-over block's field table
// starts in the record buffer (the fields follow each other in table order).
#pragma once

#include <array>
#include <string_view>

#include "base/handover.h"

namespace q7 {

// offsets[k] is the place of field k (1-based) in the record image; field 1 starts at 0.
using FieldOffsets = std::array<int, kMaxFields + 1>;

inline FieldOffsets fieldOffsetsOf(const HandoverBlock& block) {
  FieldOffsets offsets{};
  for (int k = 1; k < block.fieldCount && k < kMaxFields; ++k) {
    offsets[k + 1] = offsets[k] + block.fieldWidths[k];
  }
  return offsets;
}

// The stored text of field k in a record image, empty when the image is too short for it.
inline std::string_view fieldOf(std::string_view image, const HandoverBlock& block,
                                const FieldOffsets& offsets, int k) {
  const std::size_t offset = static_cast<std::size_t>(offsets[k]);
  if (offset >= image.size()) return {};
  return image.substr(offset, static_cast<std::size_t>(block.fieldWidths[k]));
}

}  // namespace q7
