/*
 * Turns a comma-separated line of field descriptions into FieldSpec entries, stopping at the first
 * item of the wrong form. Each item is split at white space, its word count is checked against its
 * type, and parseCount converts the numbers; badItem words the message for a refused item.
 */
#include "engine/field_definitions.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace q7::engine {

namespace {

// The whole word must be a number: "10x" converts to 10 but leaves the x unread and is refused. A
// minus sign passes, since ranges are not checked here.
bool parseCount(const std::string& s, int& value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

std::string badItem(const std::string& item) {
  const std::size_t b = item.find_first_not_of(" \t\r\n");
  const std::string shown =
      b == std::string::npos ? "" : item.substr(b, item.find_last_not_of(" \t\r\n") - b + 1);
  return "bad field \"" + shown + "\" (NAME TYPE [WIDTH [DECIMALS]])";
}

}  // namespace

bool parseFieldSpec(std::string_view text, std::vector<FieldSpec>& specs, std::string& error) {
  std::stringstream items{std::string(text)};
  std::string item;
  while (std::getline(items, item, ',')) {
    std::stringstream words(item);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 2 || w.size() > 4 || w[1].size() != 1) {
      error = badItem(item);
      return false;
    }
    FieldSpec f;
    f.name = w[0];
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(w[1][0])));
    const bool sized = f.type == 'C' || f.type == 'N';
    // C needs exactly a width, N a width and optionally decimals, and other letters take neither;
    // whether such a letter is a known type is not tested here.
    if ((sized && w.size() < 3) || (!sized && w.size() > 2) || (f.type == 'C' && w.size() > 3) ||
        (w.size() >= 3 && !parseCount(w[2], f.width)) ||
        (w.size() == 4 && !parseCount(w[3], f.decimals))) {
      error = badItem(item);
      return false;
    }
    // Items accepted before a bad one stay in specs when the call fails.
    specs.push_back(f);
  }
  if (specs.empty()) {
    error = "no fields given";
    return false;
  }
  return true;
}

}  // namespace q7::engine
