// The yardstick of the search benchmark: the least a program can do to make the search list
// of PRICE > 100 .AND. UPPER(LEFT(NAME,1)) = "S" over a dBASE III table. It reads the whole
// file, tests the two fields of every record and writes the record numbers found as the
// table's .SLT file (a count, then the numbers, 16-bit little-endian) beside it, synced and
// renamed into place as the suite writes it.
//   bare_search FILE.DBF
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Offset (after the deletion mark) and width of a field; width 0 when there is none.
void fieldPlace(const unsigned char* b, const char* name, std::size_t& offset, std::size_t& width) {
  offset = 1;
  width = 0;
  for (std::size_t at = 32; b[at] != 0x0D; at += 32) {
    if (std::strncmp(reinterpret_cast<const char*>(b + at), name, 11) == 0) {
      width = b[at + 16];
      return;
    }
    offset += b[at + 16];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_search FILE.DBF\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
  if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return 1;
  ::close(fd);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint32_t count = b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24;
  const uint32_t headerLength = b[8] | b[9] << 8, recordLength = b[10] | b[11] << 8;
  std::size_t priceAt = 0, priceWidth = 0, nameAt = 0, nameWidth = 0;
  fieldPlace(b, "PRICE", priceAt, priceWidth);
  fieldPlace(b, "NAME", nameAt, nameWidth);
  if (priceWidth == 0 || nameWidth == 0) return 1;
  std::string list(2, '\0');
  uint32_t found = 0;
  for (uint32_t r = 0; r < count && found < 65535; ++r) {
    const char* record = &bytes[headerLength + r * recordLength];
    if (std::toupper(static_cast<unsigned char>(record[nameAt])) != 'S') continue;
    const char* from = record + priceAt;
    while (from < record + priceAt + priceWidth && *from == ' ') ++from;
    double price = 0;
    std::from_chars(from, record + priceAt + priceWidth, price);
    if (!(price > 100)) continue;
    const uint32_t recno = r + 1;
    list.push_back(static_cast<char>(recno & 0xFF));
    list.push_back(static_cast<char>(recno >> 8));
    ++found;
  }
  list[0] = static_cast<char>(found & 0xFF);
  list[1] = static_cast<char>(found >> 8);
  std::string target = argv[1];
  target = target.substr(0, target.find_last_of('.')) + ".SLT";
  const std::string temporary = target + ".new";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || ::write(out, list.data(), list.size()) != static_cast<ssize_t>(list.size()) ||
      ::fsync(out) != 0 || ::close(out) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0)
    return 1;
  std::printf("found: %u\n", found);
  return 0;
}
