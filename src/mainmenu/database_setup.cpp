#include "mainmenu/database_setup.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/dbt_file.h"
#include "engine/ndx_file.h"
#include "engine/problem.h"
#include "engine/session_limits.h"
#include "expr/equation.h"
#include "expr/record_key.h"
#include "expr/tables.h"
#include "frame/config_records.h"
#include "frame/database_paths.h"
#include "frame/startup.h"
#include "output/printer_driver_file.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host_file.h"

namespace q7::mainmenu {

namespace {

// Bit of an index's flags that marks its key as a date when the key equation itself yields no
// type.
constexpr int kDateKeyFlag = 8;

std::string referencePath(const HandoverBlock& block) {
  return block.dataDrive + block.dataPath + block.databaseName + ".DRF";
}

// An index that may disagree with the data file (its last writer ended before writing it
// back, or it cannot hold every record) is built again from the data file before anything
// uses it. Returns false (with a warning) when it cannot be: the index is then left out of
// the session, its file and marker as they were, so that the next start tries again.
bool rebuildLaggingIndex(Module& m, engine::RecordManager& rm, int k,
                         std::vector<std::string>& warnings) {
  const HandoverBlock& b = m.block;
  // The block numbers indexes from 1, the record manager's slots from 0.
  const int slot = k - 1;
  // Fetched before the rebuild, because both messages below tell why the index was in doubt
  // beforehand.
  const std::string reason = rm.indexLagReason(slot);
  if (rm.rebuildIndex(slot) != engine::kStatusOk) {
    warnings.push_back("Index " + b.indexNames[k] + " left out: it may disagree with the data (" +
                       reason + ") and " + rm.errorMessage());
    return false;
  }
  warnings.push_back("Index " + b.indexNames[k] + " was rebuilt: " + reason);
  return true;
}

// A listed index whose file is write-protected cannot be kept current, so it is left out;
// its key equation goes with the session, so that the modules refuse a run that would change
// the data it covers (one whose file cannot be read covers every field).
// True when it is write-protected.
bool noteProtectedIndex(HandoverBlock& b, const std::string& path, const std::string& name) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !host::isWriteProtected(st)) return false;
  std::string expression;
  host::File file;
  if (host::open(path, host::Access::read, file) == 0) {
    engine::NdxHeader header;
    engine::NdxEntries entries;
    if (!engine::readNdxFile(file, header, entries)) expression = header.expression;
  }
  SessionState& s = b.session;
  for (std::size_t i = 0; i < s.protectedIndexFiles.size(); ++i) {
    if (!s.protectedIndexFiles[i].empty()) continue;
    s.protectedIndexFiles[i] = name + ".NDX";
    s.protectedIndexEquations[i] = expression.empty() ? "" : compileKeyEquation(b, expression).code;
    break;
  }
  return true;
}

// A listed index whose file is missing or damaged, or that could not be rebuilt, goes with
// the session as left out (SessionState::leftOutIndexNames), for the index manager.
void noteLeftOutIndex(HandoverBlock& b, const std::string& name, const std::string& reason,
                      int flags) {
  SessionState& s = b.session;
  for (std::size_t i = 0; i < s.leftOutIndexNames.size(); ++i) {
    if (!s.leftOutIndexNames[i].empty()) continue;
    s.leftOutIndexNames[i] = name;
    s.leftOutReasons[i] = reason;
    s.leftOutFlags[i] = flags;
    return;
  }
}

// A reference file that is there but cannot be read (not a regular file, no access) leaves
// the session without indexes: that is said, not passed over.
void warnUnreadableReference(const Module& m, std::vector<std::string>& warnings) {
  const HostPath host = resolvePath(m.drives, referencePath(m.block));
  struct stat st {};
  // Called once reading has given nothing. When the path does not resolve or nothing is found
  // there, the database is taken to have no index list, which needs no warning.
  if (host.error != 0 || ::stat(host.path.c_str(), &st) != 0) return;
  warnings.push_back("The index list " + host.path.filename().string() +
                     (S_ISREG(st.st_mode) ? " cannot be read" : " is not a regular file") +
                     ": no indexes are used");
}

}  // namespace

