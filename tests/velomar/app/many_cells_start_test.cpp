// The installed Velomar started as a process over a database of 10,000 cells besides the few of
// its places: the first cell change after the start is taken at once, not after the cells are
// read again and again. The bound is generous (a reading that grows with the square of the cells
// took over half a minute); the figure itself is the benchmark's. Closed in order afterwards, it
// ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/window/window.h"
#include "tests/velomar/app/process_fixture.h"
#include "velomar/places/Records.h"
#include "velomar/places/TableLocation.h"

namespace {

constexpr int kStoredCells = 10000;

class ManyCellsStartTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    // Within the office's period; besides the week's places, cells of home that the device never
    // reports.
    SetUpWeekAtHome("09:30:00", [](CDB& db) {
      for (int i = 0; i < kStoredCells; ++i) {
        CStrCell cell;
        cell.SetValue(500000 + i);
        cell.SetPlace(1);
        db.GetCellsTable()->Insert(cell);
      }
    });
    Tool({"set", "mail.accounts", "Outlook E-mail"});
    StartLauncher();
  }
  void TearDown() override {
    StopProcesses(/*kill=*/true);
    ProcessTest::TearDown();
  }
};

TEST_F(ManyCellsStartTest, TheFirstCellChangeAfterTheStartIsTakenAtOnce) {
  m_velomar = StartVelomar(u"");
  ASSERT_NE(m_velomar.hProcess, nullptr);
  ASSERT_TRUE(WaitForMainWindow(true));
  const auto changed = std::chrono::steady_clock::now();
  Tool({"cell", "2001", "10"});  // at work: the office's period starts
  // Its start actions, the last of which follows seven others, each with its worker's pause.
  const bool taken = WaitForEventLog("Power: changing to On state", std::chrono::seconds(90));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - changed);
  ASSERT_TRUE(taken) << EventLogText();
  EXPECT_NE(EventLogText().find("Work: Office starts"), std::string::npos);
  RecordProperty("first_change_ms", static_cast<int>(waited.count()));
  // Read order by order from a volume another process made, the cells took over 40 s to load on
  // an idle machine; now well under a second there. The bound leaves room for a loaded one.
  EXPECT_LT(waited.count(), 30000);

  // Closed in order, it ends (the bound is again generous; the figure is the benchmark's).
  const auto closing = std::chrono::steady_clock::now();
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(m_velomar, 120000), 0);
  const auto closed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closing);
  RecordProperty("close_ms", static_cast<int>(closed.count()));
}

}  // namespace
