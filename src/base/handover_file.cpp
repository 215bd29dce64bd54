/*
 * Turns the hand-over block into one checked byte string and back, and moves that string to and
 * from a file. A single set of visit functions walks the block's fields; Writer and Reader are the
 * visitors, so both directions follow the same order and the payload needs no field names or tags.
 * Encoding builds the payload first and then puts a header with its version, length and checksum
 * in front. Decoding checks that header before it reads a single field, fills a block of its own
 * and hands it over only when everything fitted.
 */
#include "base/handover_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/host_file.h"

namespace q7 {

namespace {

constexpr char kMagic[8] = {'Q', '7', 'B', 'L', 'O', 'C', 'K', '\0'};
// 8 bytes of magic, 4 of version, 8 of length and 8 of checksum; the literal offsets 8, 12 and 20
// in decodeHandover follow from the same sum.
constexpr std::size_t kHeaderSize = 28;

uint64_t fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    // Without the cast, a char of 0x80 or more would be sign-extended where char is signed and
    // would flip the upper 56 bits too, giving another checksum.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Low byte first, whatever the host's byte order: 300 in 4 bytes becomes 2C 01 00 00. Bits above
// the given size are dropped.
void putLittleEndian(std::string& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Does no bounds check: the caller must know that size bytes are there from at on.
uint64_t getLittleEndian(std::string_view in, std::size_t at, int size) {
  uint64_t value = 0;
  // Each byte is widened to 64 bits before the shift, since shifting an int by 32 or more is
  // undefined.
  for (int i = 0; i < size; ++i) value |= uint64_t{static_cast<uint8_t>(in[at + i])} << (8 * i);
  return value;
}

// Every field of the block, in one list that both the writer and the reader walk. B is the
// block type, const for writing.
template <typename A, typename P>
void visitPalette(A& a, P& p) {
  a(p.normal), a(p.keyText), a(p.keyCap), a(p.pageKey), a(p.rule), a(p.help), a(p.value);
  a(p.warning), a(p.error), a(p.highlight);
}

template <typename A, typename K>
void visitKeyTable(A& a, K& k) {
  a(k.function), a(k.up), a(k.down), a(k.left), a(k.right), a(k.nextField), a(k.previousField);
  a(k.abort), a(k.pgUp), a(k.pgDn), a(k.home), a(k.end), a(k.firstItem), a(k.lastItem);
}

template <typename A, typename D>
void visitPrinter(A& a, D& d) {
  a(d.printerName), a(d.deviceName), a(d.initCodes), a(d.resetCodes), a(d.line5);
  a(d.ejectType), a(d.ejectCodes), a(d.leftOffset), a(d.nCodes), a(d.bCodes), a(d.iCodes);
  a(d.uCodes), a(d.oCodes), a(d.compressedOnCodes), a(d.compressedOffCodes);
  a(d.defaultLeftMargin), a(d.pageLength), a(d.delay), a(d.line16Unused), a(d.line17);
}

template <typename A, typename R>
void visitRule(A& a, R& r) {
  a(r.ruleKind), a(r.caseConvert), a(r.required), a(r.fieldTemplate), a(r.mask);
  a(r.maskLevel), a(r.defaultValue), a(r.prompt), a(r.minValue), a(r.maxValue), a(r.formula);
  a(r.compiledFormula), a(r.lookupKind), a(r.lookupRows), a(r.choiceWidth);
  a(r.lookupColumns), a(r.lookupTable);
}

template <typename A, typename S>
void visitSession(A& a, S& s) {
  a(s.headless), a(s.keysFile), a(s.screensFile), a(s.keysUsed), a(s.driveRoots);
  a(s.driveCurrentDirs), a(s.currentDrive), a(s.moduleOnly), a(s.lockFd);
  a(s.databaseHostPath), a(s.referenceAtStart), a(s.menuEntry), a(s.protectedIndexFiles);
  a(s.protectedIndexEquations), a(s.leftOutIndexNames), a(s.leftOutReasons), a(s.leftOutFlags);
}

// The order of these calls is the file format. Two integer fields that change places would still
// decode without an error, each into the other's place, so any change of order, field or table
// size needs a new kHandoverVersion.
template <typename A, typename B>
void visitBlock(A& a, B& b) {
  a(b.databaseName), a(b.dataDrive), a(b.dataPath), a(b.programDrive), a(b.programPath);
  a(b.menuDrive);
  a(b.recordCount), a(b.fieldCount), a(b.recordLength), a(b.fieldNames), a(b.fieldWidths);
  a(b.fieldTypes), a(b.fieldDecimals), a(b.currentRecord);
  a(b.indexCount), a(b.primaryIndex), a(b.primaryIndexLabel), a(b.indexNames);
  a(b.indexEquations), a(b.indexKeyTypes), a(b.indexKeyLengths), a(b.indexFlags);
  a(b.recordBuffers), a(b.keyBuffers), a(b.memoBuffers), a(b.scratchBuffer);
  visitPalette(a, b.palette);
  visitKeyTable(a, b.keyTable);
  a(b.ruleChar), a(b.helpLine), a(b.soundOn), a(b.snowCheck), a(b.videoSegment);
  a(b.videoStatusPort);
  a(b.defaultMode), a(b.startOption), a(b.diskChangePrompts), a(b.lowestFreeMemory);
  a(b.errorTexts);
  a(b.printerLetter);
  visitPrinter(a, b.printer);
  a(b.europeanFormat), a(b.currencySymbol), a(b.currencyWord), a(b.numberWords);
  a(b.tensWords), a(b.scaleWords);
  a(b.functionNames), a(b.functionClasses), a(b.operatorStackLimit), a(b.evalStackLimit);
  a(b.monthNames), a(b.dayNames), a(b.dateSeparator);
  a(b.searchListState);
  // Every entry is visited, the unused entry 0 and those above fieldCount included, so the number
  // of rules in the payload does not depend on the data.
  for (auto& rule : b.fieldRules) visitRule(a, rule);
  visitSession(a, b.session);
}

class Writer {
 public:
  std::string out;

  template <typename T>
  requires std::is_integral_v<T>
  void operator()(const T& value) {
    // Going through int64_t extends the sign: an int of -1 is written as eight FF bytes and reads
    // back as -1, while a uint8_t of 200 stays 200.
    putLittleEndian(out, static_cast<uint64_t>(static_cast<int64_t>(value)), 8);
  }
  void operator()(const double& value) { putLittleEndian(out, std::bit_cast<uint64_t>(value), 8); }
  void operator()(const std::string& text) {
    putLittleEndian(out, text.size(), 4);
    out += text;
  }
  void operator()(const Key& key) { (*this)(key.code); }
  void operator()(const ColourPair& pair) { (*this)(pair.foreground), (*this)(pair.background); }
  template <typename T, std::size_t N>
  void operator()(const std::array<T, N>& table) {
    // The entry count is not written; the reader takes it from the array's type.
    for (const T& entry : table) (*this)(entry);
  }
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  // Once set it stays set: each later take fails at once, so the walk runs to its end without
  // reading on, and one check after it is enough.
  bool failed = false;
  bool atEnd() const { return at_ == in_.size(); }

  template <typename T>
  requires std::is_integral_v<T>
  void operator()(T& value) {
    if (!take(8)) return;
    // take has already moved at_ past the number, so its bytes start 8 back.
    const auto number = static_cast<int64_t>(getLittleEndian(in_, at_ - 8, 8));
    if (!fits<T>(number)) {
      failed = true;
      return;
    }
    value = static_cast<T>(number);
  }
  void operator()(double& value) {
    if (take(8)) value = std::bit_cast<double>(getLittleEndian(in_, at_ - 8, 8));
  }
  void operator()(std::string& text) {
    if (!take(4)) return;
    const std::size_t length = getLittleEndian(in_, at_ - 4, 4);
    // The length comes from the file, so it is checked against the bytes left before any text is
    // copied.
    if (!take(length)) return;
    text.assign(in_.substr(at_ - length, length));
  }
  void operator()(Key& key) { (*this)(key.code); }
  void operator()(ColourPair& pair) { (*this)(pair.foreground), (*this)(pair.background); }
  template <typename T, std::size_t N>
  void operator()(std::array<T, N>& table) {
    for (T& entry : table) (*this)(entry);
  }

 private:
  template <typename T>
  static bool fits(int64_t number) {
    // A bool accepts just 0 and 1; a plain cast would turn a 2 into true.
    if constexpr (std::is_same_v<T, bool>) {
      return number == 0 || number == 1;
    } else if constexpr (std::is_signed_v<T>) {
      return number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
    } else {
      // The sign is tested first, because -1 cast to uint64_t would pass as the largest 64-bit
      // value. For a uint16_t, 65535 fits and 70000 is refused.
      return number >= 0 &&
             static_cast<uint64_t>(number) <= uint64_t{std::numeric_limits<T>::max()};
    }
  }
  bool take(std::size_t size) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + size could with a
    // huge size.
    if (failed || in_.size() - at_ < size) {
      failed = true;
      return false;
    }
    at_ += size;
    return true;
  }
  std::string_view in_;
  std::size_t at_ = 0;
};

}  // namespace

std::string encodeHandover(const HandoverBlock& block) {
  Writer writer;
  visitBlock(writer, block);
  std::string file(kMagic, sizeof kMagic);
  putLittleEndian(file, kHandoverVersion, 4);
  putLittleEndian(file, writer.out.size(), 8);
  putLittleEndian(file, fnv1a(writer.out), 8);
  return file + writer.out;
}

bool decodeHandover(std::string_view bytes, HandoverBlock& block, std::string& error) {
  // The size test comes first, so the fixed header offsets read below lie inside the bytes.
  if (bytes.size() < kHeaderSize ||
      bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) {
    error = "not a hand-over file";
    return false;
  }
  const uint64_t version = getLittleEndian(bytes, 8, 4);
  // Tested before the payload is walked, as another version may order its fields differently.
  if (version != kHandoverVersion) {
    error = "hand-over file of version " + std::to_string(version) + ", this program reads " +
            std::to_string(kHandoverVersion);
    return false;
  }
  const std::string_view payload = bytes.substr(kHeaderSize);
  // Must match exactly, so extra bytes at the end are refused as well as missing ones.
  if (getLittleEndian(bytes, 12, 8) != payload.size()) {
    error = "hand-over file is truncated";
    return false;
  }
  if (getLittleEndian(bytes, 20, 8) != fnv1a(payload)) {
    error = "hand-over file is damaged (checksum)";
    return false;
  }
  HandoverBlock decoded;
  Reader reader(payload);
  visitBlock(reader, decoded);
  // Bytes left over mean that the walk and the payload disagree, even if each value fitted.
  if (reader.failed || !reader.atEnd()) {
    error = "hand-over file is damaged (a value does not fit its field)";
    return false;
  }
  block = std::move(decoded);
  return true;
}

// The block is not synced to the disk: it only passes from one program of the session to the
// next, which reads it from the same system, and a stopped machine ends the session anyway.
// The rename still keeps a block that is half written from ever being read.
bool saveHandover(const std::string& hostPath, const HandoverBlock& block, std::string& error) {
  // In the same directory as the target, so the rename stays within one file system and replaces
  // the old file in one step.
  const std::string temporary = hostPath + ".q7new";
  const std::string bytes = encodeHandover(block);
  host::File out;
  int err = host::open(temporary, host::Access::truncate, out);
  // Set before the first byte is written, so the contents do not appear under wider permissions.
  if (!err) ::fchmod(out.fd, 0600);
  if (!err) err = host::writeAt(out, 0, bytes.data(), bytes.size());
  // The file is closed even after a failed write, but the first error is the one kept; an error
  // from close itself also stops the rename.
  if (int closed = host::close(out); !err) err = closed;
  if (!err && ::rename(temporary.c_str(), hostPath.c_str()) != 0) err = errno;
  if (err == 0) return true;
  ::unlink(temporary.c_str());
  error = "cannot write hand-over file " + hostPath + ": " + std::strerror(err);
  return false;
}

bool loadHandover(const std::string& hostPath, HandoverBlock& block, std::string& error) {
  std::string bytes;
  if (int err = host::readFile(hostPath, bytes)) {
    error = "cannot read hand-over file " + hostPath + ": " + std::strerror(err);
    return false;
  }
  std::string why;
  if (!decodeHandover(bytes, block, why)) {
    // decodeHandover knows only bytes, so the path is added here.
    error = hostPath + ": " + why;
    return false;
  }
  return true;
}

}  // namespace q7
