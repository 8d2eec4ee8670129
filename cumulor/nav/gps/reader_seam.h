// Test seam of the reader thread: a look into the moment between its check that the input runs and
// its read of the port, where a stop can come.
#pragma once

namespace cumulor {

struct GpsPort;

// `hook` (nullptr: none) is called on the reader thread each time it has found the input running
// and is about to read from the port.
void SetBeforePortReadHook(void (*hook)(GpsPort& gps));
// Calls the hook, if one is set.
void BeforePortRead(GpsPort& gps);

}  // namespace cumulor
