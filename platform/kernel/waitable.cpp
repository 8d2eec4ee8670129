#include "platform/kernel/waitable.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>
#include <map>
#include <vector>

#include "platform/base/errors.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/clock_internal.h"
#include "platform/kernel/process_identity.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread_state.h"
#include "platform/kernel/wait_deadlines.h"

namespace ce::kernel {
namespace {

// One wait or Sleep in progress, as a test that moves the manual clock sees it. Kept only from the
// manual clock's first installing on (a test's process): a program's waits pay one look at a flag
// per pass. Kernel lock held.
struct WaitInProgress {
  int host_tid = 0;
  std::optional<std::uint64_t> deadline;
  bool blocked = false;        // blocked after finding nothing to take
  // A wait whose own test may read the clock (not a Sleep, and one with a test besides its
  // objects) woken by a move of the manual clock, until it has looked again.
  bool reads_clock = false;
  bool clock_moved = false;
  std::uint64_t checked = 0;   // Kernel::changes when it last found nothing
};

struct Kernel {
  std::mutex lock;
  std::condition_variable changed;
  std::size_t threads_in_wait = 0;  // kernel lock held
  // The deadlines of the timed waits in progress, with their threads; kernel lock held.
  std::multimap<std::uint64_t, ThreadId> deadlines;
  // Whether the account of the waits is kept: from the manual clock's first installing on. Set
  // under the kernel lock.
  std::atomic<bool> account{false};
  // Counts the wakes that may satisfy a wait (every wake but a move of the manual clock, which
  // only ends the waits whose deadline it reaches), while the account is kept.
  std::atomic<std::uint64_t> changes{0};
  // The waits in progress by their serial, while the account is kept; kernel lock held.
  std::map<std::uint64_t, WaitInProgress*> waits;
  std::uint64_t next_wait = 0;
};

Kernel& TheKernel() {
  static Kernel* kernel = new Kernel;  // never destroyed: threads may wait during exit
  return *kernel;
}

}  // namespace

std::unique_lock<std::mutex> LockKernel() { return std::unique_lock<std::mutex>(TheKernel().lock); }

// (The account is switched on under the kernel lock, and the manual clock's installing wakes the
// waits as a change after it: a wake that does not see the account kept came before that change.)
void WakeWaitersLocked() {
  if (TheKernel().account.load(std::memory_order_relaxed)) ++TheKernel().changes;
  TheKernel().changed.notify_all();
}
void WakeWaitersAfterUnlock() {
  if (TheKernel().account.load(std::memory_order_relaxed)) ++TheKernel().changes;
  TheKernel().changed.notify_all();
}
void KeepWaitsAccountLocked() { TheKernel().account.store(true, std::memory_order_relaxed); }
void WakeWaitersForClockLocked() {
  for (auto& [serial, wait] : TheKernel().waits)
    if (wait->reads_clock) wait->clock_moved = true;
  TheKernel().changed.notify_all();
}

// Enters the calling thread in the waiting lists of the objects for the time of one wait.
class WaitRegistration {
 public:
  WaitRegistration(std::span<Waitable* const> objects, ThreadId me) : objects_(objects), me_(me) {
    for (Waitable* o : objects_) {
      o->waiting_.push_back(me_);
      o->OnWaitBeganLocked(me_);
    }
  }
  ~WaitRegistration() {
    for (Waitable* o : objects_) {
      auto it = std::find(o->waiting_.begin(), o->waiting_.end(), me_);
      if (it != o->waiting_.end()) o->waiting_.erase(it);
      o->OnWaitEndedLocked(me_);
    }
  }
  WaitRegistration(const WaitRegistration&) = delete;
  WaitRegistration& operator=(const WaitRegistration&) = delete;

