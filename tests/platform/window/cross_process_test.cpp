// Windows across processes: a real second process finds, posts to and answers this one.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/wire.h"
#include "platform/kernel/device_address.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/waitable.h"
#include "platform/testing/child_process.h"
#include "platform/testing/device_process.h"
#include "platform/testing/folder_states.h"
#include "platform/text/utf.h"
#include "platform/window/records.h"
#include "platform/window/window_seams.h"
#include "tests/eventually.h"
#include "tests/platform/testing/other_account.h"
#include "tests/platform/window/window_fixture.h"

extern char** environ;

namespace {

class Peer {
 public:
  explicit Peer(const std::filesystem::path& device, std::vector<std::string> args = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string env_dir = "CE_DEVICE_DIR=" + device.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("CE_DEVICE_DIR=", 0) != 0) env.push_back(*e);
    env.push_back(env_dir.data());
    env.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(WINDOW_PEER_PROGRAM)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, WINDOW_PEER_PROGRAM, &actions, nullptr, argv.data(), env.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~Peer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  // The peer's first line ("ready <handle>"), or "" when it ended first.
  std::string Line() {
    char buf[128];
    return out_ && fgets(buf, sizeof buf, out_) ? std::string(buf) : std::string();
  }
  void Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  pid_t pid() const { return pid_; }
  // Waits for the peer to end; its exit code, or -1.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  FILE* out_ = nullptr;
};

}  // namespace

using CrossProcessTest = WindowTest;

namespace {

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_USER + 9) return static_cast<LRESULT>(wparam * 10);
  if (msg == WM_USER + 20) {
    // Slow enough that the senders pile up behind one another.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return static_cast<LRESULT>(wparam * 3);
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Top-level windows of this process, of the class "TestHost" with `proc`: the class and the windows
// go with the object, whatever the test's outcome (a class left registered refuses the next test's).
class HostWindows {
 public:
  explicit HostWindows(WNDPROC proc, int count = 1) {
    WNDCLASSW host{};
    host.lpfnWndProc = proc;
    host.lpszClassName = kClass;
    registered_ = RegisterClassW(&host) != 0;
    for (int i = 0; registered_ && i < count; ++i) {
      HWND window = CreateWindowExW(0, kClass, u"host", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      if (window == nullptr) break;
      windows_.push_back(window);
    }
    made_ = registered_ && windows_.size() == static_cast<std::size_t>(count);
  }
  ~HostWindows() {
    for (HWND window : windows_) DestroyWindow(window);
    if (registered_) UnregisterClassW(kClass, nullptr);
  }
  HostWindows(const HostWindows&) = delete;
  HostWindows& operator=(const HostWindows&) = delete;
  // Whether the class and every window were made.
  bool made() const { return made_; }
  // The window made last.
  HWND last() const { return windows_.empty() ? nullptr : windows_.back(); }

 private:
  static constexpr const WCHAR* kClass = u"TestHost";
  bool registered_ = false, made_ = false;
  std::vector<HWND> windows_;
};

// Answers what other processes send this thread until `done` holds or `limit` has passed;
// whether `done` held.
bool AnswerUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  while (!done() && std::chrono::steady_clock::now() - start < limit) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

// Each peer's next line, read while this thread answers what the peers send it; the peers that have
// not reported within `limit` are killed (their lines end then).
std::vector<std::string> LinesWhileAnswering(std::vector<std::unique_ptr<Peer>>& peers, std::chrono::milliseconds limit) {
  std::vector<std::string> lines(peers.size());
  std::vector<std::thread> readers;
  std::atomic<int> reported{0};
  for (std::size_t i = 0; i < peers.size(); ++i) {
    readers.emplace_back([&, i] {
      lines[i] = peers[i]->Line();
      ++reported;
    });
  }
  if (!AnswerUntil([&] { return reported == static_cast<int>(peers.size()); }, limit)) {
    for (auto& p : peers) p->Kill();
  }
  for (auto& t : readers) t.join();
  return lines;
}

}  // namespace

// A top-level window whose record other processes cannot read (a full or read-only folder) would
// run unseen and could not be closed by them: it is not made, and the program learns why.
TEST_F(CrossProcessTest, AWindowNobodyCouldFindIsNotMade) {
  // Full: ERROR_DISK_FULL. Read-only: ERROR_ACCESS_DENIED, also where the records' folder itself
  // is missing (it cannot be made there).
  for (const auto& [state, said] : {std::pair{ce::testing::FolderState::kFull, "no window (error 112)"},
                                    std::pair{ce::testing::FolderState::kReadOnly, "no window (error 5)"}}) {
    SCOPED_TRACE(said);
    const auto run = ce::testing::RunWithFolderState(state, ce::DeviceFolder(), WINDOW_PEER_PROGRAM, {}, 50000);
    if (!run.available) GTEST_SKIP() << "no such folder here: " << run.output;
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
  }
  // An empty record an earlier version left is no window, and goes when windows are looked for.
  const auto empty = ce::DeviceRuntimeFolder() / "windows" / "w-00000000000ffff0";
  std::filesystem::create_directories(empty.parent_path());
  { std::ofstream touch(empty); }
  EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
  EXPECT_FALSE(std::filesystem::exists(empty));
}

// Pop-ups and owned windows (boxes, dialogs, menus) serve their own process: they open on a full
// or read-only folder, where a main window is refused. Once space is freed a main window is made
// again, with a handle no window of the device has.
TEST_F(CrossProcessTest, OwnWindowsOpenOnAFullOrReadOnlyFolderAndHandlesStayUnique) {
  const HostWindows host(DefWindowProcW, 2);
  ASSERT_TRUE(host.made());
  HWND mine = host.last();
  const auto handle_of = [](const std::string& output, const std::string& kind) -> ULONG_PTR {
    const auto at = output.find(kind + " ");
    if (at == std::string::npos || output.compare(at + kind.size() + 1, 5, "error") == 0) return 0;
    return static_cast<ULONG_PTR>(std::stoull(output.substr(at + kind.size() + 1), nullptr, 16));
  };
  for (const auto state : {ce::testing::FolderState::kFull, ce::testing::FolderState::kReadOnly}) {
    const bool full = state == ce::testing::FolderState::kFull;
    SCOPED_TRACE(full ? "full" : "read-only");
    const auto run = ce::testing::RunWithFolderState(state, ce::DeviceFolder(), WINDOW_PEER_PROGRAM, {"popups"}, 50000);
    if (!run.available) GTEST_SKIP() << "no such folder here: " << run.output;
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(handle_of(run.output, "popup"), 0u) << run.output;
    EXPECT_NE(handle_of(run.output, "owned"), 0u) << run.output;
    EXPECT_NE(run.output.find(full ? "main error 112" : "main error 5\n"), std::string::npos) << run.output;
    if (full) {
      EXPECT_GT(handle_of(run.output, "after"), reinterpret_cast<ULONG_PTR>(mine)) << run.output;
    }
  }
}

// The device's handle counter survives a process that cannot write it: that process is told so
// and gets no handle, and the next handle still follows the ones already handed out.
TEST_F(CrossProcessTest, AHandleCounterThatCannotBeWrittenIsKeptAndTheFailureReported) {
  const HostWindows host(DefWindowProcW);
  ASSERT_TRUE(host.made());
  HWND mine = host.last();
  Peer peer(device_folder(), {"limited"});
  const std::string limited = peer.Line();
  const std::string after = peer.Line();
  EXPECT_EQ(peer.Wait(), 0);
  EXPECT_EQ(limited, "limited error 112\n");
  ASSERT_EQ(after.rfind("after ", 0), 0u) << after;
  EXPECT_GT(std::stoull(after.substr(6), nullptr, 16), reinterpret_cast<ULONG_PTR>(mine)) << after;
}

TEST_F(CrossProcessTest, AnotherProcessIsFoundPostedToAndAnswersSends) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  HWND mine = host.last();

  Peer peer(device_folder());
  std::string ready = peer.Line();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
  HWND theirs = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(ready.substr(6), nullptr, 16)));

  // Found by class from here; its handle is not one of this process's.
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), theirs);
  EXPECT_EQ(FindWindowW(u"PeerWindow", u"Peer"), theirs);
  EXPECT_NE(theirs, mine);
  EXPECT_TRUE(IsWindow(theirs));
  DWORD pid = 0;
  GetWindowThreadProcessId(theirs, &pid);
  EXPECT_NE(pid, static_cast<DWORD>(getpid()));

  // A posted message with its two integers; the peer answers by posting back to our window.
  ASSERT_TRUE(PostMessageW(theirs, WM_USER + 5, 1234, -5678));
  MSG m{};
  ASSERT_TRUE(test_wait::Eventually([&] { return PeekMessageW(&m, mine, WM_USER + 6, WM_USER + 6, PM_REMOVE) != FALSE; }));
  EXPECT_EQ(m.wParam, 1234u);
  EXPECT_EQ(m.lParam, -5678);

  // A send waits for the other process's answer, and handles what that process sends back
  // meanwhile.
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 7, 21, 0), 42);
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 8, 4, 0), 41);

  // Its class, as its record names it.
  WCHAR cls[32] = {};
  EXPECT_EQ(GetClassNameW(theirs, cls, 32), 10);
  EXPECT_EQ(std::u16string(cls), u"PeerWindow");

  // Brought to the front from here.
  SendMessageW(theirs, WM_USER + 11, 0, 0);
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 10, 0, 0), 0);
  EXPECT_TRUE(SetForegroundWindow(theirs));
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 10, 0, 0), 1);
  // Shown and hidden from here, each answering whether it was visible.
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 12, 0, 0), 0);
  EXPECT_FALSE(ShowWindow(theirs, SW_SHOW));
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 12, 0, 0), 1);
  EXPECT_TRUE(ShowWindow(theirs, SW_HIDE));
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 12, 0, 0), 0);

  // A send whose time-out passes before the other process answers fails as timed out, not as a
  // missing window; the window is still there.
  DWORD_PTR answer = 7;
  SetLastError(0);
  EXPECT_FALSE(SendMessageTimeoutW(theirs, WM_USER + 21, 500, 0, SMTO_NORMAL, 50, &answer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(answer, 0u);
  EXPECT_TRUE(SendMessageTimeoutW(theirs, WM_USER + 21, 0, 0, SMTO_NORMAL, 5000, &answer));
  EXPECT_EQ(answer, 1u);

  // Closing it: the peer ends and its window is gone for everyone.
  ASSERT_TRUE(PostMessageW(theirs, WM_CLOSE, 0, 0));
  EXPECT_EQ(peer.Wait(), 3);
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), nullptr);
  EXPECT_FALSE(PostMessageW(theirs, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 7, 1, 0), 0);
  EXPECT_EQ(GetClassNameW(theirs, cls, 32), 0);
}

