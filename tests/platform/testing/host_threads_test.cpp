// The host's state letters of threads and processes, and the look at every other thread of the
// test's own process.
#include "platform/testing/host_threads.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/eventually.h"

namespace {

using ce::testing::HostThreadState;

// A child that blocks reading a pipe nobody writes to until the test closes it.
struct BlockedChild {
  BlockedChild() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[1]);
      char c;
      (void)!read(fds[0], &c, 1);
      _exit(0);
    }
    close(fds[0]);
    write_end = fds[1];
  }
  ~BlockedChild() {
    if (write_end >= 0) close(write_end);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t pid = -1;
  int write_end = -1;
};

TEST(HostThreadStateTest, ReadsEachStateOfAProcessAndNoneOnceItIsGone) {
  BlockedChild child;
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(test_wait::Eventually([&] { return HostThreadState(child.pid, child.pid) == 'S'; }));
  ASSERT_EQ(0, kill(child.pid, SIGSTOP));
  int status = 0;
  ASSERT_EQ(child.pid, waitpid(child.pid, &status, WUNTRACED));
  EXPECT_EQ('T', HostThreadState(child.pid, child.pid));
  ASSERT_EQ(0, kill(child.pid, SIGKILL));
  siginfo_t info{};
  ASSERT_EQ(0, waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT));  // ended, not reaped
  EXPECT_EQ('Z', HostThreadState(child.pid, child.pid));
  ASSERT_EQ(child.pid, waitpid(child.pid, nullptr, 0));
  EXPECT_EQ('\0', HostThreadState(child.pid, child.pid));
  child.pid = -1;
  // A thread id that is no thread of the process named.
  EXPECT_EQ('\0', HostThreadState(getpid(), 0));
  EXPECT_EQ('\0', HostThreadState(-1, -1));
}

TEST(HostThreadStateTest, TheStateFollowsTheLastParenthesisOfAName) {
  char old_name[16] = {};
  ASSERT_EQ(0, pthread_getname_np(pthread_self(), old_name, sizeof old_name));
  // The caller runs while it reads its own state; a name that looks like the fields after it
  // does not hide that.
  for (const char* name : {"a) S (b", ")", "x) Z", "(("}) {
    ASSERT_EQ(0, pthread_setname_np(pthread_self(), name));
    EXPECT_EQ('R', HostThreadState(getpid(), gettid())) << name;
  }
  pthread_setname_np(pthread_self(), old_name);
}

TEST(OtherThreadsAsleepTest, FalseWhileAnotherThreadRunsTrueOnceItSleeps) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::atomic<bool> spinning{false}, stop{false};
  std::thread other([&] {
    spinning = true;
    while (!stop) {
    }
    char c;
    (void)!read(fds[0], &c, 1);
  });
  while (!spinning) std::this_thread::yield();
  EXPECT_FALSE(ce::testing::OtherThreadsAsleep());
  stop = true;
  EXPECT_TRUE(test_wait::Eventually([] { return ce::testing::OtherThreadsAsleep(); }));
  ASSERT_EQ(1, write(fds[1], "x", 1));
  other.join();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