bool openSessionDatabase(engine::RecordManager& rm, const std::string& hostPath,
                         HandoverBlock& block, std::string& error) {
  if (rm.openDatabase(hostPath, engine::OpenFor::writing) != engine::kStatusOk) {
    error = rm.errorMessage();
    return false;
  }
  const uint32_t count = rm.recordCount();
  const std::vector<engine::FieldInfo>& fields = rm.fields();
  error = engine::sessionSizeProblem(engine::baseName(hostPath), count, fields.size());
  if (!error.empty()) {
    rm.closeDatabase();
    return false;
  }
  block.recordCount = static_cast<uint16_t>(count);
  block.currentRecord = count > 0 ? 1 : 0;
  block.fieldCount = static_cast<int>(fields.size());
  block.recordLength = rm.recordLength();
  for (int k = 1; k <= block.fieldCount; ++k) {
    const engine::FieldInfo& f = fields[static_cast<std::size_t>(k - 1)];
    block.fieldNames[k] = f.name;
    block.fieldWidths[k] = f.width;
    block.fieldTypes[k] = static_cast<uint8_t>(f.type);
    block.fieldDecimals[k] = f.decimals;
  }
  return true;
}

void removeLeftoverReplacements(const Module& m, const std::string& databaseHostPath) {
  const HandoverBlock& b = m.block;
  std::vector<std::string> files = {databaseHostPath, engine::memoPathFor(databaseHostPath)};
  const std::string base = b.dataDrive + b.dataPath + b.databaseName;
  std::vector<std::string> dosPaths = {referencePath(b), base + ".RUL", base + ".SLT",
                                       base + ".SLC"};
  if (const std::optional<std::string> record = readSettingsFile(m.drives, referencePath(b))) {
    const ReferenceIndexes listed = readReferenceRecord(*record);
    for (int i = 1; i <= kMaxIndexes; ++i)
      if (isDosBaseName(listed.indexNames[i]))
        dosPaths.push_back(b.dataDrive + b.dataPath + listed.indexNames[i] + ".NDX");
  }
  for (const std::string& dosPath : dosPaths)
    if (const HostPath host = resolvePath(m.drives, dosPath); host.error == 0)
      files.push_back(host.path.string());
  for (const std::string& file : files) host::removeLeftoverReplacement(file);
}

// An expression that does not parse is not reported: it gives an empty key, and loadIndexList
// takes the key type from elsewhere when the type is 0.
CompiledKey compileKeyEquation(const HandoverBlock& block, const std::string& expression) {
  const CompiledEquation compiled = compileEquation(expression, tablesFromHandover(block));
  if (compiled.error != kParseOk) return {};
  return {compiled.code, compiled.type};
}