// Many threads of many processes sending to one window at once all get their answers: the
// requests beyond those served at once wait their turn.
TEST_F(CrossProcessTest, SixtyFourSendersFromEightProcessesAllGetTheirAnswers) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < 8; ++i) peers.push_back(std::make_unique<Peer>(device_folder(), std::vector<std::string>{"senders", "8"}));
  // Answer until every peer has reported (its line comes when all its senders are done).
  const std::vector<std::string> lines = LinesWhileAnswering(peers, std::chrono::seconds(60));
  for (std::size_t i = 0; i < peers.size(); ++i) {
    EXPECT_EQ(lines[i], "answered 8\n") << "peer " << i;
    EXPECT_EQ(peers[i]->Wait(), 0) << "peer " << i;
  }
}

namespace {

// The name process `pid`'s window listener has (from its window records), or "" when it has none.
std::string ListenerOf(long pid) {
  std::string name;
  return ce::window::ListenerOfProcess(pid, name) ? name : std::string();
}

// A socket connected to the window listener named `listener`, or -1.
int ConnectToListenerNamed(const std::string& listener) {
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(listener, length);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A socket connected to the window listener of process `pid` (this one's by default), or -1.
int ConnectToListener(long pid = getpid()) { return ConnectToListenerNamed(ListenerOf(pid)); }

// Writes raw bytes to this process's window listener as a peer would; the reply bytes, empty when
// the listener closed without one (or, with a `patience` in seconds, when none came in that time).
std::vector<std::uint8_t> RawRequest(const std::vector<std::uint8_t>& bytes, long pid = getpid(), int patience = 0) {
  int fd = ConnectToListener(pid);
  std::vector<std::uint8_t> reply;
  if (fd >= 0) {
    const timeval limit{patience, 0};
    if (patience > 0) setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (!bytes.empty()) (void)!write(fd, bytes.data(), bytes.size());
    shutdown(fd, SHUT_WR);
    std::uint8_t buf[64];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0) reply.insert(reply.end(), buf, buf + got);
  }
  close(fd);
  return reply;
}

std::vector<std::uint8_t> Packet(std::uint32_t magic, std::uint32_t kind, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ce::wire::Writer w;
  w.U32(magic);
  w.U32(kind);
  w.U64(reinterpret_cast<ULONG_PTR>(hwnd));
  w.U32(msg);
  w.U64(static_cast<std::uint64_t>(wp));
  w.U64(static_cast<std::uint64_t>(lp));
  w.U32(0);
  return w.Take();
}

}  // namespace

TEST_F(CrossProcessTest, GarbageFromAPeerIsRefused) {
  HWND mine = Make();
  ASSERT_NE(mine, nullptr);
  constexpr std::uint32_t kMagic = 0x47534D57, kPost = 1, kSend = 2;
  LPARAM wild = 0x10;  // an address of the sender's, meaningless here
  constexpr std::uint8_t kNoAnswer = 0xFF, kNoWindow = 1, kRefused = 2;
  struct {
    std::vector<std::uint8_t> bytes;
    std::uint8_t status;  // of the 12-byte reply
  } cases[] = {
      {{}, kNoAnswer},
      {{0x57, 0x4D, 0x53}, kNoAnswer},
      {Packet(0x12345678, kPost, mine, WM_USER, 0, 0), kNoWindow},
      {Packet(kMagic, 99, mine, WM_USER, 0, 0), kNoWindow},
      {Packet(kMagic, kPost, reinterpret_cast<HWND>(0x7FFFFFF0), WM_USER, 0, 0), kNoWindow},
      {Packet(kMagic, kSend, mine, WM_SETTEXT, 0, wild), kRefused},
      {Packet(kMagic, kSend, mine, WM_GETTEXT, 100, wild), kRefused},
      {Packet(kMagic, kPost, mine, WM_TIMER, 1, wild), kRefused},
      {Packet(kMagic, kSend, mine, WM_NOTIFY, 1, wild), kRefused},
      {Packet(kMagic, kSend, mine, WM_INITDIALOG, 0, wild), kRefused},
  };
  for (auto& c : cases) {
    std::vector<std::uint8_t> reply = RawRequest(c.bytes);
    if (c.status == kNoAnswer) {
      EXPECT_TRUE(reply.empty());
      continue;
    }
    ASSERT_EQ(reply.size(), 12u);
    EXPECT_EQ(reply[0], c.status);
  }
  Pump();  // nothing harmful was queued
  EXPECT_TRUE(Got(WM_TIMER).empty());
  // Integers still pass.
  std::vector<std::uint8_t> reply = RawRequest(Packet(kMagic, kPost, mine, WM_USER + 3, 7, -7));
  ASSERT_EQ(reply.size(), 12u);
  EXPECT_EQ(reply[0], 0);
  Pump();
  ASSERT_EQ(Got(WM_USER + 3).size(), 1u);
  EXPECT_EQ(Got(WM_USER + 3)[0].lparam, -7);
}

namespace {

std::vector<UINT>& StandInGot() {
  static std::vector<UINT> got;
  return got;
}
LRESULT StandInProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg >= WM_USER || msg == WM_COMMAND || msg == WM_INITDIALOG) StandInGot().push_back(msg);
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

// What another process may hand a window goes by the window's class, and the receiver checks it
// too (a peer may write its request by hand): windows of this process with the class names of a
// list view, an up-down control, the Today host and the two programs' main windows record what
// reaches them. What the programs exchange across processes passes.
TEST_F(CrossProcessTest, AControlsMessagesWithAddressesAreRefusedOnArrival) {
  constexpr std::uint32_t kMagic = 0x47534D57, kPost = 1, kSend = 2;
  constexpr std::uint8_t kDone = 0, kRefused = 2;
  std::map<std::u16string, HWND> windows;
  for (const char16_t* cls : {u"SysListView32", u"msctls_updown32", u"TodayHost", u"MainWindow", u"Cumulor"}) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = StandInProc;
    wc.lpszClassName = cls;
    ASSERT_NE(RegisterClassW(&wc), 0);
    windows[cls] = CreateWindowExW(0, cls, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(windows[cls], nullptr);
  }
  StandInGot().clear();
  const LPARAM wild = 0x10;
  // Refused messages are sent (nothing reaches the window either way); those that pass are posted,
  // as this thread, busy with the request, could not answer a send.
  const struct {
    const char16_t* cls;
    std::uint32_t kind;
    UINT msg;
    std::uint8_t status;
  } cases[] = {
      {u"SysListView32", kSend, 0x100E, kRefused},          // LVM_GETITEMRECT
      {u"SysListView32", kPost, 0x1074, kRefused},          // LVM_SETITEMTEXTW
      {u"SysListView32", kPost, 0x1003, kRefused},          // LVM_SETIMAGELIST: an image list of the sender's
      {u"SysListView32", kPost, WM_USER + 3, kRefused},     // not the class's: taken for nothing
      {u"SysListView32", kPost, 0x1004, kDone},             // LVM_GETITEMCOUNT
      {u"msctls_updown32", kSend, WM_USER + 112, kRefused}, // UDM_GETRANGE32
      {u"msctls_updown32", kPost, WM_USER + 111, kDone},    // UDM_SETRANGE32
      {u"msctls_updown32", kPost, 0xC123, kDone},           // a registered message
      {u"TodayHost", kSend, WM_USER + 101, kRefused},       // the item's background to draw into
      {u"TodayHost", kPost, WM_USER + 242, kDone},          // a refresh of every item
      {u"MainWindow", kSend, WM_USER + 243, kRefused},      // the host's item record
      {u"MainWindow", kSend, WM_INITDIALOG, kRefused},
      {u"MainWindow", kPost, WM_USER + 203, kDone},         // the Today item registers
      {u"MainWindow", kPost, WM_USER + 208, kDone},         // a tap on its first icon
      {u"MainWindow", kPost, WM_USER + 200, kDone},         // a notification handed over
      {u"MainWindow", kPost, WM_COMMAND, kDone},
      {u"Cumulor", kPost, WM_USER + 78, kDone},             // the desktop connection's
      {u"Cumulor", kPost, WM_USER + 80, kDone},
      {u"Cumulor", kPost, WM_USER + 101, kDone},            // a program's own number
      {u"Cumulor", kPost, 0xC123, kDone},
  };
  std::vector<UINT> delivered;
  for (const auto& c : cases) {
    SCOPED_TRACE(ce::text::ToUtf8(c.cls) + " " + std::to_string(c.msg));
    const std::vector<std::uint8_t> reply = RawRequest(Packet(kMagic, c.kind, windows[c.cls], c.msg, wild, wild));
    ASSERT_EQ(reply.size(), 12u);
    EXPECT_EQ(reply[0], c.status);
    if (c.status == kDone) delivered.push_back(c.msg);
  }
  Pump();
  EXPECT_EQ(StandInGot(), delivered);
  for (const auto& [cls, window] : windows) {
    DestroyWindow(window);
    UnregisterClassW(cls.c_str(), nullptr);
  }
}

// 64 local connections that never send a byte (and one that sends half a request) stall no
// request: one that comes after them is served as it comes, while they are still held. They are
// given an hour to send here, so a listener that waited on any of them first would not answer
// before the requester gives up, after a wait only a hang outlasts.
TEST_F(CrossProcessTest, IdleConnectionsStallNoRequest) {
  HWND mine = Make();
  ASSERT_NE(mine, nullptr);
  struct HourToSend {
    HourToSend() { ce::window::SetRequestWait(3600 * 1000); }
    ~HourToSend() { ce::window::SetRequestWait(0); }
  } patient_listener;
  std::vector<int> idle;
  for (int i = 0; i < 64; ++i) {
    const int fd = ConnectToListener();
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  ASSERT_EQ(write(idle[0], "WMSG", 4), 4);
  constexpr std::uint32_t kMagic = 0x47534D57, kPost = 1;
  std::vector<std::uint8_t> reply = RawRequest(Packet(kMagic, kPost, mine, WM_USER + 3, 1, 2), getpid(), 120);
  ASSERT_EQ(reply.size(), 12u) << "no answer while the idle connections are held";
  EXPECT_EQ(reply[0], 0);
  Pump();
  EXPECT_EQ(Got(WM_USER + 3).size(), 1u);
  for (int fd : idle) close(fd);
}

namespace {

// Bytes written to `fd` that the other end has not read yet, or -1.
int UnreadBytes(int fd) {
  int n = -1;
  return ioctl(fd, SIOCOUTQ, &n) == 0 ? n : -1;
}

// A socket of this process connected to this process's window listener by a child that only
// connects and ends: the listener takes it as another process's connection. -1 when it failed.
int ConnectedByAnotherProcess() {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(ListenerOf(getpid()), length);
  const pid_t child = fork();
  if (child == 0) _exit(connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0 ? 0 : 1);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// A listener held up past a connection's time (serving a post waits for the window lock, which a
// busy thread of the process holds) finds a request that came meanwhile: it serves it rather than
// closing the connection unread, as the requester was told its post went.
TEST_F(CrossProcessTest, ARequestThatCameWhileTheListenerWasHeldUpIsServed) {
  HWND mine = Make();
  ASSERT_NE(mine, nullptr);
  constexpr std::uint32_t kMagic = 0x47534D57, kPost = 1;
  // Connected before a request that is answered: the listener took it (in order) and holds it.
  // The held connection is given an hour until the listener is held up, then a millisecond: its
  // time has run out when the listener comes back, however slowly the steps before went.
  struct RequestWait {
    RequestWait() { ce::window::SetRequestWait(3600 * 1000); }
    ~RequestWait() { ce::window::SetRequestWait(0); }
  } request_wait;
  const int late = ConnectToListener();
  ASSERT_GE(late, 0);
  ASSERT_EQ(RawRequest(Packet(kMagic, kPost, mine, WM_USER + 3, 0, 0)).size(), 12u);
  {
    auto lock = ce::kernel::LockKernel();
    // A whole post: the listener serves it as soon as it has read it, and waits for the lock
    // there. It comes from another process, so the listener reads none of this process's held
    // connections before serving it: the held connection is read only when the listener is back.
    const int first = ConnectedByAnotherProcess();
    ASSERT_GE(first, 0);
    const std::vector<std::uint8_t> post = Packet(kMagic, kPost, mine, WM_USER + 4, 1, 0);
    ASSERT_EQ(write(first, post.data(), post.size()), static_cast<ssize_t>(post.size()));
    EXPECT_TRUE(test_wait::Eventually([&] { return UnreadBytes(first) == 0; })) << "the post was not read";
    close(first);
    // The held connection's request comes while the listener waits.
    const std::vector<std::uint8_t> second = Packet(kMagic, kPost, mine, WM_USER + 4, 2, 0);
    ASSERT_EQ(write(late, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    ce::window::SetRequestWait(1);
  }
  shutdown(late, SHUT_WR);
  std::vector<std::uint8_t> reply;
  std::uint8_t buf[64];
  for (ssize_t got; (got = read(late, buf, sizeof buf)) > 0;) reply.insert(reply.end(), buf, buf + got);
  close(late);
  ASSERT_EQ(reply.size(), 12u);
  EXPECT_EQ(reply[0], 0);
  Pump();
  const auto got = Got(WM_USER + 4);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wparam + got[1].wparam, 3u);
}

// Two local processes flood this process's window listener with connections they close at once
// (tens of thousands a second) while two others send, 24 threads one send after another: the
// talking clients are read before anything is dropped, so their sends are answered. The length is
// CE_FLOOD_MS milliseconds (6 s by default).
TEST_F(CrossProcessTest, AConnectionFloodDropsNoTalkingClient) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  const char* length = std::getenv("CE_FLOOD_MS");
  const int ms = length ? std::max(1000, std::atoi(length)) : 6000;
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < 2; ++i)
    peers.push_back(std::make_unique<Peer>(device_folder(), std::vector<std::string>{
                                                                "flood", ListenerOf(getpid()), std::to_string(ms + 1000)}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the flood runs before the first send
  for (int i = 0; i < 2; ++i)
    peers.push_back(std::make_unique<Peer>(device_folder(), std::vector<std::string>{"sends", "12", std::to_string(ms)}));
  const std::vector<std::string> lines = LinesWhileAnswering(peers, std::chrono::milliseconds(ms + 60000));
  long connections = 0, answered = 0, sent = 0;
  for (std::size_t i = 0; i < peers.size(); ++i) {
    long a = 0, b = 0;
    if (i < 2) {
      EXPECT_EQ(std::sscanf(lines[i].c_str(), "connections %ld", &a), 1) << lines[i];
      connections += a;
    } else {
      EXPECT_EQ(std::sscanf(lines[i].c_str(), "answered %ld of %ld", &a, &b), 2) << lines[i];
      answered += a;
      sent += b;
    }
  }
  std::cout << "flood: " << connections << " connections in " << ms + 1000 << " ms; " << answered << " of " << sent
            << " sends answered\n";
  EXPECT_GT(sent, 100);
  EXPECT_GE(answered * 100, sent * 99) << answered << " of " << sent;
}

namespace {

// A reply of a window listener read from `fd`: its 12 bytes, or fewer when the connection ended
// or its receive time-out passed.
std::vector<std::uint8_t> ReadReply(int fd) {
  std::vector<std::uint8_t> reply(12);
  std::size_t got = 0;
  while (got < reply.size()) {
    const ssize_t n = read(fd, reply.data() + got, reply.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  reply.resize(got);
  return reply;
}

// The sockets a test opened, closed at its end however it ends.
struct Sockets {
  std::vector<int> fds;
  ~Sockets() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
};

// Whether the listener closed its end of `fd` (a read finds the connection ended), without waiting.
bool ClosedByListener(int fd) {
  char byte;
  return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

}  // namespace

// More held connections than the listener keeps, beyond one process's share (64) or beyond the
// table's room (256, the rest held by other processes): the silent ones of the process holding most
// go, oldest first, never one that is sending its request (the oldest of all here), which is
// answered once the rest of its request comes. Every held connection is given an hour, a full
// table's short wait for a half-sent one too, so only the making of room closes one here.
TEST_F(CrossProcessTest, BeyondTheHeldConnectionsTheSilentOnesGoFirst) {
  HWND mine = Make();
  ASSERT_NE(mine, nullptr);
  struct HourToSend {
    HourToSend() {
      ce::window::SetRequestWait(3600 * 1000);
      ce::window::SetPressedWait(3600 * 1000);
    }
    ~HourToSend() {
      ce::window::SetRequestWait(0);
      ce::window::SetPressedWait(0);
    }
  } patient_listener;
  constexpr std::uint32_t kMagic = 0x47534D57, kPost = 1;
  const struct {
    const char* what;
    int others, others_each;  // processes holding silent connections first, and how many each
    int silent;               // silent connections of this process after its half-sent one
    int dropped;              // how many of those the listener closes
  } cases[] = {
      {"one process beyond its share", 0, 0, 400, 1 + 400 - 64},
      {"a full table", 4, 50, 60, 4 * 50 + 1 + 60 - 256},
  };
  const std::string listener = ListenerOf(getpid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<Peer>> others;
    for (int i = 0; i < c.others; ++i)
      others.push_back(std::make_unique<Peer>(device_folder(), std::vector<std::string>{
                                                                   "silent", listener, std::to_string(c.others_each)}));
    for (auto& o : others) ASSERT_EQ(o->Line(), "holding " + std::to_string(c.others_each) + "\n");

    const LPARAM mark = static_cast<LPARAM>(&c - cases) + 5;
    const std::vector<std::uint8_t> request = Packet(kMagic, kPost, mine, WM_USER + 3, 4, mark);
    Sockets talking;
    talking.fds.push_back(ConnectToListenerNamed(listener));
    ASSERT_GE(talking.fds[0], 0);
    const timeval patience{60, 0};  // a reply that never comes fails the test instead of hanging it
    setsockopt(talking.fds[0], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ASSERT_EQ(write(talking.fds[0], request.data(), 10), 10);
    ASSERT_TRUE(test_wait::Eventually([&] { return UnreadBytes(talking.fds[0]) == 0; }))
        << "the listener never read the first bytes";
    Sockets silent;
    for (int i = 0; i < c.silent; ++i) {
      silent.fds.push_back(ConnectToListenerNamed(listener));
      ASSERT_GE(silent.fds.back(), 0);
    }
    // The connections the listener closed: -1 the half-sent one, otherwise which silent one. Every
    // connection has been taken once as many are closed as it made room for.
    const auto closed = [&] {
      std::vector<int> which;
      if (ClosedByListener(talking.fds[0])) which.push_back(-1);
      for (int i = 0; i < c.silent; ++i)
        if (ClosedByListener(silent.fds[static_cast<std::size_t>(i)])) which.push_back(i);
      return which;
    };
    ASSERT_TRUE(test_wait::Eventually([&] { return static_cast<int>(closed().size()) >= c.dropped; }, std::chrono::milliseconds(20)))
        << closed().size() << " closed";
    std::vector<int> oldest_silent(static_cast<std::size_t>(c.dropped));
    for (int i = 0; i < c.dropped; ++i) oldest_silent[static_cast<std::size_t>(i)] = i;
    ASSERT_EQ(closed(), oldest_silent);
    // Dropped, the connection would refuse the rest (no signal: the test fails, it does not end).
    ASSERT_EQ(send(talking.fds[0], request.data() + 10, request.size() - 10, MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size() - 10));
    const std::vector<std::uint8_t> reply = ReadReply(talking.fds[0]);
    ASSERT_EQ(reply.size(), 12u);
    EXPECT_EQ(reply[0], 0);
    Pump();
    const auto got = Got(WM_USER + 3);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().lparam, mark);
  }
  EXPECT_EQ(Got(WM_USER + 3).size(), std::size(cases));
}

namespace {

// The handle a peer's "ready <handle>" line names, or null.
HWND ReadyHandle(const std::string& line) {
  if (line.rfind("ready ", 0) != 0) return nullptr;
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(line.substr(6), nullptr, 16)));
}

std::filesystem::path RecordOf(HWND hwnd) {
  char name[32];
  std::snprintf(name, sizeof name, "w-%016llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
  return ce::DeviceRuntimeFolder() / "windows" / name;
}

// A record's head line split into its fields (handle, pid, thread, top-level, start, boot, the
// listener name's random part), and
// the rest of the record (class and title lines).
struct RecordText {
  std::vector<std::string> head;
  std::string rest;
};

RecordText ReadRecordText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  RecordText r;
  std::istringstream fields(line);
  for (std::string f; fields >> f;) r.head.push_back(f);
  r.rest.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

void WriteRecordText(const std::filesystem::path& file, const RecordText& r) {
  std::ofstream out(file);
  for (std::size_t i = 0; i < r.head.size(); ++i) out << (i ? " " : "") << r.head[i];
  out << '\n' << r.rest;
}

}  // namespace

// After a crash, a power cut or a host restart the window records stay while pids are handed out
// again: a record whose pid an unrelated process holds now, one of an earlier version naming no
// start time, and one of another boot are dead; each is removed by the lookup that meets it, and
// a program looking for its running instance finds none. A live process's records stay found; in a
// form without its listener's random part they name a socket nobody listens at.
TEST_F(CrossProcessTest, ARecordIsAliveOnlyWhileItsOwnProcessRuns) {
  Peer crashed(device_folder());
  const HWND ghost = ReadyHandle(crashed.Line());
  ASSERT_NE(ghost, nullptr);
  crashed.Kill();
  crashed.Wait();
  const RecordText left = ReadRecordText(RecordOf(ghost));  // a crash removes nothing
  ASSERT_EQ(left.head.size(), 7u);
  Peer live(device_folder());
  const HWND alive = ReadyHandle(live.Line());
  ASSERT_NE(alive, nullptr);
  const RecordText live_record = ReadRecordText(RecordOf(alive));
  ASSERT_EQ(live_record.head.size(), 7u);
  const ce::testing::ChildProcess unrelated("/bin/sleep", {"sleep", "600"}, ce::testing::ChildProcess::AtEnd::kTerminate,
                                           ce::testing::ChildProcess::Output::kInherit);
  ASSERT_TRUE(unrelated.started());
  const std::string unrelated_pid = std::to_string(unrelated.pid());

  struct Case {
    const char* what;
    RecordText record;
    bool alive;
  } cases[] = {
      {"its pid taken by an unrelated process", left, false},
      {"an earlier version's, its pid taken by an unrelated process", left, false},
      {"of another boot, pid and start time in use again", live_record, false},
      {"a live process's", live_record, true},
      // An earlier version's process listened at its name without a random part; this one does not.
      {"a live process's in an earlier version's form", live_record, false},
      {"a live process's without its listener's random part", live_record, false},
  };
  cases[0].record.head[1] = unrelated_pid;
  cases[1].record.head.resize(4);
  cases[1].record.head[1] = unrelated_pid;
  cases[2].record.head[5] = "0f0f0f0f-another-boot";
  cases[4].record.head.resize(4);
  cases[5].record.head.resize(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Under a handle of its own, as the window of class "Ghost" that an earlier start left.
    const HWND handle = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x7F000000));
    RecordText record = c.record;
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(handle)));
    record.head[0] = hex;
    record.rest = "Ghost\nGhost\n";
    WriteRecordText(RecordOf(handle), record);
    EXPECT_EQ(FindWindowW(u"Ghost", nullptr), c.alive ? handle : nullptr);
    EXPECT_EQ(std::filesystem::exists(RecordOf(handle)), c.alive);
    EXPECT_EQ(IsWindow(handle) != FALSE, c.alive);
    std::filesystem::remove(RecordOf(handle));
  }
  // Single lookups judge a record too: the crashed peer's window, its pid now an unrelated
  // process's, is no window, and its record goes.
  RecordText reused = left;
  reused.head[1] = unrelated_pid;
  WriteRecordText(RecordOf(ghost), reused);
  EXPECT_FALSE(PostMessageW(ghost, WM_USER, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(RecordOf(ghost)));
  // The live peer was never taken for dead.
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), alive);
  EXPECT_EQ(SendMessageW(alive, WM_USER + 7, 4, 0), 8);
}

// A process that stops answering (stopped here) holds no poster back: every post is done while it
// is stopped, a send to it fails once its own time-out passes, and when it goes on it gets every
// post in the order they were made (its answers, posted back, come in that order too).
TEST_F(CrossProcessTest, PostsToAStoppedProcessNeitherWaitNorGetLost) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  Peer peer(device_folder());
  const HWND theirs = ReadyHandle(peer.Line());
  ASSERT_NE(theirs, nullptr);
  ASSERT_EQ(kill(peer.pid(), SIGSTOP), 0);
  constexpr int kPosts = 100;
  int posted = 0;
  for (int i = 0; i < kPosts; ++i) posted += PostMessageW(theirs, WM_USER + 5, static_cast<WPARAM>(i), -i) ? 1 : 0;
  EXPECT_EQ(posted, kPosts);
  DWORD_PTR answer = 7;
  SetLastError(0);
  EXPECT_FALSE(SendMessageTimeoutW(theirs, WM_USER + 7, 1, 0, SMTO_NORMAL, 300, &answer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  // Messages with pointers are refused at once, as the other process would refuse them.
  EXPECT_FALSE(PostMessageW(theirs, WM_SETTEXT, 0, 0x10));
  ASSERT_EQ(kill(peer.pid(), SIGCONT), 0);

  std::vector<MSG> back;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (back.size() < static_cast<std::size_t>(kPosts) && std::chrono::steady_clock::now() < deadline) {
    MSG m{};
    if (PeekMessageW(&m, host.last(), WM_USER + 6, WM_USER + 6, PM_REMOVE))
      back.push_back(m);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(back.size(), static_cast<std::size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) {
    EXPECT_EQ(back[i].wParam, static_cast<WPARAM>(i));
    EXPECT_EQ(back[i].lParam, -i);
  }
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 7, 21, 0), 42);
}

using WindowListenerTest = WindowTest;

namespace {

// The result a listener's reply carries, or -1 when it is not a whole reply of a request done.
long long ResultOf(const std::vector<std::uint8_t>& reply) {
  if (reply.size() != 12) return -1;
  ce::wire::Reader r(reply.data(), reply.size());
  return r.U32() == 0 ? static_cast<long long>(r.U64()) : -1;
}

// Whether process `pid` holds every file number below `limit` (it can open no further file).
bool HoldsEveryFileBelow(pid_t pid, long limit) {
  long below = 0;
  std::error_code ec;
  const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (std::atol(it->path().filename().c_str()) < limit) ++below;
  return below >= limit;
}

}  // namespace

// A program out of files (its limit lowered to a little above what it holds once its window is
// open) gets 1,100 sends at once while its window thread is busy: its listener rests while the
// served requests hold every file and goes on when they give them back. Every send is answered,
// then devicectl's, and the program ends on its close.
TEST_F(WindowListenerTest, AProgramOutOfFilesGoesOnServing) {
  constexpr int kRequests = 1100;
  constexpr std::uint32_t kMagic = 0x47534D57, kSend = 2;
  // This process holds every request's connection at once.
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  struct Restore {
    rlimit limit;
    ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
  } restore{files};
  if (files.rlim_cur < kRequests + 256) {
    if (files.rlim_max < kRequests + 256) GTEST_SKIP() << "needs " << kRequests + 256 << " open files, may have " << files.rlim_max;
    files.rlim_cur = kRequests + 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  }

  Peer program(device_folder(), {"nearlimit"});
  const std::string ready = program.Line();
  unsigned long long handle = 0;
  long limit = 0;
  ASSERT_EQ(std::sscanf(ready.c_str(), "ready %llx %ld", &handle, &limit), 2) << ready;
  const HWND theirs = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
  const timeval patience{60, 0};  // a reply that never comes fails the test instead of hanging it
  Sockets sockets;
  // Its window thread waits in WM_USER+22 until released: the sends pile up behind it, each
  // holding its connection.
  const int blocker = ConnectToListener(program.pid());
  ASSERT_GE(blocker, 0);
  sockets.fds.push_back(blocker);
  setsockopt(blocker, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const std::vector<std::uint8_t> block = Packet(kMagic, kSend, theirs, WM_USER + 22, 0, 0);
  ASSERT_EQ(write(blocker, block.data(), block.size()), static_cast<ssize_t>(block.size()));
  ASSERT_EQ(program.Line(), "blocked\n");

  std::vector<int> requests(kRequests, -1);
  // The program is released and the sending thread joined however the test ends.
  struct Storm {
    std::filesystem::path release;
    std::thread sender;
    void Release() {
      std::ofstream(release) << "go\n";
      if (sender.joinable()) sender.join();
    }
    ~Storm() { Release(); }
  } storm{device_folder() / "release", std::thread([&] {
            for (int k = 0; k < kRequests; ++k) {
              const int fd = ConnectToListener(program.pid());
              requests[static_cast<std::size_t>(k)] = fd;
              if (fd < 0) continue;
              setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
              const std::vector<std::uint8_t> send = Packet(kMagic, kSend, theirs, WM_USER + 7, static_cast<WPARAM>(k), 0);
              (void)!write(fd, send.data(), send.size());
            }
          })};
  // Out of files: every file number below its limit is taken.
  const bool exhausted = ce::testing::WaitUntil([&] { return HoldsEveryFileBelow(program.pid(), limit); }, 60000);
  storm.Release();
  sockets.fds.insert(sockets.fds.end(), requests.begin(), requests.end());
  ASSERT_TRUE(exhausted) << "the program never ran out of files (limit " << limit << ")";

  EXPECT_EQ(ResultOf(ReadReply(blocker)), 1);
  int answered = 0;
  for (int k = 0; k < kRequests; ++k)
    if (requests[static_cast<std::size_t>(k)] >= 0 && ResultOf(ReadReply(requests[static_cast<std::size_t>(k)])) == 2 * k)
      ++answered;
  ASSERT_EQ(answered, kRequests);
  // It still answers, and ends when it is closed.
  const ce::testing::ToolRun send =
      ce::testing::RunDeviceTool(DEVICECTL_PATH, device_folder(), {"send", "PeerWindow", std::to_string(WM_USER + 7), "21"});
  EXPECT_EQ(send.code, 0);
  EXPECT_EQ(send.out, "42\n");
  ASSERT_EQ(ce::testing::RunDeviceTool(DEVICECTL_PATH, device_folder(), {"post", "PeerWindow", std::to_string(WM_CLOSE)}).code, 0);
  EXPECT_EQ(program.Wait(), 3);
}

namespace {

// `processes` processes keep `each` connections to this process's window listener half-sent (one
// byte of a request each, made anew every 4 s) while two others send one after another for 6 s and
// devicectl sends 60 times: at least 99.9 % of the sends and every devicectl send are answered.
void ExpectHalfSentConnectionsLockNoOneOut(const std::filesystem::path& device, int processes, int each) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  std::vector<std::unique_ptr<Peer>> holders;
  for (int i = 0; i < processes; ++i)
    holders.push_back(std::make_unique<Peer>(
        device, std::vector<std::string>{"halfsent", ListenerOf(getpid()), std::to_string(each)}));
  for (auto& h : holders) ASSERT_EQ(h->Line(), "holding " + std::to_string(each) + "\n");

  std::vector<std::unique_ptr<Peer>> senders;
  for (int i = 0; i < 2; ++i)
    senders.push_back(std::make_unique<Peer>(device, std::vector<std::string>{"sends", "8", "6000"}));
  constexpr int kTools = 60, kToolThreads = 6;
  std::atomic<int> tools_answered{0}, tools_done{0};
  std::vector<std::thread> tools;
  for (int t = 0; t < kToolThreads; ++t) {
    tools.emplace_back([&, t] {
      for (int i = t; i < kTools; i += kToolThreads) {
        const ce::testing::ToolRun run = ce::testing::RunDeviceTool(
            DEVICECTL_PATH, device, {"send", "TestHost", std::to_string(WM_USER + 9), std::to_string(i)});
        if (run.code == 0 && run.out == std::to_string(i * 10) + "\n") ++tools_answered;
      }
      ++tools_done;
    });
  }
  const std::vector<std::string> lines = LinesWhileAnswering(senders, std::chrono::seconds(240));
  EXPECT_TRUE(AnswerUntil([&] { return tools_done == kToolThreads; }, std::chrono::seconds(240)));
  for (auto& t : tools) t.join();
  long answered = 0, sent = 0;
  for (const std::string& line : lines) {
    long a = 0, b = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "answered %ld of %ld", &a, &b), 2) << line;
    answered += a;
    sent += b;
  }
  std::cout << processes << " x " << each << " half-sent: " << answered << " of " << sent << " sends and "
            << tools_answered << " of " << kTools << " devicectl sends answered\n";
  EXPECT_GT(sent, 100);  // the senders ran (how many depends on the machine: a few thousand here)
  EXPECT_GE(answered * 1000, sent * 999) << answered << " of " << sent;
  EXPECT_EQ(tools_answered, kTools);
}

}  // namespace

