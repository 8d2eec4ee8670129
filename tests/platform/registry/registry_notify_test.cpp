#include "platform/registry/registry_notify.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/device_address.h"
#include "platform/kernel/device_folder.h"
#include "platform/msgqueue/msgqueue.h"
#include "platform/registry/registry_watch.h"
#include "platform/testing/child_process.h"
#include "platform/testing/device_test.h"
#include "tests/eventually.h"
#include "tests/platform/peer/peer_process.h"
#include "tests/platform/testing/other_account.h"

namespace {

using ce::testing::PeerProcess;

struct Seen {
  HREGNOTIFY handle;
  DWORD user;
  std::vector<BYTE> data;
  bool deleted;
};

std::mutex g_mu;
std::condition_variable g_cv;
std::vector<Seen> g_seen;

void Record(HREGNOTIFY h, DWORD user, const BYTE* data, UINT size) {
  std::lock_guard<std::mutex> guard(g_mu);
  g_seen.push_back(Seen{h, user, data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>(), data == nullptr});
  g_cv.notify_all();
}

// Waits for the callback count to reach `n`; false only after a hang's time.
bool AwaitCallbacks(std::size_t n) {
  std::unique_lock<std::mutex> lock(g_mu);
  return g_cv.wait_for(lock, test_wait::kHang, [&] { return g_seen.size() >= n; });
}

// Whether the next callback after the `seen` ones is that of a probe registered now and told of a
// change. The watcher reads the registrations in the order they were made, in rounds that begin
// after the probe's registration for its change to be seen: every earlier registration has been
// read after this call before the probe's callback, and a change it saw would have come first.
bool NextCallbackIsAProbes(std::size_t seen) {
  static DWORD round = 0;
  HREGNOTIFY probe = nullptr;
  if (RegistryNotifyCallback(HKEY_LOCAL_MACHINE, u"System\\Probe", u"Round", Record, 0, nullptr, &probe) != S_OK)
    return false;
  const bool set = RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\Probe", u"Round", ++round) == S_OK;
  const bool came = set && AwaitCallbacks(seen + 1);
  RegistryCloseNotification(probe);
  std::lock_guard<std::mutex> guard(g_mu);
  EXPECT_EQ(g_seen.size(), seen + 1) << "more callbacks than the probe's";
  return came && g_seen[seen].handle == probe;
}

class RegistryNotifyTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::lock_guard<std::mutex> guard(g_mu);
    g_seen.clear();
  }
};

void SetDword(const char16_t* key, const char16_t* name, DWORD v) {
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, name, v));
}

TEST_F(RegistryNotifyTest, CallbackSeesChangesThroughTheMaskAndStopsWhenClosed) {
  const char16_t* key = u"System\\State\\Phone";
  NOTIFICATIONCONDITION cond{REG_CT_ANYCHANGE, 0x0000FFFFu, {}};
  HREGNOTIFY h = nullptr;
  // The key does not exist yet.
  ASSERT_EQ(S_OK, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, key, u"Active Call Count", Record, 42, &cond, &h));
  SetDword(key, u"active call count", 1);
  ASSERT_TRUE(AwaitCallbacks(1));
  SetDword(key, u"Active Call Count", 1);            // same value: nothing
  SetDword(key, u"Active Call Count", 0x00010001u);  // only masked-out bits changed: nothing
  SetDword(key, u"Other", 5);                        // another value: nothing
  EXPECT_TRUE(NextCallbackIsAProbes(1));
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, 0, &k));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(k, u"Active Call Count"));
  RegCloseKey(k);
  ASSERT_TRUE(AwaitCallbacks(3));
  {
    std::lock_guard<std::mutex> guard(g_mu);
    EXPECT_EQ(h, g_seen[0].handle);
    EXPECT_EQ(42u, g_seen[0].user);
    EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), g_seen[0].data);
    EXPECT_EQ(h, g_seen[2].handle);
    EXPECT_TRUE(g_seen[2].deleted);
  }
  EXPECT_EQ(S_OK, RegistryCloseNotification(h));
  SetDword(key, u"Active Call Count", 7);
  EXPECT_TRUE(NextCallbackIsAProbes(3));
  EXPECT_EQ(E_INVALIDARG, RegistryCloseNotification(h));

  NOTIFICATIONCONDITION equal{static_cast<REG_COMPARISONTYPE>(1), 0, {}};
  EXPECT_EQ(E_INVALIDARG, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, key, u"x", Record, 0, &equal, &h));
}

