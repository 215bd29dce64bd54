// Placeholder bodies of the printing layer's first headers; each is replaced by its own file.
#include "output/code_list.h"
#include "output/destination.h"
#include "output/margins_screen.h"
#include "output/page_output.h"
#include "output/printer_setup.h"

namespace q7 {

// The default ScreenOutput has row 0, so the next text looks for its place again.
void restartScreenOutput(OutputChannel& out) { out.screen = {}; }
std::string decodeCodeList(std::string_view) { return {}; }
void sendCodes(Module&, OutputChannel&, std::string_view) {}
// The channel and the return value both say cancelled, so a run that checks either one sees that
// nothing was chosen.
Destination chooseDestination(Module&, OutputChannel& out, std::string_view) {
  return out.destination = Destination::cancelled;
}
bool openOutput(Module&, OutputChannel&) { return false; }
// Only the kind is reset: open, the pending bytes and the counters stay as they are.
void closeOutput(Module&, OutputChannel& out) { out.outputKind = OutputKind::none; }
std::string listingFileName(std::string_view typed, std::string_view) { return std::string(typed); }
void readPrinterDriver(Module&) {}
bool showPrinterSetup(Module&, OutputChannel&) { return false; }
bool choosePrinter(Module&) { return false; }
void printLine(Module&, OutputChannel&, std::string_view) {}
void printText(Module&, OutputChannel&, std::string_view) {}
void printLineUnprotected(Module&, OutputChannel&, std::string_view) {}
void mirrorText(Module&, OutputChannel&, std::string_view) {}
void mirrorLineEnd(Module&, OutputChannel&) {}
// Counting does nothing here, so lineNumber and pageNumber keep their values, 1 in a new channel.
void countLine(Module&, OutputChannel&, const PageLayout&) {}
void startPage(Module&, OutputChannel&, const PageLayout&) {}
void endPage(Module&, OutputChannel&) {}
void waitForSheet(Module&, OutputChannel&) {}
void feedLine(Module&, OutputChannel&) {}
void ejectPage(Module&, OutputChannel&) {}
void showEndOfSession(Module&, OutputChannel&) {}
// The remainder wraps the target into the next minute: second 58 with a delay of 5 gives 3.
int formFeedTargetSecond(int nowSecond, int delay) { return (nowSecond + delay) % 60; }
bool isPrintDeviceError(int) { return false; }
bool showMarginsScreen(Module&, PageLayout&) { return false; }

}  // namespace q7
