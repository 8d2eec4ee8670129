// Stepping through the loaded flight for the replay.
#pragma once

#include "cumulor/nav/gps/gps_fix.h"
#include "platform/base/types.h"

namespace cumulor {

struct EngineContext;

// The replay's next fix from the loaded flight: S_OK with the fix (at the flight's clock once the
// replay's clock started: its time of day and local time those the fixes agree on), the cursor
// advanced by 1, 10, 100 or 1000 after the speed; at "Manual" one fix per "Go" (the step flag, cleared here) and
// S_FALSE while none was asked for. E_FAIL at the last fix (count - 1), without a loaded flight,
// or when a stop was asked for (the stop flag is cleared).
HRESULT ReplayNextFix(EngineContext& app, GpsFix& fix);

// While the program's replay runs, the statistics (climb clock, leg and task times) take the
// flight's clock: the times the loaded flight's fixes agree on (AgreedFlightTimes, made here at
// the start), which ReplayNextFix plays each fix at and hands to the statistics. Started with the
// loaded flight's first fix, stopped when the replay ends or the input stops, the tick count again
// after it. Live input and the simulator keep the tick count.
void ReplayClockStart(EngineContext& app);
void ReplayClockStop(EngineContext& app);

// The time zone of the settings (hours), within their range whatever was set.
std::int32_t FlightTimeZone(const EngineContext& app);

// The local time the flight is at: while the replay drives the clock, the statistics' reading of
// the replayed fixes' times (midnight counted on from the flight's date) in the settings' time
// zone; otherwise the device's local time.
void FlightLocalTime(EngineContext& app, SYSTEMTIME& out);

}  // namespace cumulor
