// Where a print run's output goes, and opening and closing the channel.
//
// chooseDestination shows the Print Destination menu (Screen, Printer, File, with the hot
// letters S, P and F). Its choices change the printer settings of the hand-over block for
// the rest of the module:
//   Screen   page length 66, default left margin 0.
//   Printer  eject type 1, page length 60, default left margin 0, then the selected
//            printer's driver file (when a printer letter is set) replaces them; then the
//            Printer Setup screen (printer_setup.h). Esc there goes back to the menu.
//   File     the printer settings stay, so the listing file receives the codes the selected
//            printer would; then the Output Drive / Filename screen. Esc there goes back to
//            the menu, keeping what was typed.
// Each call first resets the listing file to the data drive (a letter without colon), the
// data path and "Q7.LST".
//
// The file screen: the drive (made a capital; a character below "A" is refused; a drive
// whose current directory cannot be read gives "Drive Error  " and keeps the previous
// drive; a new drive brings its current directory as the path), the path (normalised: in
// capitals with a leading and trailing backslash, "\" when empty) and the name (empty keeps
// the previous one; a name without "." of fewer than 9 characters gets ".LST"). Up, Down and
// Enter move between the fields, wrapping round; F10 accepts, after the disk-change notice
// (when the disk-change prompts flag is 0 and the drive is the program drive) and, for an
// existing file, "Overwrite existing file? " (only Y goes on; anything else shows the file
// screen again). A name that would replace one of the session's own files (own_files.h) is
// refused before that question: the message on row 24, Enter, and the name is edited again.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// Runs the menu and the screen behind the choice; returns the destination, or cancelled
// when the user left the menu with Esc (outputKind is then none). titlePrefix is the
// caller's ("P r i n t   F o r m   L e t t e r :"); the menu's title is it followed by
// "  P r i n t   D e s t i n a t i o n". printedFile is the DOS name of the letter or form
// file the run prints, which the listing file may not replace either.
Destination chooseDestination(Module& m, OutputChannel& out, std::string_view titlePrefix,
                              std::string_view printedFile = {});

// Opens deviceName for writing (a listing file is replaced), waits for the first sheet when
// the driver's eject type is 2, writes the initialisation codes (and the compressed-on codes
// when compressed print is on) to the printer or file, and sets pageNumber and lineNumber
// to 1. False when the output cannot be opened, or the driver's codes cannot be sent
// (a code outside 0 to 255): the reason is shown on the message rows (output_problems.h),
// destination is then cancelled and outputKind none (closeOutput does nothing), and the
// caller calls chooseDestination again (the message came with its beep). May throw
// PrintRunStopped (the sheet pause).
bool openOutput(Module& m, OutputChannel& out);

// Sends the compressed-off codes (when compressed print is on) and the reset codes to the
// printer or file, writes what is pending and closes the channel (a close that fails is a
// failed write: the device error prompt), shows "E n d   o f   S e s s i o n" after printer output
// and the program disk notice after a listing file on the program drive (when the flag asks for
// it). With nothing open (outputKind none) it only makes sure the channel is closed. Call it on
// every way out of a run once the output was opened.
void closeOutput(Module& m, OutputChannel& out);

// Ends an output opened for a run that never started (the set-up screens were left before
// printing began). A printer's job is dropped: its command is ended before it sees the end
// of its input, a file it appends to is cut back to where the job began; no closing codes
// and no End of Session screen. A listing file is closed as closeOutput closes it.
void cancelOutput(Module& m, OutputChannel& out);

// The listing file name the file screen keeps for an entry: the previous name for an empty
// entry; ".LST" appended to a name without "." shorter than 9 characters.
std::string listingFileName(std::string_view typed, std::string_view previous);

}  // namespace q7