void loadIndexList(Module& m, engine::RecordManager& rm, std::vector<std::string>& warnings) {
  HandoverBlock& b = m.block;
  b.indexCount = 0;
  b.primaryIndex = 0;
  b.primaryIndexLabel.clear();
  b.session.protectedIndexFiles.fill("");
  b.session.protectedIndexEquations.fill("");
  b.session.leftOutIndexNames.fill("");
  b.session.leftOutReasons.fill("");
  b.session.leftOutFlags.fill(0);
  const std::optional<std::string> record = readSettingsFile(m.drives, referencePath(b));
  if (!record) {
    warnUnreadableReference(m, warnings);
    return;
  }
  const ReferenceIndexes listed = readReferenceRecord(*record);
  if (listed.defaultMode >= 1 && listed.defaultMode <= 3) b.defaultMode = listed.defaultMode;
  for (int i = 1; i <= kMaxIndexes; ++i) {
    if (listed.indexNames[i].empty()) continue;
    const int k = b.indexCount + 1;
    const int slot = k - 1;
    b.indexNames[k] = listed.indexNames[i];
    const HostPath host = indexHostPath(m, k);
    if (host.error != 0) {
      warnings.push_back(
          "Index " + listed.indexNames[i] + " left out: " +
          (isDosBaseName(listed.indexNames[i]) ? host::kLinkRefused : "not a DOS file name"));
      b.indexNames[k].clear();
      continue;
    }
    const int opened = rm.openIndex(slot, host.path.string());
    if (opened != engine::kStatusOk && opened != engine::kStatusNote) {
      const std::string reason = rm.errorMessage();
      warnings.push_back("Index " + listed.indexNames[i] + " left out: " + reason);
      if (!noteProtectedIndex(b, host.path.string(), listed.indexNames[i]))
        noteLeftOutIndex(b, listed.indexNames[i], reason, listed.indexFlags[i]);
      b.indexNames[k].clear();
      continue;
    }
    int keyType = 0, keyLength = 0;
    rm.indexDescription(slot, 0, keyType, keyLength);
    const auto& scratch = rm.scratchBuffer();
    const std::string expression(scratch.data(), strnlen(scratch.data(), scratch.size()));
    const CompiledKey key = compileKeyEquation(b, expression);
    b.indexCount = k;
    b.indexFlags[k] = listed.indexFlags[i];
    b.indexKeyLengths[k] = keyLength;
    b.indexKeyTypes[k] = static_cast<uint8_t>(
        key.type != 0 ? key.type : ((listed.indexFlags[i] & kDateKeyFlag) ? 'D' : keyType));
    b.indexEquations[k] = key.code;
    b.keyBuffers[k] = k;
    rm.setCaseSensitivity(slot, (b.indexFlags[k] & 4) != 0 ? 1 : 0);
    // Installing the builder keys every record of a unique index, which tells whether its
    // file lists the first record of each key.
    if (engine::KeyBuilder builder = indexKeyBuilder(m.block, k))
      if (rm.setKeyBuilder(slot, std::move(builder)) != engine::kStatusOk)
        warnings.push_back("Index " + listed.indexNames[i] + ": " + rm.errorMessage());
    if (rm.indexMayLag(slot) && !rebuildLaggingIndex(m, rm, k, warnings)) {
      noteLeftOutIndex(b, listed.indexNames[i], "it could not be rebuilt", listed.indexFlags[i]);
      rm.discardIndex(slot);
      b.indexNames[k].clear();
      b.indexEquations[k].clear();
      b.indexCount = k - 1;
      continue;
    }
    if (listed.primaryIndex == i) {
      b.primaryIndex = k;
      b.primaryIndexLabel = expression.substr(0, 20);
    }
  }
}

// Without a readable configuration the block keeps its values, and a printer letter already in it
// still selects a driver file.
void loadPrinterSettings(Module& m) {
  HandoverBlock& b = m.block;
  if (const std::optional<std::string> record = readSettingsFile(m.drives, "Q7.CFG")) {
    const Configuration config = readConfigurationRecord(*record);
    b.helpLine = config.helpLine;
    b.snowCheck = config.snowCheck;
    const char letter = config.printerLetter;
    // Anything but a capital letter becomes a blank, which means that no driver file is read. The
    // letter ends the file name: 'E' reads Q7.PTE from the data directory.
    b.printerLetter = (letter >= 'A' && letter <= 'Z') ? letter : ' ';
  }
  if (b.printerLetter != ' ') {
    readPrinterDriverFile(m.drives, b.dataDrive + b.dataPath + "Q7.PT" + b.printerLetter,
                          b.printer);
  }
}

// The way back from loadIndexList: builds the reference record from the indexes now in the block
// and returns it without writing a file.
std::string referenceImage(const HandoverBlock& block) {
  std::string record = settingsRecord("");
  putReferenceIndexes(record, referenceIndexesOf(block));
  return record;
}

}  // namespace q7::mainmenu
