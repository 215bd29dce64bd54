#include "output/paper_feed.h"

#include "frame/kit.h"
#include "output/channel_io.h"
#include "output/device_error.h"
#include "output/page_output.h"
#include "output/pending_output.h"

namespace q7 {

namespace {

template <typename Move>
void movePaper(Module& m, const OutputChannel& out, Move move) {
  OutputChannel paper;
  paper.destination = Destination::printer;
  paper.outputKind = OutputKind::device;
  paper.deviceName = out.deviceName;
  paper.lineNumber = out.lineNumber;
  if (openChannelDevice(m, paper) != 0) {
    beep(m);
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
