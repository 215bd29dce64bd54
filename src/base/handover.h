// The hand-over block: the state that the main menu fills before it starts a module and that
// the module gives back, with its changes, when it starts the main menu again. Nothing else
// survives between programs. Tables are indexed from 1 (fields 1..148, indexes 1..5, error
// texts 1..5) with entry 0 unused, and counts beside them.
//
// The block travels between programs as a file (handover_file.h); every field round-trips.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/keys.h"

namespace q7 {

inline constexpr int kMaxFields = 148;
inline constexpr int kMaxIndexes = 5;
// Every field the field tables hold can carry a rule.
inline constexpr int kMaxRuleFields = kMaxFields;
// The longest dataPath: the width it has in Q7.CFG.
inline constexpr std::size_t kMaxDataPath = 64;

struct ColourPair {
  int foreground = 7;
  int background = 0;
  friend bool operator==(ColourPair, ColourPair) = default;
};

// Colour pairs by role.
struct Palette {
  ColourPair normal;     // ordinary text, prompts, labels
  ColourPair keyText;    // key-bar meanings, hot letters, "Press Enter to Continue", items
  ColourPair keyCap;     // key names in the key bar, the title bar (black on reverse)
  ColourPair pageKey;    // "PgUp" and "PgDn" in paged lists
  ColourPair rule;       // the rule line (reverse colour on normal background)
  ColourPair help;       // help texts on row 24
  ColourPair value;      // values entered or chosen, next to their labels
  ColourPair warning;    // warnings
  ColourPair error;      // error messages
  ColourPair highlight;  // the choice-list bar and the current field's label
  friend bool operator==(const Palette&, const Palette&) = default;
};

// Key codes by role.
struct KeyTable {
  std::array<Key, 11> function{};  // F1..F10 at 1..10
  Key up, down, left, right;
  Key nextField, previousField, abort;
  Key pgUp, pgDn, home, end;
  Key firstItem, lastItem;
  friend bool operator==(const KeyTable&, const KeyTable&) = default;
};

// The settings of the chosen printer, read from its driver file. Code lists are kept as
// their text (decimal codes separated by blanks or commas).
struct PrinterDriver {
  std::string printerName;
  std::string deviceName;
  std::string initCodes;
  std::string resetCodes;
  std::string line5;  // read and kept, not used
  int ejectType = 1;
  std::string ejectCodes;
  int leftOffset = 0;
  std::string nCodes, bCodes, iCodes, uCodes, oCodes;
  std::string compressedOnCodes, compressedOffCodes;
  int defaultLeftMargin = 0;
  int pageLength = 60;
  int delay = 0;
  std::array<int, 3> line16Unused{};
  std::string line17;  // read and kept, not used
  friend bool operator==(const PrinterDriver&, const PrinterDriver&) = default;
};

// The rule of one field (field rules module).
struct FieldRule {
  int ruleKind = 0;     // 0 user entered, 1 calculated, 2 user entered with range check
  int caseConvert = 0;  // 0 None, 1 Caps, 2 First, 3 Word, 4 Lower, 5 X, 6 Z
  int required = 0;
  std::string fieldTemplate;  // at most 60
  std::string mask;           // at most 60
  int maskLevel = 0;
  std::string defaultValue;
  std::string prompt;
  double minValue = 0, maxValue = 0;
  std::string formula;
  std::string compiledFormula;  // bytes of the compiled equation
  int lookupKind = 0;           // 0 None, 1 Choice, 2 Verify, 3 Exceptions
  int lookupRows = 0;
  int choiceWidth = 0;
  std::array<int, 7> lookupColumns{};  // 1..6, field numbers, 0 when not used
  std::string lookupTable;             // rows led by char 30, cells split by char 31
  friend bool operator==(const FieldRule&, const FieldRule&) = default;
};

// What the platform needs to carry a session across programs; not part of the programs'
// own state. The drive map, the headless key script and how far it has been used, and the
// database lock that the record manager holds.
struct SessionState {
  bool headless = false;
  std::string keysFile;
  std::string screensFile;
  std::size_t keysUsed = 0;
  std::array<std::string, 26> driveRoots;  // host directory per drive, empty when unmapped
  std::array<std::string, 26> driveCurrentDirs;
  char currentDrive = 'C';
  std::string moduleOnly;  // --module given: the main menu exits when the module returns
  int lockFd = -1;         // the database lock, inherited across program starts
  std::string databaseHostPath;
  // The index fields of the reference file as the main menu filled them in (the record
  // image of config_records.h): the main menu writes the file at the end of the session
  // only when a module has changed them.
  std::string referenceAtStart;
  int menuEntry = 0;  // the main menu's entry last chosen, from 0
  // Listed indexes the session left out because their files are write-protected, from 0:
  // the file name ("NAME.NDX") and its compiled key equation (empty when it cannot be
  // compiled here). A module refuses a run that would change the data such an index covers.
  std::array<std::string, kMaxIndexes> protectedIndexFiles;
  std::array<std::string, kMaxIndexes> protectedIndexEquations;
  // Listed indexes the session left out because their files are missing or damaged, or
  // could not be rebuilt, from 0: the name, why in a few words, and the flags word the list
  // gave it. They stay listed in the reference file after the session's own indexes, and the
  // index manager shows them as damaged, erases, de-selects or rebuilds them.
  std::array<std::string, kMaxIndexes> leftOutIndexNames;
  std::array<std::string, kMaxIndexes> leftOutReasons;
  std::array<int, kMaxIndexes> leftOutFlags{};
  friend bool operator==(const SessionState&, const SessionState&) = default;
};

struct HandoverBlock {
  // Files and directories.
  std::string databaseName;  // up to 8 characters
  std::string dataDrive;     // "C:"
  std::string dataPath;      // "\" or "\DIR\", at most kMaxDataPath characters
  std::string programDrive;
  std::string programPath;
  std::string menuDrive;  // a letter without colon, or empty

