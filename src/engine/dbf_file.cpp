/*
 * Reads, checks and builds dBASE III table headers, and reads and writes the table's records
 * through an in-memory copy loaded in chunks. Opening or adopting a table parses its header into
 * the layout that the later offsets are computed from. Rewritten records change the copy first and
 * are held as one run of neighbours until flushDbf writes them together; an append, or a rewrite
 * that does not join the run, flushes it first. Appended records go straight to the file.
 * finishDbf must come last after changes, as it flushes the held run, stamps the date and syncs.
 */
#include "engine/dbf_file.h"

#include <fcntl.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace q7::engine {

namespace {

constexpr std::size_t kChunkBytes = kDbfChunkBytes;
constexpr int kMaxFieldsInFile = 255;
// The header stores the record length in two bytes, so 65535 is the largest length it can express.
constexpr uint32_t kMaxRecordLength = 65535;

// Header numbers are stored low byte first: the bytes 61h 01h give 0161h, which is 353.
uint32_t get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const unsigned char* p) {
  // The top byte is made unsigned before the shift, because a value of 80h or more shifted by 24
  // does not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Overwrites two bytes in place, so the string must already reach past at + 1.
void put16(std::string& s, std::size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Writes the header's three date bytes in local time: years since 1900, month, day. The year 2024
// is stored as 124, and tm_mon counts from 0, hence the added 1.
void todayBytes(char* p) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  p[0] = static_cast<char>(tm.tm_year & 0xFF);
  p[1] = static_cast<char>(tm.tm_mon + 1);
  p[2] = static_cast<char>(tm.tm_mday);
}

// Width rules of a field: empty when the field is sound, else the rule it breaks, with the
// range allowed.
std::string checkField(char type, int width, int decimals) {
  switch (type) {
    case 'C':
      return width >= 1 && width <= 254 ? "" : "a character field may be 1 to 254 characters wide";
    case 'N': {
      if (width < 1 || width > 20) return "a number field may be 1 to 20 characters wide";
      // One place is kept for something other than decimals, and 15 is the ceiling: width 10
      // allows 9 decimals, width 20 allows 15, width 1 allows none.
      const int most = std::min(15, width - 1);
      if (decimals >= 0 && decimals <= most) return "";
      return "a number field " + std::to_string(width) + " wide may have 0 to " +
             std::to_string(most) + " decimals";
    }
    case 'D': return width == 8 ? "" : "a date field is 8 characters wide";
    case 'L': return width == 1 ? "" : "a logical field is 1 character wide";
    case 'M': return width == 10 ? "" : "a memo field is 10 characters wide";
    default: return "a field's type is C, N, D, L or M";
  }
}

// What the suite reads, for the refusals of other formats.
constexpr const char* kWhatIsRead =
    "; this suite reads dBASE III tables (version byte 03h, or 83h with a .DBT memo file)";

// Whether the first bytes of a file are text (a CSV file, a listing) rather than a table
// header, whose record count, lengths and reserved bytes hold control characters and zeros.
bool looksLikeText(const unsigned char* b, std::size_t size) {
  // A table with version byte 03h fails on its very first byte. One with 83h passes there, as
  // bytes above 7Fh count as text, and is told apart by the zeros and control bytes that follow.
  // Empty input is not text.
  const std::size_t n = std::min<std::size_t>(size, 32);
  for (std::size_t i = 0; i < n; ++i)
    if ((b[i] < 0x20 && b[i] != '\t' && b[i] != '\n' && b[i] != '\r') || b[i] == 0x7F) return false;
  return n > 0;
}

constexpr const char* kTextFile =
    "a text file, not a dBASE III table (a CSV file becomes one with q7db create TABLE.DBF "
    "FIELDSPEC --from FILE.csv)";

// The table format another xBase program writes with this version byte, or nullptr for a
// byte no known format uses.
const char* formatOfVersion(unsigned char version) {
  switch (version) {
    case 0x02: return "a FoxBase table";
    case 0x04: return "a dBASE IV or later table";
    case 0x05: return "a dBASE 5 table";
    case 0x07: return "a Visual Objects table";
    case 0x30:
    case 0x31:
    case 0x32: return "a Visual FoxPro table";
    case 0x43:
    case 0x63: return "a dBASE IV SQL table";
    case 0x7B:
    case 0x8B: return "a dBASE IV table with a memo file";
    case 0x8C: return "a dBASE 7 table with a memo file";
    case 0x87: return "a Visual Objects table with a memo file";
    case 0xCB: return "a dBASE IV SQL table with a memo file";
    case 0xE5: return "a Clipper SIX table with a memo file";
    case 0xF5: return "a FoxPro 2 table with a memo file";
    case 0xFB: return "a FoxBase table with a memo file";
    default: return nullptr;
  }
}

// The name of a field type that other xBase formats have and dBASE III does not.
const char* foreignFieldType(char type) {
  switch (type) {
    case 'F': return "floating point, dBASE IV";
    case 'B': return "binary or double, dBASE 5 and Visual FoxPro";
    case 'G': return "OLE object";
    case 'P': return "picture, FoxPro";
    case 'Y': return "currency, Visual FoxPro";
    case 'T': return "date and time, Visual FoxPro";
    case 'I': return "integer, Visual FoxPro";
    case 'V': return "variable text, Visual FoxPro";
    case 'Q': return "variable binary, Visual FoxPro";
    case 'W': return "blob, Visual FoxPro";
    case '@': return "timestamp, dBASE 7";
    case '+': return "autoincrement, dBASE 7";
    case 'O': return "double, dBASE 7";
    default: return nullptr;
  }
}

// A type byte as the message shows it: the letter, or its code when it is no printable one.
std::string printableType(unsigned char type) {
  if (type > 0x20 && type < 0x7F) return std::string(1, static_cast<char>(type));
  return "byte " + std::to_string(type);
}

std::string hexByte(unsigned char b) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string{digits[b >> 4], digits[b & 15]} + "h";
}

