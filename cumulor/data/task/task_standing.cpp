#include "cumulor/data/task/task_standing.h"

#include "cumulor/data/task/task_slots.h"
#include "cumulor/data/task/task_store.h"

namespace cumulor {

TaskStanding TaskStandingNow() {
  TaskListsGuard guard;
  const DynArray<TaskPoint>& task = ActiveTask();
  const DynArray<TaskPoint>& achieved = AchievedList();
  TaskStanding standing;
  standing.left = task.Size();
  standing.achieved = achieved.Size();
  if (!task.Empty()) {
    standing.nextKind = task[0].kind;
    standing.nextIndex = task[0].index;
  }
  if (!achieved.Empty()) {
    standing.lastKind = achieved[0].kind;
    standing.lastIndex = achieved[0].index;
  }
  return standing;
}

bool MoveTaskIfStanding(const TaskStanding& asked, const std::function<void()>& step) {
  TaskListsGuard guard;  // recursive: the step takes it again
  if (!(TaskStandingNow() == asked)) return false;
  if (step) step();
  return true;
}

}  // namespace cumulor
