#include "cumulor/nav/replay/replay.h"

#include "cumulor/nav/engine/engine_context.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "platform/time/time.h"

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

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;  // file-time units

std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Midnight of a date as a file time; 0 when the date is none.
std::int64_t Midnight(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (year < 1601 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  SYSTEMTIME date{};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  FILETIME t{};
  return SystemTimeToFileTime(&date, &t) ? Ticks(t) : 0;
}

}  // namespace

void ReplayClockStart(EngineContext& app) {
  std::uint32_t first = 0;
  {
    LoadedFlight& flight = app.loadedFlight;
    std::lock_guard<std::mutex> guard(flight.lock);
    if (flight.fixes && flight.count > 1) first = flight.fixes[0].timeOfDay;
  }
  app.replay.flightDate = Midnight(app.loadedFlight.year, app.loadedFlight.month, app.loadedFlight.day);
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

void FlightLocalTime(EngineContext& app, SYSTEMTIME& out) {
  std::int64_t seconds = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(app.stats.lock);
    // The statistics leave the fix times under their lock before the replay stops setting them.
    if (!app.stats.replayTime || !app.replay.fixTimesSetClock) {
      GetLocalTime(&out);
      return;
    }
    seconds = StatsNow(app.stats) / 1000;
  }
  std::int64_t date = app.replay.flightDate;
  if (date == 0) {
    SYSTEMTIME today{};
    GetSystemTime(&today);
    date = Midnight(today.wYear, today.wMonth, today.wDay);
  }
  const std::int64_t local = date + (seconds + std::int64_t{app.timeZone} * 3600) * kTicksPerSecond;
  FILETIME t{};
  t.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(local) & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(local) >> 32);
  if (!FileTimeToSystemTime(&t, &out)) GetLocalTime(&out);
}

}  // namespace cumulor