 private:
  std::span<Waitable* const> objects_;
  ThreadId me_;
};

namespace {

// Whether the wait is satisfied now; acquires what it takes when it is.
std::optional<WaitResult> TrySatisfyLocked(std::span<Waitable* const> objects, bool all, ThreadId me,
                                           const std::function<bool()>& extra) {
  if (all && !objects.empty()) {
    bool ready = std::all_of(objects.begin(), objects.end(),
                             [me](Waitable* o) { return o->IsSignaledLocked(me); });
    if (ready) {
      std::optional<std::size_t> abandoned;
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->AcquireLocked(me) && !abandoned) abandoned = i;
      }
      if (abandoned) return WaitResult{WaitStatus::kAbandoned, *abandoned};
      return WaitResult{WaitStatus::kSignaled, 0};
    }
  } else if (!all) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignaledLocked(me)) {
        bool abandoned = objects[i]->AcquireLocked(me);
        return WaitResult{abandoned ? WaitStatus::kAbandoned : WaitStatus::kSignaled, i};
      }
    }
  }
  if (extra && extra()) return WaitResult{WaitStatus::kExtra, objects.size()};
  return std::nullopt;
}

WaitResult Wait(std::span<Waitable* const> objects, bool all, DWORD timeout_ms,
                const std::function<bool()>& extra, bool sleep = false) {
  if (objects.size() > kMaxWaitObjects || (objects.empty() && !extra && !sleep) ||
      std::any_of(objects.begin(), objects.end(), [](Waitable* o) { return o == nullptr; })) {
    return {WaitStatus::kFailed};
  }
  ThreadId me = CurrentThreadId();
  Kernel& k = TheKernel();
  std::unique_lock<std::mutex> lock(k.lock);
  WaitRegistration registration(objects, me);
  std::optional<std::uint64_t> deadline;
  if (timeout_ms != INFINITE) deadline = MonotonicMs() + timeout_ms;
  struct InWait {
    std::size_t& count;
    explicit InWait(std::size_t& c) : count(c) { ++count; }
    ~InWait() { --count; }
  } in_wait(k.threads_in_wait);
  // The deadline stays listed until this thread has returned, so that a test can tell a wait that
  // timed out but whose thread has not run yet.
  struct Deadline {
    std::multimap<std::uint64_t, ThreadId>& list;
    std::optional<std::multimap<std::uint64_t, ThreadId>::iterator> at;
    Deadline(std::multimap<std::uint64_t, ThreadId>& l, std::optional<std::uint64_t> d, ThreadId thread) : list(l) {
      if (d) at = list.emplace(*d, thread);
    }
    ~Deadline() {
      if (at) list.erase(*at);
    }
  } listed(k.deadlines, deadline, me);
  // Entered in the account at its first pass once the account is kept (a wait begun before is woken
  // by the manual clock's installing), and taken out when it returns.
  WaitInProgress progress;
  struct Seen {
    std::map<std::uint64_t, WaitInProgress*>& waits;
    std::map<std::uint64_t, WaitInProgress*>::iterator at;
    Seen(Kernel& kernel, WaitInProgress* wait) : waits(kernel.waits), at(waits.emplace(kernel.next_wait++, wait).first) {}
    ~Seen() { waits.erase(at); }
    Seen(const Seen&) = delete;
    Seen& operator=(const Seen&) = delete;
  };
  std::optional<Seen> seen;
  CheckTerminatedLocked();
  if (IsTerminatedLocked()) return {WaitStatus::kFailed};  // unwinding already
  // Blocked here, a terminated thread never returns into its code: it counts as parked.
  struct Parked {
    int& count;
    explicit Parked(int& c) : count(c) { ++count; }
    ~Parked() { --count; }
  } parked(CurrentThreadState().object->parked_);
  for (;;) {
    if (!seen && k.account.load(std::memory_order_relaxed)) {
      progress.host_tid = CurrentTid();
      progress.deadline = deadline;
      progress.reads_clock = static_cast<bool>(extra);
      seen.emplace(k, &progress);
    }
    CheckTerminatedLocked();
    if (IsTerminatedLocked()) return {WaitStatus::kFailed};  // unwinding already
    if (auto result = TrySatisfyLocked(objects, all, me, extra)) return *result;
    DeadlineCheck check = CheckDeadlineLocked(deadline);
    if (check.passed) return {WaitStatus::kTimeout};
    if (seen) {
      progress.blocked = true;
      progress.checked = k.changes.load();
      progress.clock_moved = false;
    }
    if (check.block_until) {
      k.changed.wait_until(lock, *check.block_until);
    } else {
      k.changed.wait(lock);
    }
    progress.blocked = false;
  }
}

}  // namespace

