#include "cumulor/nav/replay/replay.h"

#include "cumulor/nav/engine/engine_context.h"
#include "cumulor/nav/stats/flight_stats.h"

namespace cumulor {

HRESULT ReplayNextFix(EngineContext& app, GpsFix& fix) {
  ReplayStore& replay = app.replay;
  if (replay.stop.exchange(0) != 0) return E_FAIL;
  LoadedFlight& flight = app.loadedFlight;
  std::lock_guard<std::mutex> guard(flight.lock);
  if (!flight.fixes || flight.cursor >= flight.count - 1) return E_FAIL;
  const std::int32_t speed = replay.speed;
  if (speed == kReplaySpeedManual && replay.step.exchange(0) == 0) return S_FALSE;
  fix = flight.fixes[flight.cursor];
  static constexpr std::int32_t kAdvance[] = {1, 10, 100, 1000, 1};
  flight.cursor += kAdvance[speed >= 0 && speed <= kReplaySpeedManual ? speed : 0];
  return S_OK;
}

void ReplayClockStart(EngineContext& app) {
  std::uint32_t first = 0;
  {
    LoadedFlight& flight = app.loadedFlight;
    std::lock_guard<std::mutex> guard(flight.lock);
    if (flight.fixes && flight.count > 1) first = flight.fixes[0].timeOfDay;
  }
  // The fix times are the clock before the statistics read it: a reading in between takes the
  // tick count.
  app.replay.fixTimesSetClock = 1;
  StartReplayClock(app.stats, first);
}

void ReplayClockStop(EngineContext& app) {
  // The other way round: the statistics leave the fix times before they stop being the clock.
  StopReplayClock(app.stats);
  app.replay.fixTimesSetClock = 0;
}

}  // namespace cumulor
