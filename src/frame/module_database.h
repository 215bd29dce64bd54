// A module's side of the database that the main menu opened: the record manager of this
// program adopts the database through the session's inherited lock and re-opens the
// indexes of the hand-over block into their slots, each with its key buffer, its case
// sensitivity (indexFlags bit value 4) and a key builder that evaluates the index's compiled
// key equation. Before the main menu starts again the indexes are written back and closed;
// the database and its lock stay open for the next program.
#pragma once

#include <memory>

#include "frame/module.h"

namespace q7 {

// Owns the program's record manager.
class ModuleDatabase {
 public:
  ModuleDatabase();
  ~ModuleDatabase();
  ModuleDatabase(const ModuleDatabase&) = delete;
  ModuleDatabase& operator=(const ModuleDatabase&) = delete;
  engine::RecordManager* manager() { return manager_.get(); }

 private:
  std::unique_ptr<engine::RecordManager> manager_;
};

// Adopts the database and opens the indexes; a failed operation goes through the record
// manager error screen.
void openModuleDatabase(Module& m);
void reopenModuleIndexes(Module& m);
// Writes back and closes the indexes (before another program starts).
void closeModuleDatabase(Module& m);

}  // namespace q7