// One process holds more half-sent connections than the listener keeps: it is held to its share.
TEST_F(WindowListenerTest, OneProcessHoldingHalfSentConnectionsLocksNoOneOut) {
  ExpectHalfSentConnectionsLockNoOneOut(device_folder(), 1, 300);
}

// Six processes, each within its share, fill the listener's table together: a newcomer takes the
// place of one of theirs, and their half-sent requests are given a short time.
TEST_F(WindowListenerTest, SeveralProcessesHoldingHalfSentConnectionsLockNoOneOut) {
  ExpectHalfSentConnectionsLockNoOneOut(device_folder(), 6, 50);
}

namespace {

// A folder beside the test's device folder, removed with everything in it when the object goes.
class SiblingFolder {
 public:
  explicit SiblingFolder(const std::string& suffix) {
    path_ = ce::DeviceFolder();
    path_ += suffix;
  }
  ~SiblingFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  SiblingFolder(const SiblingFolder&) = delete;
  SiblingFolder& operator=(const SiblingFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The window records of the current device that are files (those a lookup may remove).
std::vector<std::filesystem::path> RecordFiles() {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ce::DeviceRuntimeFolder() / "windows", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("w-", 0) == 0 && name.size() == 18 && entry.is_regular_file()) out.push_back(entry.path());
  }
  return out;
}

}  // namespace

