// The records of the two small binary files that carry settings between runs. Both are
// record 1 of a file of 256-byte records; texts are left-justified and blank-padded, numbers
// 16-bit little-endian. Writers change only their own fields: every other byte of the
// record keeps its value (a new file starts as NUL bytes).
//
// Q7.CFG, in the program directory:
//   offset  width  content
//        0      2  dataDrive
//        2     64  dataPath
//       66      8  databaseName
//       74      2  helpLine
//       76      1  printer letter
//       77      2  snowCheck
//       79    177  not written
//
// Database reference file (dataDrive + dataPath + databaseName + ".DRF"):
//   offset  width  content
//        0     16  eight 16-bit values of the main menu
//       16     40  indexNames 1 to 5, 8 characters each
//       56      2  primaryIndex
//       58      2  defaultMode
//       60     24  values of the main menu
//       84      5  five 1-character values of the main menu
//       89     10  indexFlags 1 to 5
//       99      2  a 16-bit value of the main menu
//      101    155  not read or written by the modules
// The modules write offsets 16 to 57 and 89 to 98 only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/handover.h"

namespace q7 {

inline constexpr std::size_t kSettingsRecordSize = 256;

// Record 1 as read from a file: the bytes there, cut or padded with NUL to 256.
std::string settingsRecord(std::string_view bytes);

// Q7.CFG.
struct Configuration {
  std::string dataDrive;
  std::string dataPath;
  std::string databaseName;
  int helpLine = 1;
  char printerLetter = ' ';
  int snowCheck = 0;
};
Configuration configurationOf(const HandoverBlock& block);
void putConfiguration(std::string& record, const Configuration& config);
Configuration readConfigurationRecord(const std::string& record);

// The index fields of the reference file.
struct ReferenceIndexes {
  std::array<std::string, kMaxIndexes + 1> indexNames;  // 1..5
  std::array<int, kMaxIndexes + 1> indexFlags{};
  int primaryIndex = 0;
  int defaultMode = 1;  // read only: the modules never write it
};
ReferenceIndexes referenceIndexesOf(const HandoverBlock& block);
void putReferenceIndexes(std::string& record, const ReferenceIndexes& indexes);
ReferenceIndexes readReferenceRecord(const std::string& record);

// Field helpers of both records.
void setTextField(std::string& record, std::size_t offset, std::size_t width,
                  std::string_view text);
void setWordField(std::string& record, std::size_t offset, int value);
std::string textField(const std::string& record, std::size_t offset, std::size_t width);  // trimmed
int wordField(const std::string& record, std::size_t offset);  // signed 16-bit

}  // namespace q7
