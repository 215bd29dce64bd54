/*
 * Checks the pieces a session is set up from: the parsed command line, printer driver files, the
 * hand-over block's defaults and the list of indexes. The parser, driver and defaults tests each
 * stand alone and compare plain values. The index tests share a fixture that opens a sample table,
 * builds one real index and writes a reference file that also names an index that does not exist.
 * They then load that list into the block, and one goes on to pass the open database to a second
 * record manager, as a module receives it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/record_manager.h"
#include "expr/equation.h"
#include "expr/tables.h"
#include "frame/config_records.h"
#include "mainmenu/command_line.h"
#include "mainmenu/database_setup.h"
#include "mainmenu/defaults.h"
#include "output/printer_driver_file.h"
#include "records/module_database.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

TEST(MainMenuSetup, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    std::string check;  // what the parse gave, or part of the error
  };
  // Flattens a parse into one string so that a case can state every field at once: headless flag,
  // keys file, screens file, module, database and hand-over, then one part for each drive. A lone
  // DB.DBF therefore gives "-||||DB.DBF|", whose empty parts also prove that nothing else was set.
  auto describe = [](const mainmenu::CommandLine& l) {
    std::string d = std::string(l.headless ? "H" : "-") + "|" + l.keysFile + "|" + l.screensFile +
                    "|" + l.module + "|" + l.database + "|" + l.handover;
    for (const auto& drive : l.drives) d += "|" + std::string(1, drive.drive) + "=" + drive.hostDir;
    return d;
  };
  // The drive case shows that a lower-case letter is stored as a capital, that the value of
  // --drive=E=/e dir starts after the first equals sign, and that a blank in the directory
  // survives.
  const std::vector<Case> cases = {
      {{"DB.DBF"}, true, "-||||DB.DBF|"},
      {{"--headless", "--keys", "k", "--screens=s", "--module", "stats", "x.dbf"},
       true,
       "H|k|s|stats|x.dbf|"},
      {{"--drive", "c=/data", "--drive=E=/e dir", "DB.DBF"}, true, "-||||DB.DBF||C=/data|E=/e dir"},
      {{"--handover", "/tmp/b"}, true, "-|||||/tmp/b"},
      {{"--handover", "/tmp/b", "DB.DBF"}, false, "--handover is given alone"},
      {{"--keys"}, false, "--keys needs a value"},
      {{"--keys="}, false, "--keys needs a value"},
      {{"--module", "stat"}, false, "unknown module stat"},
      {{"--drive", "1=/x"}, false, "--drive takes X=DIR"},
      {{"--drive", "C:/x"}, false, "--drive takes X=DIR"},
      {{"-x"}, false, "unknown option -x"},
      {{"a.dbf", "b.dbf"}, false, "more than one database given: b.dbf"},
  };
  for (const Case& c : cases) {
    // The parser expects the program name in front, as main receives it; the case's own arguments
    // follow.
    std::vector<const char*> argv = {"q7"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    mainmenu::CommandLine line;
    std::string error;
    const bool ok =
        mainmenu::parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
    EXPECT_EQ(ok, c.ok) << c.check << " " << error;
    if (ok) {
      EXPECT_EQ(describe(line), c.check);
    } else {
      EXPECT_NE(error.find(c.check), std::string::npos) << error;
    }
  }
}

TEST(MainMenuSetup, PrinterDriverFile) {
  SuiteDir dir;
  DriveMap drives;
  std::string error;
  ASSERT_TRUE(drives.mapDrive('C', dir.root, error)) << error;
  dir.write("Q7.PTA", dir.read(fs::path(Q7_SOURCE_DIR) / "demo" / "Q7.PTA"));
  PrinterDriver d;
  readPrinterDriverFile(drives, "C:\\Q7.PTA", d);
  EXPECT_EQ(d.printerName, "Escape-code printer: bold, italic, underline, compressed");
  EXPECT_EQ(d.deviceName, "PRN");
  EXPECT_EQ(d.initCodes, "27,64");
  EXPECT_EQ(d.ejectType, 1);
  EXPECT_EQ(d.uCodes, "27,45,1");
  EXPECT_EQ(d.compressedOffCodes, "18");
  EXPECT_EQ(d.pageLength, 66);
  EXPECT_EQ(d.line17, "0");

  // A short file sets what it has; the other items keep their values.
  dir.write("Q7.PTB", "Short\r\nLPT2\r\n27\r\n\r\nx\r\n3\r\n");
  // Both numbers are set beforehand because the file ends after its sixth line, the eject type: a
  // reader that reset missing items would lose the 9 and the 60.
  PrinterDriver s;
  s.pageLength = 60;
  s.leftOffset = 9;
  readPrinterDriverFile(drives, "C:\\Q7.PTB", s);
  EXPECT_EQ(s.deviceName, "LPT2");
  EXPECT_EQ(s.ejectType, 3);
  EXPECT_EQ(s.leftOffset, 9);
  EXPECT_EQ(s.pageLength, 60);
  // Line 16 with fewer numbers, and a missing file.
  dir.write("Q7.PTC", std::string(15, '\n') + " 5 , 50\n");
  PrinterDriver c;
  readPrinterDriverFile(drives, "C:\\Q7.PTC", c);
  EXPECT_EQ(c.defaultLeftMargin, 5);
  EXPECT_EQ(c.pageLength, 50);
  EXPECT_EQ(c.delay, 0);
  // A file that is not there must leave the driver equal to a newly constructed one.
  PrinterDriver none;
  readPrinterDriverFile(drives, "C:\\Q7.PTZ", none);
  EXPECT_EQ(none, PrinterDriver{});
}

// The sample database with two indexes listed in its reference file, one of them missing.
struct IndexedSample : ::testing::Test {
  // The order of these members matters: db is initialised by a call on dir, and rm is destroyed
  // before the directory its files are in.
  SuiteDir dir;
  fs::path db = dir.makeSample();
  Module m;
  engine::RecordManager rm;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m.drives.mapDrive('C', dir.root, error)) << error;
    m.block.databaseName = "CUSTOMER";
    m.block.dataDrive = "C:";
    m.block.dataPath = "\\";
    mainmenu::setMainMenuDefaults(m.block);
    // Opening follows the names and defaults, and the loop below takes its record count from the
    // same block.
    ASSERT_TRUE(mainmenu::openSessionDatabase(rm, db.string(), m.block, error)) << error;
    // BYCITY: the upper-cased city, filled from the records.
    const std::string ndx = (dir.root / "BYCITY.NDX").string();
    ASSERT_EQ(rm.createIndex(ndx, "UPPER(CITY)", 16, 'C'), 0);
    ASSERT_EQ(rm.openIndex(0, ndx), engine::kStatusNote);  // empty, so it lags until filled
    // This record manager has no key builder, so each key is made by hand: the buffer is filled
    // first, then addKey stores it for that record. Record numbers start at 1. CITY begins at
    // offset 53, after fields of 5, 24 and 24 characters.
    for (uint32_t recno = 1; recno <= m.block.recordCount; ++recno) {
      bool deleted = false;
      ASSERT_EQ(rm.readRecord(0, recno, deleted), 0);
      std::string city = rm.recordBuffer().substr(53, 16);
      for (char& ch : city) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      rm.keyBuffer(0) = city;
      ASSERT_EQ(rm.addKey(0, recno), 0);
    }
    ASSERT_EQ(rm.closeIndex(0), 0);
    ReferenceIndexes listed;
    // Entries count from 1, with slot 0 left empty. GONE comes before BYCITY on purpose, so that
    // dropping it must move the name, the flag 4 and the primary index from slot 2 to slot 1.
    listed.indexNames = {"", "GONE", "BYCITY", "", "", ""};
    listed.indexFlags = {0, 0, 4, 0, 0, 0};
    listed.primaryIndex = 2;
    std::string record = settingsRecord("");
    putReferenceIndexes(record, listed);
    record[58] = 2;  // the main menu's default mode
    dir.write("CUSTOMER.DRF", record);
  }
};

TEST_F(IndexedSample, IndexListFromTheReferenceFile) {
  ASSERT_EQ(m.block.fieldCount, 10);
  EXPECT_EQ(m.block.fieldNames[4], "CITY");
  EXPECT_EQ(m.block.fieldWidths[4], 16);
  EXPECT_EQ(m.block.fieldTypes[8], 'N');
  EXPECT_EQ(m.block.fieldDecimals[8], 2);
  // The length is the sum of the field widths, 105, without a byte for the deletion mark, which
  // readRecord returns separately.
  EXPECT_EQ(m.block.recordLength, 5 + 24 + 24 + 16 + 2 + 5 + 8 + 10 + 1 + 10);

  std::vector<std::string> warnings;
  mainmenu::loadIndexList(m, rm, warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Index GONE left out"), std::string::npos) << warnings[0];
  EXPECT_EQ(m.block.indexCount, 1);
  EXPECT_EQ(m.block.indexNames[1], "BYCITY");
  EXPECT_EQ(m.block.indexFlags[1], 4);
  EXPECT_EQ(m.block.indexKeyTypes[1], 'C');
  EXPECT_EQ(m.block.indexKeyLengths[1], 16);
  // The primary index follows its index to the new slot; keeping the listed 2 would point past the
  // only entry.
  EXPECT_EQ(m.block.primaryIndex, 1);
  EXPECT_EQ(m.block.primaryIndexLabel, "UPPER(CITY)");
  EXPECT_EQ(m.block.defaultMode, 2);
  // The stored code must equal a fresh compile against this block's own field tables, since
  // modules build their keys from it.
  EXPECT_EQ(m.block.indexEquations[1],
            compileEquation("UPPER(CITY)", tablesFromHandover(m.block)).code);
  EXPECT_FALSE(m.block.indexEquations[1].empty());
}

TEST_F(IndexedSample, ModulesKeepTheIndexCurrentThroughItsEquation) {
  std::vector<std::string> warnings;
  mainmenu::loadIndexList(m, rm, warnings);
  int lockFd = -1;
  // The lock descriptor and host path must be in the block before it is copied into the module,
  // which adopts the open database through them.
  ASSERT_EQ(rm.handOverDatabase(lockFd), 0);
  m.block.session.lockFd = lockFd;
  m.block.session.databaseHostPath = db.string();

  // A module's record manager adopts the database and re-opens the index with its builder.
  engine::RecordManager moduleRm;
  Module module;
  module.block = m.block;
  module.drives = m.drives;
  module.recordManager = &moduleRm;
  records::openModuleDatabase(module);
  // The record manager counts indexes from 0, so its index 0 is the block's entry 1.
  ASSERT_TRUE(moduleRm.indexOpen(0));
  bool deleted = false;
  ASSERT_EQ(moduleRm.readRecord(0, 1, deleted), 0);
  // The new city is padded to 16 characters so that the record keeps its length, and is in lower
  // case so that the capitals in the key below can only come from the equation.
  moduleRm.recordBuffer().replace(53, 16, "aberdeen        ");
  ASSERT_EQ(moduleRm.writeRecord(0, 1), 0);  // an equation key: refused without the builder
  // Record 1 has to come first in key order now, which shows that the write moved its key as well
  // as changing the record.
  ASSERT_EQ(moduleRm.indexTop(0), 0);
  uint32_t first = 0;
  ASSERT_EQ(moduleRm.indexNext(0, first), 0);
  EXPECT_EQ(first, 1u);
  ASSERT_EQ(moduleRm.currentKey(0, first), 0);
  EXPECT_EQ(moduleRm.keyBuffer(0), "ABERDEEN        ");
  records::handOverModuleDatabase(module);
  EXPECT_FALSE(moduleRm.isOpen());
}

TEST(MainMenuSetup, DefaultsOfTheMainMenu) {
  HandoverBlock b;
  mainmenu::setMainMenuDefaults(b);
  EXPECT_EQ(b.keyTable.nextField, keys::kTab);
  EXPECT_EQ(b.keyTable.previousField, keys::kShiftTab);
  EXPECT_EQ(b.keyTable.abort, keys::kAbort);
  EXPECT_EQ(b.keyTable.firstItem, keys::kCtrlPgUp);
  EXPECT_EQ(b.keyTable.lastItem, keys::kCtrlPgDn);
  // Function keys, months and days are indexed from 1, so F10 is entry 10 and December entry 12.
  EXPECT_EQ(b.keyTable.function[10], keys::kF10);
  EXPECT_EQ(b.operatorStackLimit, 25);
  EXPECT_EQ(b.evalStackLimit, 19);
  EXPECT_EQ(b.defaultMode, 1);
  EXPECT_EQ(b.diskChangePrompts, 1);
  EXPECT_EQ(b.helpLine, 1);
  EXPECT_EQ(b.soundOn, 1);
  EXPECT_EQ(b.dateSeparator, "/");
  EXPECT_EQ(b.currencySymbol, "$");
  EXPECT_EQ(b.monthNames[12], "December");
  EXPECT_EQ(b.dayNames[1], "Sunday");
  EXPECT_EQ(b.numberWords[19], "nineteen");
  EXPECT_EQ(b.errorTexts, engine::defaultErrorTexts());
  // The function names form one string, each with its opening parenthesis and a comma after it;
  // the first two take nine characters.
  EXPECT_EQ(b.functionNames.substr(0, 9), "ASC(,AT(,");
  EXPECT_EQ(b.palette.keyCap.foreground, 0);  // black on the reverse colour
  EXPECT_EQ(b.palette.highlight.foreground, 0);
}

}  // namespace
}  // namespace q7::test
