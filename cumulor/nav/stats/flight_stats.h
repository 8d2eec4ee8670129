// The flight statistics of a task flight: one record for the start and one per task point
// achieved, with leg distances, times and speeds, the running totals, and the climb statistics of
// the thermals flown. The records survive a restart in "\KV_Stats.bin" in the data folder.
//
// Every operation takes the block's lock, so the notify thread (task progress, climbs), the GPS
// input thread (the instrument's circling bit) and the UI thread (commands, dialog) never see a
// half-written record; the file is written inside the lock by whichever thread changed it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "cumulor/app/base/geo_point.h"
#include "cumulor/data/task/task_point.h"
#include "platform/base/types.h"

namespace cumulor {

inline constexpr std::int32_t kStatsRecords = 17;
inline constexpr std::int32_t kStatsRecordSize = 60;
// The count and the records, then the clock mark: "CLK" and the clock the times were kept on
// (StatsClock, 32 bits). A file without the mark (as stored before it) reads as kept on the tick
// count.
inline constexpr std::int32_t kStatsRecordsSize = 4 + kStatsRecords * kStatsRecordSize;
inline constexpr std::int32_t kStatsFileSize = kStatsRecordsSize + 8;

// The clocks the records' times can be kept on.
enum StatsClock : std::int32_t {
  kStatsClockUnknown = 0,   // a file stored without its clock
  kStatsClockTicks = 1,     // the tick count (live input, the simulator)
  kStatsClockFlight = 2,    // the replayed flight's own times
  kStatsClockSeconds = 3,   // the replay seconds
  kStatsClockOther = 4,     // a clock that no longer runs (records read from such a file)
};

// The replay's clock keeps the readings of the fixes it handed out last.
inline constexpr std::int32_t kFixClockEntries = 64;
struct FixClockEntry {
  std::uint32_t timeOfDay = 0;
  std::uint32_t seconds = 0;   // the flight's clock at that fix
};

struct StatsRecord {
  TaskPoint point;                 // the achieved point
  GeoPoint position;               // the position used
  std::int32_t legDistance = 0;    // metres, never negative
  std::uint32_t time = 0;          // milliseconds of the time source
  std::int32_t legTime = 0;        // milliseconds
  std::int32_t reserved[2] = {};
  float legSpeed = 0.0f;           // km/h
};

struct StatsBlock {
  std::recursive_mutex lock;
  StatsRecord records[kStatsRecords];  // record 0 the start, record n the n-th point achieved
  std::int32_t count = 0;              // records in use (0: no start yet)
  std::int32_t finished = 0;           // the summary record was written
  std::int32_t climbCount = 0;
  std::int32_t averageClimb = 0;       // hundredths of an altitude unit a second
  std::int32_t lastClimb = 0;
  std::int32_t climbStartAltitude = 0;
  std::int32_t climbReserved = 0;
  std::uint32_t climbStartTick = 0;    // tick count at the climb's start; 0: no climb running
  SYSTEMTIME startTime{};              // local time of the last reset
  std::uint32_t totalDistance = 0;     // metres over the achieved legs
  std::uint32_t totalTime = 0;         // milliseconds over the achieved legs
  std::atomic<std::int32_t> replaySeconds{0};   // the replay's seconds clock
  std::uint32_t climbStartTime = 0;    // the time source's reading at the climb's start (ms)
  TaskPoint lastPoint;                 // repeats of it are ignored
  std::atomic<std::int32_t> replayTime{0};      // times come from the replay clock or the fix time
  // The flight's clock while the replay's fix times drive it (s, days counted on): the reading of
  // each fix the replay handed out last (a ring), how many it handed out since the clock started,
  // the reading at its start and the last reading given (the clock never goes back).
  FixClockEntry fixClock[kFixClockEntries];
  std::int32_t fixClockHanded = 0;
  std::uint32_t fixClockStart = 0;
  std::uint32_t fixClockLast = 0;
  // The records were read from a file kept on another clock than the one running (a replayed
  // flight's, before the restart): no time is measured from them. They show as recorded until
  // the next start, or until a point reached begins a leg on the running clock.
  std::int32_t otherClock = 0;
};

// What the statistics read of the application; installed at start-up. Unset hooks give 0, an
// empty folder and km/h.
struct StatsHooks {
  GeoPoint (*ownPosition)() = nullptr;
  // True while the replay drives the clock by fix times; then the current fix's time of day.
  bool (*replayFixTimes)() = nullptr;
  std::uint32_t (*fixTimeOfDay)() = nullptr;
  std::int32_t (*taskSpeedUnit)() = nullptr;   // 7 km/h, others mph
  // The data folder, NUL-terminated, into out (MAX_PATH characters).
  void (*dataFolder)(WCHAR* out) = nullptr;
  // The local time the flight is at, asked while the replay's clock runs: the replayed fixes'.
  void (*localTime)(SYSTEMTIME* out) = nullptr;
};
StatsHooks& StatsHooksInstalled();

void InitStatsTable(StatsBlock& stats);
void ResetStatsRecord(StatsBlock& stats);
void ClearClimbStats(StatsBlock& stats);
void StartClimb(StatsBlock& stats, std::int32_t altitude);
void EndClimb(StatsBlock& stats, std::int32_t altitude);
// 0 with the rate (hundredths of a unit a second; 0 within the first 4 s), E_FAIL without a climb.
HRESULT CurrentClimbRate(StatsBlock& stats, std::int32_t altitude, std::int32_t& out);
void RecordTaskPoint(StatsBlock& stats, const TaskPoint& point);
void SumLegStats(StatsBlock& stats);

// The time source in milliseconds: the tick count, the flight's clock or the replay seconds.
// The flight's clock is the reading the replay gave the fix now current (FixClockTake), found by
// its time of day: the times the flight's fixes agree on, days counted on (a damaged fix time
// never reaches it). It never goes back.
std::uint32_t StatsNow(StatsBlock& stats);
// The clock StatsNow reads now.
StatsClock CurrentStatsClock(StatsBlock& stats);

// The replay's clock switched on (the flight's clock, starting at `firstFixSeconds`, the first
// fix's reading) or back to the tick count. The times already taken move onto the new clock, so
// the leg in progress and a running climb keep the time they have run: nothing measured on one
// clock is compared with a reading of the other. Starting it while it runs (a new flight) moves
// them too. Until the replay hands out its first fix, the flight's clock reads its start.
void StartReplayClock(StatsBlock& stats, std::uint32_t firstFixSeconds);
void StopReplayClock(StatsBlock& stats);
// The replay hands out a fix of the time of day `timeOfDay`, at `seconds` of the flight's clock.
void FixClockTake(StatsBlock& stats, std::uint32_t timeOfDay, std::uint32_t seconds);
// The flight's clock (s) for a time of day, on the day nearest `near` (s).
std::uint32_t FixClockReading(std::uint32_t near, std::uint32_t timeOfDay);

void SaveStatsFile(StatsBlock& stats);
// Reads the file. Records kept on another clock than the one running, or whose last time lies
// ahead of it (a tick count of before the device restarted), are marked `otherClock`.
void LoadStatsFile(StatsBlock& stats);
void DeleteStatsFile();
// The file's bytes for the block, kept on `clock`, and the block from them (count outside 0..17
// reads as 0; only whole records are taken, and the count never exceeds the records there). A
// record in use with a negative leg distance or leg time, or a leg speed that is negative or not
// a number, marks the file as damaged: the count then reads as 0 as well. The reading returns the
// file's clock (kStatsClockUnknown without its mark).
void StatsToFileBytes(const StatsBlock& stats, StatsClock clock, std::uint8_t (&bytes)[kStatsFileSize]);
StatsClock StatsFromFileBytes(StatsBlock& stats, const std::uint8_t* bytes, std::size_t size);

// Speed (m/s) and distance (m) of the leg flown since the last record; false when no record
// exists, no time has passed or the records are on another clock.
bool LegSpeedNow(StatsBlock& stats, const GeoPoint& position, double& speed, std::uint32_t& distance);
// "%.1f" of the current leg speed in km/h (mph unless the task-speed unit is 7); empty when there
// is none (as while the records are on another clock).
void FormatCurrentLegSpeed(StatsBlock& stats, const GeoPoint& position, char (&out)[32]);
// The task speed so far including the current leg: m/s and "%.1f" in the task-speed unit; both
// optional, cleared first; false when there is none. While the records are on another clock, the
// speed over the legs recorded (none without a leg).
bool TaskSpeedNow(StatsBlock& stats, const GeoPoint& position, double* speed, char (*text)[32]);
// "%.2f km/h" or "%.2f mph" of the totals; empty when the total time is 0.
void FormatTotalSpeed(StatsBlock& stats, char (&out)[40]);
// A leg speed (km/h) converted for display in the task-speed unit, and that unit's text.
double DisplaySpeed(double kmh);
const char* DisplaySpeedUnit();

}  // namespace cumulor
