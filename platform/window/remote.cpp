// Windows across the device's processes.
//
// Each process with windows listens on a Unix domain socket (an abstract name made from the runtime
// folder's device and inode numbers, the process id and a random part kept in the process's window
// records, listener_address.cpp) and serves only processes of its own user; the windows are
// found through their records (records.cpp). A post, send or foreground request carries the
// handle, the message and its two integers. A send waits for the result; a post is written and
// left to the other process, never waiting for it.
//
// Request (40 bytes, little-endian): u32 magic "WMSG", u32 kind (1 post, 2 send, 3 foreground),
// u64 window, u32 message, u64 wParam, u64 lParam, u32 zero. Reply (12 bytes): u32 status (0 done,
// 1 no such window, 2 refused: see cross_process_messages.h), u64 result.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/wire.h"
#include "platform/kernel/device_address.h"
#include "platform/kernel/termination_point.h"
#include "platform/text/utf.h"
#include "platform/window/cross_process_messages.h"
#include "platform/window/listener_address.h"
#include "platform/window/records.h"
#include "platform/window/window_internal.h"
#include "platform/window/window_seams.h"

namespace ce::window {
namespace {

constexpr std::uint32_t kMagic = 0x47534D57;  // "WMSG"
constexpr std::uint32_t kPost = 1, kSend = 2, kForeground = 3, kShow = 4;
constexpr std::uint32_t kRefused = 2;  // a reply's status: the message is not taken from another process
constexpr std::size_t kRequestSize = 40, kReplySize = 12;
constexpr int kServingSlots = 32;  // requests served at once
constexpr std::size_t kMaxPending = 256;  // connections whose request is still coming in
constexpr std::size_t kMaxPerPeer = 64;   // of them, from one process
constexpr int kRequestWaitMs = 5000;      // how long a request may take to come in (SetRequestWait)
constexpr int kPressedWaitMs = 1000;      // the same while the table is full or files run out (SetPressedWait)
constexpr int kBackOffMs = 10;            // accepting rests this long when files or memory run out
constexpr int kAcceptBatch = 64;          // connections accepted before the held ones are read again
constexpr int kPostRoomMs = 200;          // how long a post waits for room in a full listening queue
constexpr int kListenerNameTries = 8;     // random names a listener draws before it gives up

std::atomic<int> request_wait_ms{kRequestWaitMs};
std::atomic<int> pressed_wait_ms{kPressedWaitMs};

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// How long a requester may still wait, in steps of at most 10 ms of real time, and what it does
// between them (`idle`).
struct Patience {
  std::function<void()> idle;
  int limit_ms = 0;   // 0: no limit
  bool terminable;    // a program's thread: ends in a wait when TerminateThread marked it
  int waited = 0;