TEST_F(RegistryNotifyTest, QueueRegistrationWritesTheHandleFirst) {
  MSGQUEUEOPTIONS ro{sizeof(MSGQUEUEOPTIONS), 3, 0, 4112, TRUE};
  HANDLE queue = CreateMsgQueue(u"BROKER_QUEUE_NAME", &ro);
  ASSERT_NE(nullptr, queue);
  HREGNOTIFY h = nullptr;
  NOTIFICATIONCONDITION cond{REG_CT_ANYCHANGE, 0xFFFFFFFFu, {}};
  ASSERT_EQ(S_OK, RegistryNotifyMsgQueue(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Wifi", u"BROKER_QUEUE_NAME",
                                         0, &cond, &h));
  SetDword(u"System\\State\\Hardware", u"Wifi", 3);
  BYTE buf[1000];
  DWORD got = 0, flags = 0;
  ASSERT_TRUE(test_wait::Eventually([&] { return ReadMsgQueue(queue, buf, sizeof buf, &got, 0, &flags) != FALSE; }));
  ASSERT_EQ(16u, got);
  DWORD first = buf[0] | (buf[1] << 8) | (buf[2] << 16) | (static_cast<DWORD>(buf[3]) << 24);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(h), first);
  EXPECT_EQ(4, buf[8]);  // byte count of the new data
  EXPECT_EQ(3, buf[12]);
  EXPECT_EQ(S_OK, RegistryCloseNotification(h));
  CloseMsgQueue(queue);
}

TEST_F(RegistryNotifyTest, TwoProcessesShareValuesAndNotifications) {
  const char16_t* key = u"\\SOFTWARE\\Morvane\\Velomar";
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, key, u"current_place", u"Home"));
  {
    PeerProcess get(device_folder(), {"reg-get", "software\\morvane\\velomar", "CURRENT_PLACE"});
    EXPECT_EQ("Home", get.Line());
  }

  // A watcher in the other process is told of our write.
  PeerProcess watch(device_folder(), {"reg-watch", "SOFTWARE\\Morvane\\Velomar", "current_place", "20000"});
  ASSERT_EQ("ready", watch.Line());
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, key, u"current_place", u"Office"));
  EXPECT_EQ("Office", watch.Line());

  // Our watcher is told of the other process's write, and the value is there to read.
  HREGNOTIFY h = nullptr;
  ASSERT_EQ(S_OK, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, key, u"current_frame", Record, 0, nullptr, &h));
  {
    PeerProcess set(device_folder(), {"reg-set", "SOFTWARE\\Morvane\\Velomar", "current_frame", "Work 08:00"});
    EXPECT_EQ(0, set.Wait());
  }
  ASSERT_TRUE(AwaitCallbacks(1));
  WCHAR text[64];
  EXPECT_EQ(S_OK, RegistryGetString(HKEY_LOCAL_MACHINE, key, u"current_frame", text, 64));
  EXPECT_EQ(std::u16string(u"Work 08:00"), text);
  RegistryCloseNotification(h);
}

