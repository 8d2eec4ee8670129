#include "cumulor/nav/stats/flight_stats.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/nav/geo/geodesy.h"
#include "cumulor/nav/thermal/thermal_db.h"
#include "platform/base/wire.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/time/time.h"

namespace cumulor {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr double kMilesPerKm = 0.62137f;

GeoPoint OwnPosition() {
  auto hook = StatsHooksInstalled().ownPosition;
  return hook ? hook() : GeoPoint{};
}

bool MilesShown() {
  auto hook = StatsHooksInstalled().taskSpeedUnit;
  return hook && hook() != 7;
}

// "\KV_Stats.bin" in the data folder.
void StatsPath(WCHAR (&path)[MAX_PATH + 16]) {
  WCHAR folder[MAX_PATH] = {};
  if (auto hook = StatsHooksInstalled().dataFolder) hook(folder);
  folder[MAX_PATH - 1] = 0;
  std::size_t n = 0;
  for (; folder[n] != 0; ++n) path[n] = folder[n];
  const char16_t name[] = u"\\KV_Stats.bin";
  for (std::size_t i = 0; i < sizeof name / sizeof name[0]; ++i) path[n + i] = name[i];
}

void ClearClimb(StatsBlock& s) {
  s.climbCount = s.averageClimb = s.lastClimb = s.climbStartAltitude = s.climbReserved = 0;
}

void WritePoint(ce::wire::Writer& w, const TaskPoint& p) {
  for (std::int32_t v : {p.kind, p.index, p.lon, p.lat, p.minRadius, p.maxRadius}) w.I32(v);
  w.U16(static_cast<std::uint16_t>(p.startRadial));
  w.U16(static_cast<std::uint16_t>(p.endRadial));
}

TaskPoint ReadPoint(ce::wire::Reader& r) {
  TaskPoint p;
  p.kind = r.I32();
  p.index = r.I32();
  p.lon = r.I32();
  p.lat = r.I32();
  p.minRadius = r.I32();
  p.maxRadius = r.I32();
  p.startRadial = static_cast<std::int16_t>(r.U16());
  p.endRadial = static_cast<std::int16_t>(r.U16());
  return p;
}

// Elapsed seconds of the running climb on the time source (negative when the clock went back).
std::int32_t ClimbSeconds(StatsBlock& s) {
  return static_cast<std::int32_t>(StatsNow(s) - s.climbStartTime) / 1000;
}

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::uint8_t kClockMark[4] = {'C', 'L', 'K', 0};

// The flight's clock for the time of day of the fix now current: the reading the replay gave it.
// A time of day none of the fixes handed out since the clock started has is the fix from before
// the replay (still current until the first is stored): the clock's start. Past the fixes kept, a
// fix handed out long ago: its time of day on the day nearest the newest.
std::uint32_t FlightClockFor(const StatsBlock& s, std::uint32_t timeOfDay) {
  const std::int32_t kept = s.fixClockHanded < kFixClockEntries ? s.fixClockHanded : kFixClockEntries;
  for (std::int32_t k = 1; k <= kept; ++k) {
    const FixClockEntry& e = s.fixClock[(s.fixClockHanded - k) % kFixClockEntries];
    if (e.timeOfDay == timeOfDay) return e.seconds;
  }
  if (s.fixClockHanded < kFixClockEntries) return s.fixClockStart;
  return FixClockReading(s.fixClock[(s.fixClockHanded - 1) % kFixClockEntries].seconds, timeOfDay);
}

// A stored record as the statistics can have written it.
bool PlausibleRecord(const StatsRecord& r) {
  return r.legDistance >= 0 && r.legTime >= 0 && std::isfinite(r.legSpeed) && r.legSpeed >= 0.0f;
}

// The record after the last in use, when there is one: its words from leg distance to leg speed.
void ClearNextRecord(StatsBlock& s) {
  if (s.count >= kStatsRecords) return;
  StatsRecord& next = s.records[s.count];
  next.legDistance = 0;
  next.time = 0;
  next.legTime = 0;
  next.reserved[0] = next.reserved[1] = 0;
  next.legSpeed = 0.0f;
}

// Every time taken so far moved by `shift` (ms), as the time source changes.
void ShiftTimes(StatsBlock& s, std::uint32_t shift) {
  for (std::int32_t i = 0; i < s.count && i < kStatsRecords; ++i) s.records[i].time += shift;
  s.climbStartTime += shift;
}

}  // namespace

