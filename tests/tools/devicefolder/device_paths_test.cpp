// The device's programs on a folder reached by another path, on a copy of a running device, and
// beside entries among the window records that are no records. Through a symlink Velomar is the
// one running instance: devicectl sends and posts to it there, and a second start brings it
// forward. On a copy made while Velomar and Cumulor run, each starts as an instance of the copy,
// shows its window and answers, while the originals run on. A pipe, a link to a device that never
// ends and a folder among the records hold neither Velomar's start nor devicectl.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cumulor/setup/CumulorInstall.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/images.h"
#include "platform/kernel/device_folder.h"
#include "platform/testing/child_process.h"
#include "platform/testing/device_process.h"
#include "platform/testing/device_test.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"
#include "velomar/data/DataInstall.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVelomarExitCommand = "1234";  // Velomar's Exit command (WM_COMMAND)

// Whether `file` holds a whole image (a program writes its screenshot in place).
bool HoldsImage(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  HBITMAP image = bytes.empty() ? nullptr : ce::gdi::BitmapFromImageData(bytes.data(), bytes.size());
  if (image) DeleteObject(image);
  return image != nullptr;
}

struct DeviceProgram {
  const char* name;
  std::function<bool()> install;
  const WCHAR* path;
  const char16_t* args;
  const WCHAR* window_class;
  std::function<fs::path()> host_program;
};

const DeviceProgram kVelomar{"velomar", [] { return velomar::InstallVelomar(); }, velomar::kProgramPath, u"",
                             u"MainWindow", [] { return velomar::HostProgram(); }};
const DeviceProgram kCumulor{"cumulor",
                             [] { return cumulor::InstallDataFiles() && cumulor::SeedSettings() && cumulor::InstallProgram(); },
                             cumulor::kProgramPath, u" /sx", u"Cumulor", [] { return cumulor::HostProgram(); }};

class DevicePaths : public ce::testing::DeviceTest {
 protected:
  void TearDown() override {
    for (PROCESS_INFORMATION& pi : started_) {
      if (pi.hProcess && ce::testing::WaitForExit(pi.hProcess, 0) == -1) {
        TerminateProcess(pi.hProcess, 9);
        ce::testing::WaitForExit(pi.hProcess, 60000);
      }
      ce::testing::CloseProcessHandles(pi);
    }
    ::unsetenv("CE_SCREENSHOT");
    ::unsetenv("CE_USER_SCRIPT");
    ce::SetDeviceFolder(device_folder());
    DeviceTest::TearDown();
  }

  // A device of its own below the test's folder, with `programs` installed; it is the current one.
  fs::path Installed(const char* name, std::initializer_list<DeviceProgram> programs) {
    const fs::path device = device_folder() / name;
    fs::create_directories(device / "root");
    ce::SetDeviceFolder(device);
    for (const DeviceProgram& p : programs) EXPECT_TRUE(p.install()) << p.name;
    return device;
  }

  // Starts the program on the current device, its screenshot (when it writes one) at `shot`, its
  // boxes answered by `script`; its process information, or null handles. Ended at the test's end.
  PROCESS_INFORMATION Start(const DeviceProgram& p, const fs::path& shot, const std::string& script = "") {
    const fs::path script_file = device_folder() / (std::string(p.name) + "-script.txt");
    std::ofstream(script_file) << script;
    ::setenv("CE_USER_SCRIPT", script_file.c_str(), 1);
    ::setenv("CE_SCREENSHOT", shot.c_str(), 1);
    PROCESS_INFORMATION pi = ce::testing::StartDeviceProgram(p.path, p.args);
    ::unsetenv("CE_SCREENSHOT");
    ::unsetenv("CE_USER_SCRIPT");
    started_.push_back(pi);
    return pi;
  }

