// Round trips of a 64-byte message between two threads through a pair of message queues (of 16
// messages), beside the same round trip through a pair of pipes; and bursts into a queue without a
// limit, new and grown (below). Beside the rates, the context switches of the
// process per round trip on each side ("switches" and "peer_switches"; a pipe round trip takes
// two: each thread blocks once).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/repetition_skips.h"
#include "bench/support/side_by_side.h"
#include "platform/kernel/sync.h"
#include "platform/msgqueue/msgqueue.h"

namespace {

constexpr int kTrips = 2000;  // round trips timed together
constexpr DWORD kSize = 64;

// Context switches of every thread of the process so far, voluntary or not.
double Switches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

// A queue's read and write handles; `messages` 0 is a queue without a limit of its own, whose ring
// grows as messages wait.
struct QueuePair {
  HANDLE read = nullptr, write = nullptr;
  explicit QueuePair(const char16_t* name, DWORD messages = 16, DWORD size = kSize) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, messages, size, TRUE};
    read = CreateMsgQueue(name, &options);
    options.bReadAccess = FALSE;
    write = CreateMsgQueue(name, &options);
  }
  QueuePair(const QueuePair&) = delete;
  QueuePair& operator=(const QueuePair&) = delete;
  ~QueuePair() {
    CloseMsgQueue(read);
    CloseMsgQueue(write);
  }
};

void BM_MessageQueueRoundTrip(benchmark::State& state) {
  const std::string key = "BM_MessageQueueRoundTrip";
  if (bench::SkippedEarlier(state, key)) return;
  bench::TemporaryDeviceFolder();
  QueuePair there(u"bench-there"), back(u"bench-back");
  if (!there.read || !there.write || !back.read || !back.write)
    return bench::SkipRepetitions(state, key, "cannot make the queues");
  int pipe_there[2], pipe_back[2];
  if (pipe(pipe_there) != 0 || pipe(pipe_back) != 0) return bench::SkipRepetitions(state, key, "cannot make the pipes");
  // The echo threads: each returns what it receives until it receives a message starting with 0.
  std::thread queue_echo([&] {
    char buf[kSize];
    for (;;) {
      DWORD n = 0, flags = 0;
      if (!ReadMsgQueue(there.read, buf, kSize, &n, INFINITE, &flags) || buf[0] == 0) break;
      WriteMsgQueue(back.write, buf, n, INFINITE, 0);
    }
  });
  std::thread pipe_echo([&] {
    char buf[kSize];
    for (;;) {
      if (read(pipe_there[0], buf, kSize) != static_cast<ssize_t>(kSize) || buf[0] == 0) break;
      if (write(pipe_back[1], buf, kSize) != static_cast<ssize_t>(kSize)) break;
    }
  });
  char message[kSize] = {1};
  char reply[kSize];
  double switches = 0, peer_switches = 0, trips = 0;
  bench::SideBySide side(state, "operations/s", bench::kWallClock);
  for (auto _ : state) {
    trips += kTrips;
    // Each side counts its own switches inside its timing: a system call at either end of 2,000
    // round trips.
    side.Both(
        kTrips,
        [&] {
          switches -= Switches();
          for (int i = 0; i < kTrips; ++i) {
            DWORD n = 0, flags = 0;
            if (!WriteMsgQueue(there.write, message, kSize, INFINITE, 0) ||
                !ReadMsgQueue(back.read, reply, kSize, &n, INFINITE, &flags))
              return bench::SkipRepetitionsInLoop(state, key, "queue round trip failed");
          }
          switches += Switches();
        },
        [&] {
          peer_switches -= Switches();
          for (int i = 0; i < kTrips; ++i) {
            if (write(pipe_there[1], message, kSize) != static_cast<ssize_t>(kSize) ||
                read(pipe_back[0], reply, kSize) != static_cast<ssize_t>(kSize))
              return bench::SkipRepetitionsInLoop(state, key, "pipe round trip failed");
          }
          peer_switches += Switches();
        });
    if (state.error_occurred()) break;
  }
  state.counters["switches"] = switches / trips;
  state.counters["peer_switches"] = peer_switches / trips;
  char stop[kSize] = {0};
  WriteMsgQueue(there.write, stop, kSize, INFINITE, 0);
  (void)!write(pipe_there[1], stop, kSize);
  queue_echo.join();
  pipe_echo.join();
  for (int fd : {pipe_there[0], pipe_there[1], pipe_back[0], pipe_back[1]}) close(fd);
}
BENCH(BM_MessageQueueRoundTrip);

