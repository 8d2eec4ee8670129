// Starts of one program at the same moment on one device, as a tap repeated quickly, a notification
// and a tap together, or a script would make them: in every round exactly one runs with its window,
// and every other start hands over to it and ends with 0. Velomar, the flight computer and the
// Today host, ten rounds each, of two and three starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cumulor/setup/CumulorInstall.h"
#include "platform/kernel/device_folder.h"
#include "platform/testing/device_process.h"
#include "platform/testing/device_test.h"
#include "platform/text/utf.h"
#include "tools/todayhost/today_host_install.h"
#include "velomar/data/DataInstall.h"

namespace {

namespace fs = std::filesystem;

// The main windows of class `cls` on the current device, by process: read from the window records
// (head line: handle, process, ...; second line: class) without a lookup, which would judge and
// remove records itself.
std::multimap<DWORD, fs::path> WindowRecordsOf(const std::string& cls) {
  std::multimap<DWORD, fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ce::DeviceRuntimeFolder() / "windows", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("w-", 0) != 0 || name.size() != 18) continue;
    std::ifstream in(entry.path());
    std::string head, line;
    if (!std::getline(in, head) || !std::getline(in, line) || line != cls) continue;
    std::istringstream fields(head);
    std::string handle;
    DWORD pid = 0;
    if (fields >> handle >> pid) out.emplace(pid, entry.path());
  }
  return out;
}

struct RacedProgram {
  const char* name;
  std::function<bool()> install;
  const WCHAR* path;
  const char16_t* args;
  const char* window_class;
};

class SimultaneousStarts : public ce::testing::DeviceTest {
 protected:
  void TearDown() override {
    ce::SetDeviceFolder(device_folder());
    DeviceTest::TearDown();
  }

  void Race(const RacedProgram& p) {
    const fs::path device = device_folder() / p.name;
    fs::create_directories(device / "root");
    ce::SetDeviceFolder(device);
    ASSERT_TRUE(p.install());
    for (int round = 0; round < 10; ++round) {
      const int starts = 2 + round % 2;
      SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(starts) + " starts");
      std::vector<PROCESS_INFORMATION> started;
      for (int i = 0; i < starts; ++i) started.push_back(ce::testing::StartDeviceProgram(p.path, p.args));
      for (const PROCESS_INFORMATION& pi : started) ASSERT_NE(pi.hProcess, nullptr);

      // Each start either ends or shows a window of its own; a second instance would do the latter.
      std::vector<int> codes(started.size(), -1);
      std::multimap<DWORD, fs::path> windows;
      const auto settled = [&] {
        windows = WindowRecordsOf(p.window_class);
        bool all = true;
        for (std::size_t i = 0; i < started.size(); ++i) {
          if (codes[i] == -1) codes[i] = ce::testing::WaitForExit(started[i].hProcess, 0);
          all = all && (codes[i] != -1 || windows.count(started[i].dwProcessId));
        }
        return all;
      };
      EXPECT_TRUE(ce::testing::WaitUntil(settled, 120000, 20)) << "a start neither ended nor made its window";

      int running = 0;
      for (std::size_t i = 0; i < started.size(); ++i) {
        if (codes[i] == -1) {
          ++running;
          EXPECT_TRUE(windows.count(started[i].dwProcessId)) << "start " << i << " runs without its window";
        } else {
          EXPECT_EQ(codes[i], 0) << "start " << i << " ended with a failure";
        }
      }
      EXPECT_EQ(running, 1) << "instances running";
      std::error_code ec;
      for (PROCESS_INFORMATION& pi : started) {
        if (ce::testing::WaitForExit(pi.hProcess, 0) == -1) {
          TerminateProcess(pi.hProcess, 9);
          ce::testing::WaitForExit(pi.hProcess, 60000);
        }
        // The records of the killed instance go too, so that no later start that gets its process
        // number is taken for it.
        for (const auto& [pid, record] : WindowRecordsOf(p.window_class)) {
          if (pid == pi.dwProcessId) fs::remove(record, ec);
        }
        ce::testing::CloseProcessHandles(pi);
      }
      if (HasFailure()) return;
    }
  }
};

TEST_F(SimultaneousStarts, VelomarRunsOnce) {
  Race({"velomar", [] { return velomar::InstallVelomar(); }, velomar::kProgramPath, u"", "MainWindow"});
}

TEST_F(SimultaneousStarts, TheFlightComputerRunsOnce) {
  Race({"cumulor", [] { return cumulor::InstallDataFiles() && cumulor::SeedSettings() && cumulor::InstallProgram(); },
        cumulor::kProgramPath, u" /sx", "Cumulor"});
}

TEST_F(SimultaneousStarts, TheTodayHostRunsOnce) {
  Race({"today", [] { return todayhost::InstallTodayHost(); }, todayhost::kProgramPath, u"", "TodayHost"});
}

}  // namespace