  // Waits (real time) until the current device has a window of the program's class made by process
  // `pid`, or the process has ended; the window, or null.
  static HWND WaitForWindowOf(const DeviceProgram& p, DWORD pid) {
    HWND found = nullptr;
    ce::testing::WaitUntil([&] {
      found = FindWindowW(p.window_class, nullptr);
      DWORD owner = 0;
      if (found) GetWindowThreadProcessId(found, &owner);
      if (owner != pid) found = nullptr;
      return found != nullptr || !ce::testing::ProcessRuns(pid);
    }, 120000, 50);
    return found;
  }
  static HWND WaitForWindowOf(const DeviceProgram& p, const PROCESS_INFORMATION& pi) {
    return WaitForWindowOf(p, pi.dwProcessId);
  }

  static ce::testing::ToolRun Devicectl(const fs::path& device, const std::vector<std::string>& args) {
    return ce::testing::RunDeviceTool(DEVICECTL_PATH, device, args, true);
  }

  std::vector<PROCESS_INFORMATION> started_;
};

// Velomar started on a folder; through a symlink to it the same instance is reached: a second start
// brings it forward (its window painted, as its screenshot shows) and ends, devicectl's send is
// answered and its Exit (the question answered Yes) ends the program.
TEST_F(DevicePaths, ThroughASymlinkVelomarIsTheRunningInstance) {
  const fs::path real = Installed("device", {kVelomar});
  const fs::path link = device_folder() / "link";
  fs::create_directory_symlink(real, link);
  const fs::path shot = device_folder() / "symlink-forward.png";
  const PROCESS_INFORMATION velomar = Start(kVelomar, shot, "box IDYES\n");
  ASSERT_NE(velomar.hProcess, nullptr);
  const HWND window = WaitForWindowOf(kVelomar, velomar);
  ASSERT_NE(window, nullptr) << "Velomar made no window";

  ce::SetDeviceFolder(link);
  EXPECT_EQ(FindWindowW(u"MainWindow", nullptr), window);
  EXPECT_FALSE(HoldsImage(shot)) << "Velomar starts hidden";
  EXPECT_EQ(ce::testing::RunDeviceProgram(kVelomar.path, u"", 120000), 0);
  EXPECT_TRUE(ce::testing::WaitUntil([&] { return HoldsImage(shot); }, 60000, 50)) << "not brought forward";
  EXPECT_EQ(ce::testing::WaitForExit(velomar.hProcess, 0), -1) << "the running instance ended";
  std::error_code ec;
  fs::copy_file(shot, "device_paths_" + shot.filename().string(), fs::copy_options::overwrite_existing, ec);

  const ce::testing::ToolRun sent = Devicectl(link, {"send", "MainWindow", "0"});
  EXPECT_EQ(sent.code, 0) << sent.err;
  EXPECT_EQ(sent.out, "0\n");
  const ce::testing::ToolRun posted = Devicectl(link, {"post", "MainWindow", "0x111", kVelomarExitCommand});
  EXPECT_EQ(posted.code, 0) << posted.err;
  EXPECT_EQ(ce::testing::WaitForExit(velomar.hProcess, 120000), 0);
}

