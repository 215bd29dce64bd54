#include "forms/forms_module.h"

#include "forms/form_choice.h"
#include "forms/form_run.h"
#include "forms/forms_state.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/startup.h"
#include "output/destination.h"
#include "select/range_screen.h"

namespace q7 {

namespace {

// Chooses the destination and opens it; false when the user went back to the range screen.
// An output that cannot be opened beeps and shows the destination menu again.
bool openDestination(FormsState& state) {
  for (;;) {
    if (chooseDestination(state.m, state.out, kFormTitlePrefix, state.formFile) ==
        Destination::cancelled)
      return false;
    // A failure was shown with its beep; the destination is chosen again.
    if (openOutput(state.m, state.out)) return true;
  }
}

[[noreturn]] void endRun(FormsState& state) {
  restorePrimaryIndex(state);
  closeOutput(state.m, state.out);
  returnToMainMenu(state.m);
}

[[noreturn]] void runForms(FormsState& state) {
  Module& m = state.m;
  for (;;) {
    state.context.record = RecordValues{};
    const FormChoice choice = chooseForm(m);
    if (choice.kind == FormChoice::escape) abortToMainMenu(m);
    state.formFilesExist = choice.filesExist;
    state.formFile = choice.kind == FormChoice::file ? formFileName(m, choice.letter) : "";
    loadForm(state, choice);
    while (showRangeScreen(m, kFormTitlePrefix, state.range, state.walker, state.context)) {
      try {
        if (!openDestination(state)) continue;
        printForms(state);
      } catch (const PrintRunStopped&) {
      }
      endRun(state);
    }
    if (!state.formFilesExist) abortToMainMenu(m);
  }
}

// Every way out of the module, the error trap's included, leaves the primary index as it was
// and no cleanup behind that would outlive the module's state.
struct LeaveGuard {
  FormsState& state;
  ~LeaveGuard() {
    restorePrimaryIndex(state);
    state.m.abortCleanup = nullptr;
  }
};

}  // namespace

void runFormsModule(Module& m) {
  FormsState state(m);
  LeaveGuard guard{state};
  setAbortCleanup(m, [&state] {
    restorePrimaryIndex(state);
    closeOutput(state.m, state.out);
  });
  runForms(state);
}

ModuleProgram formsModule() { return {"Q7FORMP", {}, runFormsModule}; }

}  // namespace q7
