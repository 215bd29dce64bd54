/*
 * Moves the printer's paper at once, outside the run. Both entry points hand their one step to
 * movePaper, which sets up a temporary printer channel, checks the driver's code lists, opens the
 * device, runs the step and closes it again; the first problem found is shown and ends the
 * attempt.
 */
#include "output/paper_feed.h"

#include "frame/kit.h"
#include "output/channel_io.h"
#include "output/device_error.h"
#include "output/output_problems.h"
#include "output/page_output.h"
#include "output/pending_output.h"
#include "platform/printer.h"

namespace q7 {

namespace {

template <typename Move>
void movePaper(Module& m, const OutputChannel& out, Move move) {
  // A PDF printer has no paper to move: a job of a line feed would replace its file.
  if (printerRoute(out.deviceName).kind == PrinterKind::pdf) {
    beep(m);
    return;
  }
  OutputChannel paper;
  paper.destination = Destination::printer;
  paper.outputKind = OutputKind::device;
  paper.deviceName = out.deviceName;
  paper.lineNumber = out.lineNumber;
  std::string problem = driverCodeProblem(m);
  if (problem.empty()) {
    const int error = openChannelDevice(m, paper);
    if (error != 0) problem = openFailureMessage(m, paper, error);
  }
  if (!problem.empty()) {
    showOutputProblem(m, problem);
    return;
  }
  move(paper);
  closeProtected(m, paper);
}

}  // namespace

void feedLine(Module& m, OutputChannel& out) {
  movePaper(m, out, [&m](OutputChannel& paper) { printLine(m, paper, ""); });
}

void ejectPage(Module& m, OutputChannel& out) {
  movePaper(m, out, [&m](OutputChannel& paper) { finishSheet(m, paper); });
}

}  // namespace q7