// A copy of the device folder made (cp -a) while Velomar and Cumulor run holds their records, whose
// processes run: each program started on the copy is no second start of those, but an instance of
// the copy that shows its window and answers there (or, should it not start on what the copy caught
// mid-write, ends with a failure code and says why). The originals run on, found on their folder.
TEST_F(DevicePaths, EachProgramStartsOnACopyOfTheRunningDevice) {
  const fs::path device = Installed("device", {kVelomar, kCumulor});
  std::vector<std::pair<PROCESS_INFORMATION, HWND>> originals;
  for (const DeviceProgram& p : {kVelomar, kCumulor}) {
    const PROCESS_INFORMATION pi = Start(p, device_folder() / (std::string(p.name) + "-original.png"));
    ASSERT_NE(pi.hProcess, nullptr) << p.name;
    const HWND window = WaitForWindowOf(p, pi);
    ASSERT_NE(window, nullptr) << p.name << " made no window";
    originals.emplace_back(pi, window);
  }
  const fs::path copy = device_folder() / "copy";
  // The programs work on: a file that goes while cp runs (a database's journal) is not copied, and
  // cp says so; it must be the only complaint.
  const ce::testing::ToolRun copied = ce::testing::RunTool({"/bin/cp", "-a", device.string(), copy.string()}, true);
  std::istringstream complaints(copied.err);
  for (std::string line; std::getline(complaints, line);)
    EXPECT_TRUE(line.size() >= 25 && line.compare(line.size() - 25, 25, "No such file or directory") == 0) << line;
  ASSERT_TRUE(copied.code == 0 || (copied.code == 1 && !copied.err.empty())) << copied.err;

  // Each program runs from its host file on the copy, its standard error kept: one that does not
  // start must end with a failure code and say why.
  ce::SetDeviceFolder(copy);
  for (const DeviceProgram& p : {kVelomar, kCumulor}) {
    SCOPED_TRACE(p.name);
    const fs::path shot = device_folder() / (std::string(p.name) + "-copy.png");
    const fs::path said = device_folder() / (std::string(p.name) + "-copy.err");
    ::setenv("CE_DEVICE_DIR", copy.c_str(), 1);
    ::setenv("CE_SCREENSHOT", shot.c_str(), 1);
    std::string args = ce::text::ToUtf8(p.args);
    ce::testing::ChildProcess program("/bin/sh", {"sh", "-c", "exec \"$0\" $1 2>\"$2\"", p.host_program().string(),
                                                  args, said.string()},
                                      ce::testing::ChildProcess::AtEnd::kTerminate,
                                      ce::testing::ChildProcess::Output::kInherit);
    ::unsetenv("CE_SCREENSHOT");
    ::unsetenv("CE_DEVICE_DIR");
    ASSERT_TRUE(program.started());
    const HWND window = WaitForWindowOf(p, static_cast<DWORD>(program.pid()));
    if (window == nullptr) {
      const int code = program.Wait();
      std::ifstream in(said);
      const std::string err{std::istreambuf_iterator<char>(in), {}};
      EXPECT_NE(code, 0) << "it ended without a window and without a failure";
      EXPECT_NE(err.find("cannot start"), std::string::npos) << "it did not say why: " << err;
      continue;
    }
    DWORD_PTR answer = 1;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) << GetLastError();
    ShowWindow(window, SW_SHOW);  // Velomar starts in the tray
    EXPECT_TRUE(ce::testing::WaitUntil([&] { return HoldsImage(shot); }, 120000, 50)) << "no screenshot";
    std::error_code ec;
    fs::copy_file(shot, "device_paths_" + shot.filename().string(), fs::copy_options::overwrite_existing, ec);
    program.Kill();
    program.Wait();
  }

  ce::SetDeviceFolder(device);
  for (std::size_t i = 0; i < originals.size(); ++i) {
    const auto& [pi, window] = originals[i];
    EXPECT_EQ(ce::testing::WaitForExit(pi.hProcess, 0), -1) << i;
    DWORD_PTR answer = 1;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) << i << ": " << GetLastError();
  }
}