// The device folder reached through a symlink, or by a path with "." and ".." in it, is the same
// device: windows made through one path are found, sent and posted to through another, both ways.
TEST_F(CrossProcessTest, EveryPathToTheFolderReachesOneDevice) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  const std::filesystem::path real = device_folder();
  const std::filesystem::path link = real / "again";  // a link to the folder itself, inside it
  std::filesystem::create_directory_symlink(".", link);
  std::filesystem::create_directories(real / "root");
  const std::filesystem::path dotted = real / "root" / "." / "..";
  const struct {
    const char* what;
    std::filesystem::path ours, theirs;
  } cases[] = {
      {"the other through a link", real, link},
      {"the other by a path with dots", real, dotted},
      {"this one through a link", link, real},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ce::SetDeviceFolder(c.ours);
    Peer peer(c.theirs);
    const HWND theirs = ReadyHandle(peer.Line());
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), theirs);
    EXPECT_EQ(SendMessageW(theirs, WM_USER + 7, 21, 0), 42);
    // The other finds this process's window and sends to it while this one waits for its answer.
    EXPECT_EQ(SendMessageW(theirs, WM_USER + 8, 4, 0), 41);
    EXPECT_TRUE(PostMessageW(theirs, WM_CLOSE, 0, 0));
    EXPECT_EQ(peer.Wait(), 3);
    EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), nullptr);
  }
  ce::SetDeviceFolder(real);
}

