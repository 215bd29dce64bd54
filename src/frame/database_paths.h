// Where the database's own files lie beside it: the indexes of the hand-over block's list and
// the search list, named from the data drive and path.
#pragma once

#include <string>

#include "frame/module.h"
#include "platform/drives.h"

namespace q7 {

// The host path of an index of the index list (dataDrive + dataPath + name + ".NDX"), or the
// DOS error that refuses it: a name that is no DOS file name (75), a path that the drive map
// refuses (a link leading off the drive: 75).
HostPath indexHostPath(const Module& m, int index);

// The DOS path of the database's search list: dataDrive + dataPath + databaseName + ".SLT".
std::string searchListPath(const Module& m);

}  // namespace q7