TEST_F(RegistryNotifyTest, AWriterKilledMidWriteLeavesAWholeValue) {
  PeerProcess spin(device_folder(), {"reg-spin", "Software\\Spin", "counter"});
  ASSERT_EQ("ready", spin.Line());
  // Killed while it writes one value after another: once it has written more than its first.
  ASSERT_TRUE(test_wait::Eventually([] {
    WCHAR seen[32];
    return RegistryGetString(HKEY_LOCAL_MACHINE, u"Software\\Spin", u"counter", seen, 32) == S_OK &&
           std::u16string(seen) != u"0";
  }));
  spin.Kill();
  spin.Wait();
  WCHAR text[32];
  ASSERT_EQ(S_OK, RegistryGetString(HKEY_LOCAL_MACHINE, u"Software\\Spin", u"counter", text, 32));
  std::u16string value(text);
  ASSERT_FALSE(value.empty());
  EXPECT_EQ(std::u16string::npos, value.find_first_not_of(u"0123456789"));
  EXPECT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"Software\\Spin", u"counter", u"after"));
  EXPECT_EQ(S_OK, RegistryGetString(HKEY_LOCAL_MACHINE, u"Software\\Spin", u"counter", text, 32));
  EXPECT_EQ(std::u16string(u"after"), text);
}

// A callback that holds the watcher thread until the test lets it go: the watcher reads no value
// meanwhile, so that the writes made then all fall between two of its reads.
struct Hold {
  static inline std::mutex mu;
  static inline std::condition_variable cv;
  static inline bool held = false, released = false;
  static void Callback(HREGNOTIFY, DWORD, const BYTE*, UINT) {
    std::unique_lock<std::mutex> lock(mu);
    held = true;
    cv.notify_all();
    cv.wait(lock, [] { return released; });
  }
  static void Release() {
    std::lock_guard<std::mutex> guard(mu);
    released = true;
    cv.notify_all();
  }
};