StatsHooks& StatsHooksInstalled() {
  static StatsHooks hooks;
  return hooks;
}

double DisplaySpeed(double kmh) { return MilesShown() ? kmh * kMilesPerKm : kmh; }
const char* DisplaySpeedUnit() { return MilesShown() ? "mph" : "km/h"; }

std::uint32_t FixClockReading(std::uint32_t near, std::uint32_t timeOfDay) {
  const std::int64_t day = near / kSecondsPerDay * std::int64_t{kSecondsPerDay};
  std::int64_t reading = day + timeOfDay % kSecondsPerDay;
  if (reading > std::int64_t{near} + kSecondsPerDay / 2) reading -= kSecondsPerDay;
  if (reading + kSecondsPerDay / 2 < std::int64_t{near}) reading += kSecondsPerDay;
  return reading < 0 ? 0u : static_cast<std::uint32_t>(reading);
}

StatsClock CurrentStatsClock(StatsBlock& stats) {
  if (!stats.replayTime) return kStatsClockTicks;
  const StatsHooks& hooks = StatsHooksInstalled();
  return hooks.replayFixTimes && hooks.replayFixTimes() ? kStatsClockFlight : kStatsClockSeconds;
}

std::uint32_t StatsNow(StatsBlock& stats) {
  if (!stats.replayTime) return GetTickCount();
  const StatsHooks& hooks = StatsHooksInstalled();
  if (hooks.replayFixTimes && hooks.replayFixTimes()) {
    Guard guard(stats.lock);
    const std::uint32_t timeOfDay = (hooks.fixTimeOfDay ? hooks.fixTimeOfDay() : 0) % kSecondsPerDay;
    const std::uint32_t reading = FlightClockFor(stats, timeOfDay);
    if (reading > stats.fixClockLast) stats.fixClockLast = reading;
    return stats.fixClockLast * 1000u;
  }
  return static_cast<std::uint32_t>(stats.replaySeconds.load()) * 1000u;
}

void StartReplayClock(StatsBlock& stats, std::uint32_t firstFixSeconds) {
  Guard guard(stats.lock);
  const std::uint32_t before = StatsNow(stats);
  stats.fixClockLast = stats.fixClockStart = firstFixSeconds;
  stats.fixClockHanded = 0;
  stats.replayTime = 1;
  ShiftTimes(stats, StatsNow(stats) - before);
}

void StopReplayClock(StatsBlock& stats) {
  Guard guard(stats.lock);
  if (!stats.replayTime) return;
  const std::uint32_t before = StatsNow(stats);
  stats.replayTime = 0;
  ShiftTimes(stats, GetTickCount() - before);
}

void FixClockTake(StatsBlock& stats, std::uint32_t timeOfDay, std::uint32_t seconds) {
  Guard guard(stats.lock);
  FixClockEntry& e = stats.fixClock[stats.fixClockHanded % kFixClockEntries];
  e.timeOfDay = timeOfDay % kSecondsPerDay;
  e.seconds = seconds;
  // Past the ring's first round only the index within it matters.
  stats.fixClockHanded = stats.fixClockHanded < 2 * kFixClockEntries ? stats.fixClockHanded + 1
                                                                     : stats.fixClockHanded + 1 - kFixClockEntries;
}

void InitStatsTable(StatsBlock& stats) {
  Guard guard(stats.lock);
  for (StatsRecord& r : stats.records) r = StatsRecord{};
  stats.climbStartTick = 0;
  stats.replaySeconds = 0;
  stats.climbStartTime = 0;
  stats.replayTime = 0;
  stats.fixClockHanded = 0;
  stats.fixClockStart = stats.fixClockLast = 0;
  ResetStatsRecord(stats);
}

void ResetStatsRecord(StatsBlock& stats) {
  Guard guard(stats.lock);
  ClearClimb(stats);
  stats.count = 0;
  stats.finished = 0;
  stats.climbStartTick = 0;
  stats.totalDistance = 0;
  stats.totalTime = 0;
  stats.lastPoint = TaskPoint{};
  stats.otherClock = 0;
  // A replay's statistics start at the flight's time.
  if (auto hook = StatsHooksInstalled().localTime; hook && stats.replayTime) {
    hook(&stats.startTime);
  } else {
    GetLocalTime(&stats.startTime);
  }
}