// A copy of a running device's folder (a backup, cp -a) holds the records of processes that run
// and serve the original folder only: on the copy they name no window, and go when met; a process
// started on the copy is a window of the copy alone, and the original's windows stay.
TEST_F(CrossProcessTest, ACopyOfARunningDeviceHoldsNoneOfItsWindows) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  Peer peer(device_folder());
  const HWND theirs = ReadyHandle(peer.Line());
  ASSERT_NE(theirs, nullptr);
  const SiblingFolder copy("-copy");
  std::filesystem::copy(device_folder(), copy.path(), std::filesystem::copy_options::recursive);

  ce::SetDeviceFolder(copy.path());
  ASSERT_EQ(RecordFiles().size(), 2u);
  // A post finds nobody listening on the copy's address, and the record goes.
  EXPECT_FALSE(PostMessageW(theirs, WM_USER + 5, 1, 2));
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 7, 21, 0), 0);
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), nullptr);
  EXPECT_TRUE(RecordFiles().empty());  // this process's copied record went too
  Peer on_copy(copy.path());
  const HWND there = ReadyHandle(on_copy.Line());
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), there);
  EXPECT_EQ(SendMessageW(there, WM_USER + 7, 5, 0), 10);

  ce::SetDeviceFolder(device_folder());
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), theirs);
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 8, 4, 0), 41);
}