  // Database layout.
  uint16_t recordCount = 0;
  int fieldCount = 0;
  int recordLength = 0;
  std::array<std::string, kMaxFields + 1> fieldNames;
  std::array<int, kMaxFields + 1> fieldWidths{};
  std::array<uint8_t, kMaxFields + 1> fieldTypes{};  // 'C', 'N', 'D', 'L', 'M'
  std::array<int, kMaxFields + 1> fieldDecimals{};
  uint16_t currentRecord = 0;

  // Indexes.
  int indexCount = 0;
  int primaryIndex = 0;  // 0 record-number order, 1..5 position in the index list
  std::string primaryIndexLabel;
  std::array<std::string, kMaxIndexes + 1> indexNames;
  std::array<std::string, kMaxIndexes + 1> indexEquations;  // compiled key equations
  std::array<uint8_t, kMaxIndexes + 1> indexKeyTypes{};
  std::array<int, kMaxIndexes + 1> indexKeyLengths{};
  std::array<int, kMaxIndexes + 1> indexFlags{};

  // Record manager buffer handles.
  std::array<int, 10> recordBuffers{};
  std::array<int, kMaxIndexes + 1> keyBuffers{};
  std::array<int, 4> memoBuffers{};
  int scratchBuffer = 0;

  // Screen and keyboard.
  Palette palette;
  KeyTable keyTable;
  int ruleChar = 196;
  int helpLine = 1;
  int soundOn = 1;
  int snowCheck = 0;
  int videoSegment = 0xB800;
  int videoStatusPort = 0x3DA;

  // Behaviour.
  int defaultMode = 1;
  int startOption = 0;
  int diskChangePrompts = 1;  // 1 suppresses every request to change disks
  int lowestFreeMemory = 0;
  std::array<std::string, 6> errorTexts;  // 1..5

  // Printer (printer drivers and setup).
  char printerLetter = ' ';
  PrinterDriver printer;

  // Amounts in words and number formatting.
  int europeanFormat = 0;
  std::string currencySymbol = "$";
  std::string currencyWord;
  std::array<std::string, 20> numberWords;
  std::array<std::string, 8> tensWords;
  std::array<std::string, 4> scaleWords;  // hundred, thousand, million, billion

  // Expression language.
  std::string functionNames;    // "ASC(,AT(,LEN(,...," in function-number order
  std::string functionClasses;  // one character per function, '@' + class
  int operatorStackLimit = 25;
  int evalStackLimit = 19;
  std::array<std::string, 13> monthNames;  // 0 for a blank date, 1..12
  std::array<std::string, 8> dayNames;     // 0 for a blank date, 1 Sunday .. 7 Saturday
  std::string dateSeparator = "/";

  // Search list: 0 none available, -1 available but not selected, 1 selected.
  int searchListState = 0;

  // Field rules, 1..fieldCount.
  std::array<FieldRule, kMaxRuleFields + 1> fieldRules;

  SessionState session;

  friend bool operator==(const HandoverBlock&, const HandoverBlock&) = default;
};

}  // namespace q7