  // Waits up to 10 ms for `events` on `fd` (-1: just the time); poll's result.
  int Poll(int fd, short events) {
    pollfd p{fd, events, 0};
    if (!terminable) return poll(&p, 1, 10);
    kernel::TerminationPoint point;  // a terminated thread unwinds as the step ends
    return poll(&p, 1, 10);
  }
  // After a step of waiting: false when the requester gives up.
  bool Step() {
    if (idle) idle();
    waited += 10;
    return !(limit_ms && waited >= limit_ms);
  }
};

// Reads exactly `size` bytes.
bool ReadAll(int fd, std::uint8_t* out, std::size_t size, Patience& patience) {
  std::size_t done = 0;
  while (done < size) {
    int r = patience.Poll(fd, POLLIN);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) {
      if (!patience.Step()) return false;
      continue;
    }
    ssize_t n = recv(fd, out + done, size - done, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Connects a non-blocking socket. A listener whose backlog is full (every serving slot busy and
// many requests waiting) makes the requester wait its turn rather than fail.
bool ConnectPatiently(int fd, const sockaddr_un& a, socklen_t length, Patience& patience) {
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return false;
    patience.Poll(-1, 0);
    if (!patience.Step()) return false;
  }
}

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

void Serve(int fd, const std::uint8_t (&req)[kRequestSize]) {
  {
    wire::Reader r(req, sizeof req);
    std::uint32_t magic = r.U32(), kind = r.U32();
    HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(r.U64()));
    UINT msg = r.U32();
    WPARAM wparam = static_cast<WPARAM>(r.U64());
    LPARAM lparam = static_cast<LPARAM>(r.U64());
    std::uint32_t status = 1;
    LRESULT result = 0;
    WindowPtr w = magic == kMagic ? Find(hwnd) : nullptr;
    if (w) {
      status = 0;
      if ((kind == kPost || kind == kSend) && !AcceptedFromAnotherProcess(w->cls->name, msg, wparam, lparam))
        status = kRefused;
      else if (kind == kPost) status = PostToWindow(*w, msg, wparam, lparam) ? 0 : 1;
      else if (kind == kSend) result = SendMessageW(hwnd, msg, wparam, lparam);
      else if (kind == kForeground) SetForegroundWindow(hwnd);
      else if (kind == kShow) result = ShowWindow(hwnd, static_cast<int>(wparam));
      else status = 1;
    }
    wire::Writer out;
    out.U32(status);
    out.U64(static_cast<std::uint64_t>(result));
    WriteAll(fd, out.Take());
  }
  close(fd);
}

// A connection whose request has not all come in yet.
struct Pending {
  int fd;
  pid_t peer;  // the process that connected (0 when unknown)
  std::uint8_t req[kRequestSize];
  std::size_t got = 0;
  std::chrono::steady_clock::time_point accepted;
};

enum class Arrival { kWhole, kMore, kGone };

// Reads what has arrived of a connection's request without waiting: whole, more to come, or gone
// (the peer closed or the connection failed).
Arrival ReadArrived(Pending& p) {
  for (;;) {
    const ssize_t n = recv(p.fd, p.req + p.got, kRequestSize - p.got, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Arrival::kMore;
    if (n <= 0) return Arrival::kGone;
    if ((p.got += static_cast<std::size_t>(n)) == kRequestSize) return Arrival::kWhole;
  }
}

// The process at the other end of a connection, and whether it runs as this process's user: only
// those are served (any account of the host can reach an abstract socket; the device's programs
// and tools all run as the device's user). The process, not the user, tells one requester from
// another.
struct PeerCredentials {
  pid_t pid = 0;  // 0 when unknown
  bool own_user = false;
};

PeerCredentials PeerOf(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return {};
  return {cred.pid, cred.uid == geteuid()};
}

// What a listener holds between its waits: the connections whose requests are still coming in, and
// the table its poll waits on. It is made once per listener and kept for the whole run, reachable
// from a global (see EnsureServer), since the listener thread is never joined: the leak check at
// exit stops it wherever it is, and its stack is not a reference that check can always rely on.
struct ListenerState {
  std::vector<Pending> pending;  // oldest first
  std::vector<pollfd> polls;
};

// The listener's loop: one thread accepts every connection and reads the requests as their bytes
// come, holding no serving slot meanwhile, so connections that send nothing (or too slowly) stall
// no one; they are closed after 5 s. A request that came with its connection is read as it is
// accepted, and a peer that already closed is dropped then. Accepting goes in batches, with the
// held connections read between them, so a flood of connections never keeps a request that is
// coming in from being read.
//
// What one process may hold is bounded (kMaxPerPeer), and a newcomer is never refused: one beyond
// its process's share, or beyond kMaxPending in all, takes the place of the oldest connection of
// the process holding most (its own when it is over its share), one that sent nothing before one
// that sent part of a request. While the table is full, a request that is still coming in after
// kPressedWaitMs is closed. A requester writes its whole request at once, so only a broken or
// hostile one keeps a connection half-sent.
//
// Running out of files (or of kernel memory) does not end the loop: the oldest held connection
// goes when it has waited kPressedWaitMs, otherwise accepting rests kBackOffMs while the served
// requests give their connections back; the connections wait in the socket's backlog meanwhile.
// A connection whose time ran out while this thread was held up (a post it served waited for the
// window lock) is read once more before it goes: a request that came meanwhile is served.
//
// A whole request waits for one of the kServingSlots threads that serve them. Returns only when
// the socket itself fails; the queue is never destroyed (serving threads may still finish while
// the process exits).
void Listen(int listener, ListenerState& held) {
  using Clock = std::chrono::steady_clock;
  struct Queue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::pair<int, std::array<std::uint8_t, kRequestSize>>> requests;
    int threads = 0;
    int idle = 0;
  };
  static auto* queue = new Queue;
  const auto serve_later = [](int c, const std::uint8_t (&req)[kRequestSize]) {
    // A post is served here at once (it only queues the message): its requester does not wait
    // for the answer, so this keeps the posts of one thread in the order they were made.
    wire::Reader head(req, kRequestSize);
    head.U32();
    if (head.U32() == kPost) {
      Serve(c, req);
      return;
    }
    std::array<std::uint8_t, kRequestSize> copy;
    std::memcpy(copy.data(), req, kRequestSize);
    std::unique_lock<std::mutex> lock(queue->lock);
    queue->requests.emplace_back(c, copy);
    if (queue->idle > 0 || queue->threads >= kServingSlots) {
      queue->ready.notify_one();
      return;
    }
    ++queue->threads;
    lock.unlock();
    try {
      std::thread([] {
        std::unique_lock<std::mutex> hold(queue->lock);
        for (;;) {
          ++queue->idle;
          queue->ready.wait(hold, [] { return !queue->requests.empty(); });
          --queue->idle;
          auto [fd, bytes] = queue->requests.front();
          queue->requests.pop_front();
          hold.unlock();
          std::uint8_t request[kRequestSize];
          std::memcpy(request, bytes.data(), kRequestSize);
          Serve(fd, request);
          hold.lock();
        }
      }).detach();
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> again(queue->lock);
      --queue->threads;  // the request waits for a serving thread that exists
    }
  };

  std::vector<Pending>& pending = held.pending;
  std::vector<pollfd>& polls = held.polls;
  const auto drop = [&](std::size_t i) {
    close(pending[i].fd);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
  };
  // Reads what arrived on the held connections that poll marked; serves the whole requests and
  // drops the connections that are gone.
  // Oldest first, so that the posts of one requester are served in the order they were made.
  const auto read_marked = [&] {
    std::size_t i = 0;  // the held connection of polls[j + 1]
    for (std::size_t j = 0; j + 1 < polls.size() && i < pending.size(); ++j) {
      if (polls[j + 1].revents == 0) {
        ++i;
        continue;
      }
      Pending& p = pending[i];
      const Arrival a = ReadArrived(p);
      if (a == Arrival::kMore) {
        ++i;
      } else if (a == Arrival::kWhole) {
        serve_later(p.fd, p.req);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        drop(i);
      }
    }
  };
  // Before a post that came whole with its connection: the held connections of the same process
  // are read first, oldest first. A requester writes a request before it connects for the next
  // one, but the listener may have taken the earlier connection before its bytes came.
  const auto read_earlier_of = [&](pid_t peer) {
    if (pending.empty()) return;
    for (std::size_t i = 0; i < pending.size();) {
      if (pending[i].peer != peer) {
        ++i;
        continue;
      }
      const Arrival a = ReadArrived(pending[i]);
      if (a == Arrival::kMore) {
        ++i;
      } else if (a == Arrival::kWhole) {
        serve_later(pending[i].fd, pending[i].req);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        drop(i);
      }
    }
  };
  const auto poll_held = [&](bool accepting, int timeout_ms) {
    polls.assign(1, pollfd{listener, static_cast<short>(accepting ? POLLIN : 0), 0});
    for (const Pending& p : pending) polls.push_back(pollfd{p.fd, POLLIN, 0});
    return poll(polls.data(), polls.size(), timeout_ms);
  };
  const auto read_arrived = [&] {
    if (poll_held(false, 0) > 0) read_marked();
  };
  // Room for a newcomer from `peer`: what arrived is read first; then, when the newcomer's process
  // holds its share or the table is full, one held connection goes (see above).
  const auto make_room = [&](pid_t peer) {
    read_arrived();
    std::vector<std::pair<pid_t, std::size_t>> held;  // per process, in the order of its oldest
    for (const Pending& p : pending) {
      auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == p.peer; });
      if (it == held.end()) held.emplace_back(p.peer, 1);
      else ++it->second;
    }
    const auto own = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == peer; });
    pid_t loser = peer;
    if (own == held.end() || own->second < kMaxPerPeer) {
      if (pending.size() < kMaxPending) return;
      if (own != held.end()) ++own->second;  // the newcomer counts with its process
      loser = std::max_element(held.begin(), held.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
              })->first;  // the first of the largest: the one holding its connections longest
    }
    std::size_t victim = pending.size();
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (pending[i].peer != loser) continue;
      if (pending[i].got == 0) {
        victim = i;
        break;
      }
      if (victim == pending.size()) victim = i;
    }
    if (victim < pending.size()) drop(victim);
  };
  // After accept ran out of files: whether the oldest held connection could go for the next one.
  const auto ease_shortage = [&] {
    read_arrived();
    if (pending.empty() ||
        Clock::now() - pending.front().accepted < std::chrono::milliseconds(pressed_wait_ms.load(std::memory_order_relaxed)))
      return false;
    drop(0);
    return true;
  };
  Clock::time_point resume{};  // when accepting goes on after a shortage
  for (;;) {
    const auto now = Clock::now();
    const bool full = pending.size() >= kMaxPending;
    int timeout_ms = -1;
    const auto wake_at = [&](Clock::time_point when) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1;
      if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
    };
    for (std::size_t i = 0; i < pending.size();) {
      const int wait_ms = full && pending[i].got > 0 ? pressed_wait_ms.load(std::memory_order_relaxed)
                                                     : request_wait_ms.load(std::memory_order_relaxed);
      const auto deadline = pending[i].accepted + std::chrono::milliseconds(wait_ms);
      if (deadline <= now) {
        // What came while this thread was away (serving a post waits for the window lock) is
        // read first: its requester was told the post went.
        if (ReadArrived(pending[i]) == Arrival::kWhole) {
          serve_later(pending[i].fd, pending[i].req);
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          drop(i);
        }
        continue;
      }
      wake_at(deadline);
      ++i;
    }
    const bool accepting = now >= resume;
    if (!accepting) wake_at(resume);
    const int ready = poll_held(accepting, timeout_ms);
    if (ready < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kBackOffMs));  // out of kernel memory
      continue;
    }
    if (ready <= 0) continue;
    read_marked();  // requests first
    if (!accepting || polls[0].revents == 0) continue;
    for (int accepted = 0; accepted < kAcceptBatch; ++accepted) {
      const int c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (c < 0) {
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) break;
        if ((error == EMFILE || error == ENFILE) && ease_shortage()) continue;
        if (error != EMFILE && error != ENFILE && error != ENOBUFS && error != ENOMEM) return;
        resume = Clock::now() + std::chrono::milliseconds(kBackOffMs);
        break;
      }
      // Another account's connection is closed unread (as one whose user cannot be told).
      const PeerCredentials peer = PeerOf(c);
      if (!peer.own_user) {
        close(c);
        continue;
      }
      Pending p;
      p.fd = c;
      p.peer = peer.pid;
      p.accepted = Clock::now();
      // A requester writes its request right after connecting: it is mostly here already.
      const Arrival a = ReadArrived(p);
      if (a == Arrival::kWhole) {
        wire::Reader head(p.req, kRequestSize);
        if (head.U32() == kMagic && head.U32() == kPost) read_earlier_of(p.peer);
        serve_later(p.fd, p.req);
      } else if (a == Arrival::kGone) {
        close(c);
      } else {
        make_room(p.peer);
        pending.push_back(p);
      }
    }
  }
}

}  // namespace

