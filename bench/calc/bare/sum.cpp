// The yardstick of the statistics benchmark: the least a program can do to sum one numeric
// field of a dBASE III table. It reads the whole file and adds up the field of every record
// not marked for deletion, printing the count and the sum.
//   bare_sum FILE.DBF FIELD
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_sum FILE.DBF FIELD\n");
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
  std::size_t offset = 1, width = 0;
  for (std::size_t at = 32; b[at] != 0x0D; at += 32) {
    if (std::strncmp(reinterpret_cast<const char*>(b + at), argv[2], 11) == 0) {
      width = b[at + 16];
      break;
    }
    offset += b[at + 16];
  }
  if (width == 0) return 1;
  double sum = 0;
  uint32_t counted = 0;
  for (uint32_t r = 0; r < count; ++r) {
    const char* record = &bytes[headerLength + r * recordLength];
    if (record[0] == '*') continue;
    const char* from = record + offset;
    while (from < record + offset + width && *from == ' ') ++from;
    double value = 0;
    std::from_chars(from, record + offset + width, value);
    sum += value;
    ++counted;
  }
  std::printf("%u %.2f\n", counted, sum);
  return 0;
}
