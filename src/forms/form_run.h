// The form print run, once the output is open: one filled-in form per record of the range,
// page by page and row by row, several forms to a sheet.
//
// Sheets. Each sheet starts with its header: with printPageNumbers a line of 72 blanks and
// "Page" with the page number (" 3"), then an empty line; then the form's non-empty header
// lines and, when there were any, an empty line. Every other line written is counted: when
// the line number reaches the driver's page length - 1, the sheet is ended (endPage) and the
// next one starts with its header, so the last text line of a sheet is line page length - 2.
// After each form (page length above 0) the sheet's form count goes up; before the next form
// the sheet is ended when it holds formsPerPage forms (0: only a full sheet ends), otherwise
// blankLinesBetweenForms empty lines are written. After the last form nothing more is
// written. With page length 0 no sheet ends and every form is followed by the empty lines.
//
// Each form is preceded, with printRecordNumber, by "Record Number : N ". Rows get the
// driver's default left margin as blanks in front.
//
// Stopping. After every form page (the print runs' prompt, select/record_run.h): on the
// screen (single page from the start) the prompt
// "SPACE Single page  RETURN Cancel single-step    Esc Abort" waits: the blank key stops
// again after the next page, Enter or F10 prints on without stopping. Otherwise a key
// pressed meanwhile is looked at: Esc or the abort key end the run, any other key shows the
// prompt, except for a listing file, where it is passed over. At the end of the range on the
// screen "Press Enter to Continue" waits.
#pragma once

#include "forms/forms_state.h"

namespace q7 {

// Runs the form over the range from a walk already begun, on the open output. May throw
// PrintRunStopped (the sheet pause), which ends the run like Esc.
void printForms(FormsState& state);

}  // namespace q7
