#include "frame/module_database.h"

namespace q7 {

namespace engine {
class RecordManager {};
}  // namespace engine

ModuleDatabase::ModuleDatabase() = default;
ModuleDatabase::~ModuleDatabase() = default;

void openModuleDatabase(Module& m) {}
void reopenModuleIndexes(Module& m) {}
void closeModuleDatabase(Module& m) {}

}  // namespace q7
