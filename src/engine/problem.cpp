#include "engine/problem.h"

#include <cerrno>

#include "engine/record_manager.h"

namespace q7::engine {

int detailForErrno(int err, bool writing) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return detail::kDiskFull;
    case ENOENT:
    case ENOTDIR: return detail::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return detail::kAccessDenied;
    case EEXIST: return detail::kCannotCreate;
    default: return writing ? detail::kWriteFailed : detail::kReadFailed;
  }
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace q7::engine
