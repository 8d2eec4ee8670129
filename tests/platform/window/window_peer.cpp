// The other process of the cross-process window tests. It opens a window of class "PeerWindow",
// prints "ready <handle>" and pumps messages:
//   WM_USER+5 (a, b): posts WM_USER+6 (a, b) to the window of class "TestHost";
//   WM_USER+7 (a, _) sent: answers a * 2;
//   WM_USER+8 (a, _) sent: sends WM_USER+9 (a, 0) to "TestHost" and answers its result + 1;
//   WM_USER+10 sent: answers 1 when its window is the active one; WM_USER+11 sent: hides it;
//   WM_USER+21 (ms, _) sent: answers 1 after `ms` milliseconds;
//   WM_USER+22 sent: prints "blocked", then answers 1 once the file "release" is in the device
//   folder (its window thread waits till then);
//   WM_CLOSE: ends.
// Its window is drawn red so that a screenshot shows it. The device folder comes from
// $CE_DEVICE_DIR. When its window cannot be made it prints "no window (error <code>)" and exits 2.
//
// `window_peer popups` (on a full or read-only folder) makes a pop-up, a window owned by it and a
// main window, printing "<kind> <handle>" or "<kind> error <code>" for each; then, when the folder
// was made full (a filler file ".filler" in it), removes the filler and makes a main window again
// ("after ...").
//
// `window_peer limited` makes a pop-up while it may write no file byte (its file size limit at 0),
// printing "limited <handle>" or "limited error <code>", then one more with the limit lifted
// ("after ...").
//
// `window_peer senders <n>` opens no window: <n> threads at once each send WM_USER+20 (k) to
// "TestHost" and expect k * 3; it prints "answered <count>" and exits 0 when all were answered.
//
// `window_peer sends <n> <ms>` opens no window: <n> threads each send WM_USER+9 (k) to "TestHost"
// one after another for <ms> milliseconds and expect k * 10; it prints "answered <a> of <sends>".
//
// `window_peer gated` is the same once the file "go" is in the device folder (a test learns its pid
// before it opens anything).
//
// `window_peer nearlimit` is the same with its open-file limit lowered to 32 above the files it
// holds once its window is open; it prints "ready <handle> <limit>".
//
// `window_peer halfsent <listener> <n>` opens no window: it makes <n> connections to the window
// listener of that (abstract) name that each send one byte of a request, prints "holding <n>", and makes
// them anew every 4 s until it is killed.
//
// `window_peer silent <listener> <n>` opens no window: it makes <n> connections to the window
// listener of that name that send nothing, prints "holding <n>" and keeps them until it is killed.
//
// `window_peer flood <listener> <ms>` connects to the window listener of that name and closes the
// connection at once, again and again for <ms> milliseconds; it prints "connections <count>".
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/gdi/gdi.h"
#include "platform/kernel/device_address.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/last_error.h"
#include "platform/window/window.h"