// Among the records, only small regular files are read: pipes, a link to a device that never ends,
// a directory, links to a live record and to a pipe, and a file of a megabyte name no window.
// Lookups pass them (none waits on a pipe or reads one or the device), leave them where they are,
// and find the live windows; a long title is cut in its record, which stays small and found. A pipe
// no one writes to holds whoever opens it waiting: the lookups run on a thread of their own, whose
// end is awaited only as long as a lookup that hangs takes to be told from a slow one. The pipes
// the test writes to hold a byte each, which any read through the records would take.
TEST_F(CrossProcessTest, OnlySmallRegularFilesAreRecords) {
  const HostWindows host(HostProc);
  ASSERT_TRUE(host.made());
  Peer peer(device_folder());
  const HWND theirs = ReadyHandle(peer.Line());
  ASSERT_NE(theirs, nullptr);
  const auto handle = [](ULONG_PTR value) { return reinterpret_cast<HWND>(value); };
  const HWND pipe = handle(0x7F000000), zero = handle(0x7F000004), folder = handle(0x7F000008),
             linked = handle(0x7F00000C), big = handle(0x7F000010), written = handle(0x7F000014),
             to_written = handle(0x7F000018);
  const std::filesystem::path beyond = device_folder() / "written-pipe";
  ASSERT_EQ(mkfifo(RecordOf(pipe).c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", RecordOf(zero));
  std::filesystem::create_directories(RecordOf(folder) / "inside");
  std::filesystem::create_symlink(RecordOf(theirs), RecordOf(linked));
  {
    RecordText record = ReadRecordText(RecordOf(theirs));
    record.head[0] = "7f000010";
    record.rest = "PeerWindow\n" + std::string(1 << 20, 'x') + "\n";
    WriteRecordText(RecordOf(big), record);
  }
  ASSERT_EQ(mkfifo(RecordOf(written).c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(beyond.c_str(), 0644), 0);
  std::filesystem::create_symlink(beyond, RecordOf(to_written));
  // Held open for reading and writing, neither pipe blocks an opener; each holds the byte written.
  std::vector<int> held;
  for (const std::filesystem::path& p : {RecordOf(written), beyond}) {
    const int fd = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << p;
    held.push_back(fd);
    ASSERT_EQ(write(fd, "x", 1), 1) << p;
  }
  const std::vector<HWND> odd_ones{pipe, zero, folder, linked, big, written, to_written};
  std::promise<void> looked;
  std::future<void> looked_up = looked.get_future();
  std::thread lookups([&] {
    EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), theirs);
    for (HWND odd : odd_ones) {
      SCOPED_TRACE(RecordOf(odd).filename().string());
      EXPECT_FALSE(IsWindow(odd));
      EXPECT_FALSE(PostMessageW(odd, WM_USER + 5, 1, 2));
      EXPECT_EQ(SendMessageW(odd, WM_USER + 7, 21, 0), 0);
      WCHAR cls[32] = {};
      EXPECT_EQ(GetClassNameW(odd, cls, 32), 0);
    }
    looked.set_value();
  });
  const bool back = looked_up.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
  EXPECT_TRUE(back) << "a lookup waits on an entry that is no record";
  // Held open for writing, the empty pipe lets its openers go on: the lookups can end.
  const int writer = back ? -1 : open(RecordOf(pipe).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  lookups.join();
  if (writer >= 0) close(writer);
  for (HWND odd : odd_ones) {
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(RecordOf(odd), ec))) << RecordOf(odd);
  }
  for (std::size_t i = 0; i < held.size(); ++i) {
    char byte = 0;
    EXPECT_EQ(read(held[i], &byte, 1), 1) << i << ": the pipe was read";
    close(held[i]);
  }
  // The other process looks past them too, to this one's window, whose title is now far longer
  // than a record holds.
  EXPECT_TRUE(SetWindowTextW(host.last(), std::u16string(6000, u'\u00e9').c_str()));
  EXPECT_LE(std::filesystem::file_size(RecordOf(host.last())), 4096u);
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 8, 4, 0), 41);
  EXPECT_EQ(FindWindowW(u"PeerWindow", nullptr), theirs);
}

