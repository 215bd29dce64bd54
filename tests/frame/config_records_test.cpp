/*
 * Checks the byte layout of the configuration and reference records and how file bytes become a
 * record. The layout tests write into a record filled with a known pattern and compare all of it
 * with an expected copy, so a stray write shows up as well as a wrong field. They then read the
 * record back into a structure.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/config_records.h"

namespace q7 {
namespace {

// A record whose every byte is its offset, so that untouched bytes are easy to check.
std::string patternRecord() {
  std::string record(kSettingsRecordSize, '\0');
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i);
  return record;
}

TEST(ConfigRecords, ConfigurationLayout) {
  // The two bytes of 0x0102 differ, so the test shows that the low byte is stored first, as 02 01.
  Configuration config{"C:", "\\DATA\\", "CUSTOMER", 1, 'B', 0x0102};
  std::string record = patternRecord();
  putConfiguration(record, config);
  std::string expected = patternRecord();
  std::string path = "\\DATA\\";
  path.resize(64, ' ');
  expected.replace(0, 2, "C:");
  expected.replace(2, 64, path);
  expected.replace(66, 8, "CUSTOMER");
  expected.replace(74, 2, std::string("\x01\x00", 2));
  expected[76] = 'B';
  expected.replace(77, 2, std::string("\x02\x01", 2));
  EXPECT_EQ(record, expected);  // bytes 79 to 255 are kept

  const Configuration back = readConfigurationRecord(record);
  EXPECT_EQ(back.dataDrive, "C:");
  EXPECT_EQ(back.dataPath, "\\DATA\\");
  EXPECT_EQ(back.databaseName, "CUSTOMER");
  EXPECT_EQ(back.helpLine, 1);
  EXPECT_EQ(back.printerLetter, 'B');
  EXPECT_EQ(back.snowCheck, 0x0102);

  // Texts are cut to their widths; a short name is blank-padded.
  config.databaseName = "LONGERNAME";
  config.dataPath = std::string(70, 'p');
  record = patternRecord();
  putConfiguration(record, config);
  EXPECT_EQ(record.substr(66, 8), "LONGERNA");
  EXPECT_EQ(record.substr(2, 64), std::string(64, 'p'));
  // The record still holds LONGERNA here, so the blanks must also overwrite the rest of the longer
  // name.
  config.databaseName = "AB";
  putConfiguration(record, config);
  EXPECT_EQ(record.substr(66, 8), "AB      ");
}

TEST(ConfigRecords, ReferenceLayout) {
  ReferenceIndexes indexes;
  // Element 0 has no place in the record: name n goes to offset 16 + 8 * (n - 1), which puts BYZIP
  // at 24, and flag n to 89 + 2 * (n - 1).
  indexes.indexNames = {"", "BYNAME", "BYZIP", "", "", ""};
  indexes.indexFlags = {0, 4, 8 | 1, 0, 0, -1};
  indexes.primaryIndex = 2;
  indexes.defaultMode = 3;  // never written
  std::string record = patternRecord();
  putReferenceIndexes(record, indexes);

  std::string expected = patternRecord();
  expected.replace(16, 40, std::string("BYNAME  BYZIP   ") + std::string(24, ' '));
  expected.replace(56, 2, std::string("\x02\x00", 2));
  expected.replace(89, 10, std::string("\x04\x00\x09\x00\x00\x00\x00\x00\xFF\xFF", 10));
  EXPECT_EQ(record, expected);  // 0-15, 58-88 and 99 on are kept

  const ReferenceIndexes back = readReferenceRecord(record);
  EXPECT_EQ(back.indexNames[1], "BYNAME");
  EXPECT_EQ(back.indexNames[2], "BYZIP");
  EXPECT_EQ(back.indexNames[3], "");
  EXPECT_EQ(back.indexFlags[2], 9);
  EXPECT_EQ(back.indexFlags[5], -1);
  EXPECT_EQ(back.primaryIndex, 2);
  // The mode comes from the pattern's own bytes 58 and 59, which shows that reading takes it from
  // the record although writing leaves it alone.
  EXPECT_EQ(back.defaultMode, 58 | (59 << 8));
}

TEST(ConfigRecords, RecordFromFileBytes) {
  // Short input is filled with NULs and long input cut, so the result has 256 bytes in all three
  // cases.
  EXPECT_EQ(settingsRecord(""), std::string(256, '\0'));
  EXPECT_EQ(settingsRecord("ab"), "ab" + std::string(254, '\0'));
  EXPECT_EQ(settingsRecord(std::string(300, 'x')), std::string(256, 'x'));
}

}  // namespace
}  // namespace q7
