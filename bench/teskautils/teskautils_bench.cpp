// A program linking TeskaUtils: Log() with no reader of the log channel, and a thread created and
// joined (which TeskaUtils sees attach and detach), in operations per second; beside the thread, a
// plain std::thread started and joined.
#include <string>
#include <thread>

#include "teskautils/TeskaUtils.h"
#include "bench/support/repetition_skips.h"
#include "bench/support/side_by_side.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"

namespace {

void BM_LogWithoutReader(benchmark::State& state) {
  bench::TemporaryDeviceFolder();
  bench::SideBySide side(state, "operations/s");
  for (auto _ : state) {
    side.Ours(100, [&] {
      for (int i = 0; i < 100; ++i) Log(1, u"Route 3: leg 2 of 7 reached");
    });
  }
}
BENCH(BM_LogWithoutReader);

DWORD Nothing(LPVOID) { return 0; }

void BM_CreateThreadAndJoin(benchmark::State& state) {
  const std::string key = "BM_CreateThreadAndJoin";
  if (bench::SkippedEarlier(state, key)) return;
  bench::TemporaryDeviceFolder();
  bench::SideBySide side(state, "operations/s", bench::kWallClock);
  for (auto _ : state) {
    side.Both(
        10,
        [&] {
          for (int i = 0; i < 10; ++i) {
            HANDLE t = CreateThread(nullptr, 0, Nothing, nullptr, 0, nullptr);
            if (!t) return bench::SkipRepetitionsInLoop(state, key, "CreateThread failed");
            WaitForSingleObject(t, INFINITE);
            CloseHandle(t);
          }
        },
        [&] {
          for (int i = 0; i < 10; ++i) std::thread([] {}).join();
        });
    if (state.error_occurred()) break;
  }
}
BENCH(BM_CreateThreadAndJoin);

}  // namespace
