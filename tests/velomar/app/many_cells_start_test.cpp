// The installed Velomar started as a process over a database of 10,000 cells besides the few of
// its places: the first cell change after the start is taken, the cells' order read from the file
// once per change of it, not again at every seek (that reading grew with the square of the cells
// and took over half a minute). The program's count of those readings shows it; the time it takes
// is the benchmark's (bench/velomar/app). Closed in order afterwards, it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/kernel/device_folder.h"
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
  // The program keeps its count of order readings here (platform/cedb's seam).
  const std::filesystem::path counts = ce::DeviceRuntimeFolder() / "cedb-order-reads";
  std::filesystem::create_directories(counts);
  m_velomar = StartVelomar(u"");
  ASSERT_NE(m_velomar.hProcess, nullptr);
  const std::filesystem::path count_file = counts / std::to_string(m_velomar.dwProcessId);
  const auto reads = [&count_file] {
    std::uint64_t n = 0;
    std::ifstream(count_file) >> n;
    return n;
  };
  // A few readings for each change of the file; one for each seek would be one for each cell.
  constexpr std::uint64_t kFew = kStoredCells / 10;
  // Its start is awaited as long as only a hang takes: under a load of several times the
  // processors a sanitized start over these cells took longer than the fixture's 30 s.
  ASSERT_TRUE(WaitForMainWindow(true, 120000));
  Tool({"cell", "2001", "10"});  // at work: the office's period starts
  // Its start actions, the last of which follows seven others, each with its worker's pause. A
  // reading at every seek fails the test as soon as it shows in the count.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  bool taken = false;
  while (!(taken = EventLogText().find("Power: changing to On state") != std::string::npos) && reads() < kFew &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::uint64_t read = reads();
  RecordProperty("order_reads", static_cast<int>(read));
  EXPECT_GT(read, 0u) << "no count kept";
  EXPECT_LT(read, kFew);
  ASSERT_TRUE(taken) << EventLogText();
  EXPECT_NE(EventLogText().find("Work: Office starts"), std::string::npos);

  // Closed in order, it ends.
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(m_velomar, 120000), 0);
}

}  // namespace
