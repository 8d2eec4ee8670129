// The turn of a start of Velomar on the device. Starts at the same moment take turns, from their look
// for a running instance until the main window of the one that goes on is made (or it has ended):
// of any number of them one runs and the others find its window and hand over to it.
#pragma once

#include "platform/base/types.h"

namespace velomar {

// Waits for this start's turn (a mutex all the device's processes share) and holds it on the
// calling thread: true. False, without it, as soon as a window of `window_class` is there: it needs
// no turn to be handed over to, and one that does not answer must not hold this start up. True
// when the turn is already held, or without the device's lock (a folder with no room for it): the
// start goes on as it would alone.
bool AwaitStartTurn(const WCHAR* window_class);
// The main window is made (other starts can find it), or the start ends: the next start may look.
// Nothing when the calling thread has no turn.
void EndStartTurn();

}  // namespace velomar