// A counter emptied, zeroed, wound back or spoiled never hands out a handle a live window holds,
// in this process or another.
TEST_F(CrossProcessTest, ANewHandleIsNeverOneInUse) {
  const HostWindows host(HostProc, 2);
  ASSERT_TRUE(host.made());
  Peer peer(device_folder());
  const HWND theirs = ReadyHandle(peer.Line());
  ASSERT_NE(theirs, nullptr);
  std::vector<HWND> in_use{theirs, host.last()};
  const std::filesystem::path counter = ce::DeviceRuntimeFolder() / "windows" / "next-handle";
  for (const char* text : {"", "0\n", "00000000000000000001\n", "x\n", "18446744073709551615\n"}) {
    SCOPED_TRACE(std::string("counter \"") + text + "\"");
    std::ofstream(counter, std::ios::trunc) << text;
    const HWND made = Make();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::count(in_use.begin(), in_use.end(), made), 0);
    in_use.push_back(made);
    std::ofstream(counter, std::ios::trunc) << text;
    Peer another(device_folder());
    const HWND theirs_now = ReadyHandle(another.Line());
    ASSERT_NE(theirs_now, nullptr);
    EXPECT_EQ(std::count(in_use.begin(), in_use.end(), theirs_now), 0);
    in_use.push_back(theirs_now);
    EXPECT_EQ(SendMessageW(theirs, WM_USER + 7, 21, 0), 42);
  }
}

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", b);
    out += digits;
  }
  return out;
}

}  // namespace