// The handles of the callbacks after the `seen` ones, up to that of a probe registered now and
// told of a change, which the watcher reads after every earlier registration (NextCallbackIsAProbes).
std::vector<HREGNOTIFY> CallbacksUpToAProbe(std::size_t seen) {
  static DWORD round = 0;
  HREGNOTIFY probe = nullptr;
  std::vector<HREGNOTIFY> handles;
  if (RegistryNotifyCallback(HKEY_LOCAL_MACHINE, u"System\\Probe", u"Turn", Record, 0, nullptr, &probe) != S_OK ||
      RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\Probe", u"Turn", ++round) != S_OK)
    return handles;
  std::unique_lock<std::mutex> lock(g_mu);
  g_cv.wait_for(lock, test_wait::kHang, [&] {
    return std::any_of(g_seen.begin() + static_cast<long>(seen), g_seen.end(), [&](const Seen& s) { return s.handle == probe; });
  });
  for (std::size_t i = seen; i < g_seen.size(); ++i) handles.push_back(g_seen[i].handle == probe ? nullptr : g_seen[i].handle);
  lock.unlock();
  RegistryCloseNotification(probe);
  return handles;  // the probe's as null
}

// Each change of a watched value is told, also one undone before the watcher read the value again
// (once, with the value as it is then); a write that leaves the value as it was is not.
TEST_F(RegistryNotifyTest, AChangeUndoneBetweenTwoReadsIsTold) {
  const char16_t* key = u"System\\State\\Undone";
  struct Write {
    DWORD type;
    std::vector<BYTE> data;  // none with REG_NONE: the value is deleted
  };
  const std::vector<BYTE> home{'H', 0, 0, 0}, office{'O', 0, 0, 0};
  const std::vector<BYTE> on{0x11, 0, 0, 0}, off{0x01, 0, 0, 0}, other_bit{0x10, 0, 0, 0};
  struct Case {
    const char* what;
    DWORD mask;
    Write first;
    std::vector<Write> between;
    bool told;
  } cases[] = {
      {"a text changed and back", 0xFFFFFFFFu, {REG_SZ, home}, {{REG_SZ, office}, {REG_SZ, home}}, true},
      {"a bit of the mask off and on", 0x10u, {REG_DWORD, on}, {{REG_DWORD, off}, {REG_DWORD, on}}, true},
      {"a bit outside the mask changed and back", 0x10u, {REG_DWORD, on}, {{REG_DWORD, other_bit}, {REG_DWORD, on}}, false},
      {"deleted and made again", 0xFFFFFFFFu, {REG_DWORD, on}, {{REG_NONE, {}}, {REG_DWORD, on}}, true},
      {"a DWORD made a text and back", 0x10u, {REG_DWORD, on}, {{REG_SZ, on}, {REG_DWORD, on}}, true},
      {"written as it was", 0xFFFFFFFFu, {REG_SZ, home}, {{REG_SZ, home}}, false},
  };
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, 0, nullptr, &k, nullptr));
  auto put = [&](const char16_t* name, const Write& w) {
    return w.type == REG_NONE ? RegDeleteValueW(k, name)
                              : RegSetValueExW(k, name, 0, w.type, w.data.data(), static_cast<DWORD>(w.data.size()));
  };
  DWORD turn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string name = u"Value" + std::u16string(1, static_cast<char16_t>(u'A' + turn));
    ASSERT_EQ(ERROR_SUCCESS, put(name.c_str(), c.first));
    NOTIFICATIONCONDITION cond{REG_CT_ANYCHANGE, c.mask, {}};
    HREGNOTIFY watched = nullptr, holder = nullptr;
    ASSERT_EQ(S_OK, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, key, name.c_str(), Record, 7, &cond, &watched));
    // Read after the watched value in each round: once it holds the watcher, the watched value has
    // been read for the last time before the writes.
    ASSERT_EQ(S_OK, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, key, u"Hold", Hold::Callback, 0, nullptr, &holder));
    {
      std::lock_guard<std::mutex> guard(Hold::mu);
      Hold::held = Hold::released = false;
    }
    ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, u"Hold", ++turn));
    {
      std::unique_lock<std::mutex> lock(Hold::mu);
      const bool held = Hold::cv.wait_for(lock, test_wait::kHang, [] { return Hold::held; });
      lock.unlock();
      if (!held) Hold::Release();
      ASSERT_TRUE(held);
    }
    std::size_t seen;
    {
      std::lock_guard<std::mutex> guard(g_mu);
      seen = g_seen.size();
    }
    for (const Write& w : c.between) EXPECT_EQ(ERROR_SUCCESS, put(name.c_str(), w));
    Hold::Release();
    const std::vector<HREGNOTIFY> handles = CallbacksUpToAProbe(seen);
    const std::vector<HREGNOTIFY> expected =
        c.told ? std::vector<HREGNOTIFY>{watched, nullptr} : std::vector<HREGNOTIFY>{nullptr};
    EXPECT_EQ(expected, handles);
    if (c.told && handles.size() == 2) {
      std::lock_guard<std::mutex> guard(g_mu);
      EXPECT_EQ(7u, g_seen[seen].user);
      EXPECT_EQ(c.between.back().data, g_seen[seen].data);
    }
    EXPECT_EQ(S_OK, RegistryCloseNotification(holder));
    EXPECT_EQ(S_OK, RegistryCloseNotification(watched));
  }
  RegCloseKey(k);
}

}  // namespace

namespace {

// A process's registry watcher socket, as a process with registrations binds one: at its address
// for the device (named by `pid`) and marked by its pid in the watcher folder.
struct WatcherSocket {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  explicit WatcherSocket(long pid) {
    socklen_t length;
    const sockaddr_un addr = ce::DeviceLocalAddress("regwatch", pid, length);
    EXPECT_EQ(0, bind(fd, reinterpret_cast<const sockaddr*>(&addr), length));
    std::ofstream(ce::registry::WatchFolder("regwatch") / std::to_string(pid)).flush();
  }
  ~WatcherSocket() { close(fd); }
  // True when a datagram came (false only after a hang's time).
  bool Woken() {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(test_wait::kHang).count())) != 1) return false;
    char byte = 0;
    return recv(fd, &byte, 1, 0) == 1;
  }
};

