// Paper movement on demand and the screen shown after printer output.
#include "frame/kit.h"
#include "output/channel_io.h"
#include "output/output_problems.h"
#include "output/page_output.h"

namespace q7 {

namespace {

// The device opened on its own for one paper movement: the run's channel stays as it is.
template <typename Move>
void movePaper(Module& m, const OutputChannel& out, Move move) {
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

void showEndOfSession(Module& m, OutputChannel& out) {
  clearScreen(m);
  showTitle(m, "E n d   o f   S e s s i o n");
  showRuleLine(m);
  setPosition(m, 25, 1);
  showKey(m, "F10", "Main Menu   ");
  showKey(m, "F1", "Line Feed Printer   ");
  showKey(m, "F2", "Form Feed Printer");
  useNormal(m);
  hideCursor(m);
  const KeyTable& t = m.block.keyTable;
  for (;;) {
    const Key key = readKey(m);
    if (matchesRole(key, t.function[1])) {
      feedLine(m, out);
    } else if (matchesRole(key, t.function[2])) {
      ejectPage(m, out);
    } else if (matchesRole(key, t.function[10]) || key == keys::kEsc || isAbortKey(m, key)) {
      return;
    }
  }
}

}  // namespace q7
