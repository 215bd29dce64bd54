/*
 * Checks the path of a print job: a device name is looked up in the routes read from the printers
 * file, and its text then goes to a command, a device, a plain file, a PDF or a spool file. The
 * first tests call the parser directly. The fixture tests open printers in a temporary home,
 * mostly running whole jobs through open, write and close, with small shell scripts as commands
 * that leave what they received in files there. The last test pins the error code for each way a
 * job can fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos_error.h"
#include "platform/printer.h"
#include "support/temp_dir.h"

namespace q7 {

namespace fs = std::filesystem;

namespace {

// Q7_HOME is a fresh directory and PATH holds only its bin/ and the system's shell tools.
struct PrinterFixture : ::testing::Test {
  test::TempDir home;
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  void SetUp() override {
    ::setenv("Q7_HOME", home.path.c_str(), 1);
    fs::create_directories(home / "bin");
    ::setenv("PATH", ((home / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("Q7_HOME");
  }
  // The script is put under bin/, which comes first in PATH, so it wins over a system program of
  // the same name. It needs the execute permission, which writing the file does not give.
  void tool(const std::string& name, const std::string& script) {
    home.write("bin/" + name, "#!/bin/sh\n" + script + "\n");
    fs::permissions(home / ("bin/" + name), fs::perms::owner_all);
  }
  // Gives the first error of the three steps; a command may end badly after its input was taken,
  // so a failure can show as late as the close.
  int print(std::string_view device, std::string_view text) {
    PrinterChannel channel;
    if (int error = openPrinter(device, channel)) return error;
    if (int error = writePrinter(channel, text.data(), text.size())) return error;
    return closePrinter(channel);
  }
};

// The first fenced block of the README after the line holding marker.
std::string readmeBlockAfter(std::string_view marker) {
  const std::string readme = test::readFile(fs::path(Q7_SOURCE_DIR) / "README.md");
  const std::size_t at = readme.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t open = readme.find("```\n", at);
  // Both searches run before the checks: when no opening fence is found, open + 4 wraps round to
  // 3, the search is still valid, and the check below returns an empty block.
  const std::size_t close = readme.find("```\n", open + 4);
  if (open == std::string::npos || close == std::string::npos) return {};
  return readme.substr(open + 4, close - open - 4);
}

}  // namespace

TEST(Printer, OnlyDeviceNamesAreDevices) {
  // Case, blanks around the name and a final colon make no difference, but a line break is not
  // such a blank: LPT1 followed by one is refused below.
  for (const char* name : {"LPT1", "lpt2:", " PRN ", "COM4", "aux", "LPT3"})
    EXPECT_TRUE(isDeviceName(name)) << name;
  for (const char* name : {"LPT4", "", "C:\\OUT.PRN", "PRN.TXT", "..\\..\\LPT1", "LPT1; rm x",
                           "$(lp)", "/dev/lp0", "LPT1\n"})
    EXPECT_FALSE(isDeviceName(name)) << name;
}

TEST(Printer, ConfigurationLines) {
  std::vector<std::string> problems;
  auto routes = parsePrinterConfig(
      "# printers\n"
      "LPT1 = command lp -d office\n"
      "lpt2: = device /dev/usb/lp0\n"
      "PRN=file ~/q7-print.txt\n"
      "COM1 = spool\n"
      "COM2 = command  'my printer' \"a b\" c\n"
      "COM3 = shell lp\n"
      "LPT3 = command\n"
      "LPT9 = file x\n"
      "AUX = file relative.txt\n"
      "just words\n"
      "COM4 = command '' lp\n",
      problems);
  // Twelve lines give nine routes: the comment, the line without an equals sign and LPT9 add none,
  // while the malformed COM3, LPT3 and COM4 keep an entry that is not ready.
  ASSERT_EQ(routes.size(), 9u);
  EXPECT_EQ(routes["LPT1"].kind, PrinterKind::command);
  EXPECT_EQ(routes["LPT1"].argv, (std::vector<std::string>{"lp", "-d", "office"}));
  EXPECT_EQ(routes["LPT2"].kind, PrinterKind::device);
  EXPECT_EQ(routes["LPT2"].path, "/dev/usb/lp0");
  EXPECT_EQ(routes["PRN"].kind, PrinterKind::file);
  EXPECT_EQ(routes["PRN"].path, fs::path(std::getenv("HOME")) / "q7-print.txt");
  EXPECT_EQ(routes["COM1"].path.filename(), "COM1.txt");
  EXPECT_EQ(routes["COM2"].argv, (std::vector<std::string>{"my printer", "a b", "c"}));
  EXPECT_EQ(routes["COM3"].kind, PrinterKind::notReady);  // malformed: never printed elsewhere
  EXPECT_EQ(routes["LPT3"].kind, PrinterKind::notReady);
  EXPECT_EQ(routes["COM4"].kind, PrinterKind::notReady);  // a command without a program
  EXPECT_TRUE(routes["AUX"].path.is_absolute());
  // The order counts: the line without an equals sign comes first, and the others follow in line
  // order.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "printers line 11: expected NAME = VALUE",
                          "printers line 7: expected \"command PROGRAM ARGS\", \"device PATH\", "
                          "\"file PATH\", \"pdf PATH [a4|letter]\" or \"spool\"",
                          "printers line 8: expected \"command PROGRAM ARGS\", \"device PATH\", "
                          "\"file PATH\", \"pdf PATH [a4|letter]\" or \"spool\"",
                          "printers line 9: \"LPT9\" is not a printer device name",
                          "printers line 12: expected \"command PROGRAM ARGS\", \"device PATH\", "
                          "\"file PATH\", \"pdf PATH [a4|letter]\" or \"spool\""}));
}

// A PDF printer's line: the path, and the paper when its last word names one.
TEST(Printer, PdfLines) {
  // The last word is taken as the paper only if a path remains before it, so "pdf letter" means a
  // file named letter on a4. The paper's case does not matter, and blanks inside the path are
  // kept.
  struct Case {
    const char* value;
    PrinterKind kind;
    const char* path;
    PdfPaper paper;
  } cases[] = {
      {"pdf /tmp/out.pdf", PrinterKind::pdf, "/tmp/out.pdf", PdfPaper::a4},
      {"pdf /tmp/out.pdf letter", PrinterKind::pdf, "/tmp/out.pdf", PdfPaper::letter},
      {"pdf /tmp/my letters.pdf  A4 ", PrinterKind::pdf, "/tmp/my letters.pdf", PdfPaper::a4},
      {"pdf /tmp/letter", PrinterKind::pdf, "/tmp/letter", PdfPaper::a4},
      {"pdf", PrinterKind::notReady, "", PdfPaper::a4},
      {"pdf letter", PrinterKind::pdf, "letter", PdfPaper::a4},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const auto routes = parsePrinterConfig(std::string("PRN = ") + c.value + "\n", problems);
    const PrinterRoute& route = routes.at("PRN");
    EXPECT_EQ(route.kind, c.kind) << c.value;
    if (c.kind != PrinterKind::pdf) continue;
    // Comparing just the file names lets the relative path letter pass whatever directory it is
    // resolved against.
    EXPECT_EQ(route.path.filename(), fs::path(c.path).filename()) << c.value;
    EXPECT_EQ(route.paper, c.paper) << c.value;
  }
}

// The README's printers file, copied as it stands, comments and all: each device prints
// where its line says.
TEST_F(PrinterFixture, TheReadmeExamplesWorkAsWritten) {
  const std::string example = readmeBlockAfter("only by the file `printers`");
  ASSERT_NE(example.find("LPT1 = command lp -d office"), std::string::npos) << example;
  std::vector<std::string> problems;
  const auto routes = parsePrinterConfig(example, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_EQ(routes.at("LPT2").kind, PrinterKind::device);
  EXPECT_EQ(routes.at("LPT2").path, "/dev/usb/lp0");

  // The example writes to a path under ~, so HOME points at the temporary directory while the jobs
  // run. It is put back before the files are checked.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "/";
  ::setenv("HOME", home.path.c_str(), 1);
  home.write("printers", example);
  tool("lp",
       "for a in \"$@\"; do echo \"[$a]\"; done > \"$Q7_HOME/args.out\"; cat >> "
       "\"$Q7_HOME/lp.out\"");
  EXPECT_EQ(print("LPT1", "to lp"), 0);
  EXPECT_EQ(print("PRN", "to the file"), 0);
  EXPECT_EQ(print("COM1", "to the spool"), 0);
  ::setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(home.read("args.out"), "[-d]\n[office]\n");
  EXPECT_EQ(home.read("lp.out"), "to lp");
  EXPECT_EQ(home.read("q7-print.txt"), "to the file");
  EXPECT_EQ(home.read("spool/COM1.txt"), "to the spool");
  for (const auto& entry : fs::directory_iterator(home.path))
    EXPECT_EQ(entry.path().filename().string().find('#'), std::string::npos) << entry.path();

  const std::string raw = readmeBlockAfter("map the driver's device to `lp`");
  const auto rawRoutes = parsePrinterConfig(raw, problems);
  EXPECT_EQ(rawRoutes.at("PRN").argv,
            (std::vector<std::string>{"lp", "-d", "office", "-o", "raw"}));
  EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST_F(PrinterFixture, DefaultsAreLpOrTheSpoolFile) {
  // No printers file exists here, so the built-in routes apply. Jobs for one device are appended
  // to its spool file, and lpt2: ends up in LPT2.txt, under the plain upper-case name.
  EXPECT_EQ(print("LPT1", "no lp\r\n"), 0);
  EXPECT_EQ(print("lpt2:", "second\f"), 0);
  EXPECT_EQ(print("LPT1", "again\r\n"), 0);
  EXPECT_EQ(home.read("spool/LPT1.txt"), "no lp\r\nagain\r\n");
  EXPECT_EQ(home.read("spool/LPT2.txt"), "second\f");
  tool("lp", "cat >> \"$Q7_HOME/lp.out\"");
  EXPECT_EQ(print("PRN", "to lp"), 0);
  EXPECT_EQ(home.read("lp.out"), "to lp");
  EXPECT_EQ(print("COM1", "x"), 0);  // only PRN and LPT1 go to lp
  EXPECT_EQ(home.read("spool/COM1.txt"), "x");
}

TEST_F(PrinterFixture, NamesNeverBecomeCommandsOrPaths) {
  tool("lp", "cat >> \"$Q7_HOME/lp.out\"");
  // The arguments hold characters that a shell would act on. They must arrive as four plain words,
  // quotes removed, with nothing run or expanded.
  home.write("printers", "LPT1 = command " + (home / "bin/args").string() +
                             " \"a b\" ';' '$(touch pwned)' `x`\n");
  tool("args", "for a in \"$@\"; do echo \"[$a]\"; done > \"$Q7_HOME/args.out\"; cat >/dev/null");
  EXPECT_EQ(print("LPT1", "text"), 0);
  EXPECT_EQ(home.read("args.out"), "[a b]\n[;]\n[$(touch pwned)]\n[`x`]\n");
  EXPECT_FALSE(fs::exists(home / "pwned"));
  // With lp in place, a bad name that fell through to a default route would leave lp.out or a
  // spool directory, so their absence is checked as well.
  for (const char* name :
       {"LPT1; touch pwned", "..\\..\\etc\\passwd", "/tmp/x", "$(touch pwned)", "LPT1 | sh"}) {
    PrinterChannel channel;
    EXPECT_EQ(openPrinter(name, channel), dos::kPathAccessError) << name;
  }
  EXPECT_FALSE(fs::exists(home / "pwned"));
  EXPECT_FALSE(fs::exists(home / "lp.out"));
  EXPECT_FALSE(fs::exists(home / "spool"));
}

// A PDF printer whose file is a link, or write-protected, is not ready from the start: the
// write at the job's end would refuse it, after the whole run.
TEST_F(PrinterFixture, APdfFileThatCannotBeReplacedIsRefusedAtOnce) {
  home.write("outside.pdf", "keep");
  fs::create_symlink(home / "outside.pdf", home / "link.pdf");
  home.write("kept.pdf", "keep");
  fs::permissions(home / "kept.pdf", fs::perms::owner_read);
  home.write("printers", "LPT1 = pdf " + (home / "link.pdf").string() + "\nLPT2 = pdf " +
                             (home / "kept.pdf").string() + "\nLPT3 = pdf " +
                             (home / "new.pdf").string() + "\n");
  for (const char* device : {"LPT1", "LPT2"}) {
    PrinterChannel channel;
    EXPECT_EQ(openPrinter(device, channel), dos::kPathAccessError) << device;
  }
  // The counterpart: a path where nothing exists yet is accepted, so the refusals above come from
  // the link and the permissions and not from the kind of route.
  PrinterChannel fresh;
  EXPECT_EQ(openPrinter("LPT3", fresh), dos::kOk);
  abandonPrinter(fresh);
  EXPECT_EQ(home.read("outside.pdf"), "keep");
}

TEST_F(PrinterFixture, WriteFailuresAreClassified) {
  // LPT1 and LPT2 both go to /dev/full, which answers writes with ENOSPC, so the kind of route
  // decides between paper out and disk full. For PRN the shell exits at once, but a background
  // process keeps the job open on descriptor 3 and reads it 0.2 seconds later; a command's early
  // end alone must therefore not count as a failure.
  home.write("printers",
             "LPT1 = device /dev/full\n"
             "LPT2 = file /dev/full\n"
             "LPT3 = command true\n"
             "COM1 = command no-such-program-q7\n"
             "COM2 = command sh -c 'cat >/dev/null; exit 3'\n"
             "COM3 = device /nonexistent/lp0\n"
             "COM4 = bogus\n"
             "AUX = command head -c 3\n"
             "PRN = command sh -c 'exec 3<&0; (sleep 0.2; cat <&3 >/dev/null) & exit 0'\n");
  // Each failure whatever the job's size: a short one fits the pipe to a command.
  const std::string jobs[] = {std::string(1 << 20, 'x'), "a short job\r\n"};
  struct Case {
    const char* device;
    int error;
  } cases[] = {
      {"LPT1", dos::kOutOfPaper},    // a printer device reports paper out as ENOSPC
      {"LPT2", dos::kDiskFull},      // a full file is an ordinary failure
      {"LPT3", dos::kDeviceFault},   // the command ended without reading
      {"COM1", dos::kDiskNotReady},  // the command cannot be started
      {"COM2", dos::kDeviceFault},   // the command failed
      {"COM3", dos::kDiskNotReady},
      {"COM4", dos::kDiskNotReady},
      {"AUX", dos::kDeviceFault},  // the command ended having read part of the job
      {"PRN", dos::kOk},           // what the command started reads the job after it ended
  };
  for (const std::string& job : jobs)
    for (const auto& c : cases)
      EXPECT_EQ(print(c.device, job), c.error) << c.device << " " << job.size();
}

}  // namespace q7
