// Watchers: each process with subscribers binds a datagram socket at its device-local address and
// marks itself in the runtime folder ("devwatch/<pid>-<part>", platform/registry/registry_watch.h);
// every committed change sends each marked process one byte, which wakes it when it came from a
// process of its own user.
#include "platform/device/device_watch.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/device/device_internal.h"
#include "platform/kernel/device_folder.h"
#include "platform/registry/registry_watch.h"

namespace ce::device {
namespace fs = std::filesystem;
namespace {

class Watcher {
 public:
  static Watcher& Get() {
    static Watcher* w = new Watcher();  // lives for the process; its thread may outlive main
    return *w;
  }

  Watcher() {
    // The thread reads the device folder, which static destruction frees at exit: the exit handler
    // (run before that destruction, as it is registered after the folder's first use) stops it.
    DeviceFolder();
    std::atexit([] { Get().Stop(); });
  }

  WatchId Add(std::function<void()> fn) {
    std::lock_guard<std::mutex> guard(mu_);
    WatchId id = ++next_;
    subscribers_[id] = std::move(fn);
    Bind();
    if (!started_) {
      started_ = true;
      std::thread([this] { Run(); }).detach();
    }
    return id;
  }

  void Remove(WatchId id) {
    // Waiting for a running call is skipped on the watcher thread itself (a subscriber that
    // unsubscribes from inside its call).
    std::unique_lock<std::mutex> calls;
    if (std::this_thread::get_id() != thread_id_) calls = std::unique_lock<std::mutex>(calls_mu_);
    std::lock_guard<std::mutex> guard(mu_);
    subscribers_.erase(id);
  }

 private:
  // Binds the socket of this process for the current device folder and keeps its mark there; mu_
  // held. The socket it replaces may be in the watcher thread's poll at this moment (a subscriber
  // added on another thread after the process moved): that thread closes it once it is out of the
  // poll.
  void Bind() {
    int replaced = -1;
    socket_.Ensure(&replaced);
    if (replaced >= 0) retired_.push_back(replaced);
  }

  // Makes the thread leave its loop, waiting (at most a second) until it has.
  void Stop() {
    std::unique_lock<std::mutex> guard(mu_);
    stopping_ = true;
    if (started_) stopped_cv_.wait_for(guard, std::chrono::seconds(1), [&] { return stopped_; });
  }

  void Run() {
    thread_id_ = std::this_thread::get_id();
    int quiet_ms = 0;
    for (;;) {
      int fd;
      {
        std::lock_guard<std::mutex> guard(mu_);
        for (int old : retired_) close(old);
        retired_.clear();
        if (stopping_) {
          stopped_ = true;
          stopped_cv_.notify_all();
          return;
        }
        // Also after the runtime folder was made again, or the mark removed by a writer that took
        // this process for gone.
        if (!subscribers_.empty()) Bind();
        fd = socket_.fd();
      }
      bool woken = false;
      if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
          woken = ce::registry::TakeWakes(fd);  // another account's bytes wake nobody
        }
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      quiet_ms = woken ? 0 : quiet_ms + 200;
      if (!woken && quiet_ms < 1000) continue;
      quiet_ms = 0;
      std::lock_guard<std::mutex> calls(calls_mu_);
      std::map<WatchId, std::function<void()>> now;
      {
        std::lock_guard<std::mutex> guard(mu_);
        if (stopping_) continue;
        now = subscribers_;
      }
      for (auto& [id, fn] : now) {
        {
          std::lock_guard<std::mutex> guard(mu_);
          if (stopping_ || !subscribers_.count(id)) continue;
        }
        fn();
      }
    }
  }

  std::mutex mu_;
  std::mutex calls_mu_;
  std::map<WatchId, std::function<void()>> subscribers_;
  WatchId next_ = 0;
  bool started_ = false;
  bool stopping_ = false;
  bool stopped_ = false;
  std::condition_variable stopped_cv_;
  ce::registry::WatchSocket socket_{"devwatch"};
  std::vector<int> retired_;  // sockets replaced by Bind, closed by the watcher thread
  std::atomic<std::thread::id> thread_id_{};
};

}  // namespace

WatchId Subscribe(std::function<void()> on_change) { return Watcher::Get().Add(std::move(on_change)); }

void Unsubscribe(WatchId id) { Watcher::Get().Remove(id); }

namespace internal {

void AnnounceChange() {
  const fs::path dir = DeviceRuntimeFolder() / "devwatch";
  ce::registry::WakeWatchers("devwatch", dir, ce::registry::MarkedWatchers(dir));
}

}  // namespace internal
}  // namespace ce::device
