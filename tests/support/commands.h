// Shell commands for the tests: quoting, running one and collecting its standard output,
// and the paths of the built programs.
#pragma once

#include <string>

namespace q7::test {

// The text as one shell word in single quotes.
std::string shellQuoted(const std::string& text);
// Runs the command with /bin/sh and returns its standard output; status, when given, gets
// its exit status (-1 when it did not exit normally).
std::string commandOutput(const std::string& command, int* status = nullptr);
// The path of a built program or test tool (bin/name in the build tree).
std::string programPath(const std::string& name);

}  // namespace q7::test
