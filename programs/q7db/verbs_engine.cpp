// The storage verbs of q7db: dump a data file, list an index's entries, check an index
// against its data file, create a data file (optionally filled from a CSV file).
#include <dirent.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "csv_columns.h"
#include "engine/dbt_file.h"
#include "engine/field_definitions.h"
#include "engine/ndx_file.h"
#include "engine/numeric_key.h"
#include "engine/record_manager.h"
#include "engine/session_limits.h"
#include "expr/dates.h"
#include "expr/equation.h"
#include "expr/value_text.h"
#include "key_equation.h"
#include "platform/csv.h"
#include "platform/escaped_text.h"
#include "platform/host_file.h"
#include "table_lock.h"
#include "table_place.h"
#include "verbs.h"

namespace q7db {

namespace eng = q7::engine;

namespace {

int damaged(const std::string& message) { return badArgument(message); }

// One line of facts; names and an index's expression come from the files, so control
// characters in them are shown escaped.
void print(const std::string& line) {
  const std::string shown = q7::escapeControls(line);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
}

int openData(eng::RecordManager& rm, const std::string& path) {
  int st = rm.openDatabase(path, eng::OpenFor::reading);
  return st == eng::kStatusOk ? 0 : damaged(rm.errorMessage());
}

// Reads an index file's header and its entries in file order.
int readIndex(const std::string& path, eng::NdxHeader& header, eng::NdxEntries& entries) {
  q7::host::File file;
  if (int err = q7::host::open(path, q7::host::Access::read, file))
    return damaged(eng::openProblem(err, path, false).what);
  if (eng::Problem p = eng::readNdxFile(file, header, entries))
    return damaged(eng::baseName(path) + ": " + p.what);
  return 0;
}

std::string keyText(const eng::NdxHeader& h, const char* key) {
  // A numeric key is stored as a double and shown as a number. A text key has no terminator, so
  // its length must come from the header.
  if (h.numeric) return q7::shortestNumber(eng::numericKeyValue(key));
  return q7::quotedText(std::string_view(key, static_cast<std::size_t>(h.keyLength)));
}

// "--dbf FILE" among the arguments after the first n; empty when not given.
bool optionValue(const Args& args, std::size_t from, const std::string& name, std::string& value,
                 bool& bad) {
  bad = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (args[i] == name) {
      if (i + 1 >= args.size()) {
        bad = true;
        return false;
      }
      value = args[i + 1];
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// Whether the path ends in the extension, in either case.
bool hasExtension(const std::string& path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(path[path.size() - extension.size() + i])) !=
        extension[i])
      return false;
  return true;
}

}  // namespace

int runDump(const Args& args) {
  if (args.size() != 1) return badArgument("usage: q7db dump FILE.DBF | FILE.SLT");
  if (hasExtension(args[0], ".SLT")) return dumpSearchList(args[0]);
  eng::RecordManager rm;
  if (int st = openData(rm, args[0])) return st;
  print("records: " + std::to_string(rm.recordCount()));
  const auto& fields = rm.fields();
  for (const eng::FieldInfo& f : fields)
    print("field: " + f.name + " " + f.type + " " + std::to_string(f.width) + " " +
          std::to_string(f.decimals));
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    bool deleted = false;
    if (rm.readRecord(0, r, deleted) != eng::kStatusOk) return damaged(rm.errorMessage());
    print("record: " + std::to_string(r));
    print(std::string("deleted: ") + (deleted ? "Y" : "N"));
    const std::string image = rm.recordBuffer();
    for (const eng::FieldInfo& f : fields) {
      std::string value =
          image.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
      print(f.name + ": " + q7::quotedText(value));
      if (f.type != 'M') continue;
      int st = rm.readMemo(0, value);
      if (st != eng::kStatusOk && st != eng::kStatusNote) return damaged(rm.errorMessage());
      const std::string& memo = rm.memoBuffer();
      print(f.name + ".memo: " + q7::quotedText(std::string_view(memo).substr(0, memo.size() - 1)));
    }
  }
  return 0;
}

namespace {

// The file keeps no date flag: a numeric index is a date index when its key expression is a
// date for the database beside it (the first data file in its directory whose fields the
// expression names).
char numericKeyTypeBeside(const std::string& ndxPath, const eng::NdxHeader& h) {
  const std::size_t slash = ndxPath.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : ndxPath.substr(0, slash + 1);
  std::vector<std::string> databases;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      std::string name = e->d_name;
      std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
      for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ext == ".DBF") databases.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  // readdir gives names in no fixed order; sorting makes the same database decide each time.
  std::sort(databases.begin(), databases.end());
  for (const std::string& path : databases) {
    eng::RecordManager rm;
    // A database that cannot be opened is passed over, and so is one the expression does not
    // compile for, whose type stays 0. When none gives a number or a date, the answer is N.
    if (rm.openDatabase(path, eng::OpenFor::reading) != eng::kStatusOk) continue;
    const char type = keyEquation(rm, path, h.expression).type;
    if (type == 'D' || type == 'N') return type;
  }
  return 'N';
}

}  // namespace

