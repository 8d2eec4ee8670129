// Two processes setting the device clock at the same moment, a hundred times: each round's clock in
// force is one whose writer was told it was set, and a reader never finds the clock file missing,
// empty or half written.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/errors.h"
#include "platform/kernel/clock.h"
#include "platform/testing/device_test.h"
#include "tests/platform/peer/peer_process.h"

namespace {

class ClockWritersTest : public ce::testing::DeviceTest {};

long long RealNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The offset the clock file holds, or nothing when it is missing or holds no whole line.
std::optional<long long> OffsetInFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string key, line;
  long long value = 0;
  if (!(in >> key >> value) || key != "offset_ms") return std::nullopt;
  return value;
}

TEST_F(ClockWritersTest, TheClockInForceIsOneThatWasSet) {
  constexpr int kRounds = 100;
  constexpr long long kMine = 1'000'000, kPeers = 2'000'000;
  const std::filesystem::path clock = device_folder() / "clock";
  const std::filesystem::path gates = device_folder() / "gates";
  std::filesystem::create_directories(gates);
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ce::kernel::SetDeviceClockOffsetMs(1));
  std::atomic<bool> racing{true};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (racing.load())
      if (!OffsetInFile(clock)) ++torn;
  });
  ce::testing::PeerProcess peer(device_folder(),
                                {"clock-race", std::to_string(kPeers), std::to_string(kRounds), gates.string()});
  int mine_in_force = 0, peers_in_force = 0;
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    // Both writers start at the same moment, a little ahead.
    const long long at = RealNs() + 3'000'000;
    const auto gate = gates / ("go-" + std::to_string(r));
    std::ofstream(gates / "next") << at << "\n";
    std::filesystem::rename(gates / "next", gate);
    while (RealNs() < at) {
    }
    const bool mine_set = ce::kernel::SetDeviceClockOffsetMs(kMine + r) == ERROR_SUCCESS;
    const std::string line = peer.Line();  // as long as only a hang takes
    const bool peers_set = line == std::to_string(r) + " ok";
    const std::optional<long long> in_force = OffsetInFile(clock);
    ASSERT_TRUE(in_force.has_value());
    EXPECT_TRUE((mine_set && *in_force == kMine + r) || (peers_set && *in_force == kPeers + r))
        << "in force " << *in_force << ", mine " << (mine_set ? "set" : "refused") << ", peer's " << line;
    mine_in_force += *in_force == kMine + r;
    peers_in_force += *in_force == kPeers + r;
  }
  racing = false;
  reader.join();
  EXPECT_EQ(0, peer.Wait());
  EXPECT_EQ(0, torn.load());
  EXPECT_EQ(kRounds, mine_in_force + peers_in_force);
  // No writer's temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(device_folder()))
    EXPECT_EQ(entry.path().filename().string().find("clock.new"), std::string::npos) << entry.path();
}

// A clock another process set is the one this process reads at its next look, however short
// the time since its last look (each round looks just before the other process sets the clock,
// and again as soon as it says it was set).
TEST_F(ClockWritersTest, AClockSetInAnotherProcessIsReadAtTheNextLook) {
  constexpr int kRounds = 20;
  constexpr long long kPeers = 5'000'000;
  const std::filesystem::path gates = device_folder() / "gates";
  std::filesystem::create_directories(gates);
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ce::kernel::SetDeviceClockOffsetMs(1));
  ce::testing::PeerProcess peer(device_folder(),
                                {"clock-race", std::to_string(kPeers), std::to_string(kRounds), gates.string()});
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    // (Every round opens its gate whatever it finds: the other process waits for each.)
    EXPECT_EQ(ce::kernel::DeviceClockOffsetMs(), r == 0 ? 1 : kPeers + r - 1);
    std::ofstream(gates / "next") << RealNs() << "\n";
    std::filesystem::rename(gates / "next", gates / ("go-" + std::to_string(r)));
    EXPECT_EQ(peer.Line(), std::to_string(r) + " ok");
    EXPECT_EQ(ce::kernel::DeviceClockOffsetMs(), kPeers + r);
  }
  EXPECT_EQ(0, peer.Wait());
}

}  // namespace
