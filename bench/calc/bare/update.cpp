// The yardstick of the calculation benchmarks: the least a program can do for a whole
// update of a dBASE III table. It reads the whole file, multiplies one numeric field of
// every record by a factor, puts the product back as text of the field's width and decimals,
// writes the records back in one write and syncs the file. With --index it then makes the
// index on that field from scratch, as a bulk load does: the keys sorted, the .NDX B-tree
// built in memory, written beside the old file, synced and renamed over it.
//   bare_update FILE.DBF FIELD FACTOR [--index FILE.NDX]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::exit(1);
}

uint32_t get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const unsigned char* p) { return get16(p) | (get16(p + 2) << 16); }
void put16(char* p, uint32_t v) {
  p[0] = static_cast<char>(v);
  p[1] = static_cast<char>(v >> 8);
}
void put32(char* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

std::string readAll(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) die(path);
  std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
  if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) die(path);
  ::close(fd);
  return bytes;
}

struct Entry {
  double key;
  uint32_t recno;
};

// An .NDX file of 8-byte numeric keys, in key order: full leaves, branches above them.
std::string ndxFile(const std::string& expression, const std::vector<Entry>& entries) {
  constexpr std::size_t kBlock = 512, kEntry = 16, kPerBlock = (kBlock - 4) / kEntry;
  std::string file(kBlock, '\0');
  struct Child {
    uint32_t block;
    double last;
  };
  std::vector<Child> level;
  for (std::size_t first = 0; first < entries.size() || level.empty(); first += kPerBlock) {
    const std::size_t count = std::min(kPerBlock, entries.size() - std::min(first, entries.size()));
    const uint32_t block = static_cast<uint32_t>(file.size() / kBlock);
    file.append(kBlock, '\0');
    char* node = &file[block * kBlock];
    put16(node, static_cast<uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      put32(node + 4 + i * kEntry + 4, entries[first + i].recno);
      std::memcpy(node + 4 + i * kEntry + 8, &entries[first + i].key, 8);
    }
    level.push_back({block, count ? entries[first + count - 1].key : 0});
    if (entries.empty()) break;
  }
  while (level.size() > 1) {
    std::vector<Child> up;
    for (std::size_t first = 0; first < level.size();) {
      std::size_t take = std::min(kPerBlock, level.size() - first);
      if (level.size() - first - take == 1) --take;
      const uint32_t block = static_cast<uint32_t>(file.size() / kBlock);
      file.append(kBlock, '\0');
      char* node = &file[block * kBlock];
      put16(node, static_cast<uint32_t>(take - 1));
      for (std::size_t i = 0; i < take; ++i) {
        put32(node + 4 + i * kEntry, level[first + i].block);
        if (i + 1 < take) std::memcpy(node + 4 + i * kEntry + 8, &level[first + i].last, 8);
      }
      up.push_back({block, level[first + take - 1].last});
      first += take;
    }
    level = std::move(up);
  }
  char* head = file.data();
  put32(head, level.front().block);
  put32(head + 4, static_cast<uint32_t>(file.size() / kBlock));
  put16(head + 12, 8);
  put16(head + 14, kPerBlock);
  put16(head + 16, 1);
  put16(head + 18, kEntry);
  std::memcpy(head + 24, expression.data(), expression.size());
  return file;
}

void replaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
      ::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
    die(path.c_str());
  const std::size_t slash = path.find_last_of('/');
  const int dir = ::open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(),
                         O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--index")) {
    std::fprintf(stderr, "usage: bare_update FILE.DBF FIELD FACTOR [--index FILE.NDX]\n");
    return 2;
  }
  std::string bytes = readAll(argv[1]);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint32_t count = get32(b + 4), headerLength = get16(b + 8), recordLength = get16(b + 10);
  std::size_t offset = 1, width = 0, decimals = 0;
  for (std::size_t at = 32; b[at] != 0x0D; at += 32) {
    if (std::strncmp(reinterpret_cast<const char*>(b + at), argv[2], 11) == 0) {
      width = b[at + 16];
      decimals = b[at + 17];
      break;
    }
    offset += b[at + 16];
  }
  if (width == 0) die("no such field");
  const double factor = std::strtod(argv[3], nullptr);
  std::vector<Entry> entries;
  const bool index = argc == 6;
  if (index) entries.reserve(count);
  char text[64];
  for (uint32_t r = 0; r < count; ++r) {
    char* field = &bytes[headerLength + r * recordLength + offset];
    const char* from = field;
    while (from < field + width && *from == ' ') ++from;
    double value = 0;
    std::from_chars(from, field + width, value);
    value *= factor;
    // The product right-aligned in the field's width, or stars when it does not fit.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value,
                                            std::chars_format::fixed, static_cast<int>(decimals));
    const std::size_t length = static_cast<std::size_t>(end - text);
    if (error == std::errc{} && length <= width) {
      std::memset(field, ' ', width - length);
      std::memcpy(field + width - length, text, length);
    } else {
      std::memset(field, '*', width);
    }
    if (index) {
      double stored = 0;
      std::from_chars(text, end, stored);
      entries.push_back({stored, r + 1});
    }
  }
  const int fd = ::open(argv[1], O_WRONLY);
  const std::size_t records = static_cast<std::size_t>(count) * recordLength;
  if (fd < 0 ||
      ::pwrite(fd, bytes.data() + headerLength, records, headerLength) !=
          static_cast<ssize_t>(records) ||
      ::fdatasync(fd) != 0 || ::close(fd) != 0)
    die(argv[1]);
  if (index) {
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
      return x.key != y.key ? x.key < y.key : x.recno < y.recno;
    });
    replaceFile(argv[5], ndxFile(argv[2], entries));
  }
  return 0;
}