Problem damaged(const DbfTable& t, int detail, const std::string& what) {
  return problem(detail, baseName(t.file.path) + ": " + what);
}

// The errors for a full disk, an exhausted quota and a file grown too large share one message; the
// detail code still comes from the errno itself.
Problem ioProblem(const DbfTable& t, int err, bool writing) {
  std::string what = writing ? "cannot write" : "cannot read";
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) what = "disk full";
  return problem(detailForErrno(err, writing), baseName(t.file.path) + ": " + what);
}

// Called before the copy or the file is changed. Once the file has recorded a failed write, later
// writes are refused too, so nothing more is put on top of a file in an unknown state.
Problem checkWritable(const DbfTable& t) {
  if (!t.file.writable) return damaged(t, detail::kReadOnly, "opened for reading only");
  if (t.file.failed())
    return damaged(t, detail::kWriteRefused, "no further writes after a failed write");
  return {};
}

// Position in the file. Records count from 1, and recno 0 would wrap around, so callers check the
// range first. The product is taken in 64 bits because a large count times the record length
// overflows 32. With a header of 97 bytes and records of 20, record 3 starts at 97 + 2 * 20 = 137.
uint64_t recordOffset(const DbfLayout& l, uint32_t recno) {
  return l.headerLength + static_cast<uint64_t>(recno - 1) * l.recordLength;
}

// Position in the copy, which leaves out the header: in a table with 20-byte records, record 3 is
// at 40.
uint64_t dataOffset(const DbfLayout& l, uint32_t recno) {
  return static_cast<uint64_t>(recno - 1) * l.recordLength;
}

// Makes room in the copy for the records up to recno, keeping what was read.
void reserveCache(DbfTable& t, uint32_t recno) {
  uint64_t needed = dataOffset(t.layout, recno) + t.layout.recordLength;
  if (needed <= t.cacheCapacity) return;
  // Growing by at least half keeps a long series of appends from reallocating and copying at each
  // record.
  uint64_t capacity = std::max<uint64_t>(needed, t.cacheCapacity + t.cacheCapacity / 2);
  // The new memory is uninitialised, so only bytes of chunks flagged in chunkLoaded may be relied
  // on. Replacing the buffer also invalidates pointers that readDbfRecord handed out earlier.
  auto bigger = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
  for (std::size_t c = 0; c < t.chunkLoaded.size(); ++c) {
    if (!t.chunkLoaded[c]) continue;
    uint64_t from = c * kChunkBytes;
    // A chunk that ran past the old copy holds nothing of the records appended beyond it
    // (they were not cached): it is read again from the file when asked for.
    if (from + kChunkBytes > t.cacheCapacity) {
      t.chunkLoaded[c] = false;
      continue;
    }
    std::memcpy(bigger.get() + from, t.cache.get() + from, kChunkBytes);
  }
  t.cache = std::move(bigger);
  t.cacheCapacity = capacity;
  t.chunkLoaded.resize(static_cast<std::size_t>((capacity + kChunkBytes - 1) / kChunkBytes), 0);
}