// Another account of the host finds a program's listener (every abstract socket name is listed in
// /proc/net/unix) and held, before the program started, every name the program's processes would
// have had without a random part: the program starts all the same, its window serves this user's
// requests and closes the other account's unread, whatever they ask.
TEST_F(CrossProcessTest, AnotherAccountNeitherDrivesAProgramNorKeepsItFromStarting) {
  if (const std::string why = ce::testing::WhyNotAsOtherAccount(); !why.empty()) GTEST_SKIP() << why;
  Peer program(device_folder(), {"gated"});
  ASSERT_GT(program.pid(), 0);
  std::vector<std::string> hold{OTHER_USER_PROGRAM};
  constexpr long kPids = 100;  // the program's pid and those after it
  for (long pid = program.pid(); pid < program.pid() + kPids; ++pid) {
    hold.insert(hold.end(), {"hold-stream", ce::DeviceLocalName("windows", pid)});
    for (const char* watchers : {"regwatch", "devwatch"})
      hold.insert(hold.end(), {"hold-dgram", ce::DeviceLocalName(watchers, pid)});
  }
  hold.push_back("pause");
  ce::testing::ChildProcess squatter(OTHER_USER_PROGRAM, hold, ce::testing::ChildProcess::AtEnd::kTerminate);
  ASSERT_EQ(squatter.ReadLine(ce::testing::kOtherAccountLineMs), "user 65534");
  for (long i = 0; i < 3 * kPids; ++i) ASSERT_EQ(squatter.ReadLine(ce::testing::kOtherAccountLineMs), "held") << "name " << i;
  ASSERT_EQ(squatter.ReadLine(ce::testing::kOtherAccountLineMs), "holding");

  std::ofstream(device_folder() / "go") << "go\n";
  const std::string ready = program.Line();
  unsigned long long handle = 0;
  ASSERT_EQ(std::sscanf(ready.c_str(), "ready %llx", &handle), 1) << ready;
  const HWND theirs = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
  const std::string listener = ListenerOf(program.pid());
  ASSERT_FALSE(listener.empty());

  constexpr std::uint32_t kMagic = 0x47534D57, kPost = 1, kSend = 2, kForeground = 3, kShow = 4;
  const std::vector<std::vector<std::uint8_t>> requests{
      Packet(kMagic, kSend, theirs, WM_USER + 7, 21, 0), Packet(kMagic, kShow, theirs, 0, SW_HIDE, 0),
      Packet(kMagic, kForeground, theirs, 0, 0, 0), Packet(kMagic, kPost, theirs, WM_CLOSE, 0, 0)};
  std::vector<std::string> ask{OTHER_USER_PROGRAM};
  for (const auto& request : requests) ask.insert(ask.end(), {"request", listener, Hex(request)});
  ce::testing::ChildProcess other(OTHER_USER_PROGRAM, ask);
  ASSERT_EQ(other.ReadLine(ce::testing::kOtherAccountLineMs), "user 65534");
  for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(other.ReadLine(ce::testing::kOtherAccountLineMs), "reply ") << "request " << i;
  EXPECT_EQ(other.Wait(), 0);

  // The same requests from this user are served. The post comes last: it ends the program, which
  // may be gone before its listener has written the post's reply (a poster never waits for one).
  const std::vector<std::uint8_t> answered = RawRequest(requests[0], program.pid());
  ASSERT_EQ(answered.size(), 12u);
  EXPECT_EQ(answered[0], 0);
  EXPECT_EQ(answered[4], 42);
  for (std::size_t i = 1; i + 1 < requests.size(); ++i) {
    const std::vector<std::uint8_t> reply = RawRequest(requests[i], program.pid());
    ASSERT_EQ(reply.size(), 12u) << "request " << i;
    EXPECT_EQ(reply[0], 0) << "request " << i;
  }
  RawRequest(requests.back(), program.pid());
  EXPECT_EQ(program.Wait(), 3);
}
