// The default error texts the main menu hands over for the record manager error screen: one
// entry per error class, its details in the order of the detail numbers (record_manager.h).
#include <initializer_list>

#include "engine/record_manager.h"

namespace q7::engine {

namespace {

std::string entry(const std::string& title, std::initializer_list<const char*> details) {
  std::string e = title;
  e.resize(10, ' ');
  e += static_cast<char>(details.size());
  e += ' ';
  std::size_t start = 12 + 2 * details.size() + 1;  // 1-based position of the first text
  std::string texts;
  for (const char* d : details) {
    std::string text = d;
    e += static_cast<char>(start + texts.size());
    e += static_cast<char>(text.size());
    texts += text;
  }
  return e + texts;
}

}  // namespace

std::array<std::string, 6> defaultErrorTexts() {
  return {
      "",
      entry("Disk Error", {": disk full", ": read failed", ": write failed",
                           ": in use by another program", ": no writes after a failed write"}),
      entry("Damaged",
            {": not a dBASE III file", ": bad header", ": record count wrong", ": bad field table",
             ": bad memo file", ": memo has no end", ": bad index header", ": bad index block",
             ": index loops", ": bad record number"}),
      entry("File Error", {": not found", ": access denied", ": cannot create"}),
      entry("Refused", {": no such data file", ": no such record", ": no index open", ": bad key",
                        ": key not built", ": no memo file", ": bad memo reference",
                        ": opened read only", ": bad field"}),
      entry("Too Large", {": database too large", ": index too large"}),
  };
}

}  // namespace q7::engine
