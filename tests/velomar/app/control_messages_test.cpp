// Velomar with its Options sheet open while other processes (this test, and devicectl) hand its
// controls messages whose parameters would be addresses in Velomar: each is refused, sent or
// posted, and the sender is told so. Velomar runs on and still takes what the programs exchange
// across processes: the Today item's registration and the statuses it gets back, commands, a close.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/kernel/last_error.h"
#include "platform/testing/device_process.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"
#include "tests/platform/controls/address_messages.h"
#include "tests/velomar/app/process_fixture.h"

namespace {

constexpr WPARAM kOptionsCommand = 40002;
constexpr UINT kTodayRegister = WM_USER + 203, kTodayStatus = WM_USER + 205;
constexpr LPARAM kWild = 0x10;  // an address of this process's, or nothing: meaningless in Velomar

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class ControlMessagesTest : public velomar_test::ProcessTest {
 protected:
  void TearDown() override {
    StopProcesses(true);
    ::unsetenv("CE_USER_SCRIPT");
    ::unsetenv("CE_USER_RECORD");
    for (HWND window : made_) DestroyWindow(window);
    UnregisterClassW(u"VelomarTP", nullptr);
    UnregisterClassW(u"HandleProbe", nullptr);
    ProcessTest::TearDown();
  }

  HWND MakeWindow(const char16_t* cls) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    HWND window = CreateWindowW(cls, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (window) made_.push_back(window);
    return window;
  }

  // The windows of process `pid`, children included, with their classes. Handles are the device's,
  // handed out in order and multiples of four: every one below a window made here now is looked at.
  std::vector<std::pair<HWND, std::u16string>> WindowsOf(DWORD pid) {
    HWND newest = MakeWindow(u"HandleProbe");
    std::vector<std::pair<HWND, std::u16string>> found;
    for (ULONG_PTR h = 4; h < reinterpret_cast<ULONG_PTR>(newest); h += 4) {
      HWND window = reinterpret_cast<HWND>(h);
      DWORD owner = 0;
      if (!GetWindowThreadProcessId(window, &owner) || owner != pid) continue;
      WCHAR cls[64] = {};
      if (GetClassNameW(window, cls, 64) > 0) found.emplace_back(window, cls);
    }
    return found;
  }

  std::string Record() const {
    std::ifstream in(record_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path record_;
  std::vector<HWND> made_;
};

TEST_F(ControlMessagesTest, WithTheOptionsSheetOpenAddressesAreRefusedAndVelomarRunsOn) {
  SetSetting(u"allow_windows_close_qxt", 1);
  // The scripted user leaves the sheet open until it is closed from here.
  const std::filesystem::path script = device_folder() / "user-script.txt";
  record_ = device_folder() / "user-record.txt";
  std::ofstream(script) << "hold on\n";
  ::setenv("CE_USER_SCRIPT", script.c_str(), 1);
  ::setenv("CE_USER_RECORD", record_.c_str(), 1);
  Start();
  ::unsetenv("CE_USER_SCRIPT");
  ::unsetenv("CE_USER_RECORD");
  if (HasFatalFailure()) return;
  const DWORD velomar = m_velomar.dwProcessId;
  HWND main_window = FindWindowW(u"MainWindow", nullptr);
  ASSERT_TRUE(PostMessageW(main_window, WM_COMMAND, kOptionsCommand, 0));
  ASSERT_TRUE(ce::testing::WaitUntil([&] { return Record().find("shown dialog") != std::string::npos; }, 60000, 50))
      << Record();

  // Every message of the table to every window of its class in Velomar, sent and posted.
  std::set<std::u16string> classes;
  int refused = 0;
  for (const auto& [window, cls] : WindowsOf(velomar)) {
    for (const auto& m : ce::testing::kAddressMessages) {
      if (std::u16string_view(m.cls) != cls) continue;
      SCOPED_TRACE(ce::text::ToUtf8(cls) + " " + m.name);
      classes.insert(cls);
      DWORD_PTR answer = 7;
      SetLastError(0);
      EXPECT_FALSE(SendMessageTimeoutW(window, m.msg, kWild, kWild, SMTO_NORMAL, 30000, &answer));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      SetLastError(0);
      EXPECT_FALSE(PostMessageW(window, m.msg, kWild, kWild));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      ++refused;
    }
  }
  std::string met;
  for (const auto& cls : classes) met += ce::text::ToUtf8(cls) + " ";
  // The sheet's tab control, a list view and an up-down control of its page, its buttons and
  // texts, and the soft-key bar at least.
  for (const char16_t* cls :
       {u"SysTabControl32", u"SysListView32", u"msctls_updown32", u"Button", u"Static", u"menu_worker"})
    EXPECT_TRUE(classes.count(cls)) << ce::text::ToUtf8(cls) << " not met; met: " << met;
  // devicectl, a process of its own, is told too.
  for (const char* kind : {"send", "post"}) {
    const auto run = ce::testing::RunDeviceTool(
        DEVICECTL_PATH, device_folder(), {kind, "menu_worker", std::to_string(TB_SETBUTTONINFOW), "16", "16"}, true);
    EXPECT_EQ(run.code, 1) << kind;
    EXPECT_NE(run.err.find("refused the message (error 5"), std::string::npos) << kind << ": " << run.err;
  }
  const auto text = ce::testing::RunDeviceTool(DEVICECTL_PATH, device_folder(),
                                               {"send", "Dialog", std::to_string(WM_GETTEXT), "100", "16"}, true);
  EXPECT_EQ(text.code, 1);
  EXPECT_NE(text.err.find("refused the message"), std::string::npos) << text.err;

  // Velomar runs on, answers, and takes the Today item's registration: the statuses come back.
  EXPECT_EQ(WaitForExit(m_velomar, 0), -1) << refused << " refused";
  EXPECT_EQ(Devicectl({"send", "MainWindow", "0"}), "0\n");
  HWND item = MakeWindow(u"VelomarTP");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(PostMessageW(main_window, kTodayRegister, reinterpret_cast<WPARAM>(item), 0));
  MSG status{};
  EXPECT_TRUE(ce::testing::WaitUntil(
      [&] { return PeekMessageW(&status, item, kTodayStatus, kTodayStatus, PM_REMOVE) != 0; }, 60000, 20));
  // The sheet closes with a command from here, and the program with a close.
  ASSERT_TRUE(PostMessageW(FindWindowW(u"Dialog", nullptr), WM_COMMAND, IDCANCEL, 0));
  EXPECT_TRUE(ce::testing::WaitUntil([&] { return Record().find("answered dialog") != std::string::npos; }, 60000, 50))
      << Record();
  ASSERT_TRUE(PostMessageW(main_window, WM_CLOSE, 0, 0));
  EXPECT_EQ(WaitForExit(m_velomar, 60000), 0);
  CloseProcess();
}

}  // namespace
