// q7db export: a table as CSV, a header line of field names and one line per record. With the
// records marked for deletion, a first column _DELETED carries the mark.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "csv_columns.h"
#include "engine/record_manager.h"
#include "platform/csv.h"
#include "platform/host_file.h"
#include "verbs.h"

namespace q7db {

namespace eng = q7::engine;

namespace {

std::string trimmedRight(std::string text) {
  // For all blanks the search returns npos, and npos + 1 wraps to 0, so the whole text is erased.
  // "AB  " finds index 1 and is cut from 2.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string trimmedBoth(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // The all-blank case is answered first because substr would throw when given npos as its start.
  return first == std::string::npos ? "" : trimmedRight(text.substr(first));
}

// A field's value as the CSV shows it: texts without their trailing blanks, numbers as stored
// without padding, dates as YYYY-MM-DD, logicals as T or F (? for one never set), memos as
// their text. False with error set when a memo cannot be read whole.
bool csvValue(eng::RecordManager& rm, const eng::FieldInfo& f, const std::string& stored,
              std::string& value, std::string& error) {
  switch (f.type) {
    case 'N': value = trimmedBoth(stored); return true;
    case 'D': {
      const std::string date = trimmedBoth(stored);
      value = date.size() == 8
                  ? date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2)
                  : date;
      return true;
    }
    case 'L': {
      const char c = stored.empty() ? ' ' : stored[0];
      value = c == 'T' || c == 't' || c == 'Y' || c == 'y'   ? "T"
              : c == 'F' || c == 'f' || c == 'N' || c == 'n' ? "F"
              : c == '?'                                     ? "?"
                                                             : "";
      return true;
    }
    case 'M': {
      if (trimmedBoth(stored).empty()) {
        value.clear();
        return true;
      }
      const int status = rm.readMemo(0, stored);
      if (status != eng::kStatusOk) {
        error = status == eng::kStatusNote ? f.name + ": a memo longer than the memo buffer"
                                           : rm.errorMessage();
        return false;
      }
      const std::string& memo = rm.memoBuffer();
      value = memo.substr(0, memo.empty() ? 0 : memo.size() - 1);
      return true;
    }
    default: value = trimmedRight(stored); return true;
  }
}

}  // namespace

int runExport(const Args& args) {
  const char* usage = "usage: q7db export FILE.DBF [--deleted] [--raw] [CSV]";
  std::string table, output;
  bool withDeleted = false, raw = false;
  for (const std::string& arg : args) {
    if (arg == "--deleted") {
      withDeleted = true;
    } else if (arg == "--raw") {
      raw = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return badArgument(usage);
    } else if (table.empty()) {
      table = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return badArgument(usage);
    }
  }
  if (table.empty()) return badArgument(usage);
  eng::RecordManager rm;
  if (rm.openDatabase(table, eng::OpenFor::reading) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  // Written beside the target and moved over it once whole, so a failed export leaves no
  // half file under the name asked for.
  const std::string partial = output.empty() ? "" : output + ".partial";
  std::FILE* out = stdout;
  if (!output.empty()) {
    // Made afresh, never through a link planted under its name.
    ::unlink(partial.c_str());
    const int fd =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!out && fd >= 0) ::close(fd);
  }
  if (!out) return badArgument(output + ": cannot write");
  auto fail = [&](const std::string& message) {
    if (out != stdout) {
      std::fclose(out);
      std::remove(partial.c_str());
    }
    return badArgument(message);
  };
  auto put = [&](const q7::CsvRow& row) {
    const std::string line = q7::csvLine(row);
    const std::string text = raw ? line : q7::cp437ToUtf8Text(line);
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
  };
  const auto& fields = rm.fields();
  CsvRow row;
  if (withDeleted) row.push_back(kDeletedColumn);
  for (const eng::FieldInfo& f : fields) {
    // Only a table made elsewhere can have a field of that name; its marks cannot be written.
    if (withDeleted && f.name == kDeletedColumn)
      return fail("field " + f.name + " has the name of the deletion mark's column");
    row.push_back(f.name);
  }
  if (!put(row)) return fail((output.empty() ? "standard output" : output) + ": cannot write");
  std::string error;
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    bool deleted = false;
    if (rm.readRecord(0, r, deleted) != eng::kStatusOk) return fail(rm.errorMessage());
    if (deleted && !withDeleted) continue;
    const std::string image = rm.recordBuffer();
    row.clear();
    if (withDeleted) row.push_back(deletionMarkText(deleted));
    for (const eng::FieldInfo& f : fields) {
      const std::string stored =
          image.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
      std::string value;
      if (!csvValue(rm, f, stored, value, error))
        return fail("record " + std::to_string(r) + ": " + error);
      row.push_back(std::move(value));
    }
    if (!put(row)) return fail((output.empty() ? "standard output" : output) + ": cannot write");
  }
  if (out == stdout)
    return std::fflush(stdout) == 0 ? 0 : badArgument("standard output: cannot write");
  if (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0 || std::fclose(out) != 0) {
    std::remove(partial.c_str());
    return badArgument(output + ": cannot write");
  }
  if (std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    return badArgument(output + ": cannot write");
  }
  // The rename itself stays made.
  q7::host::syncDirectoryOf(output);
  return 0;
}

}  // namespace q7db