namespace {

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_USER + 5:
      PostMessageW(FindWindowW(u"TestHost", nullptr), WM_USER + 6, wparam, lparam);
      return 0;
    case WM_USER + 7: return static_cast<LRESULT>(wparam * 2);
    case WM_USER + 8:  // sends back to the sender while it waits for this answer
      return SendMessageW(FindWindowW(u"TestHost", nullptr), WM_USER + 9, wparam, 0) + 1;
    case WM_USER + 10: return GetActiveWindow() == hwnd ? 1 : 0;
    case WM_USER + 11: ShowWindow(hwnd, SW_HIDE); return 0;
    case WM_USER + 12: return IsWindowVisible(hwnd) ? 1 : 0;
    case WM_USER + 21: std::this_thread::sleep_for(std::chrono::milliseconds(wparam)); return 1;
    case WM_USER + 22: {
      std::printf("blocked\n");
      std::fflush(stdout);
      const char* folder = std::getenv("CE_DEVICE_DIR");
      const std::string release = std::string(folder ? folder : ".") + "/release";
      while (access(release.c_str(), F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return 1;
    }
    case WM_DESTROY: PostQuitMessage(3); return 0;
    default: return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

int Senders(int count) {
  HWND host = FindWindowW(u"TestHost", nullptr);
  std::atomic<int> answered{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < count; ++i) {
    senders.emplace_back([&, i] {
      const WPARAM k = static_cast<WPARAM>(getpid() % 1000 * 100 + i);
      SetLastError(0);
      const LRESULT r = SendMessageW(host, WM_USER + 20, k, 0);
      if (r == static_cast<LRESULT>(k * 3)) {
        ++answered;
      } else {
        std::fprintf(stderr, "sender %d: answer %lld, error %u\n", i, static_cast<long long>(r), GetLastError());
      }
    });
  }
  for (auto& t : senders) t.join();
  std::printf("answered %d\n", answered.load());
  std::fflush(stdout);
  return answered == count ? 0 : 1;
}

void Made(const char* kind, HWND hwnd) {
  if (hwnd)
    std::printf("%s %llx\n", kind, static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
  else
    std::printf("%s error %u\n", kind, static_cast<unsigned>(GetLastError()));
  std::fflush(stdout);
}

int Popups() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PeerWindow";
  if (!RegisterClassW(&wc)) return 1;
  HWND popup = CreateWindowExW(0, u"PeerWindow", u"Box", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  Made("popup", popup);
  Made("owned", CreateWindowExW(0, u"PeerWindow", u"Owned", 0, 0, 0, 50, 50, popup, nullptr, nullptr, nullptr));
  Made("main", CreateWindowExW(0, u"PeerWindow", u"Main", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
  const char* folder = std::getenv("CE_DEVICE_DIR");
  const std::string filler = std::string(folder ? folder : ".") + "/.filler";
  if (access(filler.c_str(), F_OK) == 0 && unlink(filler.c_str()) == 0)
    Made("after", CreateWindowExW(0, u"PeerWindow", u"Main", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
  return 0;
}

int Sends(int count, int ms) {
  HWND host = FindWindowW(u"TestHost", nullptr);
  std::atomic<long> sent{0}, answered{0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::vector<std::thread> senders;
  for (int i = 0; i < count; ++i) {
    senders.emplace_back([&, i] {
      for (WPARAM k = static_cast<WPARAM>(i) * 1000000; std::chrono::steady_clock::now() < end; ++k) {
        ++sent;
        if (SendMessageW(host, WM_USER + 9, k, 0) == static_cast<LRESULT>(k * 10)) ++answered;
      }
    });
  }
  for (auto& t : senders) t.join();
  std::printf("answered %ld of %ld\n", answered.load(), sent.load());
  std::fflush(stdout);
  return 0;
}

int Flood(const char* listener, int ms) {
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(listener, length);
  long connections = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0) ++connections;
    close(fd);
  }
  std::printf("connections %ld\n", connections);
  std::fflush(stdout);
  return 0;
}

int HalfSent(const char* listener, int count) {
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(listener, length);
  std::vector<int> held;
  for (bool first = true;; first = false) {
    for (int fd : held) close(fd);
    held.clear();
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return 1;
      if (connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0) (void)!send(fd, "W", 1, MSG_NOSIGNAL);
      held.push_back(fd);
    }
    if (first) {
      std::printf("holding %d\n", count);
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
  }
}

int Silent(const char* listener, int count) {
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(listener, length);
  for (int i = 0; i < count; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) return 1;
  }
  std::printf("holding %d\n", count);
  std::fflush(stdout);
  for (;;) pause();
}

// Lowers this process's open-file limit to `spare` above the files it holds; the new limit.
long NearFileLimit(int spare) {
  long open = -1;  // the listing's own file is not counted
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++open;
  rlimit files{};
  if (ec || getrlimit(RLIMIT_NOFILE, &files) != 0) return -1;
  files.rlim_cur = static_cast<rlim_t>(open + spare);
  return setrlimit(RLIMIT_NOFILE, &files) == 0 ? static_cast<long>(files.rlim_cur) : -1;
}

int Limited() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PeerWindow";
  if (!RegisterClassW(&wc)) return 1;
  rlimit was{};
  if (getrlimit(RLIMIT_FSIZE, &was) != 0) return 1;
  signal(SIGXFSZ, SIG_IGN);
  rlimit none = was;
  none.rlim_cur = 0;
  if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 1;
  Made("limited", CreateWindowExW(0, u"PeerWindow", u"Box", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
  if (setrlimit(RLIMIT_FSIZE, &was) != 0) return 1;
  Made("after", CreateWindowExW(0, u"PeerWindow", u"Box", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "senders") == 0) return Senders(std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "popups") == 0) return Popups();
  if (argc == 4 && std::strcmp(argv[1], "sends") == 0) return Sends(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "flood") == 0) return Flood(argv[2], std::atoi(argv[3]));
  if (argc == 2 && std::strcmp(argv[1], "limited") == 0) return Limited();
  if (argc == 4 && std::strcmp(argv[1], "halfsent") == 0) return HalfSent(argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "silent") == 0) return Silent(argv[2], std::atoi(argv[3]));
  const bool near_limit = argc == 2 && std::strcmp(argv[1], "nearlimit") == 0;
  if (argc == 2 && std::strcmp(argv[1], "gated") == 0) {
    // Nothing of the platform is touched before the test says go.
    const std::filesystem::path go = ce::DeviceFolder() / "go";
    for (int waited = 0; !std::filesystem::exists(go); waited += 10) {
      if (waited >= 60000) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = u"PeerWindow";
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
  if (!RegisterClassW(&wc)) return 1;
  HWND hwnd = CreateWindowExW(0, u"PeerWindow", u"Peer", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) {
    std::printf("no window (error %u)\n", static_cast<unsigned>(GetLastError()));
    return 2;
  }
  if (near_limit) {
    const long limit = NearFileLimit(32);
    if (limit < 0) return 1;
    std::printf("ready %llx %ld\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)), limit);
  } else {
    std::printf("ready %llx\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
  }
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  UnregisterClassW(u"PeerWindow", nullptr);
  DeleteObject(wc.hbrBackground);
  return static_cast<int>(msg.wParam);
}
