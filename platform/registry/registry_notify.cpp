// Registry notifications across processes.
//
// Every committed write announces itself with a one-byte datagram to each process marked in the
// runtime folder ("regwatch/<pid>-<part>", registry_watch.h). A process with registrations runs one
// watcher thread bound to its own socket; on each datagram from a process of its own user (and
// once a second, in case one was lost) it re-reads every watched value and delivers those that
// changed since its last read, by the store's account of their changes: a value changed and changed
// back in between is delivered too.
#include "platform/registry/registry_notify.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/wire.h"
#include "platform/msgqueue/msgqueue.h"
#include "platform/registry/registry_handles.h"
#include "platform/registry/registry_watch.h"
#include "platform/text/utf.h"

namespace ce::registry {

namespace {

struct Registration {
  DWORD handle = 0;
  KeyId root = 0;
  std::u16string path;
  std::u16string value;
  DWORD mask = 0xFFFFFFFFu;
  REGISTRYNOTIFYCALLBACK callback = nullptr;
  HANDLE queue = nullptr;
  DWORD user = 0;
  std::optional<WatchedValue> last;  // watcher lock held
};

std::optional<WatchedValue> ReadWatched(const Registration& r) {
  auto locked = Store::Open();
  if (!locked.store) return std::nullopt;
  KeyId id = locked.store->FindKey(r.root, SplitPath(r.path));
  if (!id) return std::nullopt;
  return locked.store->ReadWatchedValue(id, r.value);
}

DWORD Dword(const Value& v) {
  return static_cast<DWORD>(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<DWORD>(v.data[3]) << 24));
}

// Whether the value changed between two reads: made or deleted; for a DWORD read as one both times,
// a bit of the mask changed (its account counts each bit's changes, so one changed and changed back
// counts), or the value was made again or had another type in between; for any other value, any
// change counted, or its type or data differ. A write that left the value as it was is no change.
bool Changed(const std::optional<WatchedValue>& before, const std::optional<WatchedValue>& after, DWORD mask) {
  if (before.has_value() != after.has_value()) return true;
  if (!before) return false;
  const Value& was = before->value;
  const Value& now = after->value;
  if (IsDword(was) && IsDword(now)) {
    if (before->changes.made != after->changes.made) return true;
    for (std::size_t bit = 0; bit < 32; ++bit)
      if ((mask >> bit & 1) && before->changes.flips[bit] != after->changes.flips[bit]) return true;
    return (Dword(was) & mask) != (Dword(now) & mask);
  }
  return before->changes.last != after->changes.last || was.type != now.type || was.data != now.data;
}

class Watcher {
 public:
  static Watcher& Get() {
    static Watcher* w = new Watcher();  // lives for the process; its thread may outlive main
    return *w;
  }

  DWORD Add(std::unique_ptr<Registration> reg) {
    std::lock_guard<std::mutex> guard(mu_);
    // The socket is bound before the first value is read, so that a write committed after that
    // reading is announced to this process, however late its watcher thread starts.
    EnsureSocket();
    reg->last = ReadWatched(*reg);
    reg->handle = next_handle_;
    next_handle_ += 4;
    DWORD h = reg->handle;
    regs_.emplace(h, std::move(reg));
    if (!started_) {
      started_ = true;
      std::thread([this] { Run(); }).detach();
    }
    cv_.notify_all();
    return h;
  }

  bool Remove(DWORD handle) {
    std::unique_ptr<Registration> gone;
    {
      std::unique_lock<std::mutex> lock(mu_);
      auto it = regs_.find(handle);
      if (it == regs_.end()) return false;
      gone = std::move(it->second);
      regs_.erase(it);
      if (std::this_thread::get_id() != thread_id_)
        cv_.wait(lock, [&] { return delivering_ != handle; });
    }
    if (gone->queue) CloseMsgQueue(gone->queue);
    return true;
  }

 private:
  void Run() {
    {
      std::lock_guard<std::mutex> guard(mu_);
      thread_id_ = std::this_thread::get_id();
    }
    auto evaluated = std::chrono::steady_clock::now();
    for (;;) {
      int fd;
      {
        // Without registrations the watcher keeps no socket (and touches no device folder).
        std::unique_lock<std::mutex> lock(mu_);
        for (int old : retired_) close(old);
        retired_.clear();
        cv_.wait_for(lock, std::chrono::seconds(1), [&] { return !regs_.empty(); });
        if (regs_.empty()) {
          socket_.Close();
          continue;
        }
        EnsureSocket();
        fd = socket_.fd();
      }
      if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        // Another account's bytes wake nobody: the values are read again on a wake of this
        // user's processes, or when a second has passed since they were last read.
        if (poll(&p, 1, 1000) > 0 && !TakeWakes(fd) &&
            std::chrono::steady_clock::now() - evaluated < std::chrono::seconds(1))
          continue;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      evaluated = std::chrono::steady_clock::now();
      Evaluate();
    }
  }

