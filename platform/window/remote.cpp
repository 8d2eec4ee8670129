// Windows across the device's processes.
//
// Handles come from one counter in the device's runtime folder ("windows/next-handle", taken under
// an advisory lock), so they are unique among all processes. Every window has a record file there
// ("windows/w-<handle>": process, thread, top-level flag, the process's start time and the host's
// boot id, class, title) that FindWindowW reads. Each process with windows listens on a Unix domain
// socket (abstract name from the runtime folder and the process id); a post, send or foreground
// request carries the handle, the message and its two integers. A send waits for the result; a
// post is written and left to the other process, never waiting for it.
//
// Request (40 bytes, little-endian): u32 magic "WMSG", u32 kind (1 post, 2 send, 3 foreground),
// u64 window, u32 message, u64 wParam, u64 lParam, u32 zero. Reply (12 bytes): u32 status (0 done,
// 1 no such window, 2 refused: see cross_process_messages.h), u64 result.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/wire.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/process_identity.h"
#include "platform/kernel/termination_point.h"
#include "platform/text/utf.h"
#include "platform/window/cross_process_messages.h"
#include "platform/window/window_internal.h"

namespace ce::window {
namespace {

constexpr std::uint32_t kMagic = 0x47534D57;  // "WMSG"
constexpr std::uint32_t kPost = 1, kSend = 2, kForeground = 3, kShow = 4;
constexpr std::uint32_t kRefused = 2;  // a reply's status: the message is not taken from another process
constexpr std::size_t kRequestSize = 40, kReplySize = 12;
constexpr int kServingSlots = 32;  // requests served at once
constexpr std::size_t kMaxPending = 256;  // connections whose request is still coming in
constexpr std::size_t kMaxPerPeer = 64;   // of them, from one process
constexpr int kRequestWaitMs = 5000;      // how long a request may take to come in
constexpr int kPressedWaitMs = 1000;      // the same while the table is full or files run out
constexpr int kBackOffMs = 10;            // accepting rests this long when files or memory run out
constexpr int kAcceptBatch = 64;          // connections accepted before the held ones are read again
constexpr int kPostRoomMs = 200;          // how long a post waits for room in a full listening queue

std::filesystem::path Folder() {
  std::filesystem::path f = DeviceRuntimeFolder() / "windows";
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  return f;
}

std::string RecordName(HWND hwnd) {
  char name[32];
  std::snprintf(name, sizeof name, "w-%016llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
  return name;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '%' || c == '\n' || c == '\r') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A '%' not followed by two hex digits (a damaged record) stays as it is.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    int hi = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    int lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Record {
  HWND handle = nullptr;
  long pid = 0;
  DWORD thread = 0;
  bool top_level = false;
  std::uint64_t start = 0;  // the process's start time; 0 in the records of earlier versions
  std::string boot;         // the host's boot id then
  std::u16string cls, title;
};

// The head line: handle (hex), pid, thread, top-level flag, start time, boot id. Earlier versions
// wrote the first four only, and read the first four only.
bool ReadRecord(const std::filesystem::path& file, Record& r) {
  std::ifstream in(file);
  std::string head, cls, title;
  if (!std::getline(in, head) || !std::getline(in, cls) || !std::getline(in, title)) return false;
  std::istringstream h(head);
  unsigned long long handle = 0;
  int top = 0;
  if (!(h >> std::hex >> handle >> std::dec >> r.pid >> r.thread >> top)) return false;
  if (!(h >> r.start >> r.boot)) {
    r.start = 0;
    r.boot.clear();
  }
  r.handle = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
  r.top_level = top != 0;
  r.cls = text::FromUtf8(Unescape(cls));
  r.title = text::FromUtf8(Unescape(title));
  return true;
}

// The socket address of a process of this device.
sockaddr_un AddressOf(long pid, socklen_t& length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::size_t hash = std::hash<std::string>()(std::filesystem::absolute(DeviceRuntimeFolder()).string());
  int n = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "ce-windows-%zx-%ld", hash, pid);
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return a;
}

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

// Whether a process listens for window requests on the socket of `pid` (a connection is taken, or
// would be once the listener's queue has room).
bool Listening(long pid) {
  Socket probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (probe.fd() < 0) return false;
  socklen_t length;
  const sockaddr_un a = AddressOf(pid, length);
  int r;
  do r = connect(probe.fd(), reinterpret_cast<const sockaddr*>(&a), length);
  while (r != 0 && errno == EINTR);
  return r == 0 || errno == EAGAIN;
}

// Whether the process that wrote a record still runs. A pid alone does not say so: after a crash,
// a power cut or a host restart the records stay while pids are handed out again, and an unrelated
// process may hold the number. A record names its process by the start time and the boot; one of
// an earlier version, which names neither, is alive while a process of this device listens on its
// pid's window socket (an unrelated process does not).
bool RecordAlive(const Record& r) {
  if (r.pid <= 0 || r.pid > std::numeric_limits<std::int32_t>::max()) return false;
  if (r.start != 0 && !r.boot.empty()) {
    return r.boot == kernel::BootId() &&
           kernel::ProcessRuns(kernel::ProcessIdentity{static_cast<std::int32_t>(r.pid), r.start});
  }
  if (r.pid == kernel::CurrentPid()) return false;  // this process writes whole records
  if (kill(static_cast<pid_t>(r.pid), 0) != 0 && errno == ESRCH) return false;
  return Listening(r.pid);
}

// The record of `hwnd` when its process runs; a record whose process has ended is removed, by
// whichever process meets it first.
bool LiveRecord(HWND hwnd, Record& r) {
  if (!hwnd) return false;
  const std::filesystem::path file = Folder() / RecordName(hwnd);
  if (!ReadRecord(file, r)) return false;
  if (RecordAlive(r)) return true;
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return false;
}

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

// The process at the other end of a connection. Every program and tool of the device runs as the
// same user, so the process, not the user, tells one requester from another.
pid_t PeerOf(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 ? cred.pid : 0;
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
  const auto read_earlier_of = [&](int c) {
    if (pending.empty()) return;
    const pid_t peer = PeerOf(c);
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
    if (pending.empty() || Clock::now() - pending.front().accepted < std::chrono::milliseconds(kPressedWaitMs))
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
      const int wait_ms = full && pending[i].got > 0 ? kPressedWaitMs : kRequestWaitMs;
      const auto deadline = pending[i].accepted + std::chrono::milliseconds(wait_ms);
      if (deadline <= now) {
        drop(i);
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
      Pending p;
      p.fd = c;
      p.peer = 0;
      p.accepted = Clock::now();
      // A requester writes its request right after connecting: it is mostly here already.
      const Arrival a = ReadArrived(p);
      if (a == Arrival::kWhole) {
        wire::Reader head(p.req, kRequestSize);
        if (head.U32() == kMagic && head.U32() == kPost) read_earlier_of(c);
        serve_later(p.fd, p.req);
      } else if (a == Arrival::kGone) {
        close(c);
      } else {
        p.peer = PeerOf(c);
        make_room(p.peer);
        pending.push_back(p);
      }
    }
  }
}

// Starts this process's listener for the current device folder (once per folder).
void EnsureServer() {
  static std::mutex m;
  static std::set<std::string> serving;
  // Never destroyed, like what it holds (see ListenerState).
  static auto* listeners = new std::vector<std::unique_ptr<ListenerState>>;
  std::lock_guard<std::mutex> lock(m);
  std::string folder = std::filesystem::absolute(DeviceRuntimeFolder()).string();
  if (serving.count(folder)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  socklen_t length;
  sockaddr_un a = AddressOf(getpid(), length);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0 || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return;
  }
  serving.insert(folder);
  ListenerState* held = listeners->emplace_back(std::make_unique<ListenerState>()).get();
  std::thread([fd, held] { Listen(fd, *held); }).detach();
}

// One request to the process that owns `hwnd`; false when there is none or it does not answer.
// A send that gave up because its time-out passed sets `*timed_out`. A post is done once its
// request is in the other process's socket: it never waits for that process (one that is stopped
// or busy would hold this thread back), and it is served in the order it came.
bool Request(HWND hwnd, std::uint32_t kind, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result,
             DWORD timeout_ms = INFINITE, bool* timed_out = nullptr, bool* refused = nullptr) {
  Record rec;
  if (!LiveRecord(hwnd, rec) || rec.pid == getpid()) return false;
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
  sockaddr_un a = AddressOf(rec.pid, length);
  if (!ConnectPatiently(fd, a, length, patience)) {
    if (timed_out) *timed_out = patience.limit_ms && patience.waited >= patience.limit_ms;
    return false;
  }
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

// Why `folder` is missing: the error of making its first missing ancestor (read-only, full), or
// ENOENT when that can be made after all.
int WhyNoFolder(const std::filesystem::path& folder) {
  std::filesystem::path missing = folder;
  std::error_code ec;
  while (missing.has_parent_path() && missing.parent_path() != missing &&
         !std::filesystem::exists(missing.parent_path(), ec))
    missing = missing.parent_path();
  return mkdir(missing.c_str(), 0755) == 0 || errno == EEXIST ? ENOENT : errno;
}

std::mutex& PublishMutex() {
  static auto* m = new std::mutex;
  return *m;
}

}  // namespace

HWND AllocateHandle(DWORD* error) {
  static std::atomic<std::uint64_t> fallback{0};
  std::uint64_t value = 0;
  int failure = 0;
  std::filesystem::path file = Folder() / "next-handle";
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 && flock(fd, LOCK_EX) == 0) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    const bool counted = n > 0;
    if (counted) value = std::strtoull(buf, nullptr, 10);
    ++value;
    // Rewritten in place at a fixed width (every count fits in 20 digits, wider than any value
    // written before), never truncated first: on a full disk the freed block could be taken by
    // another writer before the new count lands, and the counter would start again at 1, handing
    // out handles still in use. Overwriting the file's own block needs no room; a write that fails
    // all the same is reported, and no handle is handed out.
    int len = std::snprintf(buf, sizeof buf, "%020llu\n", static_cast<unsigned long long>(value));
    ssize_t written = 0;
    do written = pwrite(fd, buf, static_cast<size_t>(len), 0);
    while (written < 0 && errno == EINTR);
    if (written != len) {
      failure = written < 0 ? errno : ENOSPC;
      // A counter that was never written has handed out nothing: this process falls back on its
      // own range, as when there is no shared folder. One that has must not be passed over.
      value = 0;
      if (!counted) failure = 0;
    }
    flock(fd, LOCK_UN);
  }
  if (fd >= 0) close(fd);
  if (failure != 0) {
    *error = failure == ENOSPC || failure == EDQUOT || failure == EFBIG ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    return nullptr;
  }
  if (value == 0) value = (static_cast<std::uint64_t>(getpid()) << 20) + ++fallback;  // no shared folder
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x20000 + value * 4));
}