int runKeys(const Args& args) {
  if (args.empty() || (args.size() != 1 && args.size() != 3))
    return badArgument("usage: q7db keys FILE.NDX [--dbf FILE.DBF]");
  std::string dbf;
  bool bad = false;
  bool withDbf = optionValue(args, 1, "--dbf", dbf, bad);
  if (bad || (args.size() == 3 && !withDbf))
    return badArgument("usage: q7db keys FILE.NDX [--dbf FILE.DBF]");
  eng::NdxHeader h;
  eng::NdxEntries entries;
  if (int st = readIndex(args[0], h, entries)) return st;
  char type = h.numeric ? 'N' : 'C';
  if (withDbf && h.numeric) {
    eng::RecordManager rm;
    if (int st = openData(rm, dbf)) return st;
    if (keyEquation(rm, dbf, h.expression).type == 'D') type = 'D';
  } else if (h.numeric) {
    type = numericKeyTypeBeside(args[0], h);
  }
  print("expression: " + h.expression);
  print(std::string("type: ") + type);
  print("length: " + std::to_string(h.keyLength));
  print(std::string("unique: ") + (h.unique ? "1" : "0"));
  const std::size_t kl = static_cast<std::size_t>(h.keyLength);
  for (std::size_t i = 0; i < entries.recnos.size(); ++i)
    print(std::to_string(entries.recnos[i]) + " " + keyText(h, entries.keys.data() + i * kl));
  return 0;
}