// A device folder whose runtime folder's path is longer than a socket address can hold.
std::filesystem::path DeepFolder(const std::filesystem::path& base) {
  std::filesystem::path deep = base;
  for (int i = 0; i < 6; ++i) deep /= std::string(24, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  EXPECT_GT((deep / "run" / "regwatch" / "4194304").string().size(), sizeof(sockaddr_un{}.sun_path));
  return deep;
}

}  // namespace

// A registration listens when it returns: a write that another process commits right after it is
// announced to this process at once, however late the watcher thread gets to run.
TEST_F(RegistryNotifyTest, ARegistrationListensWhenItReturns) {
  const std::filesystem::path folder = ce::registry::WatchFolder("regwatch");
  ASSERT_TRUE(ce::registry::MarkedWatchers(folder).empty());  // a new device folder
  HREGNOTIFY h = nullptr;
  ASSERT_EQ(S_OK, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, u"System\\State", u"Tick", Record, 0, nullptr, &h));
  const std::vector<ce::registry::WatchMark> marks = ce::registry::MarkedWatchers(folder);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].pid, getpid());
  // The address the mark names is taken.
  socklen_t length;
  const sockaddr_un addr = ce::DeviceLocalAddress("regwatch", getpid(), marks[0].part, length);
  const int other = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  EXPECT_NE(0, bind(other, reinterpret_cast<const sockaddr*>(&addr), length));
  EXPECT_EQ(EADDRINUSE, errno);
  close(other);
  EXPECT_EQ(S_OK, RegistryCloseNotification(h));
}

// Each commit wakes every watcher present before it, also after the runtime folder was removed and
// made again under a writer that had announced into the old one.
TEST_F(RegistryNotifyTest, ACommitWakesWatchersOfARuntimeFolderMadeAgain) {
  const std::filesystem::path run = device_folder() / "run";
  {
    WatcherSocket first(900001);
    SetDword(u"System\\State", u"Tick", 1);
    EXPECT_TRUE(first.Woken());
  }
  std::filesystem::remove_all(run);
  WatcherSocket second(900002);
  SetDword(u"System\\State", u"Tick", 2);
  EXPECT_TRUE(second.Woken());
  WatcherSocket third(900003);
  SetDword(u"System\\State", u"Tick", 3);
  EXPECT_TRUE(third.Woken());
  EXPECT_TRUE(second.Woken());
}

// A watcher of a deeply nested device folder, which it reaches through a symlink, is woken by a
// writer of another process that names the folder by its real path; and the other process's
// watcher hears this one's writes.
TEST_F(RegistryNotifyTest, WatchersOfADeepFolderAreWokenThroughEveryPathToIt) {
  const std::filesystem::path deep = DeepFolder(device_folder());
  const std::filesystem::path link = device_folder() / "short";
  std::filesystem::create_directory_symlink(deep, link);
  ce::SetDeviceFolder(link);
  {
    WatcherSocket watcher(900004);
    PeerProcess set(deep, {"reg-set", "Software\\Deep", "v", "one"});
    EXPECT_EQ(0, set.Wait());
    EXPECT_TRUE(watcher.Woken());
  }
  HREGNOTIFY h = nullptr;
  ASSERT_EQ(S_OK, RegistryNotifyCallback(HKEY_LOCAL_MACHINE, u"Software\\Deep", u"v", Record, 0, nullptr, &h));
  PeerProcess watch(deep, {"reg-watch", "Software\\Deep", "v", "20000"});
  ASSERT_EQ("ready", watch.Line());
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"Software\\Deep", u"v", u"two"));
  EXPECT_EQ("two", watch.Line());
  EXPECT_EQ(0, watch.Wait());
  ASSERT_TRUE(AwaitCallbacks(1));
  RegistryCloseNotification(h);
}

