// The state of the form printing module beside the hand-over block: the form of the run, the
// field table it is read against, the range, the output and the sheet being filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/equation.h"
#include "format/value_format.h"
#include "forms/form_definition.h"
#include "frame/module.h"
#include "output/output_channel.h"
#include "output/page_output.h"
#include "output/start_time.h"
#include "select/range_selection.h"

namespace q7 {

inline constexpr std::string_view kFormTitlePrefix = "P r i n t   F o r m :";

struct FormsState {
  Module& m;
  ExprTables databaseTables;  // the database's fields only
  // The evaluator's state: the database's fields, then the form's local fields, and the
  // values of the record the walker handed out.
  ExprContext context;
  FormDefinition form;
  std::string formFile;  // the DOS name of the form file printed, empty for the default form
  bool formFilesExist = false;
  RangeSelection range;  // mode carries over from one range screen to the next
  RecordWalker walker;
  OutputChannel out;
  PageModel pages;  // the sheets the output is counted in
  StartTime start;  // the date and time the system codes show
  FormatTables formats;
  // The primary index as it was when the module started; put back when the run ends.
  int startPrimaryIndex = 0;
  std::string startPrimaryIndexLabel;
  int sheetCount = 0;             // forms printed on the current sheet
  std::vector<bool> notComputed;  // per field number: the record's local field failed
  uint32_t recordsWithStars = 0;  // records printed with a field that could not be computed

  explicit FormsState(Module& module);
};

void restorePrimaryIndex(FormsState& state);

}  // namespace q7