  // Binds the watcher socket for the current device folder (tests switch folders) and keeps its
  // mark in the folder; mu_ held. The socket it replaces may be in the watcher thread's poll (a
  // registration added on another thread): shut down, it ends that poll at once, and the thread
  // closes it afterwards.
  void EnsureSocket() {
    int replaced = -1;
    socket_.Ensure(&replaced);
    if (replaced >= 0) {
      shutdown(replaced, SHUT_RDWR);
      retired_.push_back(replaced);
    }
  }

  void Evaluate() {
    std::vector<std::pair<DWORD, Registration*>> list;
    {
      std::lock_guard<std::mutex> guard(mu_);
      for (auto& [h, r] : regs_) list.emplace_back(h, r.get());
    }
    for (auto [handle, unused] : list) {
      (void)unused;
      Registration copy;
      {
        std::lock_guard<std::mutex> guard(mu_);
        auto it = regs_.find(handle);
        if (it == regs_.end()) continue;
        const Registration& r = *it->second;
        copy.root = r.root;
        copy.path = r.path;
        copy.value = r.value;
      }
      auto now = ReadWatched(copy);
      std::unique_lock<std::mutex> lock(mu_);
      auto it = regs_.find(handle);
      if (it == regs_.end()) continue;
      Registration& r = *it->second;
      if (!Changed(r.last, now, r.mask)) continue;
      r.last = now;
      delivering_ = handle;
      auto callback = r.callback;
      HANDLE queue = r.queue;
      DWORD user = r.user;
      lock.unlock();
      const BYTE* data = now && !now->value.data.empty() ? now->value.data.data() : nullptr;
      UINT size = now ? static_cast<UINT>(now->value.data.size()) : 0;
      if (callback) {
        callback(reinterpret_cast<HREGNOTIFY>(static_cast<ULONG_PTR>(handle)), user, data, size);
      } else if (queue) {
        wire::Writer w;
        w.U32(handle);
        w.U32(user);
        w.U32(size);
        if (size) w.Bytes(data, size);
        WriteMsgQueue(queue, const_cast<BYTE*>(w.bytes().data()), static_cast<DWORD>(w.bytes().size()), 0, 0);
      }
      lock.lock();
      delivering_ = 0;
      cv_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::map<DWORD, std::unique_ptr<Registration>> regs_;
  DWORD next_handle_ = 0x5000;
  DWORD delivering_ = 0;
  bool started_ = false;
  std::thread::id thread_id_;
  WatchSocket socket_{"regwatch"};  // mu_ held
  std::vector<int> retired_;  // sockets replaced by EnsureSocket, closed by the watcher thread
};

HRESULT Register(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, const NOTIFICATIONCONDITION* condition,
                 std::unique_ptr<Registration> reg, HREGNOTIFY* notify) {
  if (!notify) return E_INVALIDARG;
  *notify = nullptr;
  if (condition && condition->ctComparisonType != REG_CT_ANYCHANGE) return E_INVALIDARG;
  KeyRef base;
  if (!ResolveKey(key, &base)) return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
  auto parts = SplitPath(text::WideView(sub_key));
  reg->root = base.root;
  reg->path = JoinPath(base.path, parts);
  reg->value = std::u16string(text::WideView(value_name));
  reg->mask = condition ? condition->dwMask : 0xFFFFFFFFu;
  DWORD h = Watcher::Get().Add(std::move(reg));
  *notify = reinterpret_cast<HREGNOTIFY>(static_cast<ULONG_PTR>(h));
  return S_OK;
}

}  // namespace


}  // namespace ce::registry

using namespace ce::registry;

HRESULT RegistryNotifyCallback(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, REGISTRYNOTIFYCALLBACK callback,
                               DWORD user_data, const NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify) {
  if (!callback) return E_INVALIDARG;
  auto reg = std::make_unique<Registration>();
  reg->callback = callback;
  reg->user = user_data;
  return Register(key, sub_key, value_name, condition, std::move(reg), notify);
}

HRESULT RegistryNotifyMsgQueue(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, LPCWSTR queue_name,
                               DWORD user_data, const NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify) {
  if (!queue_name || !*queue_name) return E_INVALIDARG;
  if (notify) *notify = nullptr;
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_ALLOW_BROKEN, 0, 4096, FALSE};
  HANDLE queue = CreateMsgQueue(queue_name, &options);
  if (!queue) return E_FAIL;
  auto reg = std::make_unique<Registration>();
  reg->queue = queue;
  reg->user = user_data;
  HRESULT hr = Register(key, sub_key, value_name, condition, std::move(reg), notify);
  if (FAILED(hr)) CloseMsgQueue(queue);
  return hr;
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify) {
  auto h = reinterpret_cast<ULONG_PTR>(notify);
  if (h == 0 || h > 0xFFFFFFFFu) return E_INVALIDARG;
  return Watcher::Get().Remove(static_cast<DWORD>(h)) ? S_OK : E_INVALIDARG;
}
