// The steps the pilot confirms along the active task (on, back, restart) act only on the task as it
// stood when they were offered; a task the new-fix handling moved meanwhile is left as it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cumulor/data/task/task_edit.h"
#include "cumulor/data/task/task_standing.h"
#include "task_fixture.h"

namespace cumulor {
namespace {

using Ints = std::vector<int>;

int& LockDepth() {
  static int depth = 0;
  return depth;
}

class TaskStandingTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    for (int i = 1; i <= 4; ++i) AddPoint(("P" + std::to_string(i)).c_str(), GeoPoint{i * 3600, 47 * 36000});
    LockDepth() = 0;
    TaskHooksInstalled().lockMain = [] { ++LockDepth(); };
    TaskHooksInstalled().unlockMain = [] { --LockDepth(); };
  }
  static void Fill(int slot, Ints indexes) {
    Tasks().slot[slot].SetSize(0);
    for (int i : indexes) Tasks().slot[slot].Append(TaskPoint{kPointUserWaypoint, i});
  }
};

// Each step asked about a task flown to P2 with P1 achieved, then the task moved by the fixes (on to
// P3, back to the start by a restart over the line) or by nothing before the answer.
TEST_F(TaskStandingTest, AStepActsOnlyOnTheTaskItWasAskedAbout) {
  struct Case {
    const char* name;
    void (*step)();
    void (*meanwhile)();  // null: the task stood still
    Ints active, achieved;
  };
  const Case cases[] = {
      {"next, still", AdvanceTask, nullptr, {3, 4}, {2, 1}},
      {"next after the sector", AdvanceTask, AdvanceTask, {3, 4}, {2, 1}},
      {"next after a restart", AdvanceTask, ApplyEditedTask, {1, 2, 3, 4}, {}},
      {"previous, still", UndoAdvanceTask, nullptr, {1, 2, 3, 4}, {}},
      {"previous after the sector", UndoAdvanceTask, AdvanceTask, {3, 4}, {2, 1}},
      {"restart, still", RestartTask, nullptr, {1, 2, 3, 4}, {}},
      {"restart after the sector", RestartTask, AdvanceTask, {3, 4}, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0, {2, 3, 4});
    Fill(25, {1});
    const TaskStanding asked = TaskStandingNow();
    if (c.meanwhile) c.meanwhile();
    const bool acted = MoveTaskIfStanding(asked, c.step);
    EXPECT_EQ(acted, c.meanwhile == nullptr);
    EXPECT_EQ(Indexes(ActiveTask()), c.active);
    EXPECT_EQ(Indexes(AchievedList()), c.achieved);
    EXPECT_EQ(LockDepth(), 0);
  }
}

// A task that came back to where it stood (started, restarted over the line, started again) stands
// there: the answer acts. Another task, or the same points in another place, does not.
TEST_F(TaskStandingTest, TheStandingIsTheNextPointTheCountsAndTheLastAchieved) {
  Fill(0, {2, 3});
  Fill(25, {1});
  const TaskStanding asked = TaskStandingNow();
  EXPECT_EQ(asked, (TaskStanding{kPointUserWaypoint, 2, 2, 1, kPointUserWaypoint, 1}));
  ApplyEditedTask();
  AdvanceTask();
  EXPECT_EQ(TaskStandingNow(), asked);

  Fill(25, {3});
  EXPECT_NE(TaskStandingNow(), asked);
  Fill(25, {1});
  Fill(0, {2});
  EXPECT_NE(TaskStandingNow(), asked);
  ClearAllTasks();
  EXPECT_EQ(TaskStandingNow(), TaskStanding{});
}

// The look and the step are one hold of the main lock: the fixes cannot move the task between them.
TEST_F(TaskStandingTest, TheLookAndTheStepHoldTheLockTogether) {
  Fill(0, {2, 3, 4});
  Fill(25, {1});
  int depthInStep = 0;
  EXPECT_TRUE(MoveTaskIfStanding(TaskStandingNow(), [&] { depthInStep = LockDepth(); }));
  EXPECT_GE(depthInStep, 1);
  EXPECT_EQ(LockDepth(), 0);
}

}  // namespace
}  // namespace cumulor