// A burst of 256 messages of 4 KB written into a queue without a limit of messages and then read
// back in one thread, beside the same burst through a pipe of 1 MB. Argument 0: a new queue (and a
// new pipe) for every burst, so that its ring grows from its first slots (the making and closing
// are not timed); 1: the same queue every time, its ring grown by the bursts before.
constexpr int kBurst = 256;
constexpr DWORD kBurstSize = 4096;

struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (pipe(fd) != 0 || fcntl(fd[1], F_SETPIPE_SZ, kBurst * kBurstSize) < 0) Close();
  }
  ~Pipe() { Close(); }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool Open() const { return fd[0] >= 0; }
  void Close() {
    for (int& f : fd) {
      if (f >= 0) close(f);
      f = -1;
    }
  }
};

bool QueueBurst(const QueuePair& q, char* message) {
  for (int i = 0; i < kBurst; ++i)
    if (!WriteMsgQueue(q.write, message, kBurstSize, 0, 0)) return false;
  for (int i = 0; i < kBurst; ++i) {
    DWORD n = 0, flags = 0;
    if (!ReadMsgQueue(q.read, message, kBurstSize, &n, 0, &flags) || n != kBurstSize) return false;
  }
  return true;
}

bool PipeBurst(const Pipe& p, char* message) {
  for (int i = 0; i < kBurst; ++i)
    if (write(p.fd[1], message, kBurstSize) != static_cast<ssize_t>(kBurstSize)) return false;
  for (int i = 0; i < kBurst; ++i)
    if (read(p.fd[0], message, kBurstSize) != static_cast<ssize_t>(kBurstSize)) return false;
  return true;
}

void BM_MessageQueueBurst(benchmark::State& state) {
  const std::string key = "BM_MessageQueueBurst/" + std::to_string(state.range(0));
  if (bench::SkippedEarlier(state, key)) return;
  bench::TemporaryDeviceFolder();
  const bool grown = state.range(0) != 0;
  std::unique_ptr<QueuePair> kept;
  std::unique_ptr<Pipe> keptPipe;
  std::vector<char> message(kBurstSize, 1);
  if (grown) {
    kept = std::make_unique<QueuePair>(u"bench-burst", 0, kBurstSize);
    keptPipe = std::make_unique<Pipe>();
    if (!kept->read || !kept->write || !keptPipe->Open() || !QueueBurst(*kept, message.data()))
      return bench::SkipRepetitions(state, key, "cannot make the queue or the pipe");
  }
  bench::SideBySide side(state, "messages/s", bench::kWallClock);
  for (auto _ : state) {
    // A new queue and pipe are made before the two sides run and closed after, outside their timing.
    std::unique_ptr<QueuePair> fresh;
    std::unique_ptr<Pipe> freshPipe;
    if (!grown) {
      fresh = std::make_unique<QueuePair>(u"bench-burst-new", 0, kBurstSize);
      freshPipe = std::make_unique<Pipe>();
      if (!fresh->read || !fresh->write || !freshPipe->Open())
        return bench::SkipRepetitionsInLoop(state, key, "cannot make the queue or the pipe");
    }
    const QueuePair& q = grown ? *kept : *fresh;
    const Pipe& p = grown ? *keptPipe : *freshPipe;
    side.Both(
        kBurst,
        [&] {
          if (!QueueBurst(q, message.data())) bench::SkipRepetitionsInLoop(state, key, "queue burst failed");
        },
        [&] {
          if (!PipeBurst(p, message.data())) bench::SkipRepetitionsInLoop(state, key, "pipe burst failed");
        });
    if (state.error_occurred()) break;
  }
}
BENCH(BM_MessageQueueBurst)->ArgName("grown")->Arg(0)->Arg(1);

}  // namespace