namespace {

// -1, 0, 1 as the index orders two stored keys.
int compareStored(const eng::NdxHeader& h, const char* a, const char* b, bool folded) {
  if (h.numeric) {
    double x = eng::numericKeyValue(a), y = eng::numericKeyValue(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  for (int i = 0; i < h.keyLength; ++i) {
    // Unsigned bytes put characters above 127 after the ASCII ones; a signed char could sort them
    // before.
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Folding goes to capitals, which matters for the characters between Z and a: the underscore
    // (95) comes before a (97), but after it once a is taken as A (65).
    if (folded) {
      if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
      if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool sameKey(const eng::NdxHeader& h, const char* a, const char* b) {
  // Numbers are compared by value and not by bytes, so 0 and -0 are the same key. Text must match
  // byte for byte, case included.
  if (h.numeric) return eng::numericKeyValue(a) == eng::numericKeyValue(b);
  return std::memcmp(a, b, static_cast<std::size_t>(h.keyLength)) == 0;
}

// The first entry (from 1) out of order, 0 when the order holds.
std::size_t firstOutOfOrder(const eng::NdxHeader& h, const eng::NdxEntries& e, bool folded) {
  const std::size_t kl = static_cast<std::size_t>(h.keyLength);
  for (std::size_t i = 1; i < e.recnos.size(); ++i)
    if (compareStored(h, e.keys.data() + (i - 1) * kl, e.keys.data() + i * kl, folded) > 0)
      return i + 1;
  return 0;
}

}  // namespace

int runCheck(const Args& args) {
  if (args.size() != 2) return badArgument("usage: q7db check FILE.NDX FILE.DBF");
  eng::NdxHeader h;
  eng::NdxEntries entries;
  if (int st = readIndex(args[0], h, entries)) return st;
  eng::RecordManager rm;
  if (int st = openData(rm, args[1])) return st;
  KeyEquation equation = keyEquation(rm, args[1], h.expression);
  if (equation.code.empty())
    return badArgument("cannot evaluate the key expression " + h.expression + ": " +
                       equation.error);
  bool numericResult = equation.type == 'N' || equation.type == 'D';
  if (numericResult != h.numeric)
    return badArgument("the key expression's type does not fit the index");
  bool ok = true;
  const uint32_t count = rm.recordCount();
  const std::size_t kl = static_cast<std::size_t>(h.keyLength);
  std::vector<std::size_t> entryOf(static_cast<std::size_t>(count) + 1, 0);
  for (std::size_t i = 0; i < entries.recnos.size(); ++i) {
    uint32_t r = entries.recnos[i];
    if (r > count) {
      print("entry " + std::to_string(i + 1) + ": no record " + std::to_string(r));
      ok = false;
    } else if (entryOf[r] != 0) {
      print("record " + std::to_string(r) + ": listed twice");
      ok = false;
    } else {
      entryOf[r] = i + 1;
    }
  }
  // Every record's key, compared over the stored keys' length; empty when it cannot be built.
  std::vector<std::string> keys(static_cast<std::size_t>(count) + 1);
  std::string key, error;
  for (uint32_t r = 1; r <= count; ++r) {
    bool deleted = false;
    if (rm.readRecord(0, r, deleted) != eng::kStatusOk) return damaged(rm.errorMessage());
    if (!equationKey(equation, {r, deleted, rm.recordBuffer()}, h.keyLength, key, error)) {
      print("record " + std::to_string(r) + ": " + error);
      ok = false;
      continue;
    }
    key.resize(kl, ' ');
    keys[r] = key;
  }
  // The records the index should list: every one, or for a unique index the first record of
  // each key, keys being the same byte for byte or (folded) with a-z taken as capitals.
  auto expected = [&](bool folded) {
    std::vector<uint32_t> firstOf(static_cast<std::size_t>(count) + 1, 0);
    std::map<std::string, uint32_t> first;
    for (uint32_t r = 1; r <= count; ++r) {
      if (keys[r].empty()) continue;
      if (!h.unique) {
        firstOf[r] = r;
        continue;
      }
      std::string group =
          h.numeric ? q7::shortestNumber(eng::numericKeyValue(keys[r].data())) : keys[r];
      if (folded)
        for (char& c : group) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      firstOf[r] = first.emplace(group, r).first->second;
    }
    return firstOf;
  };
  auto problems = [&](const std::vector<uint32_t>& firstOf) {
    std::vector<std::string> lines;
    for (uint32_t r = 1; r <= count; ++r) {
      if (keys[r].empty()) continue;
      const bool listed = entryOf[r] != 0;
      if (!listed && firstOf[r] == r) {
        lines.push_back("record " + std::to_string(r) + ": missing");
      } else if (listed && firstOf[r] != r) {
        lines.push_back("record " + std::to_string(r) + ": listed, though record " +
                        std::to_string(firstOf[r]) + " comes first with its key");
      } else if (listed) {
        const char* stored = entries.keys.data() + (entryOf[r] - 1) * kl;
        if (!sameKey(h, stored, keys[r].data()))
          lines.push_back("record " + std::to_string(r) + ": key " + keyText(h, stored) +
                          " should be " + keyText(h, keys[r].data()));
      }
    }
    return lines;
  };
  std::vector<std::string> found = problems(expected(false));
  if (!found.empty() && h.unique && !h.numeric) {
    std::vector<std::string> folded = problems(expected(true));
    if (folded.empty() || firstOutOfOrder(h, entries, false) != 0) found = folded;
  }
  for (const std::string& line : found) print(line);
  ok = ok && found.empty();
  std::size_t wrong = firstOutOfOrder(h, entries, false);
  if (wrong == 0) {
    print("order: case-sensitive");
  } else if (!h.numeric && firstOutOfOrder(h, entries, true) == 0) {
    print("order: case-insensitive");
  } else {
    print("order: wrong at entry " + std::to_string(wrong));
    ok = false;
  }
  print("entries: " + std::to_string(entries.recnos.size()));
  print(ok ? "check: ok" : "check: failed");
  return ok ? 0 : 1;
}

namespace {

// Eight digits naming a day of the calendar from year 1 on: a date that reads back as itself
// (31 February would read as a day of March).
bool isCalendarDate(const std::string& digits) {
  if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  if (digits.compare(0, 4, "0000") == 0) return false;
  return q7::dateText(q7::dayNumberFromText(digits)) == digits;
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A memo's text with each lone line feed made CR LF, as memos store line ends.
std::string withCrLf(const std::string& text) {
  // Gives each bare LF a CR before it and leaves an existing CR LF alone, so text with mixed line
  // ends comes out uniform and a second pass changes nothing.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The number of digits after the point of a number written in plain decimals, or -1 when
// it is written otherwise (an exponent, a sign inside, letters).
int decimalsWritten(const std::string& v) {
  // For example, 12.5 gives 1 and 12 gives 0, while 12. and .5 and 1e3 all give -1. A second point
  // also gives -1, because after is no longer negative when it is met. The caller passes no empty
  // text.
  std::size_t i = v[0] == '-' ? 1 : 0;
  int before = 0, after = -1;
  for (; i < v.size(); ++i) {
    if (v[i] == '.' && after < 0) {
      after = 0;
    } else if (v[i] >= '0' && v[i] <= '9') {
      (after < 0 ? before : after) += 1;
    } else {
      return -1;
    }
  }
  if (before == 0) return -1;
  return after < 0 ? 0 : after == 0 ? -1 : after;
}

// The refusal of a value longer than its field, with what the field holds.
std::string tooWide(const eng::FieldInfo& f) {
  const std::string most = std::to_string(f.width);
  if (f.type == 'C') return "too long for " + f.name + " (at most " + most + " characters)";
  return "too wide for " + f.name + " (at most " + most + " characters with " +
         std::to_string(f.decimals) + " decimals)";
}

// The stored text of a value for a field; false with error when it does not fit.
bool storedValue(eng::RecordManager& rm, const eng::FieldInfo& f, const std::string& value,
                 std::string& out, std::string& error) {
  const std::size_t width = static_cast<std::size_t>(f.width);
  std::string v = f.type == 'C' || f.type == 'M' ? value : trimmed(value);
  out.assign(width, ' ');
  switch (f.type) {
    case 'C':
      if (v.size() > width) return error = tooWide(f), false;
      out.replace(0, v.size(), v);
      return true;
    case 'N': {
      if (v.empty()) return true;
      double number = 0;
      const char* b = v.data() + (v[0] == '+' ? 1 : 0);
      auto [end, ec] = std::from_chars(b, v.data() + v.size(), number);
      // from_chars takes "inf" and "nan" too, which no number field can hold.
      if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(number))
        return error = "not a number for " + f.name, false;
      const int written = v[0] == '+' ? -1 : decimalsWritten(v);
      if (written >= 0 && written <= f.decimals) {
        // Plain decimals the field can hold: kept digit for digit, zeros added to its decimals.
        std::string digits = v;
        if (written == 0 && f.decimals > 0) digits += '.';
        digits.append(static_cast<std::size_t>(f.decimals - written), '0');
        if (digits.size() > width) return error = tooWide(f), false;
        out.replace(width - digits.size(), digits.size(), digits);
        return true;
      }
      char buf[64];
      int n = std::snprintf(buf, sizeof buf, "%*.*f", f.width, f.decimals, number);
      if (n < 0 || static_cast<std::size_t>(n) > width) return error = tooWide(f), false;
      out = buf;
      return true;
    }
    case 'D': {
      if (v.empty()) return true;
      // As export writes it (YYYY-MM-DD) or as the table stores it (YYYYMMDD).
      const bool dashed = v.size() == 10 && v[4] == '-' && v[7] == '-';
      const std::string digits = dashed ? v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2) : v;
      if (!isCalendarDate(digits))
        return error = "not a date (YYYY-MM-DD or YYYYMMDD) for " + f.name, false;
      out = digits;
      return true;
    }
    case 'L': {
      if (v.empty()) return true;
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      if (v.size() != 1 || std::strchr("TFYN?", c) == nullptr)
        return error = "not T, F, Y or N for " + f.name, false;
      out = std::string(1, c);
      return true;
    }
    case 'M': {
      if (v.empty()) return true;
      if (rm.writeMemo(0, withCrLf(v), out) != eng::kStatusOk)
        return error = rm.errorMessage(), false;
      return true;
    }
  }
  return error = "field type", false;
}

// The arguments of create after the table and its fields.
struct CreateOptions {
  std::string csv;
  bool from = false, raw = false, noHeader = false, force = false;
};

bool parseCreateOptions(const Args& args, CreateOptions& options) {
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--from" && i + 1 < args.size() && !options.from) {
      options.from = true;
      options.csv = args[++i];
    } else if (args[i] == "--raw") {
      options.raw = true;
    } else if (args[i] == "--no-header") {
      options.noHeader = true;
    } else if (args[i] == "--force") {
      options.force = true;
    } else {
      return false;
    }
  }
  return options.from || (!options.raw && !options.noHeader);
}

}  // namespace

int runCreate(const Args& args) {
  const char* usage =
      "usage: q7db create FILE.DBF FIELDSPEC [--force] [--from CSV [--no-header] [--raw]]";
  CreateOptions options;
  if (args.size() < 2 || !parseCreateOptions(args, options)) return badArgument(usage);
  const std::string table = args[0];
  std::string error;
  if (std::error_code ec; std::filesystem::is_directory(table, ec))
    return badArgument(table + ": " + q7::host::errorText(EISDIR));
  // Only a table that q7 can open is made.
  if (eng::sessionDatabaseName(table, error).empty()) return badArgument(error);
  // A table (or a memo file left without one) under the name is replaced only when asked.
  if (const std::string there = fileAtTable(table); !there.empty() && !options.force)
    return badArgument(eng::baseName(there) + " exists: give --force to replace it");
  if (const std::string aside = tableMovedAside(table); !aside.empty())
    return badArgument(eng::baseName(aside) +
                       " holds the table a stopped create --force moved aside: " +
                       "move it back to " + eng::baseName(table) + ", or remove it");
  std::vector<eng::FieldSpec> specs;
  if (!eng::parseFieldSpec(args[1], specs, error)) return badArgument(error);
  std::vector<CsvRow> rows;
  if (options.from && !q7::readCsv(options.csv, rows, error)) return badArgument(error);
  const std::size_t records = rows.size() - (options.noHeader || rows.empty() ? 0 : 1);
  if (std::string problem = eng::sessionSizeProblem(table, records, specs.size()); !problem.empty())
    return badArgument(problem);
  // The CSV's text is UTF-8 (what export writes), unless --raw says its bytes are the table's.
  for (std::size_t i = 0; i < rows.size() && !options.raw; ++i) {
    for (std::string& value : rows[i]) {
      std::string bytes;
      if (!q7::utf8ToCp437Text(value, bytes, error))
        return badArgument(options.csv + ": row " + std::to_string(i + 1) + ": " + error);
      value = std::move(bytes);
    }
  }
  // Even with --force a table in use by a session is not replaced under it.
  TableLock lock;
  if (!lockTable(table, true, lock, error)) return badArgument(error);
  // The table is made and filled under a name of its own beside the target and moved over it
  // only when whole, so a bad row or a full disk leaves the target (or its absence) as it was.
  // The lock on the old table is held until then.
  const std::size_t slash = table.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : table.substr(0, slash + 1);
  const std::string building = dir + ".q7new-" + eng::baseName(table);
  const bool memos = std::any_of(specs.begin(), specs.end(), [](const eng::FieldSpec& f) {
    return std::toupper(static_cast<unsigned char>(f.type)) == 'M';
  });
  struct Leftovers {
    std::string table, memo;
    bool keep = false;
    ~Leftovers() {
      if (keep) return;
      std::remove(table.c_str());
      if (!memo.empty()) std::remove(memo.c_str());
    }
  } leftovers{building, memos ? eng::memoPathFor(building) : ""};
  // Messages name the table asked for, not the name it is built under.
  const auto refuse = [&](std::string message) {
    const std::string temporary = eng::baseName(building);
    for (std::size_t at; (at = message.find(temporary)) != std::string::npos;)
      message.replace(at, temporary.size(), eng::baseName(table));
    return badArgument(message);
  };
  if (eng::createDatabase(building, specs, error) != eng::kStatusOk) return refuse(error);
  eng::RecordManager rm;
  if (rm.openDatabase(building) != eng::kStatusOk) return refuse(rm.errorMessage());
  const auto& fields = rm.fields();
  // The first line names the columns unless --no-header says every line is a record.
  CsvColumns columns = columnsByPosition(fields.size());
  if (options.from && !options.noHeader) {
    if (rows.empty())
      return badArgument(options.csv +
                         ": no header line naming the columns (--no-header reads values only)");
    if (!columnsOfHeader(rows[0], fields, columns, error))
      return badArgument(options.csv + ": " + error);
  }
  std::string value;
  for (std::size_t i = options.noHeader ? 0 : 1; i < rows.size(); ++i) {
    const std::string where = options.csv + ": row " + std::to_string(i + 1) + ": ";
    const CsvRow& row = rows[i];
    if (row.size() != columns.count)
      return badArgument(where + std::to_string(row.size()) + " values for " +
                         std::to_string(columns.count) +
                         (options.noHeader ? " fields" : " columns"));
    bool deleted = false;
    if (columns.deleted >= 0 &&
        !readDeletionMark(row[static_cast<std::size_t>(columns.deleted)], deleted))
      return badArgument(where + "not * or blank for " + kDeletedColumn);
    std::string& image = rm.recordBuffer();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (!storedValue(rm, fields[f], row[columns.ofField[f]], value, error))
        return refuse(where + error);
      image.replace(static_cast<std::size_t>(fields[f].offset), value.size(), value);
    }
    uint32_t recno = 0;
    if (rm.appendRecord(0, recno) != eng::kStatusOk) return refuse(rm.errorMessage());
    if (deleted && rm.markDeleted(0, recno) != eng::kStatusOk) return refuse(rm.errorMessage());
  }
  if (rm.closeDatabase() != eng::kStatusOk) return refuse(rm.errorMessage());
  if (!moveTableIntoPlace(building, memos, table, error)) return badArgument(error);
  leftovers.keep = true;
  return 0;
}

}  // namespace q7db