// Puts a record's bytes into the copy (the file already has them): a chunk read before the
// record was appended holds it too from now on.
void cacheRecord(DbfTable& t, uint32_t recno, const char* record) {
  // With no copy yet there is nothing to keep in step; the record is read from the file when first
  // asked for. If the record lies in a chunk that is not loaded, the flag stays clear and loading
  // that chunk later brings in the same bytes.
  if (!t.cache) return;
  reserveCache(t, recno);
  std::memcpy(t.cache.get() + dataOffset(t.layout, recno), record, t.layout.recordLength);
}

// Makes sure the copy holds record recno: the chunks it lies in are read unless they were.
Problem loadRecord(DbfTable& t, uint32_t recno) {
  const DbfLayout& l = t.layout;
  const uint64_t from = dataOffset(l, recno);
  if (dbfRecordInCopy(t, recno)) return {};
  reserveCache(t, l.recordCount);  // chunks are read up to the last record
  const uint64_t dataEnd = dataOffset(l, l.recordCount) + l.recordLength;
  // A record can straddle a chunk border, so the loop runs over each chunk it touches. Loaded
  // chunks are skipped, which matters for more than speed: held records exist only in the copy,
  // and reading their chunk again would put the old bytes back over them.
  for (uint64_t c = from / kChunkBytes; c * kChunkBytes < from + l.recordLength; ++c) {
    if (t.chunkLoaded[static_cast<std::size_t>(c)]) continue;
    uint64_t start = c * kChunkBytes;
    // The last chunk is cut at the end of the last record. Anything less than this size then means
    // records are missing, not merely that the file ends inside a chunk.
    std::size_t size = static_cast<std::size_t>(std::min<uint64_t>(kChunkBytes, dataEnd - start));
    std::size_t got = 0;
    if (int err = host::readAt(t.file, l.headerLength + start, t.cache.get() + start, size, got))
      return ioProblem(t, err, false);
    if (got < size) return damaged(t, detail::kBadRecordCount, "file ends before its last record");
    t.chunkLoaded[static_cast<std::size_t>(c)] = 1;
  }
  return {};
}

// The page is counted from the start of the file, header included, and is the one holding the
// record's first byte; the record may run on into the next page.
uint64_t pageOf(const DbfLayout& l, uint32_t recno) {
  return recordOffset(l, recno) / kDbfPageBytes;
}

// Whether a rewrite of recno joins the held records: it is one of them or next to them, and
// starts in the page where they start.
bool joinsHeld(const DbfTable& t, uint32_t recno) {
  // With records 5 and 6 held, 4 to 7 pass the first two tests: 4 extends the run downwards, 7
  // upwards, and 5 and 6 are rewritten in place. Adding 1 on the left instead of subtracting on
  // the right avoids unsigned wraparound.
  return recno + 1 >= t.heldFirst && recno <= t.heldFirst + t.heldCount &&
         pageOf(t.layout, recno) == pageOf(t.layout, t.heldFirst);
}

}  // namespace

