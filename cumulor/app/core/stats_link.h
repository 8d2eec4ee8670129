// Connects the flight statistics, the thermal database and the distance optimisation to the
// application record: own position, fix times, units, data folder, wind, altitude, main lock,
// message box and the navigation target.
#pragma once

#include "platform/base/types.h"

namespace cumulor {

void InstallStatsHooks();

// The local time the flight is at (a replayed flight's own), for the statistics and the task legs.
void AppFlightLocalTime(SYSTEMTIME* out);

}  // namespace cumulor