void ClearClimbStats(StatsBlock& stats) {
  Guard guard(stats.lock);
  ClearClimb(stats);
}

void StartClimb(StatsBlock& stats, std::int32_t altitude) {
  Guard guard(stats.lock);
  stats.climbStartAltitude = altitude;
  const DWORD tick = GetTickCount();
  stats.climbStartTick = tick != 0 ? tick : 1;  // 0 means no climb
  stats.climbStartTime = StatsNow(stats);
}

void EndClimb(StatsBlock& stats, std::int32_t altitude) {
  Guard guard(stats.lock);
  if (stats.climbStartTick == 0) return;
  const std::int32_t seconds = ClimbSeconds(stats);
  if (seconds >= 60 && altitude > stats.climbStartAltitude) {
    const float rate = static_cast<float>(altitude - stats.climbStartAltitude) / static_cast<float>(seconds);
    stats.lastClimb = RoundToInt(rate * 100.0);
    if (stats.climbCount == 0) {
      stats.averageClimb = stats.lastClimb;
    } else {
      stats.averageClimb += (stats.lastClimb - stats.averageClimb) / (stats.climbCount + 1);
    }
    ThermalMaxClimb(rate);
    ++stats.climbCount;
  }
  stats.climbStartTick = 0;
  stats.climbStartAltitude = 0;
}

HRESULT CurrentClimbRate(StatsBlock& stats, std::int32_t altitude, std::int32_t& out) {
  Guard guard(stats.lock);
  if (stats.climbStartTick == 0) return E_FAIL;
  const std::int32_t seconds = ClimbSeconds(stats);
  out = seconds <= 4 ? 0 : (altitude - stats.climbStartAltitude) * 100 / seconds;
  return S_OK;
}

void RecordTaskPoint(StatsBlock& stats, const TaskPoint& p) {
  Guard guard(stats.lock);
  if (p.kind == stats.lastPoint.kind && p.index == stats.lastPoint.index) return;
  const TaskRules& rules = Rules();
  std::int32_t correction = 0;
  const std::int32_t startType = rules.rule[kRuleStart].type;
  if (stats.count == 1 && (startType == 2 || startType == 3)) correction += rules.rule[kRuleStart].width;
  if (stats.count > 0) correction += rules.rule[kRuleOnTask].width;
  stats.lastPoint = p;

  if (stats.count == 0) {
    ResetStatsRecord(stats);
    stats.lastPoint = p;  // the reset cleared it; repeats of the start stay ignored
    StatsRecord& start = stats.records[0];
    start = StatsRecord{};
    start.point = p;
    start.position = PointRefRecordPosition(PointRef{p.kind, p.index});
    start.time = StatsNow(stats);
    stats.count = 1;
    SaveStatsFile(stats);
    return;
  }
  if (stats.count >= kStatsRecords) return;

  const std::int32_t r = stats.count;
  StatsRecord& rec = stats.records[r];
  const StatsRecord& previous = stats.records[r - 1];
  rec.point = p;
  rec.time = StatsNow(stats);
  if (stats.otherClock) {
    // The leg from a record kept on another clock cannot be timed: it is recorded without
    // distance or time, and the next leg is timed from this point on the running clock.
    stats.otherClock = 0;
    rec.position = p.maxRadius == 0 ? PointRefRecordPosition(PointRef{p.kind, p.index}) : OwnPosition();
    rec.legDistance = 0;
    rec.legTime = 0;
    rec.reserved[0] = rec.reserved[1] = 0;
    rec.legSpeed = 0.0f;
    ++stats.count;
    ClearNextRecord(stats);
    SaveStatsFile(stats);
    return;
  }
  // The clock never goes back; a leg time that would (a clock switched under it) is 0.
  const std::int32_t legTime = static_cast<std::int32_t>(rec.time - previous.time);
  rec.legTime = legTime > 0 ? legTime : 0;
  if (p.maxRadius == 0) {
    rec.position = PointRefRecordPosition(PointRef{p.kind, p.index});
    const std::int64_t d = static_cast<std::int64_t>(GeoDistance(rec.position, previous.position)) - correction;
    // Points closer together than the rule sizes fly a leg of 0, never a negative one.
    rec.legDistance = d > 0 ? static_cast<std::int32_t>(d) : 0;
  } else {
    rec.position = OwnPosition();
    rec.legDistance = static_cast<std::int32_t>(GeoDistance(rec.position, previous.position));
  }
  // A leg time of 0 (or a clock that went back) gives no speed.
  rec.legSpeed = rec.legTime > 0 ? static_cast<float>(rec.legDistance * 3600.0) / static_cast<float>(rec.legTime) : 0.0f;
  stats.totalDistance += static_cast<std::uint32_t>(rec.legDistance);
  stats.totalTime += static_cast<std::uint32_t>(rec.legTime);
  ++stats.count;
  ClearNextRecord(stats);
  SaveStatsFile(stats);
}

