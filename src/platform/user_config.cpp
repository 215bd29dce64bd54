/*
 * Finds the configuration directory from the environment and turns the text of its files into
 * settings. For drives, the text passes through three stages: parseConfigLines splits it into
 * numbered name and value pairs, parseDrivesFile checks letters and resolves directories, and
 * applyUserDrives reads the file and hands the results to the drive map. Problems from every stage
 * collect in the caller's list, and a bad line does not stop the ones after it.
 */
#include "platform/user_config.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host_file.h"

namespace q7 {

namespace fs = std::filesystem;

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The carriage return is dropped only at the back, so files with CRLF line ends give the same
  // values as those with LF.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The line without its comment: a "#" at the start of the line or after a blank starts one,
// unless it stands inside a quoted part ("..." or '...', closed on the same line); a "#"
// right after other text ("lpt#2") is part of it.
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' || c == '\'') {
      // A quote with no partner on the line counts as ordinary text: in "don't # x" the comment is
      // still cut at the "#".
      const std::size_t close = line.find(c, i + 1);
      if (close != std::string_view::npos) i = close;
    } else if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

fs::path homeDirectory() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path("/");
}

}  // namespace

fs::path configDirectory() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* q7Home = std::getenv("Q7_HOME"); q7Home && *q7Home) return q7Home;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "q7";
  return homeDirectory() / ".config" / "q7";
}

fs::path configPath(std::string_view text) {
  if (text == "~") return homeDirectory();
  // Dropping both characters matters: joining "/letters" would replace the home directory, because
  // an absolute right-hand path wins. "~name" is not expanded and counts as relative.
  if (text.starts_with("~/")) return homeDirectory() / text.substr(2);
  fs::path path(text);
  return path.is_absolute() ? path : configDirectory() / path;
}

std::vector<ConfigLine> parseConfigLines(std::string_view text, std::string_view fileName,
                                         std::vector<std::string>& problems) {
  std::vector<ConfigLine> lines;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trim(withoutComment(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank lines are skipped, so reported numbers match those in an editor.
    ++number;
    if (line.empty()) continue;
    std::size_t equals = line.find('=');
    std::string_view name = trim(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty()) {
      problems.push_back(std::string(fileName) + " line " + std::to_string(number) +
                         ": expected NAME = VALUE");
      continue;
    }
    // Only the first "=" splits the line: "A = /x=y" gives the value "/x=y". An empty value is
    // kept here and left to the caller to judge.
    lines.push_back(
        ConfigLine{number, std::string(name), std::string(trim(line.substr(equals + 1)))});
  }
  return lines;
}

std::vector<DriveSetting> parseDrivesFile(std::string_view text,
                                          std::vector<std::string>& problems) {
  std::vector<DriveSetting> drives;
  for (const auto& line : parseConfigLines(text, "drives", problems)) {
    std::string where = "drives line " + std::to_string(line.line) + ": ";
    std::string name = line.name;
    if (name.size() == 2 && name[1] == ':') name.pop_back();
    // "d" and "d:" both give 'D'. A name of another length becomes 0, which the range test below
    // rejects; the cast keeps toupper defined for bytes above 127.
    char letter =
        name.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))) : 0;
    if (letter < 'A' || letter > 'Z') {
      problems.push_back(where + "\"" + line.name + "\" is not a drive letter");
      continue;
    }
    if (line.value.empty()) {
      problems.push_back(where + "no directory for drive " + std::string(1, letter));
      continue;
    }
    drives.push_back(DriveSetting{letter, configPath(line.value)});
  }
  return drives;
}

void applyUserDrives(DriveMap& drives, std::vector<std::string>& problems) {
  std::string text;
  fs::path file = configDirectory() / "drives";
  if (int err = host::readFile(file.string(), text)) {
    if (err != ENOENT) problems.push_back(file.string() + ": " + host::errorText(err));
    return;
  }
  for (const auto& setting : parseDrivesFile(text, problems)) {
    std::string error;
    if (!drives.mapDrive(setting.drive, setting.hostDir, error)) problems.push_back(error);
  }
}

}  // namespace q7
