/*
 * Fills the hand-over block with the start values of a new session. The palette and key table are
 * built whole and assigned, and the format and expression tables are filled in place by their own
 * modules. A resumed session loads its block from the hand-over file instead.
 */
#include "mainmenu/defaults.h"

#include "engine/record_manager.h"
#include "expr/tables.h"
#include "format/value_format.h"

namespace q7::mainmenu {

namespace {

// Colours: 0 black, 1 blue, 3 cyan, 4 red, 7 light grey, 10 light green, 11 light cyan,
// 12 light red, 14 yellow, 15 white.
constexpr int kBlue = 1;

}  // namespace

// Each pair is the text colour, then the background: {15, 4} is white on red.
Palette defaultPalette() {
  Palette p;
  p.normal = {7, kBlue};
  p.keyText = {14, kBlue};
  p.keyCap = {0, 7};
  p.pageKey = {11, kBlue};
  p.rule = {7, kBlue};
  p.help = {10, kBlue};
  p.value = {15, kBlue};
  p.warning = {12, kBlue};
  p.error = {15, 4};
  p.highlight = {0, 3};
  return p;
}

KeyTable defaultKeyTable() {
  KeyTable k;
  for (int n = 1; n <= 10; ++n) k.function[n] = keys::function(n);
  k.up = keys::kUp;
  k.down = keys::kDown;
  k.left = keys::kLeft;
  k.right = keys::kRight;
  k.nextField = keys::kTab;
  k.previousField = keys::kShiftTab;
  k.abort = keys::kAbort;
  k.pgUp = keys::kPgUp;
  k.pgDn = keys::kPgDn;
  k.home = keys::kHome;
  k.end = keys::kEnd;
  k.firstItem = keys::kCtrlPgUp;
  k.lastItem = keys::kCtrlPgDn;
  return k;
}

void setMainMenuDefaults(HandoverBlock& block) {
  block.palette = defaultPalette();
  block.keyTable = defaultKeyTable();
  block.ruleChar = 196;
  // The help line and snow setting are read again from Q7.CFG by loadPrinterSettings, so these
  // defaults must be set before it runs.
  block.helpLine = 1;
  block.soundOn = 1;
  block.snowCheck = 0;
  block.videoSegment = 0xB800;
  block.videoStatusPort = 0x3DA;
  block.defaultMode = 1;
  block.startOption = 0;
  block.diskChangePrompts = 1;
  block.lowestFreeMemory = 0;
  block.errorTexts = engine::defaultErrorTexts();
  block.menuDrive.clear();
  setDefaultFormatTables(block);
  setDefaultExpressionTables(block);
}

}  // namespace q7::mainmenu
