// The waypoint files a desktop or a card reader leaves at the root, "\Cumulor.cup" (SeeYou) and
// "\Cumulor.ste" (StrePla): imported, then kept as "\Cumulor_OLD.cup" / "\Cumulor_OLD.ste" and
// removed. The start-up and the desktop synchronisation both import them here.
//
// The file is removed only once its copy is whole, or renamed over the old name (a rename needs no
// room). When neither can be done it stays, the import's message says so, and a mark beside it
// ("\Cumulor.cup.imported": the file's size, write time and a hash of its bytes) keeps the start-up
// from importing that same file again; the start-up tries to put it aside instead. A file that is
// changed or replaced no longer matches its mark and is imported as a new one.
#pragma once

#include "platform/base/types.h"

namespace cumulor {

enum class RootWaypointFile { kSeeYou, kStrePla };

enum class RootImportRequest {
  kAtStart,  // a file already imported (its mark matches) is not imported again
  kAsked,    // the desktop asked: imported whatever its mark says
};

// Imports the file when it is there (the import asks the pilot first) and keeps it aside. Returns
// the import's result: 1 after an import, 0 otherwise.
int ImportRootWaypointFile(RootWaypointFile file, RootImportRequest request);

}  // namespace cumulor
