// The flight's clock made from its fixes' times: a table of flights logged every 4 s, each with
// damaged times written over some of its fixes, against the clock of the same flight undamaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cumulor/nav/replay/flight_times.h"

using namespace cumulor;

namespace {

constexpr std::uint32_t kDay = 86400;
constexpr std::uint32_t h = 3600;

// `count` fixes every `spacing` s from `start` (time of day), as a recorder writes them.
std::vector<std::uint32_t> Logged(std::uint32_t start, int count, std::uint32_t spacing = 4) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back((start + static_cast<std::uint32_t>(i) * spacing) % kDay);
  return out;
}

// The clock of an undamaged log: its times with a day counted on at each midnight.
std::vector<std::int64_t> Counted(const std::vector<std::uint32_t>& times) {
  std::vector<std::int64_t> out;
  std::int64_t day = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (i > 0 && times[i] < times[i - 1]) day += kDay;
    out.push_back(day + times[i]);
  }
  return out;
}

struct Case {
  const char* what;
  std::vector<std::uint32_t> clean;
  std::function<void(std::vector<std::uint32_t>&)> damage;
};

void Overwrite(std::vector<std::uint32_t>& t, std::size_t from, std::vector<std::uint32_t> times) {
  for (std::size_t i = 0; i < times.size(); ++i) t[from + i] = times[i];
}

void Shift(std::vector<std::uint32_t>& t, std::size_t from, std::size_t count, std::int64_t by) {
  for (std::size_t i = from; i < from + count; ++i) t[i] = static_cast<std::uint32_t>((t[i] + by + kDay) % kDay);
}

}  // namespace