// Pipes, links to /dev/zero and to a pipe, and a folder among the window records: Velomar starts
// and makes its window, devicectl's send is answered (not one of them is waited on or read), and
// they are left as they were. A pipe no one writes to holds whoever opens it waiting, and /dev/zero
// never ends: either would hold the send up for good, so its answer is awaited only as long as a
// run that hangs takes to be told from a slow one. The pipes the test writes to hold a byte each,
// which any read through the records would take.
TEST_F(DevicePaths, EntriesThatAreNoRecordsHoldNoOneUp) {
  const fs::path device = Installed("device", {kVelomar});
  const fs::path records = ce::DeviceRuntimeFolder() / "windows";
  fs::create_directories(records);
  const fs::path pipe = records / "w-000000007f000000", zero = records / "w-000000007f000004",
                 folder = records / "w-000000007f000008", written = records / "w-000000007f00000c",
                 to_written = records / "w-000000007f000010", beyond = device_folder() / "written-pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", zero);
  fs::create_directories(folder / "inside");
  ASSERT_EQ(mkfifo(written.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(beyond.c_str(), 0644), 0);
  fs::create_symlink(beyond, to_written);
  // Held open for reading and writing, neither pipe blocks an opener; each holds the byte written.
  std::vector<int> held;
  for (const fs::path& p : {written, beyond}) {
    const int fd = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << p;
    held.push_back(fd);
    ASSERT_EQ(write(fd, "x", 1), 1) << p;
  }

  const PROCESS_INFORMATION velomar = Start(kVelomar, device_folder() / "odd.png", "box IDYES\n");
  ASSERT_NE(velomar.hProcess, nullptr);
  ASSERT_NE(WaitForWindowOf(kVelomar, velomar), nullptr) << "Velomar made no window";
  {
    const auto sent = ce::testing::StartDeviceToolWithOutput(DEVICECTL_PATH, device, {"send", "MainWindow", "0"});
    ASSERT_TRUE(sent->started());
    const std::optional<std::string> answer = sent->ReadLine(120000);
    if (!answer) sent->Kill();
    EXPECT_EQ(answer.value_or("(it hangs)"), "0");
    EXPECT_EQ(sent->Wait(), 0);
  }
  for (const fs::path& entry : {pipe, zero, folder, written, to_written}) {
    std::error_code ec;
    EXPECT_TRUE(fs::exists(fs::symlink_status(entry, ec))) << entry;
  }
  for (std::size_t i = 0; i < held.size(); ++i) {
    char byte = 0;
    EXPECT_EQ(read(held[i], &byte, 1), 1) << i << ": the pipe was read";
    close(held[i]);
  }
  const ce::testing::ToolRun posted = Devicectl(device, {"post", "MainWindow", "0x111", kVelomarExitCommand});
  EXPECT_EQ(posted.code, 0) << posted.err;
  EXPECT_EQ(ce::testing::WaitForExit(velomar.hProcess, 120000), 0);
}

// A running instance that does not answer (stopped here) cannot be handed over to: a second start
// of either program says so on standard error and ends with 1, never silently with 0.
TEST_F(DevicePaths, ASecondStartThatCannotHandOverSaysWhyAndFails) {
  const fs::path device = Installed("device", {kVelomar, kCumulor});
  for (const DeviceProgram& p : {kVelomar, kCumulor}) {
    SCOPED_TRACE(p.name);
    const PROCESS_INFORMATION pi = Start(p, device_folder() / (std::string(p.name) + "-stopped.png"));
    ASSERT_NE(pi.hProcess, nullptr);
    ASSERT_NE(WaitForWindowOf(p, pi), nullptr) << "no window";
    ASSERT_EQ(kill(static_cast<pid_t>(pi.dwProcessId), SIGSTOP), 0);
    ::setenv("CE_DEVICE_DIR", device.c_str(), 1);
    const ce::testing::ToolRun second = ce::testing::RunTool({p.host_program().string()}, true);
    ::unsetenv("CE_DEVICE_DIR");
    kill(static_cast<pid_t>(pi.dwProcessId), SIGCONT);
    EXPECT_EQ(second.code, 1) << second.err;
    const std::string said = "already runs on this device (process " + std::to_string(pi.dwProcessId) +
                             ") and does not answer.";
    EXPECT_NE(second.err.find(said), std::string::npos) << second.err;
    EXPECT_EQ(ce::testing::WaitForExit(pi.hProcess, 0), -1) << "the stopped instance ended";
  }
}

}  // namespace
