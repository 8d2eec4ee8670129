// Where the task stands: the point flown to next, the points left, the points achieved and the
// last of them. A step the pilot confirms (on to the next point, back to the last one, a restart)
// is asked about one standing, while the new-fix handling goes on moving the task by itself: the
// answer acts only when the task still stands where it stood when it was asked, so that a "Yes"
// given after the glider crossed the line or entered the sector skips nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace cumulor {

struct TaskStanding {
  std::int32_t nextKind = 0;      // the active task's first point (kind 0 index 0: none)
  std::int32_t nextIndex = 0;
  std::int32_t left = 0;          // points of the active task
  std::int32_t achieved = 0;      // points of the achieved list (0: not started)
  std::int32_t lastKind = 0;      // the point achieved last
  std::int32_t lastIndex = 0;
  friend bool operator==(const TaskStanding&, const TaskStanding&) = default;
};

// The standing now, read under the main lock.
TaskStanding TaskStandingNow();

// Runs `step` when the task still stands at `asked`, under the main lock held from the look to the
// step's end (the new-fix handling moves the task under the same lock); true when it ran.
bool MoveTaskIfStanding(const TaskStanding& asked, const std::function<void()>& step);

}  // namespace cumulor