// Works on bytes already read: size is how many there are, fileSize the length of the whole file.
// Its messages carry no file name; loadDbfLayout adds it. The layout may be partly filled when a
// problem is returned, so use it only on success.
Problem parseDbfHeader(const unsigned char* b, std::size_t size, uint64_t fileSize,
                       DbfLayout& layout) {
  auto bad = [](int d, const std::string& what) { return problem(d, what); };
  if (looksLikeText(b, size)) return bad(detail::kNotDbase, kTextFile);
  if (size < 32 || fileSize < 32)
    return bad(detail::kNotDbase, std::string("not a dBASE III file (too short)") + kWhatIsRead);
  layout = DbfLayout{};
  layout.version = b[0];
  if (b[0] != 0x03 && b[0] != 0x83) {
    // A known byte names its format and still shows the code: 30h gives "a Visual FoxPro table
    // (version byte 30h)". An unknown byte gives only the code.
    const char* format = formatOfVersion(b[0]);
    const std::string what = format ? std::string(format) + " (version byte " + hexByte(b[0]) + ")"
                                    : "not a dBASE III file (version byte " + hexByte(b[0]) + ")";
    return bad(detail::kNotDbase, what + kWhatIsRead);
  }
  layout.recordCount = get32(b + 4);
  layout.headerLength = get16(b + 8);
  layout.recordLength = get16(b + 10);
  // Tested ahead of the length check, since a header without fields is shorter than 65 bytes and
  // would otherwise be reported as a length out of range.
  if (layout.headerLength >= 33 && layout.headerLength <= size && b[32] == 0x0D)
    return bad(detail::kBadFieldTable, "a table with no fields");
  // The shortest header is 32 bytes, one 32-byte field entry and the end byte, 65 in all. Holding
  // the length to size as well keeps the field loop inside the bytes that were read.
  if (layout.headerLength < 65 || layout.headerLength > fileSize || layout.headerLength > size)
    return bad(detail::kBadHeader, "header length out of range");
  std::size_t off = 32;
  int offset = 0;
  while (b[off] != 0x0D) {
    // Ensures that the next entry's first byte, read by the loop condition after the step of 32,
    // still lies within the header.
    if (off + 32 >= layout.headerLength || layout.fields.size() >= kMaxFieldsInFile)
      return bad(detail::kBadFieldTable, "field table has no end");
    const unsigned char* d = b + off;
    FieldInfo f;
    // A name ends at the first zero byte or after 11 bytes. Reading is more lenient than
    // buildDbfHeader, taking any printable character except the blank, and turns letters to upper
    // case.
    for (int i = 0; i < 11 && d[i] != 0; ++i) {
      if (d[i] < 0x21 || d[i] > 0x7E)
        return bad(detail::kBadFieldTable,
                   "bad name of field " + std::to_string(layout.fields.size() + 1));
      f.name += static_cast<char>(std::toupper(d[i]));
    }
    f.type = static_cast<char>(std::toupper(d[11]));
    f.width = d[16];
    // The decimals byte counts for number fields only; in other types it is ignored and not
    // treated as damage.
    f.decimals = f.type == 'N' ? d[17] : 0;
    // Field offsets count from the first field, after the deletion mark: widths 10 and 8 put the
    // second field at 10.
    f.offset = offset;
    if (const char* foreign = foreignFieldType(f.type))
      return bad(detail::kBadFieldTable, "field " + f.name + " has type " + f.type + " (" +
                                             foreign + "), which dBASE III tables do not have");
    if (!f.name.empty() && std::string_view("CNDLM").find(f.type) == std::string_view::npos)
      return bad(detail::kBadFieldTable,
                 "field " + f.name + " has type " + printableType(d[11]) +
                     ", which dBASE III tables do not have (C, N, D, L, M)");
    std::string wrong = f.name.empty() ? "it has no name" : checkField(f.type, f.width, f.decimals);
    if (!wrong.empty())
      return bad(detail::kBadFieldTable,
                 "field " + std::to_string(layout.fields.size() + 1) + ": " + wrong);
    if (f.type == 'M') layout.hasMemoFields = true;
    offset += f.width;
    layout.fields.push_back(std::move(f));
    off += 32;
  }
  if (layout.fields.empty()) return bad(detail::kBadFieldTable, "no fields");
  // The extra 1 is the deletion mark ahead of the fields: widths 10 and 8 need a record length of
  // 19.
  if (static_cast<uint32_t>(offset) + 1 != layout.recordLength)
    return bad(detail::kBadFieldTable, "field widths disagree with the record length");
  // The end mark after the last record is not counted, so a file without it is accepted, as is one
  // with extra bytes after its records. Only a file too short for its count is refused.
  uint64_t needed =
      layout.headerLength + static_cast<uint64_t>(layout.recordCount) * layout.recordLength;
  if (needed > fileSize)
    return bad(detail::kBadRecordCount, "record count disagrees with the file size");
  return {};
}

