// Numbers and folders on the tools' command lines: a value that is not a whole number, is out of
// range or names a folder that is not there ends the program with exit code 2 and a line naming
// the option, before anything runs; sound values still start the emulators.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/child_process.h"
#include "tests/eventually.h"

namespace {

// A line's wait that only a hung program runs out (tests/eventually.h).
constexpr int kHangMs = static_cast<int>(std::chrono::milliseconds(test_wait::kHang).count());

struct Case {
  const char* program;
  std::vector<std::string> args;
};

// Each refused value of `cases` ends its program with exit code 2 before anything runs.
void ExpectRefused(const std::vector<Case>& cases) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tool-args-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    std::vector<std::string> argv{c.program};
    // The demonstration writes below the current folder unless told otherwise (a later --out wins).
    if (c.program == std::string(FLIGHTDEMO_PATH)) argv.insert(argv.end(), {"--out", (folder / "out").string()});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(std::filesystem::path(c.program).filename().string() + " " + c.args[0] + " '" + c.args[1] + "'");
    ce::testing::ChildProcess child(c.program, argv, ce::testing::ChildProcess::AtEnd::kTerminate);
    ASSERT_TRUE(child.started());
    // A refused value ends the program, which has printed no terminal path (the emulators) and
    // installed nothing (the demonstration): its output ends without a line.
    EXPECT_EQ(child.Wait(), 2);
    EXPECT_FALSE(child.ReadLine(kHangMs).has_value());
    EXPECT_TRUE(child.at_eof());
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "no"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
  std::filesystem::remove_all(folder);
}

// A folder below one that is not there.
std::string Missing() {
  return (std::filesystem::temp_directory_path() / ("tool-args-" + std::to_string(getpid())) / "no" / "such").string();
}

// Each program's refusals are a test of their own: every case starts a sanitized program (about a
// second of processor time for the demonstration), and the tests run side by side.
TEST(ToolNumberArgs, TheMemoryEmulatorRefusesBadValues) {
  ExpectRefused({
      {VLEMU_PATH, {"-f", "abc"}},
      {VLEMU_PATH, {"-f", "-3"}},
      {VLEMU_PATH, {"-f", "100000"}},
      {VLEMU_PATH, {"-f", "2x"}},
      {VLEMU_PATH, {"-f", ""}},
      {VLEMU_PATH, {"--crc-errors", "-1"}},
      {VLEMU_PATH, {"--slow", "1e3"}},
      {VLEMU_PATH, {"--unplug-after", "99999999999999999999"}},
      {VLEMU_PATH, {"-m", Missing() + "/memory.bin"}},
  });
}

TEST(ToolNumberArgs, TheBlockEmulatorRefusesBadValues) {
  ExpectRefused({
      {LXEMU_PATH, {"--slow", "-5"}},
      {LXEMU_PATH, {"--crc-errors", "ten"}},
      {LXEMU_PATH, {"--unplug-after", " 5"}},
      {LXEMU_PATH, {"-b", Missing() + "/block.bin"}},
  });
}

TEST(ToolNumberArgs, TheDemonstrationRefusesBadValues) {
  ExpectRefused({
      {FLIGHTDEMO_PATH, {"--seconds", "0"}},
      {FLIGHTDEMO_PATH, {"--seconds", "60s"}},
      {FLIGHTDEMO_PATH, {"--rate", "-2"}},
      {FLIGHTDEMO_PATH, {"--rate", "fast"}},
      {FLIGHTDEMO_PATH, {"--rate", "99999999"}},
      {FLIGHTDEMO_PATH, {"--speed", "x7"}},
      {FLIGHTDEMO_PATH, {"--speed", "X10"}},
      {FLIGHTDEMO_PATH, {"--device", Missing() + "/device"}},
      {FLIGHTDEMO_PATH, {"--out", Missing()}},
      {FLIGHTDEMO_PATH, {"--flight", Missing() + "/flight.igc"}},
  });
}

TEST(ToolNumberArgs, SoundValuesStartTheEmulators) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tool-args-good-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Sound values: each emulator opens its terminal and says where.
  const Case good[] = {{VLEMU_PATH, {"-f", "3", "--slow", "0", "-m", (folder / "memory.bin").string()}},
                       {LXEMU_PATH, {"--crc-errors", "2", "--unplug-after", "300", "-b", (folder / "block.bin").string()}}};
  for (const Case& c : good) {
    std::vector<std::string> argv{c.program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ce::testing::ChildProcess child(c.program, argv, ce::testing::ChildProcess::AtEnd::kTerminate);
    const auto line = child.ReadLine(kHangMs);
    ASSERT_TRUE(line.has_value()) << c.program;
    EXPECT_EQ(line->rfind("/dev/pts/", 0), 0u) << *line;
    child.Kill();
    child.Wait();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
