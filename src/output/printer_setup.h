// The selected printer: reading its driver file, the "P r i n t e r   S e t u p" screen
// shown when the printer is chosen as destination, and the choice of another driver
// ("P r i n t e r   C o n f i g u r a t i o n").
//
// Printer Setup: "Printer    : " and the printer name on row 6, then two Y/N answers,
// "Use single sheets" (pause after each page) and "Use compressed print", kept in the
// channel for the module's life. Keys after an answer: F10 or Esc leave; F9 chooses another
// printer and shows the screen again; F1 feeds a line and F2 a page on the printer
// (feedLine, ejectPage); Up, Down, Enter and the field keys move between the two answers.
#pragma once

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// Reads "Q7.PT" + the printer letter from the data drive and path into the block's
// PrinterDriver. A missing or damaged file ends the reading quietly: the items not read keep
// their values. Nothing happens when no printer letter is set.
void readPrinterDriver(Module& m);

// The Printer Setup screen. True after F10 (print), false after Esc (back to the Print
// Destination menu). After F9 the channel's deviceName follows the new driver.
bool showPrinterSetup(Module& m, OutputChannel& out);

// The lettered picker over the driver files Q7.PTA to Q7.PTZ, starting on the current
// printer. A choice sets the printer letter, resets eject type 1, page length 60 and
// default left margin 0, reads the driver file and saves the letter in Q7.CFG. Esc changes
// nothing. With no driver files, the notice "No printer drivers available. ..." is shown.
// True when a printer was chosen.
bool choosePrinter(Module& m);

}  // namespace q7