std::size_t ThreadsInWait() {
  auto lock = LockKernel();
  return TheKernel().threads_in_wait;
}

std::size_t WaitsPastDeadline() {
  auto lock = LockKernel();
  const auto& deadlines = TheKernel().deadlines;
  return static_cast<std::size_t>(std::distance(deadlines.begin(), deadlines.upper_bound(MonotonicMs())));
}

namespace {

WaitsView ViewWaitsLocked() {
  const Kernel& k = TheKernel();
  WaitsView view;
  view.changes = k.changes.load();
  const std::uint64_t now = MonotonicMs();
  for (const auto& [serial, wait] : k.waits) {
    const bool settled = wait->blocked && wait->checked == view.changes && !wait->clock_moved &&
                         (!wait->deadline || *wait->deadline > now);
    view.waits.push_back({wait->host_tid, serial, settled});
  }
  if (!k.deadlines.empty()) view.next_deadline = k.deadlines.begin()->first;
  return view;
}

}  // namespace

WaitsView ViewWaits() {
  auto lock = LockKernel();
  return ViewWaitsLocked();
}

bool AdvanceManualClockIfUnchanged(const WaitsView& seen, std::uint64_t ms) {
  auto lock = LockKernel();
  if (ViewWaitsLocked() != seen) return false;
  AdvanceManualClockLocked(ms);
  return true;
}

bool InTimedWait(DWORD thread) {
  auto lock = LockKernel();
  const auto& deadlines = TheKernel().deadlines;
  return std::any_of(deadlines.begin(), deadlines.end(), [&](const auto& d) { return d.second == thread; });
}

WaitResult WaitAny(std::span<Waitable* const> objects, DWORD timeout_ms,
                   const std::function<bool()>& extra) {
  return Wait(objects, false, timeout_ms, extra);
}

WaitResult WaitAll(std::span<Waitable* const> objects, DWORD timeout_ms,
                   const std::function<bool()>& extra) {
  return Wait(objects, true, timeout_ms, extra);
}

WaitResult SleepWait(DWORD timeout_ms) { return Wait({}, false, timeout_ms, {}, true); }

DWORD WaitForHandles(const HANDLE* handles, DWORD count, bool wait_all, DWORD timeout_ms,
                     const std::function<bool()>& extra) {
  if (count > kMaxWaitObjects || (count > 0 && handles == nullptr) || (count == 0 && !extra)) {
    SetThreadLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> keep;  // holds the objects for the wait
  std::vector<Waitable*> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupKernelObject(handles[i]);
    Waitable* w = object ? object->AsWaitable() : nullptr;
    if (!w) {
      SetThreadLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // The same object twice in one wait-all could never be satisfied on the device either.
    if (wait_all && std::find(objects.begin(), objects.end(), w) != objects.end()) {
      SetThreadLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    keep.push_back(std::move(object));
    objects.push_back(w);
  }
  WaitResult r = Wait(objects, wait_all, timeout_ms, extra);
  switch (r.status) {
    case WaitStatus::kSignaled:
    case WaitStatus::kExtra:
      return WAIT_OBJECT_0 + static_cast<DWORD>(r.index);
    case WaitStatus::kAbandoned:
      return WAIT_ABANDONED_0 + static_cast<DWORD>(r.index);
    case WaitStatus::kTimeout:
      return WAIT_TIMEOUT;
    case WaitStatus::kFailed:
      break;
  }
  SetThreadLastError(ERROR_OPERATION_ABORTED);
  return WAIT_FAILED;
}

}  // namespace ce::kernel
