// Removing one user waypoint from the store while every reference to the others keeps naming the
// same waypoint: references to the removed one are cleared (their stored position kept), those
// above it move down by one; list 3 of the tile cache and the point index are rebuilt.
#pragma once

#include <cstdint>
#include <functional>

#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_point.h"

namespace cumulor {

// Visits the references the application keeps outside the task module (navigation target, file
// home point, ...); the application installs it. Unset: none.
using UserWaypointReferenceVisitor = std::function<void(const std::function<void(TaskPoint&)>& fix)>;
void SetUserWaypointReferenceVisitor(UserWaypointReferenceVisitor visitor);

// Adjusts one reference for the removal of waypoint `removed`: cleared when it named it, one
// lower when it named a waypoint above it; other kinds untouched.
void RenumberAfterRemoval(TaskPoint& ref, std::int32_t removed);
// Removes waypoint `index` (1 .. count - 1; others do nothing, false) with its name and country,
// renumbers the task slots, the task targets, the start rule's two points and the application's
// references, and rebuilds list 3 of the tiles and the user-waypoint point index. Callers hold the
// point-table lock when the map may draw meanwhile.
bool RemoveUserWaypoint(std::int32_t index);
// Cuts the store back to its first slot (no waypoint) and clears every user-waypoint reference
// the same way; list 3 of the tiles and the point index are rebuilt.
void RemoveAllUserWaypoints();

// What `RepointUserWaypointReferences` could not keep.
struct RepointOutcome {
  std::int32_t tasksCleared = 0;       // task slots 0 .. 24 emptied
  std::int32_t referencesCleared = 0;  // other references cleared
};
// After the store was replaced (`before` is the store as it was): every user-waypoint reference
// is pointed at the waypoint of the new store with the old one's name, less than 1000 m from where
// the old one stood, as the tasks document finds its points. A task that loses a point this way is
// emptied whole (the achieved points with the active task); other references are cleared, their
// stored position kept. Callers hold the main lock.
RepointOutcome RepointUserWaypointReferences(const UserWaypointTable& before);

}  // namespace cumulor