DWORD Publish(const Window& w) {
  EnsureServer();
  std::lock_guard<std::mutex> lock(PublishMutex());
  std::filesystem::path folder = Folder();
  std::filesystem::path file = folder / RecordName(w.handle);
  std::filesystem::path temp = folder / (RecordName(w.handle) + ".new");
  std::ostringstream record;
  record << std::hex << reinterpret_cast<ULONG_PTR>(w.handle) << std::dec << ' ' << getpid() << ' ' << w.thread << ' '
         << (w.parent ? 0 : 1) << ' ' << kernel::ThisProcessIdentity().start << ' ' << kernel::BootId() << '\n'
         << Escape(text::ToUtf8(w.cls->name)) << '\n'
         << Escape(text::ToUtf8(w.text)) << '\n';
  const std::string bytes = record.str();
  // Written aside and renamed: the record in place is always whole, and one that cannot be
  // written whole leaves no empty or cut file behind.
  int error = 0;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
  } else {
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else if (n == 0) error = ENOSPC;
      else if (errno != EINTR) error = errno;
    }
    if (close(fd) != 0 && error == 0) error = errno;
  }
  if (error == 0 && rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error == 0) return ERROR_SUCCESS;
  unlink(temp.c_str());
  if (error == ENOENT) error = WhyNoFolder(folder);
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return ERROR_DISK_FULL;
  if (error == EROFS || error == EACCES || error == EPERM) return ERROR_ACCESS_DENIED;
  return ERROR_WRITE_FAULT;
}

