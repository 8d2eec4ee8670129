// The device's programs killed with -9 and started again, on their own folder and on a copy of it:
// the window records they left name process numbers that an unrelated live process holds now (as
// after a crash and many forks, a power cut or a host restart). Each program started again starts,
// shows its window and answers, and the records it left are gone.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cumulor/setup/CumulorInstall.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/images.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/last_error.h"
#include "platform/testing/child_process.h"
#include "platform/testing/device_process.h"
#include "platform/testing/device_test.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"
#include "velomar/data/DataInstall.h"

namespace {

namespace fs = std::filesystem;

// The window records of the current device ("w-" and the handle's 16 hex digits). A record is
// written aside ("w-<handle>.new") and renamed into place: a program killed between the two leaves
// that file, which names no window and which no lookup reads.
std::vector<fs::path> WindowRecords() {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ce::DeviceRuntimeFolder() / "windows", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("w-", 0) == 0 && name.size() == 18) out.push_back(entry.path());
  }
  return out;
}

// Rewrites each record's process number (the head line's second field) to `pid`.
void GiveRecordsTo(const std::vector<fs::path>& records, pid_t pid) {
  for (const fs::path& file : records) {
    std::ifstream in(file);
    std::string head;
    std::getline(in, head);
    const std::string rest{std::istreambuf_iterator<char>(in), {}};
    in.close();
    std::istringstream fields(head);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 4u) << file;
    words[1] = std::to_string(pid);
    std::ofstream out(file, std::ios::trunc);
    for (std::size_t i = 0; i < words.size(); ++i) out << (i ? " " : "") << words[i];
    out << '\n' << rest;
  }
}

// A copy of a device folder as a backup or a move would make it: directories, files and links
// (sockets and pipes of the processes that ran are not copied).
void CopyDevice(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path target = to / fs::relative(it->path(), from);
    if (it->is_symlink()) {
      fs::copy_symlink(it->path(), target);
    } else if (it->is_directory()) {
      fs::create_directories(target);
    } else if (it->is_regular_file()) {
      fs::copy_file(it->path(), target);
    }
  }
}

// Whether `file` holds a whole image (a program writes its screenshot in place).
bool IsImage(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  HBITMAP image = bytes.empty() ? nullptr : ce::gdi::BitmapFromImageData(bytes.data(), bytes.size());
  if (image) DeleteObject(image);
  return image != nullptr;
}

struct Program {
  const char* name;
  std::function<bool()> install;
  const WCHAR* path;
  const char16_t* args;
  const WCHAR* window_class;
};

class CrashRestart : public ce::testing::DeviceTest {
 protected:
  void TearDown() override {
    ::unsetenv("CE_SCREENSHOT");
    ce::SetDeviceFolder(device_folder());
    DeviceTest::TearDown();
  }

  // Starts the program on the current device with its screenshot at `shot`; whether it made its
  // main window (a record of its class that is not one of `left` appeared) and runs. Watched in the
  // folder, without a lookup, which would judge the records itself.
  static bool StartUp(const Program& p, const fs::path& shot, const std::vector<fs::path>& left,
                      PROCESS_INFORMATION& pi) {
    ::setenv("CE_SCREENSHOT", shot.c_str(), 1);
    pi = ce::testing::StartDeviceProgram(p.path, p.args);
    ::unsetenv("CE_SCREENSHOT");
    if (pi.hProcess == nullptr) return false;
    const std::string cls = ce::text::ToUtf8(p.window_class);
    const auto made = [&] {
      for (const fs::path& record : WindowRecords()) {
        if (std::find(left.begin(), left.end(), record) != left.end()) continue;
        std::ifstream in(record);
        std::string head, line;
        if (std::getline(in, head) && std::getline(in, line) && line == cls) return true;
      }
      return false;
    };
    // A start that hands over to a running instance ends at once: the wait ends with it.
    ce::testing::WaitUntil([&] { return made() || ce::testing::WaitForExit(pi.hProcess, 0) != -1; }, 120000, 20);
    return made() && ce::testing::WaitForExit(pi.hProcess, 0) == -1;
  }
  static void Kill(PROCESS_INFORMATION& pi) {
    if (pi.hProcess == nullptr) return;
    TerminateProcess(pi.hProcess, 9);
    ce::testing::WaitForExit(pi.hProcess, 60000);
    ce::testing::CloseProcessHandles(pi);
  }
};

TEST_F(CrashRestart, EachProgramStartsAgainOverTheRecordsItsKilledRunLeft) {
  const Program programs[] = {
      {"velomar", [] { return velomar::InstallVelomar(); }, velomar::kProgramPath, u"", u"MainWindow"},
      {"cumulor", [] { return cumulor::InstallDataFiles() && cumulor::SeedSettings() && cumulor::InstallProgram(); },
       cumulor::kProgramPath, u" /sx", u"Cumulor"},
  };
  const ce::testing::ChildProcess unrelated("/bin/sleep", {"sleep", "600"}, ce::testing::ChildProcess::AtEnd::kTerminate,
                                           ce::testing::ChildProcess::Output::kInherit);
  ASSERT_TRUE(unrelated.started());
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const fs::path device = device_folder() / p.name;
    fs::create_directories(device / "root");
    ce::SetDeviceFolder(device);
    ASSERT_TRUE(p.install());

    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartUp(p, device_folder() / (std::string(p.name) + "-first.png"), {}, pi));
    Kill(pi);
    const std::vector<fs::path> left = WindowRecords();
    ASSERT_FALSE(left.empty()) << "a killed program leaves its records";
    const fs::path copy = device_folder() / (std::string(p.name) + "-copy");
    CopyDevice(device, copy);

    for (const fs::path& folder : {device, copy}) {
      SCOPED_TRACE(folder.filename().string());
      ce::SetDeviceFolder(folder);
      const std::vector<fs::path> records = WindowRecords();
      ASSERT_EQ(records.size(), left.size());
      GiveRecordsTo(records, unrelated.pid());
      const fs::path shot = device_folder() / (folder.filename().string() + "-restarted.png");
      EXPECT_TRUE(StartUp(p, shot, records, pi)) << "started again, it made no window";
      // Looked at before this process looks anything up: the program removed them itself.
      for (const fs::path& record : records) EXPECT_FALSE(fs::exists(record)) << record;
      const HWND window = FindWindowW(p.window_class, nullptr);
      EXPECT_NE(window, nullptr);
      DWORD pid = 0;
      GetWindowThreadProcessId(window, &pid);
      EXPECT_EQ(pid, pi.dwProcessId);
      // It answers, and shown (Velomar starts in the tray) its window is painted on the screen.
      DWORD_PTR answer = 1;
      EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) << GetLastError();
      ShowWindow(window, SW_SHOW);
      EXPECT_TRUE(ce::testing::WaitUntil([&] { return IsImage(shot); }, 120000, 50)) << "no screenshot";
      // For a person to look at (in the test's build folder).
      std::error_code ec;
      fs::copy_file(shot, "crash_restart_" + shot.filename().string(), fs::copy_options::overwrite_existing, ec);
      Kill(pi);
    }
  }
}

}  // namespace
