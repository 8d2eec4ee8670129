// Mutexes the device's processes share: processes and threads take turns on one, a wait blocked on
// another process's owner ends when that owner lets go, and an owner that ends holding it abandons
// it to the next, in any process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/kernel/device_mutex.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/sync.h"
#include "platform/testing/device_test.h"
#include "tests/platform/peer/peer_process.h"

namespace {

using ce::testing::PeerProcess;

class DeviceMutex : public ce::testing::DeviceTest {};

// Adds 1 to the number in `file`, read and written back as two steps: two at once lose one.
void AddOneTo(const std::filesystem::path& file) {
  long n = 0;
  {
    std::ifstream in(file);
    in >> n;
  }
  std::ofstream(file, std::ios::trunc) << n + 1 << '\n';
}

TEST_F(DeviceMutex, ProcessesAndThreadsTakeTurns) {
  const std::filesystem::path counter = device_folder() / "counter";
  constexpr int kRounds = 300;
  std::vector<std::unique_ptr<PeerProcess>> peers;
  for (int i = 0; i < 3; ++i) {
    peers.push_back(std::make_unique<PeerProcess>(
        device_folder(), std::vector<std::string>{"mutex-count", "counted", counter.string(), std::to_string(kRounds)}));
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&] {
      HANDLE m = ce::kernel::CreateDeviceMutex(u"counted");
      ASSERT_NE(m, nullptr);
      for (int r = 0; r < kRounds; ++r) {
        ASSERT_NE(WaitForSingleObject(m, INFINITE), WAIT_FAILED);
        AddOneTo(counter);
        ASSERT_TRUE(ReleaseMutex(m));
      }
      CloseHandle(m);
    });
  }
  for (std::thread& t : threads) t.join();
  for (auto& peer : peers) {
    EXPECT_EQ(peer->Line(), "done");
    EXPECT_EQ(peer->Wait(), 0);
  }
  long total = 0;
  std::ifstream(counter) >> total;
  EXPECT_EQ(total, 5 * kRounds);
}

TEST_F(DeviceMutex, AnOwnerThatEndsAbandonsItToTheNextInAnyProcess) {
  HANDLE m = ce::kernel::CreateDeviceMutex(u"held");
  ASSERT_NE(m, nullptr);
  {
    PeerProcess holder(device_folder(), {"mutex-hold", "held"});
    ASSERT_EQ(holder.Line(), "held");
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
    // A wait blocked on the other process ends when that process ends holding the mutex.
    DWORD got = WAIT_FAILED;
    std::thread waiter([&] {
      got = WaitForSingleObject(m, INFINITE);
      if (got == WAIT_ABANDONED) ReleaseMutex(m);
    });
    holder.Kill();
    holder.Wait();
    waiter.join();
    EXPECT_EQ(got, WAIT_ABANDONED);
  }
  // Let go in order it is taken plainly; owned here, another process cannot take it, and this
  // thread ending with it abandons it to that process.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(PeerProcess(device_folder(), {"mutex-try", "held"}).Line(), "taken");
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(PeerProcess(device_folder(), {"mutex-try", "held"}).Line(), "abandoned");
  EXPECT_EQ(PeerProcess(device_folder(), {"mutex-try", "held"}).Line(), "taken");
  CloseHandle(m);
}

TEST_F(DeviceMutex, NamesAreCheckedAndShared) {
  // Characters a file name could not hold, or that would leave the folder, name mutexes of their own.
  HANDLE slash = ce::kernel::CreateDeviceMutex(u"a/../b");
  HANDLE other = ce::kernel::CreateDeviceMutex(u"a%2F..%2Fb");
  ASSERT_NE(slash, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(WaitForSingleObject(slash, 0), WAIT_OBJECT_0);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0); }).join();
  // The same name again in the process is the same mutex.
  HANDLE again = ce::kernel::CreateDeviceMutex(u"a/../b");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT); }).join();
  EXPECT_TRUE(ReleaseMutex(slash));
  for (HANDLE h : {slash, other, again}) CloseHandle(h);

  EXPECT_EQ(ce::kernel::CreateDeviceMutex(u""), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ce::kernel::CreateDeviceMutex(std::u16string(100, u'\u00e9').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

}  // namespace
