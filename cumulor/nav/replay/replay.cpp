#include "cumulor/nav/replay/replay.h"

#include <algorithm>
#include <vector>

#include "cumulor/nav/engine/engine_context.h"
#include "cumulor/nav/geo/geodesy.h"
#include "cumulor/nav/replay/flight_times.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "platform/time/time.h"

namespace cumulor {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr double kReplayMsToKnots = 1.943844;

// A foreign log's ground speed (and air speed) was taken from the time to the fix before it, as
// written: where either time was damaged, from the flight's clock instead (a fix in the same
// second as the one before keeps that one's speed).
void SpeedsOnFlightTimes(LoadedFlight& flight) {
  if (flight.ownFile) return;  // the program's own log records its speeds
  const std::vector<std::int64_t>& t = flight.flightTimes;
  for (std::size_t i = 1; i < t.size(); ++i) {
    GpsFix& fix = flight.fixes[i];
    const GpsFix& previous = flight.fixes[i - 1];
    if (t[i] % kSecondsPerDay == fix.timeOfDay % kSecondsPerDay &&
        t[i - 1] % kSecondsPerDay == previous.timeOfDay % kSecondsPerDay)
      continue;
    const std::int64_t elapsed = t[i] - t[i - 1];
    fix.groundSpeed = elapsed > 0 ? static_cast<float>(GeoDistance(previous.position, fix.position) /
                                                       static_cast<double>(elapsed) * kReplayMsToKnots)
                                  : previous.groundSpeed;
    fix.airspeed = fix.groundSpeed;
  }
}

}  // namespace

std::int32_t FlightTimeZone(const EngineContext& app) {
  return std::clamp(app.timeZone, -kTimeZoneHours, kTimeZoneHours);
}

HRESULT ReplayNextFix(EngineContext& app, GpsFix& fix) {
  ReplayStore& replay = app.replay;
  if (replay.stop.exchange(0) != 0) return E_FAIL;
  LoadedFlight& flight = app.loadedFlight;
  std::int64_t seconds = -1;
  {
    std::lock_guard<std::mutex> guard(flight.lock);
    if (!flight.fixes || flight.cursor >= flight.count - 1) return E_FAIL;
    const std::int32_t speed = replay.speed;
    if (speed == kReplaySpeedManual && replay.step.exchange(0) == 0) return S_FALSE;
    fix = flight.fixes[flight.cursor];
    if (flight.flightTimes.size() == static_cast<std::size_t>(flight.FixCount()))
      seconds = flight.flightTimes[static_cast<std::size_t>(flight.cursor)];
    static constexpr std::int32_t kAdvance[] = {1, 10, 100, 1000, 1};
    flight.cursor += kAdvance[speed >= 0 && speed <= kReplaySpeedManual ? speed : 0];
  }
  if (seconds >= 0) {
    // The fix is played at the time the flight's fixes agree on; a damaged time is not played.
    const std::uint32_t timeOfDay = static_cast<std::uint32_t>(seconds % kSecondsPerDay);
    fix.timeOfDay = timeOfDay;
    fix.localHour = static_cast<std::uint8_t>((timeOfDay / 3600 + static_cast<std::uint32_t>(FlightTimeZone(app) + 24)) % 24);
    fix.localMinute = static_cast<std::uint8_t>(timeOfDay / 60 % 60);
    fix.localSecond = static_cast<std::uint8_t>(timeOfDay % 60);
    FixClockTake(app.stats, timeOfDay, static_cast<std::uint32_t>(seconds));
  }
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
    std::vector<std::uint32_t> times;
    if (flight.fixes) {
      times.resize(static_cast<std::size_t>(flight.FixCount()));
      for (std::size_t i = 0; i < times.size(); ++i) times[i] = flight.fixes[i].timeOfDay;
    }
    flight.flightTimes = AgreedFlightTimes(times);
    SpeedsOnFlightTimes(flight);
    if (!flight.flightTimes.empty()) first = static_cast<std::uint32_t>(flight.flightTimes[0]);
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
  const std::int64_t local = date + (seconds + std::int64_t{FlightTimeZone(app)} * 3600) * kTicksPerSecond;
  FILETIME t{};
  t.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(local) & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(local) >> 32);
  if (!FileTimeToSystemTime(&t, &out)) GetLocalTime(&out);
}

}  // namespace cumulor
