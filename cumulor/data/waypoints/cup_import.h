// The SeeYou .cup import: waypoints into the user-waypoint store, then the tasks of the
// "-----Related Tasks-----" section into the task slots.
#pragma once

#include "cumulor/data/waypoints/import_closing.h"
#include "platform/base/types.h"

namespace cumulor {

// 1 after an import (tasks beyond the last slot are left out and counted in the summary); 0 when
// the file is empty or unreadable, the pilot declines, or a syntax error stops it (the waypoints
// read so far stay, unsaved). `closing` runs once the import is complete, its text ends the
// import's closing message.
int ImportSeeYou(const WCHAR* path, const ImportClosing& closing = {});

}  // namespace cumulor