// A copy of a running device's folder carries the marks of the original's watchers: a commit in
// the copy wakes none of them and removes those marks, as it does anything else named like one (a
// pipe is never opened); the original's watchers keep theirs.
TEST_F(RegistryNotifyTest, ACopyOfARunningDeviceWakesNoneOfTheOriginalsWatchers) {
  const std::filesystem::path original = device_folder() / "original";
  const std::filesystem::path copy = device_folder() / "copy";
  ce::SetDeviceFolder(original);
  WatcherSocket watcher(900005);
  ASSERT_EQ(0, std::system(("cp -a '" + original.string() + "' '" + copy.string() + "'").c_str()));
  ASSERT_TRUE(std::filesystem::exists(copy / "run" / "regwatch" / "900005"));
  ASSERT_EQ(0, mkfifo((copy / "run" / "regwatch" / "900006").c_str(), 0600));
  ce::SetDeviceFolder(copy);
  SetDword(u"System\\State", u"Tick", 1);
  EXPECT_FALSE(std::filesystem::exists(copy / "run" / "regwatch" / "900005"));
  EXPECT_FALSE(std::filesystem::exists(copy / "run" / "regwatch" / "900006"));
  // A commit's bytes are in the watchers' sockets when it returns (a local datagram is queued by
  // its send): none came.
  pollfd p{watcher.fd, POLLIN, 0};
  EXPECT_EQ(0, poll(&p, 1, 0));
  ce::SetDeviceFolder(original);
  SetDword(u"System\\State", u"Tick", 2);
  EXPECT_TRUE(watcher.Woken());
  EXPECT_TRUE(std::filesystem::exists(original / "run" / "regwatch" / "900005"));
}

// Another account of the host reaches a watcher's socket by its name (every abstract socket name
// is listed in /proc/net/unix), and held the name the watcher would have had without a random part
// before it was bound: the watcher binds all the same, the other account's bytes wake it not, and
// a wake of this user's does.
TEST_F(RegistryNotifyTest, OnlyThisUsersWakesReachAWatcher) {
  if (const std::string why = ce::testing::WhyNotAsOtherAccount(); !why.empty()) GTEST_SKIP() << why;
  ce::testing::ChildProcess squatter(OTHER_USER_PROGRAM,
                                     {OTHER_USER_PROGRAM, "hold-dgram", ce::DeviceLocalName("regwatch", getpid()), "pause"},
                                     ce::testing::ChildProcess::AtEnd::kTerminate);
  ASSERT_EQ(squatter.ReadLine(ce::testing::kOtherAccountLineMs), "user 65534");
  ASSERT_EQ(squatter.ReadLine(ce::testing::kOtherAccountLineMs), "held");
  ASSERT_EQ(squatter.ReadLine(ce::testing::kOtherAccountLineMs), "holding");
  ce::registry::WatchSocket watcher("regwatch");
  ASSERT_TRUE(watcher.Ensure());
  const std::filesystem::path folder = ce::registry::WatchFolder("regwatch");
  const std::vector<ce::registry::WatchMark> marks = ce::registry::MarkedWatchers(folder);
  const auto mine = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.part == watcher.part(); });
  ASSERT_NE(mine, marks.end());
  EXPECT_EQ(mine->pid, getpid());

  ce::testing::ChildProcess other(
      OTHER_USER_PROGRAM, {OTHER_USER_PROGRAM, "wake", ce::DeviceLocalName("regwatch", getpid(), watcher.part())});
  ASSERT_EQ(other.ReadLine(ce::testing::kOtherAccountLineMs), "user 65534");
  ASSERT_EQ(other.ReadLine(ce::testing::kOtherAccountLineMs), "sent");
  EXPECT_EQ(other.Wait(), 0);
  pollfd p{watcher.fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1);  // its byte is there
  EXPECT_FALSE(ce::registry::TakeWakes(watcher.fd()));
  EXPECT_EQ(poll(&p, 1, 0), 0);  // and was read

  ce::registry::WakeWatchers("regwatch", folder, {*mine});
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  EXPECT_TRUE(ce::registry::TakeWakes(watcher.fd()));
  watcher.Close();
}