// Makes the header of an empty table from the field definitions. The layout is filled along with
// it and matches what parsing the header would give; on a problem neither is ready for use.
Problem buildDbfHeader(const std::vector<FieldSpec>& specs, std::string& header,
                       DbfLayout& layout) {
  layout = DbfLayout{};
  if (specs.empty() || specs.size() > kMaxFieldsInFile)
    return problem(detail::kBadFieldDefinition, "a table may have 1 to 255 fields");
  int offset = 0;
  for (const FieldSpec& s : specs) {
    FieldInfo f;
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(s.type)));
    // Date, logical and memo fields have one possible width, so whatever the definition gives for
    // them is replaced, not refused.
    f.width = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : s.width;
    f.decimals = f.type == 'N' ? s.decimals : 0;
    for (char c : s.name) f.name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool nameOk = !f.name.empty() && f.name.size() <= 10 &&
                  std::isalpha(static_cast<unsigned char>(f.name[0]));
    for (char c : f.name)
      nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!nameOk)
      return problem(detail::kBadFieldDefinition,
                     "bad field name \"" + s.name +
                         "\" (1 to 10 letters, digits or _, beginning with a letter)");
    // Names are compared after the change to upper case, so "Name" and "NAME" clash.
    for (const FieldInfo& g : layout.fields)
      if (g.name == f.name)
        return problem(detail::kBadFieldDefinition, "field " + f.name + " given twice");
    std::string wrong = checkField(f.type, f.width, f.decimals);
    if (!wrong.empty())
      return problem(detail::kBadFieldDefinition, "field " + f.name + ": " + wrong);
    f.offset = offset;
    offset += f.width;
    if (f.type == 'M') layout.hasMemoFields = true;
    layout.fields.push_back(std::move(f));
  }
  if (static_cast<uint32_t>(offset) + 1 > kMaxRecordLength)
    return problem(detail::kBadFieldDefinition, "the fields of a record may be 1 to " +
                                                    std::to_string(kMaxRecordLength - 1) +
                                                    " characters wide together");
  layout.version = layout.hasMemoFields ? 0x83 : 0x03;
  layout.headerLength = 32 + 32 * static_cast<uint32_t>(layout.fields.size()) + 1;
  layout.recordLength = static_cast<uint32_t>(offset) + 1;
  // Zero filling does real work: the record count starts at 0, the reserved bytes are clear, and a
  // name of up to 10 characters is ended by a zero in its 11-byte slot.
  header.assign(layout.headerLength, '\0');
  header[0] = static_cast<char>(layout.version);
  todayBytes(&header[1]);
  put16(header, 8, layout.headerLength);
  put16(header, 10, layout.recordLength);
  std::size_t off = 32;
  for (const FieldInfo& f : layout.fields) {
    std::memcpy(&header[off], f.name.data(), f.name.size());
    header[off + 11] = f.type;
    header[off + 16] = static_cast<char>(f.width);
    header[off + 17] = static_cast<char>(f.decimals);
    off += 32;
  }
  header[off] = 0x0D;
  return {};
}

// Reads the header in two steps, the first 32 bytes for its length and then all of it. Records
// still held must be flushed before calling this on a table in use, because they live only in the
// copy dropped here.
Problem loadDbfLayout(DbfTable& t) {
  uint64_t size = 0;
  if (int err = host::size(t.file, size)) return ioProblem(t, err, false);
  std::string head(32, '\0');
  std::size_t got = 0;
  if (int err = host::readAt(t.file, 0, head.data(), head.size(), got))
    return ioProblem(t, err, false);
  if (got < 32)
    return damaged(t, detail::kNotDbase,
                   looksLikeText(reinterpret_cast<const unsigned char*>(head.data()), got)
                       ? kTextFile
                       : "not a dBASE III file");
  uint32_t headerLength = get16(reinterpret_cast<const unsigned char*>(head.data()) + 8);
  if (headerLength > 32) {
    head.resize(headerLength);
    if (int err = host::readAt(t.file, 0, head.data(), head.size(), got))
      return ioProblem(t, err, false);
    // Cut to what the file really had, so that a header length reaching past the end is refused by
    // parseDbfHeader and not read as zeros.
    head.resize(got);
  }
  Problem p = parseDbfHeader(reinterpret_cast<const unsigned char*>(head.data()), head.size(), size,
                             t.layout);
  if (p) p.what = baseName(t.file.path) + ": " + p.what;
  // The old copy was laid out by the previous record length and count, so it cannot serve the new
  // layout.
  t.cache.reset();
  t.cacheCapacity = 0;
  t.chunkLoaded.clear();
  return p;
}