void SetRequestWait(int ms) { request_wait_ms.store(ms > 0 ? ms : kRequestWaitMs, std::memory_order_relaxed); }
void SetPressedWait(int ms) { pressed_wait_ms.store(ms > 0 ? ms : kPressedWaitMs, std::memory_order_relaxed); }

// Starts this process's listener for the current device (once per device: every path to one
// folder names one address). Its name has a random part, drawn anew when someone holds the name
// already: no other account can guess it before the listener binds, nor keep a program from
// listening by taking names first.
DWORD EnsureServer(std::string& part) {
  static std::mutex m;
  static auto* serving = new std::map<std::string, std::string>;  // device's name -> part bound
  // Never destroyed, like what it holds (see ListenerState).
  static auto* listeners = new std::vector<std::unique_ptr<ListenerState>>;
  std::lock_guard<std::mutex> lock(m);
  const std::string device = ListenerName(getpid(), {});
  if (const auto it = serving->find(device); it != serving->end()) {
    part = it->second;
    return ERROR_SUCCESS;
  }
  const auto why = [](int error) -> DWORD {
    if (error == EMFILE || error == ENFILE) return ERROR_TOO_MANY_OPEN_FILES;
    if (error == EADDRINUSE) return ERROR_BUSY;
    return ERROR_NOT_ENOUGH_MEMORY;  // ENOMEM, ENOBUFS: the kernel's memory
  };
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return why(errno);
  std::string drawn;
  int error = EADDRINUSE;
  for (int tries = 0; tries < kListenerNameTries && error == EADDRINUSE; ++tries) {
    drawn = RandomAddressPart();
    socklen_t length;
    const sockaddr_un a = ListenerAddress(getpid(), drawn, length);
    error = bind(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0 ? 0 : errno;
  }
  if (error == 0 && listen(fd, SOMAXCONN) != 0) error = errno;
  if (error != 0) {
    close(fd);
    return why(error);
  }
  ListenerState* held = listeners->emplace_back(std::make_unique<ListenerState>()).get();
  try {
    std::thread([fd, held] { Listen(fd, *held); }).detach();
  } catch (const std::system_error&) {
    close(fd);  // no thread to listen with
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  serving->emplace(device, drawn);
  part = drawn;
  return ERROR_SUCCESS;
}

namespace {

// One request to the process that owns `hwnd`; false when there is none or it does not answer.
// A send that gave up because its time-out passed sets `*timed_out`. A post is done once its
// request is in the other process's socket: it never waits for that process (one that is stopped
// or busy would hold this thread back), and it is served in the order it came.
bool Request(HWND hwnd, std::uint32_t kind, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result,
             DWORD timeout_ms = INFINITE, bool* timed_out = nullptr, bool* refused = nullptr) {
  // The record's process must run; whether it listens on this device's address is seen by
  // connecting there.
  Record rec;
  if (!LiveRecord(hwnd, rec, Liveness::kRuns) || rec.pid == getpid()) return false;
  // Refused here as the other process would refuse it (a post hears no answer), and told so.
  if ((kind == kPost || kind == kSend) && !AcceptedFromAnotherProcess(rec.cls, msg, wparam, lparam)) {
    if (refused) *refused = true;
    return false;
  }
  // A send waits as long as the receiver works, handling messages sent to this thread meanwhile;
  // a thread that TerminateThread marks ends in one of its waits. A post waits only, and briefly,
  // for room in a listening queue that a flood of connections filled.
  Patience patience{kind == kSend ? std::function<void()>(ProcessSentMessages) : nullptr,
                    kind == kPost   ? kPostRoomMs
                    : kind != kSend ? 5000
                    : timeout_ms == INFINITE
                        ? 0
                        : std::max<int>(1, static_cast<int>(std::min<DWORD>(timeout_ms, 1u << 30))),
                    true};
  Socket socket_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const int fd = socket_fd.fd();
  if (fd < 0) return false;
  socklen_t length;
  sockaddr_un a = ListenerAddress(rec.pid, rec.listener, length);
  if (!ConnectPatiently(fd, a, length, patience)) {
    // Nobody listens there: the record is a copy of a running device's (its process serves the
    // original folder), or its process is ending. Either way it names no window of this device.
    if (errno == ECONNREFUSED || errno == ENOENT) DropRecord(hwnd, rec.pid);
    if (timed_out) *timed_out = patience.limit_ms && patience.waited >= patience.limit_ms;
    return false;
  }
  // Whoever listens at that name runs as another user (one that bound it after the window's
  // process ended): it is told nothing.
  if (!PeerIsOwnUser(fd)) return false;
  wire::Writer w;
  w.U32(kMagic);
  w.U32(kind);
  w.U64(reinterpret_cast<ULONG_PTR>(hwnd));
  w.U32(msg);
  w.U64(static_cast<std::uint64_t>(wparam));
  w.U64(static_cast<std::uint64_t>(lparam));
  w.U32(0);
  // A fresh connection's buffer holds the whole request: writing it never waits.
  if (!WriteAll(fd, w.Take())) return false;
  if (kind == kPost) return true;
  std::uint8_t reply[kReplySize];
  if (!ReadAll(fd, reply, sizeof reply, patience)) {
    if (timed_out) *timed_out = patience.limit_ms && patience.waited >= patience.limit_ms;
    return false;
  }
  wire::Reader r(reply, sizeof reply);
  std::uint32_t status = r.U32();
  LRESULT value = static_cast<LRESULT>(r.U64());
  if (status != 0) {
    if (refused) *refused = status == kRefused;
    return false;
  }
  if (result) *result = value;
  return true;
}

}  // namespace

bool RemotePost(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool* refused) {
  return Request(hwnd, kPost, msg, wparam, lparam, nullptr, INFINITE, nullptr, refused);
}

bool RemoteSend(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result, DWORD timeout_ms,
                bool* timed_out, bool* refused) {
  return Request(hwnd, kSend, msg, wparam, lparam, &result, timeout_ms, timed_out, refused);
}

bool RemoteForeground(HWND hwnd) { return Request(hwnd, kForeground, 0, 0, 0, nullptr); }

bool RemoteShow(HWND hwnd, int command, bool& was_visible) {
  LRESULT result = 0;
  if (!Request(hwnd, kShow, 0, static_cast<WPARAM>(command), 0, &result)) return false;
  was_visible = result != 0;
  return true;
}

}  // namespace ce::window
