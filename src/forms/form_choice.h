// Choosing the form of a run: the lettered picker over the database's form files (database
// name + ".IF" + a letter, in the data directory), with F9 for the default form, and reading
// the chosen one.
#pragma once

#include <string>

#include "forms/forms_state.h"

namespace q7 {

struct FormChoice {
  enum Kind { file, defaultForm, escape };
  Kind kind = defaultForm;
  char letter = ' ';
  bool filesExist = false;  // false: the database has no form files (and the default is used)
};

// "I n p u t   F o r m": a letter reads that form file, F9 or no form files at all give the
// default form, Esc leaves.
FormChoice chooseForm(Module& m);

// The DOS name of form letter's file: data drive, data path, database name, ".IF", letter.
std::string formFileName(const Module& m, char letter);

// Puts the chosen form into state.form, with state.context's field table made of the
// database's fields and the form's local fields. The default form also sets the driver's page
// length to 66. A form file that is missing (or whose name is not a usable DOS name) gives the
// default form, without a message. A damaged one is shown on row 24 with the file's name and
// where it went wrong ("CUSTOMER.IFA: line 12: field NAME runs past row 22 of its page");
// after Enter the module leaves for the main menu. A failed read goes to the error trap.
void loadForm(FormsState& state, const FormChoice& choice);

}  // namespace q7