void Unpublish(HWND hwnd) {
  std::lock_guard<std::mutex> lock(PublishMutex());
  std::error_code ec;
  std::filesystem::remove(Folder() / RecordName(hwnd), ec);
}

HWND FindRemoteWindow(const std::u16string* cls, const std::u16string* title) {
  std::error_code ec;
  HWND best = nullptr;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("w-", 0) != 0 || name.size() != 18) continue;
    Record r;
    if (!ReadRecord(entry.path(), r)) {
      // Records are renamed into place whole: one that does not read (an empty one an earlier
      // version left on a full folder) names no window.
      std::filesystem::remove(entry.path(), ec);
      continue;
    }
    // Every record met is judged, not only those asked for: the ones whose process has ended go.
    if (!RecordAlive(r)) {
      std::filesystem::remove(entry.path(), ec);
      continue;
    }
    if (r.pid == getpid() || !r.top_level) continue;
    if (cls && !NamesEqual(r.cls, *cls)) continue;
    if (title && r.title != *title) continue;
    // The newest window of the class wins.
    if (reinterpret_cast<ULONG_PTR>(r.handle) > reinterpret_cast<ULONG_PTR>(best)) best = r.handle;
  }
  return best;
}

bool RemoteWindowExists(HWND hwnd) {
  Record r;
  return LiveRecord(hwnd, r) && r.pid != getpid();
}

bool RemoteWindowClass(HWND hwnd, std::u16string& cls) {
  Record r;
  if (!LiveRecord(hwnd, r) || r.pid == getpid()) return false;
  cls = r.cls;
  return true;
}

DWORD RemoteWindowThreadProcess(HWND hwnd, LPDWORD process_id) {
  Record r;
  if (!LiveRecord(hwnd, r)) return 0;
  if (process_id) *process_id = static_cast<DWORD>(r.pid);
  return r.thread;
}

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