void SumLegStats(StatsBlock& stats) {
  Guard guard(stats.lock);
  if (stats.count <= 1 || stats.count >= kStatsRecords) return;
  std::int64_t distance = 0;
  std::int64_t time = 0;
  for (std::int32_t i = 1; i < stats.count; ++i) {
    distance += stats.records[i].legDistance;
    time += stats.records[i].legTime;
  }
  StatsRecord& summary = stats.records[stats.count];
  summary.legDistance = static_cast<std::int32_t>(distance);
  summary.legTime = static_cast<std::int32_t>(time);
  summary.legSpeed = time > 0 ? static_cast<float>(static_cast<double>(distance) * 3600.0 / static_cast<double>(time)) : 0.0f;
  stats.finished = 1;
}

void StatsToFileBytes(const StatsBlock& stats, StatsClock clock, std::uint8_t (&bytes)[kStatsFileSize]) {
  ce::wire::Writer w;
  w.I32(stats.count);
  for (const StatsRecord& r : stats.records) {
    WritePoint(w, r.point);
    w.I32(r.position.lon);
    w.I32(r.position.lat);
    w.I32(r.legDistance);
    w.U32(r.time);
    w.I32(r.legTime);
    w.I32(r.reserved[0]);
    w.I32(r.reserved[1]);
    w.U32(std::bit_cast<std::uint32_t>(r.legSpeed));
  }
  for (std::uint8_t b : kClockMark) w.U8(b);
  w.I32(clock);
  std::memcpy(bytes, w.bytes().data(), kStatsFileSize);
}

StatsClock StatsFromFileBytes(StatsBlock& stats, const std::uint8_t* bytes, std::size_t size) {
  Guard guard(stats.lock);
  if (size < 4) return kStatsClockUnknown;
  ce::wire::Reader r(bytes, size);
  std::int32_t count = r.I32();
  if (count < 0 || count > kStatsRecords) count = 0;
  const std::size_t whole = (size - 4) / kStatsRecordSize;
  const std::int32_t available = static_cast<std::int32_t>(whole < kStatsRecords ? whole : kStatsRecords);
  for (std::int32_t i = 0; i < available; ++i) {
    StatsRecord& rec = stats.records[i];
    rec.point = ReadPoint(r);
    rec.position.lon = r.I32();
    rec.position.lat = r.I32();
    rec.legDistance = r.I32();
    rec.time = r.U32();
    rec.legTime = r.I32();
    rec.reserved[0] = r.I32();
    rec.reserved[1] = r.I32();
    rec.legSpeed = std::bit_cast<float>(r.U32());
  }
  stats.count = count < available ? count : available;
  stats.otherClock = 0;
  for (std::int32_t i = 0; i < stats.count; ++i) {
    if (!PlausibleRecord(stats.records[i])) {
      stats.count = 0;
      return kStatsClockUnknown;
    }
  }
  StatsClock clock = kStatsClockUnknown;
  if (size >= static_cast<std::size_t>(kStatsFileSize) &&
      std::memcmp(bytes + kStatsRecordsSize, kClockMark, sizeof kClockMark) == 0) {
    const std::uint8_t* c = bytes + kStatsRecordsSize + 4;
    const std::int32_t value = static_cast<std::int32_t>(c[0] | c[1] << 8 | c[2] << 16 | static_cast<std::uint32_t>(c[3]) << 24);
    if (value >= kStatsClockTicks && value <= kStatsClockOther) clock = static_cast<StatsClock>(value);
  }
  return clock;
}

