// The state of the index manager beside the hand-over block, and the few routines its
// screens share: the error screen, the flags word of an index, saving the list.
#pragma once

#include <string>
#include <string_view>

#include "expr/tables.h"
#include "frame/help_pickers.h"
#include "frame/module.h"

namespace q7 {

// indexFlags: bits 0-1 the duplicates rule, bit value 4 case-sensitive, 8 a date key.
namespace index_flags {
inline constexpr int kAll = 0, kUniqueOnly = 1, kUniqueWithExceptions = 3;
inline constexpr int kDuplicatesMask = 3;
inline constexpr int kCaseSensitive = 4;
inline constexpr int kDateKey = 8;
}  // namespace index_flags

struct IndexState {
  Module& m;
  ExprTables tables;     // the database's fields: index equations are compiled against them
  PickerMemory pickers;  // the Fieldnames and Functions lists remember their last entries
  int menuEntry = 0;     // the index menu's entry chosen last, from 0

  explicit IndexState(Module& module);
};

int indexFlagsOf(int duplicates, bool caseSensitive, char keyType);

// The module's error screen: title, the message on row 6 (and the detail, when given, on
// row 8, cut to the screen's width) and the pause on row 25.
void showIndexError(Module& m, std::string_view title, std::string_view message,
                    std::string_view detail = {});

// Writes the list (names, flags, primary index) to the reference file.
void saveIndexList(Module& m);

}  // namespace q7
