/*
 * Converts settings between the hand-over block, plain structs and fixed-offset fields in a
 * 256-byte record. Raw file bytes go through settingsRecord first, because the field helpers index
 * the record without checking its length. To save, a struct is taken from the block and its put
 * function patches the record in place; to load, the matching read function builds the struct from
 * the record. No state is kept between calls, and file access is left to the caller.
 */
#include "frame/config_records.h"

#include <algorithm>

#include "frame/kit.h"

namespace q7 {

namespace {

constexpr std::size_t kCfgDataDrive = 0, kCfgDataPath = 2, kCfgDatabaseName = 66;
constexpr std::size_t kCfgHelpLine = 74, kCfgPrinterLetter = 76, kCfgSnowCheck = 77;
constexpr std::size_t kDrfIndexNames = 16, kDrfPrimaryIndex = 56, kDrfDefaultMode = 58;
constexpr std::size_t kDrfIndexFlags = 89;
constexpr std::size_t kIndexNameWidth = 8;

}  // namespace

std::string settingsRecord(std::string_view bytes) {
  std::string record(bytes.substr(0, kSettingsRecordSize));
  record.resize(kSettingsRecordSize, '\0');
  return record;
}

// Longer text is cut and shorter text is blank-padded to exactly width bytes, so the replacement
// never changes the record's size or shifts later fields.
void setTextField(std::string& record, std::size_t offset, std::size_t width,
                  std::string_view text) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  record.replace(offset, width, field);
}

// Keeps the low 16 bits of value: 258 is stored as bytes 2, 1 and -1 as 255, 255.
void setWordField(std::string& record, std::size_t offset, int value) {
  const auto word = static_cast<uint16_t>(value);
  record[offset] = static_cast<char>(word & 0xFF);
  record[offset + 1] = static_cast<char>(word >> 8);
}

std::string textField(const std::string& record, std::size_t offset, std::size_t width) {
  return trimRight(std::string_view(record).substr(offset, width));
}

int wordField(const std::string& record, std::size_t offset) {
  // Going through uint8_t stops a byte above 127 from being sign-extended into the high half. The
  // sign is applied only to the joined word, so bytes 255, 255 give -1.
  const auto low = static_cast<uint8_t>(record[offset]);
  const auto high = static_cast<uint8_t>(record[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

Configuration configurationOf(const HandoverBlock& block) {
  return Configuration{block.dataDrive, block.dataPath,      block.databaseName,
                       block.helpLine,  block.printerLetter, block.snowCheck};
}

void putConfiguration(std::string& record, const Configuration& config) {
  // These widths must match those in readConfigurationRecord. kMaxDataPath has to fit the 64 bytes
  // from offset 2 to 65, or the path would overlap databaseName.
  setTextField(record, kCfgDataDrive, 2, config.dataDrive);
  setTextField(record, kCfgDataPath, kMaxDataPath, config.dataPath);
  setTextField(record, kCfgDatabaseName, 8, config.databaseName);
  setWordField(record, kCfgHelpLine, config.helpLine);
  record[kCfgPrinterLetter] = config.printerLetter;
  setWordField(record, kCfgSnowCheck, config.snowCheck);
}

Configuration readConfigurationRecord(const std::string& record) {
  Configuration config;
  config.dataDrive = textField(record, kCfgDataDrive, 2);
  config.dataPath = textField(record, kCfgDataPath, kMaxDataPath);
  config.databaseName = textField(record, kCfgDatabaseName, 8);
  config.helpLine = wordField(record, kCfgHelpLine);
  config.printerLetter = record[kCfgPrinterLetter];
  config.snowCheck = wordField(record, kCfgSnowCheck);
  return config;
}

ReferenceIndexes referenceIndexesOf(const HandoverBlock& block) {
  ReferenceIndexes indexes;
  indexes.indexNames = block.indexNames;
  indexes.indexFlags = block.indexFlags;
  // The indexes the session left out stay listed after its own, until the user erases,
  // de-selects or rebuilds them.
  int k = std::clamp(block.indexCount, 0, kMaxIndexes);
  while (k < kMaxIndexes && !block.indexNames[static_cast<std::size_t>(k + 1)].empty()) ++k;
  const SessionState& s = block.session;
  // k is the last slot in use. With two listed indexes and slot 3 empty, two left-out names go to
  // slots 3 and 4. Names that find no slot up to kMaxIndexes are dropped.
  for (std::size_t i = 0; i < s.leftOutIndexNames.size() && k < kMaxIndexes; ++i) {
    // An empty entry is skipped before k moves, so it leaves no gap in the list.
    if (s.leftOutIndexNames[i].empty()) continue;
    ++k;
    indexes.indexNames[static_cast<std::size_t>(k)] = s.leftOutIndexNames[i];
    indexes.indexFlags[static_cast<std::size_t>(k)] = s.leftOutFlags[i];
  }
  indexes.primaryIndex = block.primaryIndex;
  indexes.defaultMode = block.defaultMode;
  return indexes;
}

void putReferenceIndexes(std::string& record, const ReferenceIndexes& indexes) {
  for (int i = 1; i <= kMaxIndexes; ++i) {
    // Slots count from 1 but offsets from 0: slot 3 has its name at 16 + 2 * 8 = 32 and its flag
    // at 89 + 2 * 2 = 93. An empty name is written as eight blanks, which clears a former entry.
    setTextField(record, kDrfIndexNames + (i - 1) * kIndexNameWidth, kIndexNameWidth,
                 indexes.indexNames[i]);
    setWordField(record, kDrfIndexFlags + (i - 1) * 2, indexes.indexFlags[i]);
  }
  setWordField(record, kDrfPrimaryIndex, indexes.primaryIndex);
}

ReferenceIndexes readReferenceRecord(const std::string& record) {
  ReferenceIndexes indexes;
  // Slot 0 has no place in the record and keeps its default values.
  for (int i = 1; i <= kMaxIndexes; ++i) {
    indexes.indexNames[i] =
        textField(record, kDrfIndexNames + (i - 1) * kIndexNameWidth, kIndexNameWidth);
    indexes.indexFlags[i] = wordField(record, kDrfIndexFlags + (i - 1) * 2);
  }
  indexes.primaryIndex = wordField(record, kDrfPrimaryIndex);
  indexes.defaultMode = wordField(record, kDrfDefaultMode);
  return indexes;
}

}  // namespace q7
