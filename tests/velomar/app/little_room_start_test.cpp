// The installed Velomar started on a device with 2 MB free: it starts (its state notification
// queue takes the room its messages take, not a reserve for thousands of them) and takes a cell
// change.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/window/window.h"
#include "tests/velomar/app/process_fixture.h"
#include "tests/velomar/exchange_import.h"
#include "velomar/places/DB.h"
#include "velomar/ui/Translator.h"

namespace {

class LittleRoomStartTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    SetSetting(u"allow_windows_close_qxt", 1);
    std::filesystem::copy_file(WEEK_FIXTURE, HostPath(u"\\Velomar.xml"));
    {
      CTranslator texts;
      CDB db;
      db.OpenDB();
      ASSERT_TRUE(velomar_test::ImportExchangeFileInto(db));
      db.CloseDB();
    }
    Tool({"clock", "set", "2026-06-01", "09:30:00"});  // a Monday, within the office's period
    Tool({"cell", "1001", "10"});                       // at home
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
  const char* const last = "Power: changing to On state";
  const auto changed = std::chrono::steady_clock::now();
  bool taken = false;
  while (!taken && std::chrono::steady_clock::now() - changed < std::chrono::seconds(90)) {
    taken = EventLogText().find(last) != std::string::npos;
    if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(taken) << EventLogText();
  EXPECT_NE(EventLogText().find("Work: Office starts"), std::string::npos);
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(m_velomar, 120000), 0);
}

}  // namespace
