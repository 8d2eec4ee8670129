#include "cumulor/data/waypoints/user_waypoint_remove.h"

#include <cstring>
#include <utility>

#include "cumulor/data/aero/point_tables.h"
#include "cumulor/data/aero/tile_cache.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/data/task/task_store.h"
#include "cumulor/data/waypoints/user_waypoint_store.h"
#include "cumulor/nav/geo/geodesy.h"

namespace cumulor {
namespace {

UserWaypointReferenceVisitor& Visitor() {
  static UserWaypointReferenceVisitor visitor;
  return visitor;
}

template <class T>
void EraseAt(DynArray<T>& array, std::int32_t index) {
  if (index >= array.Size()) return;
  for (std::int32_t i = index; i + 1 < array.Size(); ++i) array[i] = array[i + 1];
  array.SetSize(array.Size() - 1);
}

// The kept references outside the task slots: the task targets, the start rule's points and the
// application's references.
void VisitOtherReferences(const std::function<void(TaskPoint&)>& fix) {
  TaskTargets& targets = TaskTargetsStore();
  fix(targets.homePoint);
  fix(targets.directTarget);
  fix(targets.previousTarget);
  fix(targets.defaultHome);
  TaskRule& start = Rules().rule[kRuleStart];
  fix(start.pointA);
  fix(start.pointB);
  if (Visitor()) Visitor()(fix);
}

// Every kept reference to a point: the task slots and the others.
void VisitReferences(const std::function<void(TaskPoint&)>& fix) {
  for (DynArray<TaskPoint>& slot : Tasks().slot)
    for (TaskPoint& p : slot) fix(p);
  VisitOtherReferences(fix);
}

// The index in the current store of old waypoint `index` of `before`: the same name, less than
// 1000 m away (the nearest of several); 0 when there is none.
std::int32_t RefindUserWaypoint(const UserWaypointTable& before, std::int32_t index) {
  if (index < 1 || index >= before.records.Size() || index >= before.names.Size()) return 0;
  const char* name = before.names[index].text;
  const GeoPoint at = before.records[index].position;
  const UserWaypointTable& now = UserWaypoints();
  const std::int32_t count = now.records.Size() < now.names.Size() ? now.records.Size() : now.names.Size();
  std::int32_t found = 0;
  std::uint32_t nearest = 1000;
  for (std::int32_t i = 1; i < count; ++i) {
    if (std::strcmp(now.names[i].text, name) != 0) continue;
    const std::uint32_t distance = GeoDistance(now.records[i].position, at);
    if (distance < nearest) {
      nearest = distance;
      found = i;
    }
  }
  return found;
}

// Points one reference into the current store; false when its waypoint is not there.
bool Repoint(const UserWaypointTable& before, TaskPoint& ref) {
  if (ref.kind != kPointUserWaypoint) return true;
  const std::int32_t index = RefindUserWaypoint(before, ref.index);
  if (index == 0) return false;
  // The stored copy follows the waypoint unless it is an area's own flown point.
  const GeoPoint old = ref.index < before.records.Size() ? before.records[ref.index].position : GeoPoint{};
  if (ref.lon == old.lon && ref.lat == old.lat) {
    ref.lon = UserWaypoints().records[index].position.lon;
    ref.lat = UserWaypoints().records[index].position.lat;
  }
  ref.index = index;
  return true;
}

}  // namespace

void SetUserWaypointReferenceVisitor(UserWaypointReferenceVisitor visitor) { Visitor() = std::move(visitor); }

void RenumberAfterRemoval(TaskPoint& ref, std::int32_t removed) {
  if (ref.kind != kPointUserWaypoint) return;
  if (ref.index == removed) {
    ref.kind = 0;
    ref.index = 0;
  } else if (ref.index > removed) {
    --ref.index;
  }
}

bool RemoveUserWaypoint(std::int32_t index) {
  UserWaypointTable& table = UserWaypoints();
  if (index < 1 || index >= table.records.Size()) return false;
  EraseAt(table.records, index);
  EraseAt(table.names, index);
  EraseAt(table.countries, index);

  VisitReferences([index](TaskPoint& ref) { RenumberAfterRemoval(ref, index); });
  AeroTiles().ListsClear(kTileUserWaypoints);
  AddUserWaypointsToTiles();
  BuildPointIndexes(kPointUserWaypoint);
  return true;
}

void RemoveAllUserWaypoints() {
  UserWaypointTable& table = UserWaypoints();
  if (table.records.Size() > 1) table.records.SetSize(1);
  if (table.names.Size() > 1) table.names.SetSize(1);
  if (table.countries.Size() > 1) table.countries.SetSize(1);
  VisitReferences([](TaskPoint& ref) {
    if (ref.kind != kPointUserWaypoint) return;
    ref.kind = 0;
    ref.index = 0;
  });
  AeroTiles().ListsClear(kTileUserWaypoints);
  AddUserWaypointsToTiles();
  BuildPointIndexes(kPointUserWaypoint);
}

RepointOutcome RepointUserWaypointReferences(const UserWaypointTable& before) {
  RepointOutcome outcome;
  bool activeCleared = false;
  for (std::int32_t s = 0; s < kAchievedSlot; ++s) {
    DynArray<TaskPoint>& slot = Tasks().slot[s];
    bool kept = true;
    for (TaskPoint& p : slot) kept = Repoint(before, p) && kept;
    if (kept) continue;
    slot.SetSize(0);
    ++outcome.tasksCleared;
    activeCleared = activeCleared || s == 0;
  }
  // The achieved points belong to the active task: they go with it, or with a point of their own.
  bool achievedKept = !activeCleared;
  for (TaskPoint& p : AchievedList()) achievedKept = Repoint(before, p) && achievedKept;
  if (!achievedKept) AchievedList().SetSize(0);
  VisitOtherReferences([&before, &outcome](TaskPoint& ref) {
    if (Repoint(before, ref)) return;
    ref.kind = 0;
    ref.index = 0;
    ++outcome.referencesCleared;
  });
  return outcome;
}

}  // namespace cumulor
