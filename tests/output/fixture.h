// A module for the printing layer's tests: the fake console of every screen test (keys typed
// as the program waits, a hook at each wait), drive C: for the data and P: for the program
// directory in a fresh directory, and a configuration directory of its own ($Q7_HOME, with
// bin/ first on PATH for stand-in print commands).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"
#include "output/output_channel.h"
#include "platform/console.h"
#include "support/fake_console.h"

namespace q7::test {

// The values of the 17 lines of a driver file.
struct DriverLines {
  std::string name = "Test printer";
  std::string device = "LPT1";
  std::string init, reset;
  int ejectType = 1;
  std::string ejectCodes;
  int leftOffset = 0;
  std::string n, b, i, u, o, compressedOn, compressedOff;
  int leftMargin = 0, pageLength = 66, delay = 0;
};
std::string driverFile(const DriverLines& d);

struct PrintModule {
  std::filesystem::path root;  // data/ is C:, program/ is P:, home/ is $Q7_HOME
  std::unique_ptr<Console> console;
  FakeBackEnd* backEnd = nullptr;
  Module m;
  OutputChannel out;

  explicit PrintModule(std::string_view keyScript = "");
  ~PrintModule();
  PrintModule(const PrintModule&) = delete;
  PrintModule& operator=(const PrintModule&) = delete;

  void type(std::string_view keyScript);
  void onWait(std::function<void(const ScreenBuffer&)> hook) { backEnd->onWait = std::move(hook); }

  std::filesystem::path data(const std::string& name) const { return root / "data" / name; }
  std::filesystem::path home(const std::string& name) const { return root / "home" / name; }
  static void write(const std::filesystem::path& path, const std::string& content);
  static std::string read(const std::filesystem::path& path);
  // The user's printers configuration.
  void printers(const std::string& text) const { write(home("printers"), text); }
  // A shell script in home/bin, found on PATH.
  void tool(const std::string& name, const std::string& script) const;
  void driver(char letter, const DriverLines& d) const;

  // A listing file C:\NAME opened as the file destination with the block's driver settings.
  void openListing(const std::string& name);
  // The printer destination on the given device name, opened.
  void openPrinterOutput(const std::string& device);

  std::string row(int r) const { return console->screen.rowText(r); }
  int beeps() const;

 private:
  std::string savedPath_;
};

}  // namespace q7::test