Problem openDbf(const std::string& path, bool writable, bool keepAcrossExec, DbfTable& t) {
  int err = host::open(path, writable ? host::Access::update : host::Access::read, t.file,
                       keepAcrossExec);
  if (err) {
    t.file.path = path;
    return openProblem(err, path, writable);
  }
  return loadDbfLayout(t);
}

Problem adoptDbf(int fd, const std::string& path, DbfTable& t) {
  host::adopt(fd, path, t.file);
  return loadDbfLayout(t);
}

// Gives a pointer into the copy, not a record of the caller's own. It covers recordLength bytes
// with the deletion mark first and no terminating zero, shows later rewrites, and must not be used
// after an append or a reload, which may release the buffer.
Problem readDbfRecord(DbfTable& t, uint32_t recno, const char*& record) {
  const DbfLayout& l = t.layout;
  if (recno < 1 || recno > l.recordCount)
    return damaged(t, detail::kBadRecordNumber, "no record " + std::to_string(recno));
  if (Problem p = loadRecord(t, recno)) return p;
  record = t.cache.get() + dataOffset(l, recno);
  return {};
}

// Goes past the copy to see what is in the file now, including what another program wrote, and
// leaves the copy as it was. Like readDbfRecord it returns the deletion mark and the fields
// together.
Problem readDbfRecordFromFile(DbfTable& t, uint32_t recno, std::string& record) {
  const DbfLayout& l = t.layout;
  if (recno < 1 || recno > l.recordCount)
    return damaged(t, detail::kBadRecordNumber, "no record " + std::to_string(recno));
  // A held record has not reached the file yet, so the current text is the one in the copy.
  if (recno >= t.heldFirst && recno < t.heldFirst + t.heldCount) {
    const char* held = nullptr;
    if (Problem p = readDbfRecord(t, recno, held)) return p;
    record.assign(held, l.recordLength);
    return {};
  }
  record.resize(l.recordLength);
  std::size_t got = 0;
  if (int err = host::readAt(t.file, l.headerLength + dataOffset(l, recno), record.data(),
                             record.size(), got))
    return ioProblem(t, err, false);
  if (got < record.size())
    return damaged(t, detail::kBadRecordCount, "file ends before its last record");
  return {};
}

// Changes the record in the copy only; it reaches the file at the next flush. Fields shorter than
// the record are filled up with blanks, longer ones are cut.
Problem writeDbfRecord(DbfTable& t, uint32_t recno, char deletion, const std::string& fields) {
  const DbfLayout& l = t.layout;
  if (Problem p = checkWritable(t)) return p;
  if (recno < 1 || recno > l.recordCount)
    return damaged(t, detail::kBadRecordNumber, "no record " + std::to_string(recno));
  // The held records must stay one unbroken run, because flushDbf writes them as a single block.
  // One that does not fit sends the run out and starts a new one.
  if (t.heldCount > 0 && !joinsHeld(t, recno))
    if (Problem p = flushDbf(t)) return p;
  // Loaded even though the whole record is replaced: its chunks also hold neighbouring records,
  // and flagging them as loaded protects the new bytes from a later read.
  if (Problem p = loadRecord(t, recno)) return p;
  char* record = t.cache.get() + dataOffset(l, recno);
  const std::size_t width = l.recordLength - 1;
  const std::size_t given = std::min<std::size_t>(fields.size(), width);
  record[0] = deletion;
  std::memcpy(record + 1, fields.data(), given);
  std::memset(record + 1 + given, ' ', width - given);
  // With 5 and 6 held (first 5, count 2), record 7 equals 5 + 2 and makes the count 3, while
  // record 4 moves the first down to 4. Rewriting 5 or 6 changes neither number.
  if (t.heldCount == 0) {
    t.heldFirst = recno;
    t.heldCount = 1;
  } else if (recno == t.heldFirst + t.heldCount) {
    ++t.heldCount;
  } else if (recno + 1 == t.heldFirst) {
    t.heldFirst = recno;
    ++t.heldCount;
  }
  t.written = true;
  return {};
}

