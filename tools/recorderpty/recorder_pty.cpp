#include "tools/recorderpty/recorder_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>

namespace recorder_pty {

namespace {

void Store(std::uint64_t& cell, std::uint64_t value) {
  std::atomic_ref<std::uint64_t>(cell).store(value, std::memory_order_release);
}

}  // namespace

Progress* MapProgress(const std::string& path, bool create) {
  const int fd = ::open(path.c_str(), create ? O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (create && ::ftruncate(fd, sizeof(Progress)) != 0) {
    ::close(fd);
    return nullptr;
  }
  void* at = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  return at == MAP_FAILED ? nullptr : static_cast<Progress*>(at);
}

void UnmapProgress(Progress* progress) {
  if (progress) ::munmap(progress, sizeof(Progress));
}

std::uint64_t Load(std::uint64_t& cell) { return std::atomic_ref<std::uint64_t>(cell).load(std::memory_order_acquire); }

int Serve(const char* programName, const Recorder& recorder, const std::string& progressPath) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "%s: pseudo-terminal: %s\n", programName, std::strerror(errno));
    return 1;
  }
  Progress* progress = nullptr;
  if (!progressPath.empty() && !(progress = MapProgress(progressPath, true))) {
    std::fprintf(stderr, "%s: progress file %s: %s\n", programName, progressPath.c_str(), std::strerror(errno));
    return 1;
  }
  const std::string slave = ptsname(master);
  // Held open so that the terminal stays up between the flight computer's opens.
  const int keep = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  termios tio{};
  tcgetattr(keep, &tio);
  cfmakeraw(&tio);
  tcsetattr(keep, TCSANOW, &tio);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  std::printf("%s\n", slave.c_str());
  std::fflush(stdout);

  // Bytes are read as soon as they come, also while an answer is still going out, so the flight
  // computer's bytes never wait in the terminal (where a purge would lose them unseen).
  std::deque<std::uint8_t> pending;  // answers not yet written
  std::uint64_t readTotal = 0, answerTotal = 0, writtenTotal = 0;
  // (answer bytes made up to here, bytes read up to here): the bytes read count as answered once
  // the answers made up to them are written.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> marks;
  for (;;) {
    pollfd fd{master, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
    if (::poll(&fd, 1, -1) < 0 && errno != EINTR) return 0;
    std::uint8_t in[512];
    const ssize_t n = ::read(master, in, sizeof in);
    if (n > 0) {
      std::vector<std::uint8_t> out;
      for (ssize_t i = 0; i < n; ++i) recorder.receive(in[i], out);
      readTotal += static_cast<std::uint64_t>(n);
      if (progress) Store(progress->read, readTotal);
      if (!out.empty() && recorder.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(recorder.slowMs));
      pending.insert(pending.end(), out.begin(), out.end());
      answerTotal += out.size();
      marks.emplace_back(answerTotal, readTotal);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR && pending.empty()) {
      // No terminal side open for a moment: look again shortly.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (!pending.empty()) {
      std::uint8_t chunk[4096];
      std::size_t count = 0;
      for (auto it = pending.begin(); it != pending.end() && count < sizeof chunk; ++it) chunk[count++] = *it;
      const ssize_t w = ::write(master, chunk, count);
      if (w > 0) {
        pending.erase(pending.begin(), pending.begin() + w);
        writtenTotal += static_cast<std::uint64_t>(w);
      } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        return 0;  // nothing can be sent any more
      } else {
        break;  // the terminal is full: the flight computer reads on first
      }
    }
    while (!marks.empty() && marks.front().first <= writtenTotal) {
      if (progress) Store(progress->answered, marks.front().second);
      marks.pop_front();
    }
    if (pending.empty() && recorder.unplugged()) {
      // The device is gone: the far end closes, so the flight computer's reads fail.
      ::close(keep);
      ::close(master);
      return 0;
    }
  }
}

}  // namespace recorder_pty
