// The session's private directory for its hand-over file, in the temporary directory
// ($TMPDIR, else /tmp): "q7-session-PID-XXXXXX", readable by the user only. Every program of
// a session runs in the one process that the session started in (each starts the next in its
// place), so the process id in the name says whether the session still runs. A session that
// was killed cannot remove its directory; the next session to start removes those whose
// process is gone.
#pragma once

#include <string>

namespace q7::mainmenu {

// Makes the directory; path is the hand-over file's path in it. False with error set when it
// cannot be made.
bool makeSessionDirectory(std::string& path, std::string& error);
// Removes the user's session directories whose process is gone, with the hand-over files in
// them. A directory holding anything else is left.
void removeAbandonedSessions();

}  // namespace q7::mainmenu