TEST(FlightTimes, DamagedTimesTakeTheTimeTheFixesAroundThemAgreeOn) {
  const Case cases[] = {
      {"undamaged", Logged(10 * h + 43 * 60 + 40, 100), [](auto&) {}},
      {"a real midnight", Logged(23 * h + 59 * 60 + 20, 100), [](auto&) {}},
      {"five records an hour ahead", Logged(10 * h + 43 * 60 + 40, 200), [](auto& t) { Shift(t, 43, 5, 3600); }},
      {"two records ten minutes ahead", Logged(10 * h + 43 * 60 + 40, 200), [](auto& t) { Shift(t, 60, 2, 600); }},
      {"a run of five going back", Logged(10 * h + 43 * 60 + 40, 200), [](auto& t) { Shift(t, 60, 5, -3600); }},
      {"a run of 400 an hour ahead", Logged(10 * h, 2000), [](auto& t) { Shift(t, 700, 400, 3600); }},
      {"records ahead by less than their spacing's run", Logged(12 * h, 200), [](auto& t) { Shift(t, 50, 3, 30); }},
      {"only the first record wrong", Logged(10 * h + 43 * 60 + 40, 100), [](auto& t) { t[0] = 23 * h + 59 * 60 + 50; }},
      {"the first three records wrong", Logged(10 * h + 43 * 60 + 40, 100),
       [](auto& t) { Overwrite(t, 0, {23 * h + 59 * 60 + 50, 23 * h + 59 * 60 + 54, 23 * h + 59 * 60 + 58}); }},
      {"the first records two hours early", Logged(10 * h + 43 * 60 + 40, 100), [](auto& t) { Shift(t, 0, 5, -7200); }},
      {"the first records counting from midnight", Logged(10 * h + 43 * 60 + 40, 100),
       [](auto& t) { Overwrite(t, 0, {0, 4, 8, 12, 16, 20, 24}); }},
      {"the last records wrong", Logged(14 * h, 100), [](auto& t) { Shift(t, 97, 3, 3600); }},
      {"one 23:59:59 in a flight at 01:00", Logged(1 * h - 200, 200), [](auto& t) { t[60] = 23 * h + 59 * 60 + 59; }},
      {"one 23:59:59 at 12:00", Logged(12 * h - 200, 200), [](auto& t) { t[60] = 23 * h + 59 * 60 + 59; }},
      {"one 00:00:05 in the late evening", Logged(23 * h, 200), [](auto& t) { t[60] = 5; }},
      {"a damaged time right after midnight", Logged(23 * h + 59 * 60, 100), [](auto& t) { t[16] = 12 * h; }},
      {"a fix a minute back", Logged(12 * h, 100), [](auto& t) { t[40] = t[39] - 60; }},
      {"four separate damaged fixes", Logged(12 * h, 300),
       [](auto& t) {
         t[20] = 5;
         t[90] = 23 * h;
         t[150] = 13 * h;
         t[210] = 11 * h;
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> damaged = c.clean;
    c.damage(damaged);
    EXPECT_EQ(AgreedFlightTimes(damaged), Counted(c.clean)) << c.what;
  }
}

// Where the recorder paused, the times after the pause are the flight's: the clock jumps with
// them. A jump is taken only where more than kConfirmingFixes fixes agree with it.
TEST(FlightTimes, ARecorderPauseIsKeptWhereTheFixesAfterItAgree) {
  std::vector<std::uint32_t> paused = Logged(10 * h, 100);
  for (std::uint32_t t : Logged(10 * h + 20 * 60, 100)) paused.push_back(t);
  EXPECT_EQ(AgreedFlightTimes(paused), Counted(paused));

  std::vector<std::uint32_t> acrossMidnight = Logged(23 * h + 30 * 60, 100);
  for (std::uint32_t t : Logged(40 * 60, 100)) acrossMidnight.push_back(t);
  EXPECT_EQ(AgreedFlightTimes(acrossMidnight), Counted(acrossMidnight));

  // Too few after the jump: the flight's spacing on from the last agreeing fix.
  std::vector<std::uint32_t> few = Logged(10 * h, 100);
  for (std::uint32_t t : Logged(10 * h + 20 * 60, kConfirmingFixes)) few.push_back(t);
  const std::vector<std::int64_t> clock = AgreedFlightTimes(few);
  EXPECT_EQ(clock, Counted(Logged(10 * h, 100 + kConfirmingFixes)));

  // A pause of more than kLongestPause is no pause of one flight: the longer part is the flight.
  std::vector<std::uint32_t> apart = Logged(6 * h, 50);
  for (std::uint32_t t : Logged(16 * h, 200)) apart.push_back(t);
  const std::vector<std::int64_t> later = AgreedFlightTimes(apart);
  EXPECT_EQ(std::vector<std::int64_t>(later.begin() + 50, later.end()), Counted(Logged(16 * h, 200)));
  EXPECT_EQ(later[49], 16 * h - 4);
}

TEST(FlightTimes, AnyTimesGiveAClockThatNeverGoesBack) {
  EXPECT_TRUE(AgreedFlightTimes({}).empty());
  EXPECT_EQ(AgreedFlightTimes({5}), (std::vector<std::int64_t>{5}));
  EXPECT_EQ(AgreedFlightTimes({kDay + 5, 2 * kDay + 9}), (std::vector<std::int64_t>{5, 9}));
  // Times of no order at all, and a flight starting just after midnight with a damaged first fix.
  std::vector<std::uint32_t> noise;
  std::uint32_t x = 12345;
  for (int i = 0; i < 3000; ++i) {
    x = x * 1103515245u + 12345u;
    noise.push_back(x % kDay);
  }
  std::vector<std::uint32_t> early = Logged(2, 50);
  early[0] = 12 * h;
  for (const auto& times : {noise, early}) {
    const std::vector<std::int64_t> clock = AgreedFlightTimes(times);
    ASSERT_EQ(clock.size(), times.size());
    for (std::size_t i = 0; i < clock.size(); ++i) {
      EXPECT_GE(clock[i], 0) << i;
      if (i > 0) {
        EXPECT_GE(clock[i], clock[i - 1]) << i;
      }
    }
  }
}
