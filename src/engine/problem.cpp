/*
 * Turns errno values into detail codes and one-line messages; openProblem words the common open
 * failures itself and leaves the other codes to detailForErrno.
 */
#include "engine/problem.h"

#include <cerrno>

#include "engine/record_manager.h"
#include "platform/host_file.h"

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
    // The direction matters only here: EIO gives kWriteFailed when writing, kReadFailed otherwise.
    default: return writing ? detail::kWriteFailed : detail::kReadFailed;
  }
}

Problem openProblem(int err, const std::string& path, bool writing) {
  const std::string name = baseName(path);
  switch (err) {
    case ENOENT: return problem(detail::kNotFound, name + ": file not found");
    case EACCES:
    case EPERM:
      return problem(detail::kAccessDenied,
                     name + (writing ? ": write-protected" : ": access denied"));
    case EROFS: return problem(detail::kAccessDenied, name + ": on a read-only file system");
    // These get kAccessDenied here, while detailForErrno would class them as failed reads or
    // writes.
    case EISDIR:
    case EINVAL:
    case ELOOP: return problem(detail::kAccessDenied, name + ": " + host::errorText(err));
    default: return problem(detailForErrno(err, writing), name + ": cannot open");
  }
}

std::string namedAsGiven(const std::string& message, const std::string& givenPath) {
  // The colon makes the whole name match, so "A.DB" does not match "A.DBF: ...".
  const std::string name = baseName(givenPath) + ":";
  if (givenPath.empty() || !message.starts_with(name)) return message;
  // Keeps the message's colon: "data/A.DBF" with "A.DBF: in use" gives "data/A.DBF: in use".
  return givenPath + message.substr(name.size() - 1);
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  // A path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace q7::engine
