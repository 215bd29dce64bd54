#include "table_place.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/dbt_file.h"
#include "engine/problem.h"
#include "platform/host_file.h"

namespace q7db {

namespace eng = q7::engine;

namespace {

bool there(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string besideAs(const std::string& path, const std::string& prefix) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return dir + prefix + eng::baseName(path);
}

// To stable storage before it takes the target's name.
int syncFile(const std::string& path) {
  q7::host::File file;
  if (int err = q7::host::open(path, q7::host::Access::update, file)) return err;
  if (int err = q7::host::sync(file)) return err;
  return q7::host::close(file);
}

}  // namespace

std::string fileAtTable(const std::string& table) {
  if (there(table)) return table;
  const std::string memo = eng::memoPathFor(table);
  return there(memo) ? memo : "";
}

std::string tableMovedAside(const std::string& table) {
  for (const std::string& old : {table, eng::memoPathFor(table)})
    if (const std::string aside = besideAs(old, ".q7old-"); there(aside)) return aside;
  return "";
}

bool moveTableIntoPlace(const std::string& built, bool builtHasMemo, const std::string& table,
                        std::string& error) {
  error = eng::baseName(table) + ": cannot create";
  const std::string builtMemo = builtHasMemo ? eng::memoPathFor(built) : "";
  if (syncFile(built) != 0 || (builtHasMemo && syncFile(builtMemo) != 0)) return false;
  // The old table first, so that from the first move on its name holds no table at all
  // until the new one arrives.
  std::vector<std::pair<std::string, std::string>> aside;  // from, to
  for (const std::string& old : {table, eng::memoPathFor(table)})
    if (there(old)) aside.emplace_back(old, besideAs(old, ".q7old-"));
  std::vector<std::pair<std::string, std::string>> moved;
  const auto undo = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      std::rename(it->second.c_str(), it->first.c_str());
    return false;
  };
  for (const auto& [from, to] : aside) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return undo();
    moved.emplace_back(from, to);
  }
  if (!aside.empty() && q7::host::syncDirectoryOf(table) != 0) return undo();
  if (builtHasMemo) {
    const std::string memo = eng::memoPathFor(table);
    if (std::rename(builtMemo.c_str(), memo.c_str()) != 0) return undo();
    moved.emplace_back(builtMemo, memo);
  }
  if (std::rename(built.c_str(), table.c_str()) != 0) return undo();
  // In place: a failed sync of the directory can no longer be undone, nor need it be.
  q7::host::syncDirectoryOf(table);
  for (const auto& entry : aside) std::remove(entry.second.c_str());
  error.clear();
  return true;
}

}  // namespace q7db
