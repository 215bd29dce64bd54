/*
 * Loads the field rules into the block before the edit state is built, then hands control to the
 * browse for good.
 */
#include "edit/edit_module.h"

#include "edit/browse.h"
#include "edit/edit_state.h"
#include "edit/entry_rules.h"
#include "frame/kit.h"

namespace q7 {

void runEditModule(Module& m) {
  loadEntryRules(m);
  EditState state(m);
  runBrowse(state);
}

ModuleProgram editModule() { return {"Q7EDIT", hideCursor, runEditModule}; }

}  // namespace q7
