#include "frame/database_paths.h"

#include "platform/dos_error.h"

namespace q7 {

HostPath indexHostPath(const Module& m, int index) {
  const std::string& name = m.block.indexNames[index];
  // The name comes from the reference file: only a plain DOS name names a file beside the
  // database.
  if (!isDosBaseName(name)) return HostPath{{}, dos::kPathAccessError};
  return resolvePath(m.drives, m.block.dataDrive + m.block.dataPath + name + ".NDX");
}

std::string searchListPath(const Module& m) {
  return m.block.dataDrive + m.block.dataPath + m.block.databaseName + ".SLT";
}

}  // namespace q7
