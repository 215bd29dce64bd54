/*
 * Checks that a HandoverBlock survives encoding and a trip through a file, and that damaged input
 * is refused without touching the target block. oddBlock supplies the values and allBytes the
 * binary texts inside it. oddBlock builds an equal block on each call, so a decoded block can be
 * compared with a fresh one and the tests share no state. Damage is done to the encoded string in
 * memory; the file test adds permissions, missing paths and a stub file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/handover_file.h"
#include "support/temp_dir.h"

namespace q7 {
namespace {

// Every byte value, so that texts with NULs, CR, 1Ah and high bytes are seen to travel.
std::string allBytes(int seed) {
  std::string text;
  // The sum wraps at 256: seed 100 starts at 100 and ends at 99. Different seeds below 256 give
  // different texts, so mixed-up array elements do not compare equal.
  for (int i = 0; i < 256; ++i) text.push_back(static_cast<char>((i + seed) & 0xFF));
  return text;
}

// A block in which every field has a value other than its default.
HandoverBlock oddBlock() {
  // The round trip notices a forgotten field only if its value here differs from the default, so a
  // field added to HandoverBlock needs a line here as well.
  HandoverBlock b;
  b.databaseName = "CUSTOMER";
  b.dataDrive = "D:";
  b.dataPath = "\\DATA\\SUB\\";
  b.programDrive = "P:";
  b.programPath = "\\Q7\\";
  b.menuDrive = "M";
  b.recordCount = 65535;
  b.fieldCount = kMaxFields;
  b.recordLength = 4000;
  // The bound is inclusive, so element 0 and element kMaxFields are both filled. Widths pass 255
  // from i = 6 on, more than one byte can carry; types repeat every five, so i = 7 gives 'D'.
  for (int i = 0; i <= kMaxFields; ++i) {
    b.fieldNames[i] = "F" + std::to_string(i);
    b.fieldWidths[i] = 250 + i;
    b.fieldTypes[i] = static_cast<uint8_t>("CNDLM"[i % 5]);
    b.fieldDecimals[i] = i % 16;
  }
  b.currentRecord = 40000;
  b.indexCount = 5;
  b.primaryIndex = 3;
  b.primaryIndexLabel = "UPPER(NAME)+DTOS(DAT";
  // The key type literal has letters for i up to 5; a larger kMaxIndexes needs a longer literal,
  // or the NUL and then memory past it would be read.
  for (int i = 0; i <= kMaxIndexes; ++i) {
    b.indexNames[i] = "IDX" + std::to_string(i);
    b.indexEquations[i] = allBytes(i);  // compiled code is binary
    b.indexKeyTypes[i] = static_cast<uint8_t>("CNDLCN"[i]);
    b.indexKeyLengths[i] = 100 - i;
    b.indexFlags[i] = 4 | 8 | i;
    b.keyBuffers[i] = 0x7000 + i;
  }
  for (int i = 0; i < 10; ++i) b.recordBuffers[i] = 0x6000 + i;
  for (int i = 0; i < 4; ++i) b.memoBuffers[i] = 0x5000 + i;
  b.scratchBuffer = 0x4000;
  b.palette = {{1, 2}, {3, 4},  {5, 6},  {7, 0},  {8, 1},
               {9, 2}, {10, 3}, {11, 4}, {12, 5}, {16 + 13, 6}};
  KeyTable& k = b.keyTable;
  for (int i = 0; i <= 10; ++i) k.function[i] = Key::extended(static_cast<uint8_t>(0x60 + i));
  k.up = Key::extended(1), k.down = Key::extended(2), k.left = Key::extended(3);
  k.right = Key::extended(4), k.nextField = Key::character(9);
  k.previousField = Key::extended(0x0F), k.abort = Key::character(3);
  k.pgUp = Key::extended(5), k.pgDn = Key::extended(6), k.home = Key::extended(7);
  k.end = Key::extended(8), k.firstItem = Key::extended(9), k.lastItem = Key::extended(10);
  b.ruleChar = 205;
  b.helpLine = 0;
  b.soundOn = 0;
  b.snowCheck = 1;
  b.videoSegment = 0xB000;
  b.videoStatusPort = 0x3BA;
  b.defaultMode = 2;
  b.startOption = 1;
  b.diskChangePrompts = 0;
  b.lowestFreeMemory = 12345;
  for (int i = 0; i <= 5; ++i) b.errorTexts[i] = allBytes(100 + i);
  b.printerLetter = 'Z';
  // These values are matched by position, so their order must follow the members of PrinterDriver.
  PrinterDriver& d = b.printer;
  d = {"Laser", "LPT2", "27,64", "27,69", "five", 3, "12", 4, "n",       "b",
       "i",     "u",    "o",     "15",    "18",   5, 66,   2, {7, 8, 9}, "seventeen"};
  b.europeanFormat = 1;
  b.currencySymbol = "\x9C";
  b.currencyWord = "Pounds";
  for (int i = 0; i < 20; ++i) b.numberWords[i] = "w" + std::to_string(i);
  for (int i = 0; i < 8; ++i) b.tensWords[i] = "t" + std::to_string(i);
  for (int i = 0; i < 4; ++i) b.scaleWords[i] = "s" + std::to_string(i);
  b.functionNames = "ASC(,AT(,,LEN(,";
  b.functionClasses = "EF@D";
  b.operatorStackLimit = 30;
  b.evalStackLimit = 20;
  for (int i = 0; i <= 12; ++i) b.monthNames[i] = "m" + std::to_string(i);
  for (int i = 0; i <= 7; ++i) b.dayNames[i] = "d" + std::to_string(i);
  b.dateSeparator = "-";
  b.searchListState = -1;
  for (int i = 0; i <= kMaxRuleFields; ++i) {
    FieldRule& r = b.fieldRules[i];
    // The minimum-like spread of -1.5 * i differs per rule, and 1e300 is too large for a float.
    // The last text is split into pieces because 'a' and 'b' are hex digits and would otherwise be
    // read as part of the escapes.
    r = {1,
         6,
         1,
         "(999) 999-9999",
         "!!!",
         2,
         "default",
         "prompt",
         -1.5 * i,
         1e300,
         "A+B",
         allBytes(i),
         3,
         7,
         12,
         {0, 1, 2, 3, 4, 5, 6},
         "\x1E"
         "a\x1F"
         "b"};
  }
  SessionState& s = b.session;
  s.headless = true;
  s.keysFile = "/tmp/keys";
  s.screensFile = "/tmp/screens";
  // More than 32 bits can hold, so a narrower count would not come back equal.
  s.keysUsed = 123456789012ull;
  for (int i = 0; i < 26; ++i) {
    s.driveRoots[i] = "/host/" + std::to_string(i);
    s.driveCurrentDirs[i] = "\\D" + std::to_string(i);
  }
  s.currentDrive = 'P';
  s.moduleOnly = "calc";
  s.lockFd = 7;
  s.databaseHostPath = "/data/customer.dbf";
  s.referenceAtStart = allBytes(77);
  s.menuEntry = 4;
  return b;
}

TEST(HandoverFile, EveryFieldRoundTrips) {
  const HandoverBlock block = oddBlock();
  // Without this, a decoder that did nothing could pass, as back starts out with the defaults.
  ASSERT_NE(block, HandoverBlock{});
  HandoverBlock back;
  std::string error;
  ASSERT_TRUE(decodeHandover(encodeHandover(block), back, error)) << error;
  EXPECT_EQ(back, block);
  // And the defaults too.
  ASSERT_TRUE(decodeHandover(encodeHandover(HandoverBlock{}), back, error)) << error;
  // back still held the odd values before this decode, so a field left unwritten would show.
  EXPECT_EQ(back, HandoverBlock{});
}

TEST(HandoverFile, DamagedFilesAreRefused) {
  const std::string good = encodeHandover(oddBlock());
  const HandoverBlock untouched = oddBlock();
  std::string error;
  // Every shorter length.
  for (std::size_t length = 0; length < good.size(); length += 1 + length / 64) {
    // The step is 1 + length / 64: lengths up to 64 are tried one by one, those between 640 and
    // 703 eleven apart.
    HandoverBlock block = untouched;
    EXPECT_FALSE(decodeHandover(std::string_view(good).substr(0, length), block, error));
    EXPECT_EQ(block, untouched);
  }
  struct Case {
    std::size_t offset;
    std::string expected;
  };
  // The expected text shows which check answers for each offset; a changed last byte is noticed by
  // the checksum.
  for (const Case& c : {Case{0, "not a hand-over file"}, Case{8, "version"}, Case{12, "truncated"},
                        Case{20, "checksum"}, Case{good.size() - 1, "checksum"}}) {
    std::string bad = good;
    // XOR with a nonzero value changes the byte whatever it was.
    bad[c.offset] = static_cast<char>(bad[c.offset] ^ 0x55);
    HandoverBlock block = untouched;
    EXPECT_FALSE(decodeHandover(bad, block, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(block, untouched);
  }
}

TEST(HandoverFile, FileTransport) {
  const test::TempDir dir;
  const std::string path = (dir / "block").string();
  std::string error;
  ASSERT_TRUE(saveHandover(path, oddBlock(), error)) << error;
  // The mask leaves only the group's read bit; the other permission bits are not tested.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  HandoverBlock back;
  ASSERT_TRUE(loadHandover(path, back, error)) << error;
  EXPECT_EQ(back, oddBlock());

  EXPECT_FALSE(loadHandover((dir / "missing").string(), back, error));
  EXPECT_NE(error.find("cannot read hand-over file"), std::string::npos);
  { std::ofstream(path, std::ios::trunc) << "Q7BLOCK"; }
  // The temporary stream closed at the end of its statement, so these seven bytes are in the file
  // by now.
  EXPECT_FALSE(loadHandover(path, back, error));
  EXPECT_NE(error.find("not a hand-over file"), std::string::npos);
  // Saving does not create missing directories; it fails.
  EXPECT_FALSE(saveHandover((dir / "no" / "such" / "dir").string(), back, error));
}

}  // namespace
}  // namespace q7