void SaveStatsFile(StatsBlock& stats) {
  Guard guard(stats.lock);
  std::uint8_t bytes[kStatsFileSize];
  // Records kept on a clock that no longer runs stay marked so over the next restart.
  StatsToFileBytes(stats, stats.otherClock ? kStatsClockOther : CurrentStatsClock(stats), bytes);
  WCHAR path[MAX_PATH + 16];
  StatsPath(path);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;  // statistics are then not kept over a restart
  DWORD written = 0;
  WriteFile(file, bytes, kStatsFileSize, &written, nullptr);
  CloseHandle(file);
}

void LoadStatsFile(StatsBlock& stats) {
  WCHAR path[MAX_PATH + 16];
  StatsPath(path);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::uint8_t bytes[kStatsFileSize];
  std::size_t have = 0;
  while (have < sizeof bytes) {
    DWORD got = 0;
    if (!ReadFile(file, bytes + have, static_cast<DWORD>(sizeof bytes - have), &got, nullptr) || got == 0) break;
    have += got;
  }
  CloseHandle(file);
  if (have < 4) return;
  Guard guard(stats.lock);
  StatsClock clock = StatsFromFileBytes(stats, bytes, have);
  if (stats.count == 0) return;
  // A file stored before the clock was marked was kept on the tick count (or on a replayed
  // flight's clock, which the time ahead of the tick count tells where it can).
  if (clock == kStatsClockUnknown) clock = kStatsClockTicks;
  const StatsClock running = CurrentStatsClock(stats);
  const bool comparable = clock == running && running != kStatsClockFlight &&
                          static_cast<std::int32_t>(StatsNow(stats) - stats.records[stats.count - 1].time) >= 0;
  stats.otherClock = comparable ? 0 : 1;
}

void DeleteStatsFile() {
  WCHAR path[MAX_PATH + 16];
  StatsPath(path);
  DeleteFileW(path);
}

bool LegSpeedNow(StatsBlock& stats, const GeoPoint& position, double& speed, std::uint32_t& distance) {
  Guard guard(stats.lock);
  if (stats.count == 0 || stats.otherClock) return false;
  const StatsRecord& last = stats.records[stats.count - 1];
  const std::uint32_t elapsed = StatsNow(stats) - last.time;
  if (elapsed == 0) return false;
  distance = GeoDistance(last.position, position);
  speed = distance * 1000.0 / elapsed;
  return true;
}

void FormatCurrentLegSpeed(StatsBlock& stats, const GeoPoint& position, char (&out)[32]) {
  Guard guard(stats.lock);
  out[0] = 0;
  if (stats.count == 0 || stats.otherClock) return;
  const StatsRecord& last = stats.records[stats.count - 1];
  const std::uint32_t elapsed = StatsNow(stats) - last.time;
  const std::uint32_t distance = GeoDistance(last.position, position);
  if (elapsed == 0 || distance == 0) return;
  std::snprintf(out, sizeof out, "%.1f", DisplaySpeed(distance * 3600.0 / elapsed));
}

bool TaskSpeedNow(StatsBlock& stats, const GeoPoint& position, double* speed, char (*text)[32]) {
  Guard guard(stats.lock);
  if (speed) *speed = 0.0;
  if (text) (*text)[0] = 0;
  if (stats.count == 0) return false;
  const StatsRecord& last = stats.records[stats.count - 1];
  // The legs recorded, and the leg flown since the last record when it is on the running clock.
  const std::uint32_t elapsed = stats.otherClock ? 0 : StatsNow(stats) - last.time;
  if (elapsed == 0 && !stats.otherClock) return false;
  double distance = 0.0;
  double time = 0.0;
  for (std::int32_t i = 1; i < stats.count; ++i) {
    distance += stats.records[i].legDistance;
    time += stats.records[i].legTime;
  }
  if (!stats.otherClock) distance += GeoDistance(last.position, position);
  time += elapsed;
  if (time <= 0.0) return false;
  if (speed) *speed = distance * 1000.0 / time;
  if (text) std::snprintf(*text, sizeof *text, "%.1f", DisplaySpeed(distance * 3600.0 / time));
  return true;
}

void FormatTotalSpeed(StatsBlock& stats, char (&out)[40]) {
  Guard guard(stats.lock);
  out[0] = 0;
  if (stats.totalTime == 0) return;
  std::snprintf(out, sizeof out, "%.2f %s", DisplaySpeed(stats.totalDistance * 3600.0 / stats.totalTime), DisplaySpeedUnit());
}

}  // namespace cumulor
