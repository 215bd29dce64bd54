// A temporary directory tree mapped as drives for the frame's tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drives.h"

namespace q7::test {

// Owns a directory tree that is emptied on construction and deleted on destruction. The process id
// keeps parallel runs apart, but two live objects in one process need different names, or the
// second wipes the first one's files.
struct TempDrives {
  std::filesystem::path root;
  explicit TempDrives(const std::string& name) {
    root = std::filesystem::temp_directory_path() /
           ("q7_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~TempDrives() { std::filesystem::remove_all(root); }
  // Maps drive to root/sub (created).
  void map(DriveMap& drives, char drive, const std::string& sub) {
    std::filesystem::create_directories(root / sub);
    std::string error;
    drives.mapDrive(drive, root / sub, error);
  }
  std::filesystem::path path(const std::string& relative) const { return root / relative; }
  // Replaces an existing file but creates no directories, so the parent must exist already, for
  // instance through map().
  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(root / relative, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string.
  std::string read(const std::string& relative) const {
    std::ifstream in(root / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace q7::test
