// Velomar installed on a fresh device and started as a process, with the device's tools beside
// it: devicectl runs to its end, notifylauncher runs in the background until stopped.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/shell/launch.h"
#include "platform/testing/device_process.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"
#include "tests/velomar/exchange_import.h"
#include "tests/velomar/velomar_fixture.h"
#include "velomar/core/app/App.h"
#include "velomar/data/DataInstall.h"
#include "velomar/places/DB.h"
#include "velomar/ui/Translator.h"

namespace velomar_test {

// `pin` enciphered as the settings hold the SIM's PIN.
inline std::vector<BYTE> EncipheredPin(const std::u16string& pin) {
  std::vector<BYTE> buffer(1008, 0);
  for (std::size_t i = 0; i < pin.size(); ++i) {
    buffer[2 * i] = static_cast<BYTE>(pin[i] & 0xFF);
    buffer[2 * i + 1] = static_cast<BYTE>(pin[i] >> 8);
  }
  DWORD length = static_cast<DWORD>(pin.size() * 2);
  EXPECT_EQ(Encriptar(buffer.data(), &length), 1);
  buffer.resize(length);
  return buffer;
}

class ProcessTest : public VelomarTest {
 protected:
  void SetUp() override {
    VelomarTest::SetUp();
    ASSERT_TRUE(velomar::InstallVelomar());
  }

  // Starts the installed program with `command_line` and waits (real time, at most 60 s) for its
  // end; its exit code, or -1.
  static int RunVelomar(const std::u16string& command_line) {
    return ce::testing::RunDeviceProgram(velomar::kProgramPath, command_line);
  }

  // Starts the installed program with `command_line` and returns at once; null handles when it
  // could not start. The caller closes the handles.
  static PROCESS_INFORMATION StartVelomar(const std::u16string& command_line) {
    return ce::testing::StartDeviceProgram(velomar::kProgramPath, command_line);
  }
  // Waits (real time) for the process to end; its exit code, or -1 when it still runs after `ms`.
  static int WaitForExit(const PROCESS_INFORMATION& info, int ms) { return ce::testing::WaitForExit(info.hProcess, ms); }
  // Waits (real time, at most `ms`: by default as long as only a hang takes) until a window of class
  // "MainWindow" exists, or no longer does.
  static bool WaitForMainWindow(bool present, int ms = ce::testing::kHangMs) {
    return ce::testing::WaitForWindow(u"MainWindow", present, ms);
  }

  // Destroys the application's main window on this thread (its creator's: a window is destroyed
  // only by its own thread), before the application object goes on another; the quit its
  // destruction posts is taken out of this thread's queue.
  static void DestroyMainWindowHere() {
    CApp* app = CApp::GetApp();
    if (HWND window = app ? app->GetMainWindowHandle() : nullptr) DestroyWindow(window);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Runs a host tool on this device; its standard output, and its exit code in `code`.
  std::string RunTool(const char* program, std::vector<std::string> args, int* code = nullptr) {
    ce::testing::ToolRun run = ce::testing::RunDeviceTool(program, device_folder(), args);
    if (code) *code = run.code;
    return run.out;
  }
  std::string Devicectl(std::vector<std::string> args, int* code = nullptr) {
    return RunTool(DEVICECTL_PATH, std::move(args), code);
  }
  // Runs devicectl with `args`, which must succeed.
  void Tool(std::vector<std::string> args) {
    int code = -1;
    const std::string joined = args.empty() ? "" : args[0];
    const std::string out = Devicectl(std::move(args), &code);
    ASSERT_EQ(code, 0) << joined << ": " << out;
  }

#ifdef NOTIFY_LAUNCHER_PATH
  // The notification launcher, running on this device until the test ends.
  void StartLauncher() {
    m_launcher = ce::testing::StartDeviceTool(NOTIFY_LAUNCHER_PATH, device_folder());
    ASSERT_TRUE(m_launcher->started());
  }
#endif
  // The installed program started with an empty command line, its main window made.
  void Start() {
    m_velomar = StartVelomar(u"");
    ASSERT_NE(m_velomar.hProcess, nullptr);
    ASSERT_TRUE(WaitForMainWindow(true));
  }
  void CloseProcess() { ce::testing::CloseProcessHandles(m_velomar); }
  // Ends what the test started: the program (closed, or killed when `kill`) and the launcher.
  void StopProcesses(bool kill = false) {
    if (m_velomar.hProcess) {
      if (kill) {
        TerminateProcess(m_velomar.hProcess, 9);
      } else {
        // A close from outside is refused unless the setting allows it, and a refused one would
        // leave the program running until the hang's limit.
        SetSetting(u"allow_windows_close_qxt", 1);
        PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_CLOSE, 0, 0);
      }
      WaitForExit(m_velomar, ce::testing::kHangMs);
      CloseProcess();
    }
    m_launcher.reset();
  }

