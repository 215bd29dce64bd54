/*
 * Prepares a scratch data directory with a people table, a printer driver and a configuration,
 * then runs the q7 program in it and keeps the outcome for tests to read. The constructor does the
 * setup, so a test only adds its letters before running. Both ways of running leave their result
 * in last, which the screen lookups search, so another run replaces what they see.
 */
#include "letters/letter_flow.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/commands.h"
#include "support/temp_dir.h"

namespace q7::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFields =
    "NAME C 20, TITLE C 6, CITY C 16, AMOUNT N 10 2, SINCE D, ACTIVE L, NOTES M";
// The quoted values hold a line break inside a note and a comma inside a city. David Brennan has
// an empty title, a zero amount and no note.
constexpr const char* kRows =
    "NAME,TITLE,CITY,AMOUNT,SINCE,ACTIVE,NOTES\n"
    "Margaret Ashby,Mrs.,Portland,1250.75,19870312,T,\"Prefers delivery on Mondays.\n"
    "Call before noon.\"\n"
    "David Brennan,,Eugene,0,19881104,T,\n"
    "Lucia Castellano,Ms.,\"St. Louis, MO\",310.2,19850622,T,\"Large orders every spring, "
    "usually in the second week of March, with a follow-up order in May.\"\n"
    "Thomas Neil,Mr.,Boise,55,,F,\n";

// The driver's 17 lines: codes that print as text, eject by form feed, left offset 2, page
// length 30.
constexpr const char* kDriver =
    "Golden printer\r\nPRN\r\n123,73,78,73,84,125\r\n123,82,69,83,69,84,125\r\nnot used\r\n"
    "1\r\n\r\n2\r\n91,78,93\r\n91,66,93\r\n91,73,93\r\n91,85,93\r\n91,79,93\r\n\r\n\r\n"
    "0,30,0,0,0,0\r\n0\r\n";

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool shows(const Screen& screen, const std::string& text) {
  for (const std::string& line : screen)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

LetterFlow::LetterFlow() {
  people(kRows);
  dir.write("Q7.PTA", kDriver);
  // Q7.CFG: the data location, the database, help lines on, printer A.
  std::string cfg = "C:\\";
  // The file is laid out by position: the location takes bytes 0 to 65, the blank-padded database
  // name the next eight, and the five bytes after it start at offset 74.
  cfg.resize(66, ' ');
  cfg += "PEOPLE  ";
  // The length is given because the literal holds zero bytes; without it the string would end
  // after the first byte.
  cfg += std::string("\1\0A\0\0", 5);
  cfg.resize(256, '\0');
  dir.write(dir.home / "Q7.CFG", cfg);
  dir.write(dir.home / "printers", "PRN = file " + (dir.root / "printed.txt").string() + "\n");
}

void LetterFlow::people(const std::string& rows) const {
  dir.write("rows.csv", rows);
  dir.q7db({"create", (dir.root / "PEOPLE.DBF").string(), kFields, "--from",
            (dir.root / "rows.csv").string(), "--force"});
}

void LetterFlow::letter(const std::string& name, const std::vector<std::string>& lines) const {
  dir.write(name, joined(lines));
}

void LetterFlow::golden(const std::string& name) const {
  dir.write(name, readFile(fs::path(Q7_SOURCE_DIR) / "tests" / "letters" / "golden" / name));
}

int LetterFlow::run(const std::string& keys) {
  last = dir.run("q7", {"--module", "letters", "PEOPLE.DBF"}, keys.c_str());
  return last.status;
}

// Feeds the child through a pipe so that whileWaiting can act while the program still runs.
// Returns -1 when the pipe cannot be made, before cannot be written whole, or text does not appear
// within 30 seconds.
int LetterFlow::runInTwoParts(const std::string& before, const std::string& text,
                              const std::function<void()>& whileWaiting, const std::string& after) {
  const fs::path screens = dir.root / "streamed-screens";
  // Screens left by an earlier run could already hold text and end the wait too soon.
  fs::remove(screens);
  int keys[2];
  if (::pipe(keys) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("Q7_HOME", dir.home.c_str(), 1);
    ::setenv("Q7_NOW", dir.now.c_str(), 1);
    ::setenv("TMPDIR", (dir.root / "tmp").c_str(), 1);
    if (::chdir(dir.root.c_str()) != 0) ::_exit(126);
    ::dup2(keys[0], 0);
    ::close(keys[0]);
    ::close(keys[1]);
    const std::string program = programPath("q7");
    ::execl(program.c_str(), program.c_str(), "--headless", "--screens", screens.c_str(),
            "--module", "letters", "PEOPLE.DBF", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(keys[0]);
  const auto type = [&](const std::string& script) {
    return ::write(keys[1], script.data(), script.size()) == static_cast<ssize_t>(script.size());
  };
  bool shown = type(before);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (shown && readFile(screens).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) shown = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (shown) whileWaiting();
  // Typed even after a timeout; closing the pipe then gives the child end of input before waitpid
  // waits for its exit.
  type(after);
  ::close(keys[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  last = RunResult{};
  // A child ended by a signal is reported as in a shell: signal 9 gives 137.
  last.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  last.screens = parseDumps(readFile(screens));
  return shown ? last.status : -1;
}

Screen LetterFlow::screenWith(const std::string& text) const {
  Screen found;
  for (const Screen& s : last.screens)
    if (shows(s, text)) found = s;
  return found;
}

int LetterFlow::screensWith(const std::string& text) const {
  int n = 0;
  for (const Screen& s : last.screens) n += shows(s, text) ? 1 : 0;
  return n;
}

std::string toListing(const std::string& letterName, const std::string& margins) {
  return letterName + "{Enter}{F10}F{F10}" + margins;
}

std::string toScreen(const std::string& letterName) { return letterName + "{Enter}{F10}S"; }

std::string row(const Screen& screen, int n) {
  // Row 24 is element 23; a row outside the screen reads as empty.
  if (n < 1 || static_cast<std::size_t>(n) > screen.size()) return {};
  return trimmed(screen[static_cast<std::size_t>(n - 1)]);
}

std::string title(const Screen& screen) {
  std::string text = row(screen, 1);
  // For a blank row the search gives npos; the minimum turns that into the size, so substr returns
  // an empty string instead of throwing.
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace q7::test
