// Module start-up and the way back to the main menu.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frame/module.h"

namespace q7 {

void useDataDirectory(Module& m);
void useProgramDirectory(Module& m);
[[noreturn]] void returnToMainMenu(Module& m);
[[noreturn]] void chainToMainMenu(Module& m);
void writeConfiguration(Module& m);
void updateReference(Module& m);
// Record 1 of a settings file (Q7.CFG, a reference file), padded with NUL to 256 bytes, or
// nullopt when the file cannot be read.
std::optional<std::string> readSettingsFile(const DriveMap& drives, const std::string& dosPath);

// Starts a program given by its host path; returns only when the start failed.
using ProgramStarter = std::function<void(const std::string& hostProgram)>;
// What chainToMainMenu leads to once the module has unwound (called by the program runner):
// the first attempt through menuDrive, then the main menu of the program directory
// (mainMenuProgram), and the disk prompt after every failed start, for as long as it takes.
// Returns only through an exception (KeyScriptExhausted in a headless run).
[[noreturn]] void startMainMenu(Module& m, const std::string& mainMenuProgram,
                                const ProgramStarter& start);

}  // namespace q7