  // Puts the places of the device's "\Velomar.xml" into its database as the program's import does
  // it; `more`, when given, runs on the open database afterwards.
  void ImportDevicePlaces(const std::function<void(CDB&)>& more = {}) {
    CTranslator texts;
    CDB db;
    db.OpenDB();
    const bool imported = ImportExchangeFileInto(db);
    if (imported && more) more(db);
    db.CloseDB();
    ASSERT_TRUE(imported);
  }
#ifdef WEEK_FIXTURE
  // The week's places (home by cell 1001 with its night and evening, work by 2001 with its office
  // hours) imported as the program does it, `more` run on the database afterwards; the program
  // closes without asking, and the device is at home at `time` on Monday 2026-06-01.
  void SetUpWeekAtHome(const std::string& time, const std::function<void(CDB&)>& more = {}) {
    SetSetting(u"allow_windows_close_qxt", 1);
    std::filesystem::copy_file(WEEK_FIXTURE, HostPath(u"\\Velomar.xml"));
    ImportDevicePlaces(more);
    Tool({"clock", "set", "2026-06-01", time});
    Tool({"cell", "1001", "10"});
  }
#endif
  // Waits (real time, at most `limit`) until the event-log file holds `text`.
  bool WaitForEventLog(const std::string& text, std::chrono::seconds limit) const {
    const auto start = std::chrono::steady_clock::now();
    while (EventLogText().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() - start >= limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  std::filesystem::path HostPath(const std::u16string& ce_path) const {
    std::string relative = ce::text::ToUtf8(ce_path);
    for (char& c : relative)
      if (c == '\\') c = '/';
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return device_folder() / "root" / relative;
  }

  // The event-log file of the installed program (UTF-16LE), as UTF-8. The waits read it every
  // 20 ms while the program runs: it is read in one piece, and what it kept of the last look is
  // not converted again, since the program writes it at its end (converting the whole log at every
  // look was most of a waiting test's processor time under the sanitizers). A log started anew
  // is converted whole.
  std::string EventLogText() const {
    std::ifstream in(HostPath(u"\\Program Files\\Velomar\\log.txt"), std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    std::lock_guard<std::mutex> lock(m_logLock);
    if (bytes.compare(0, m_logBytes.size(), m_logBytes) != 0) {
      m_logBytes.clear();
      m_logText.clear();
    }
    // Whole characters are kept; a high surrogate at the end (its pair perhaps not yet written)
    // and an odd last byte are converted with this look only.
    std::size_t kept = bytes.size() & ~std::size_t{1};
    if (kept >= 2 && (static_cast<unsigned char>(bytes[kept - 1]) & 0xFC) == 0xD8) kept -= 2;
    const auto utf8 = [&](std::size_t from, std::size_t to) {
      std::u16string wide((to - from) / 2, u'\0');
      const auto* in_bytes = reinterpret_cast<const unsigned char*>(bytes.data()) + from;
      char16_t* out = wide.data();
      for (std::size_t i = 0; i < wide.size(); ++i)
        out[i] = static_cast<char16_t>(in_bytes[2 * i] | (in_bytes[2 * i + 1] << 8));
      return ce::text::ToUtf8(wide);
    };
    if (kept > m_logBytes.size()) {
      m_logText += utf8(m_logBytes.size(), kept);
      m_logBytes.assign(bytes, 0, kept);
    }
    return kept < bytes.size() ? m_logText + utf8(kept, bytes.size()) : m_logText;
  }

  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  PROCESS_INFORMATION m_velomar{};
  std::unique_ptr<ce::testing::ChildProcess> m_launcher;

 private:
  // The whole characters of the event log at the last look, and their text.
  mutable std::mutex m_logLock;
  mutable std::string m_logBytes, m_logText;
};

}  // namespace velomar_test
