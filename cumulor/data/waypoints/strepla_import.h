// The StrePla import: point blocks into the user-waypoint store, then routes into the task slots.
#pragma once

#include "cumulor/data/waypoints/import_closing.h"
#include "platform/base/types.h"

namespace cumulor {

// 1 after an import; 0 when the file is empty or unreadable, the pilot declines or a point block
// is malformed (the points read so far stay, unsaved). Runs under the main lock; `closing` runs
// once the import is complete and the lock left, its text ends the import's closing message.
int ImportStrePla(const WCHAR* path, const ImportClosing& closing = {});

}  // namespace cumulor
