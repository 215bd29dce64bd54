/*
 * Runs shell commands through popen; text that may hold blanks or quotes should pass through
 * shellQuoted before it is joined to a command.
 */
#include "support/commands.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace q7::test {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
  // added and the word reopened.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string commandOutput(const std::string& command, int* status) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run: " + command);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string programPath(const std::string& name) { return std::string(Q7_BIN_DIR) + "/" + name; }

}  // namespace q7::test