// Writes the held run with one call, which works because its records are adjacent in the copy just
// as in the file. If the write fails the run stays held.
Problem flushDbf(DbfTable& t) {
  if (t.heldCount == 0) return {};
  if (Problem p = checkWritable(t)) return p;
  const DbfLayout& l = t.layout;
  const uint64_t from = dataOffset(l, t.heldFirst);
  const std::size_t size = static_cast<std::size_t>(t.heldCount) * l.recordLength;
  if (int err = host::writeAt(t.file, l.headerLength + from, t.cache.get() + from, size))
    return ioProblem(t, err, true);
  t.heldFirst = 0;
  t.heldCount = 0;
  return {};
}

bool dbfHoldsRecords(const DbfTable& t) { return t.heldCount > 0; }

Problem markDbfDeleted(DbfTable& t, uint32_t recno) {
  const DbfLayout& l = t.layout;
  if (Problem p = checkWritable(t)) return p;
  if (recno < 1 || recno > l.recordCount)
    return damaged(t, detail::kBadRecordNumber, "no record " + std::to_string(recno));
  // A held record takes its mark in the copy and goes out with the others in their write,
  // so its new fields never reach the file without the mark.
  if (recno >= t.heldFirst && recno < t.heldFirst + t.heldCount) {
    t.cache[dataOffset(l, recno)] = '*';
    return {};
  }
  // The held records go out first, keeping the writes in the order they were asked for.
  if (Problem p = flushDbf(t)) return p;
  char mark = '*';
  if (int err = host::writeAt(t.file, recordOffset(l, recno), &mark, 1))
    return ioProblem(t, err, true);
  t.written = true;
  // Keeps the copy in step with the file. If that chunk is not loaded the byte does no harm, as
  // loading reads the mark from the file.
  if (t.cache && dataOffset(l, recno) < t.cacheCapacity) t.cache[dataOffset(l, recno)] = mark;
  return {};
}

// Writes the record first and the count after it. If the count cannot be written, the file still
// describes the old records, with the new bytes lying unused behind them. recno is set only on
// success.
Problem appendDbfRecord(DbfTable& t, const std::string& fields, uint32_t& recno) {
  DbfLayout& l = t.layout;
  if (Problem p = checkWritable(t)) return p;
  // Stops before the next number would wrap to 0.
  if (l.recordCount == UINT32_MAX) return damaged(t, detail::kDatabaseTooLarge, "too many records");
  if (Problem p = flushDbf(t)) return p;
  uint32_t next = l.recordCount + 1;
  uint64_t at = recordOffset(l, next);
  // One blank-filled buffer supplies the unset deletion mark, the padding of short fields and a
  // last byte for the end mark. Written at the next record's offset, it replaces the old end mark.
  std::string record(l.recordLength + 1, ' ');
  std::memcpy(&record[1], fields.data(), std::min<std::size_t>(fields.size(), l.recordLength - 1));
  record[l.recordLength] = 0x1A;
  if (int err = host::writeAt(t.file, at, record.data(), record.size())) {
    // Cut off what part of the record reached the file; the header still has the old count.
    host::truncate(t.file, at);
    return ioProblem(t, err, true);
  }
  // Three date bytes and the four-byte count are adjacent, at bytes 1 to 7 of the header, so a
  // single write updates both.
  char head[7];
  todayBytes(head);
  put32(head + 3, next);
  if (int err = host::writeAt(t.file, 1, head, sizeof head)) return ioProblem(t, err, true);
  l.recordCount = next;
  recno = next;
  t.written = true;
  cacheRecord(t, next, record.data());
  return {};
}

// Does nothing for a table that was not changed. The written flag is cleared only after the sync
// succeeds, so a failure on the way leaves the table marked as unfinished.
Problem finishDbf(DbfTable& t) {
  if (!t.written || !t.file.writable) return {};
  if (Problem p = checkWritable(t)) return p;
  if (Problem p = flushDbf(t)) return p;
  char date[3];
  todayBytes(date);
  if (int err = host::writeAt(t.file, 1, date, sizeof date)) return ioProblem(t, err, true);
  if (int err = host::sync(t.file)) return ioProblem(t, err, true);
  t.written = false;
  return {};
}

}  // namespace q7::engine
