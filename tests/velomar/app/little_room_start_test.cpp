// The installed Velomar started on a device with 2 MB free: it starts (its state notification
// queue takes the room its messages take, not a reserve for thousands of them) and takes a cell
// change.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <chrono>
#include <string>

#include "platform/window/window.h"
#include "tests/velomar/app/process_fixture.h"

namespace {

class LittleRoomStartTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    SetUpWeekAtHome("09:30:00");  // within the office's period
  }
  void TearDown() override {
    StopProcesses(/*kill=*/true);
    ProcessTest::TearDown();
  }

  std::uint64_t FreeBytes() const {
    struct statvfs fs {};
    return statvfs(device_folder().c_str(), &fs) == 0 ? std::uint64_t{fs.f_bavail} * fs.f_frsize : 0;
  }
};

TEST_F(LittleRoomStartTest, StartsOnTwoMegabytesFreeAndTakesACellChange) {
  if (!MoveToLittleRoom(2048)) GTEST_SKIP() << "cannot make a small file system here (needs root)";
  ASSERT_LE(FreeBytes(), 2048u * 1024);
  StartLauncher();
  m_velomar = StartVelomar(u"");
  ASSERT_NE(m_velomar.hProcess, nullptr);
  ASSERT_TRUE(WaitForMainWindow(true, 60000)) << "exit " << WaitForExit(m_velomar, 0);
  Tool({"cell", "2001", "10"});  // at work: the office's period starts
  ASSERT_TRUE(WaitForEventLog("Power: changing to On state", std::chrono::seconds(90))) << EventLogText();
  EXPECT_NE(EventLogText().find("Work: Office starts"), std::string::npos);
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(m_velomar, 120000), 0);
}

}  // namespace
