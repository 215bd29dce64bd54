// Any bytes as a .DBT and any memo reference: reading ends with a text or a problem, never
// past the limit and never without end.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dbt_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  std::string reference(reinterpret_cast<const char*>(data), 10);
  char path[] = "/tmp/q7fuzz_dbt.XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 0;
  if (write(fd, data + 10, size - 10) != static_cast<ssize_t>(size - 10)) {
    close(fd);
    unlink(path);
    return 0;
  }
  close(fd);
  q7::engine::DbtFile memo;
  if (!q7::engine::openDbt(path, false, memo)) {
    uint32_t block = 0;
    if (!q7::engine::parseMemoReference(reference, block)) {
      std::string text;
      bool cut = false;
      if (!q7::engine::readDbtMemo(memo, block, 4096, text, cut) && text.size() > 4096)
        __builtin_trap();
    }
  }
  unlink(path);
  return 0;
}
