// The time from a cell-change notification of the radio interface manager to the new period's
// start action reaching its manager, over 50 changes between two places (median and worst as
// counters), on the real clock. A worker pauses 100 ms after every command; the benchmark waits
// 150 ms after each change's action before the next change (outside the figures), so each change
// finds the worker ready, as a user's change a few seconds after the last one does. The figures
// are the whole path: the listener call, the location lookup, the period lookup, the runs and the
// worker's taking of the command; about 200 ms of it are two of the workers' fixed 100 ms pauses
// after a command, which the path waits out.
//
// The database holds 10,000 cells besides the two places' own. The first change after the volume
// is mounted again from its file (as a new process of the program finds it) loads the cells'
// cache first: BM_FirstCellChangeAfterMount times that change, beside the limit of 0.5 s more
// than the warm path's pauses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/repetition_skips.h"
#include "bench/velomar/velomar_device.h"
#include "platform/files/module_path.h"
#include "platform/kernel/kernel.h"
#include "platform/registry/registry.h"
#include "teskautils/teskautils_seam.h"
#include "velomar/core/EventLog.h"
#include "velomar/core/managers/RilMgr.h"
#include "velomar/data/DataInstall.h"
#include "velomar/places/DB.h"
#include "velomar/places/ScheduleEngine.h"
#include "velomar/places/TableActions.h"
#include "velomar/places/TableLocation.h"
#include "velomar/places/TablePeriods.h"
#include "velomar/places/TablePlaces.h"
#include "velomar/ui/Translator.h"

namespace {

constexpr int kChanges = 50;
constexpr auto kSettle = std::chrono::milliseconds(150);  // beyond the worker's pause after a command
constexpr int kCellA = 1001, kCellB = 2001;
constexpr int kStoredCells = 10000;  // cells of place A the device never reports

// The manager the start actions drive: counts the changes it is asked for.
class CountingMgr : public CMgr {
 public:
  CountingMgr() : CMgr(MGR_WIFI) {}
  ~CountingMgr() override { Stop(); }
  void Initialize() override {}
  int NotifiesOnRefresh() override { return 0; }
  int GetId() override { return MGR_WIFI; }
  void RefreshStatusChild(int) override {}
  void SetStatusChild(int, int) override {}
  void SetRestStatus() override {}
  void SetStatus(int, int, int, int) override { count.fetch_add(1); }
  std::atomic<int> count{0};
};

struct Setup {
  std::unique_ptr<CTranslator> translator;
  std::unique_ptr<CDB> db;
  std::unique_ptr<CRilMgr> ril;
  std::unique_ptr<CountingMgr> wifi;
  CScheduleEngine* engine = nullptr;
  int next = kCellA;  // the cell of the next change: always the other place's (across repetitions)

  Setup() {
    bench::PrepareVelomarDevice([] {
      RegistrySetString(HKEY_LOCAL_MACHINE, bench::kVelomarKey, u"mgr_config", u"2222222222");
      RegistrySetDWORD(HKEY_LOCAL_MACHINE, bench::kVelomarKey, u"location_mode", 1);
    });
    translator = std::make_unique<CTranslator>();
    db = std::make_unique<CDB>();
    db->OpenDB();
    for (int cell : {kCellA, kCellB}) {
      CStrPlace place(cell == kCellA ? u"A" : u"B", u"", u"", -1);
      db->GetPlacesTable()->Insert(place);
      CStrCell location;
      location.SetValue(cell);
      location.SetPlace(place.GetIdPlace());
      db->GetCellsTable()->Insert(location);
      CStrPeriod period;
      period.SetIdPlace(place.GetIdPlace());
      period.SetName(u"All day");
      db->GetPeriodsTable()->Insert(period);  // 00:00-00:00: the whole day
      CStrAction action;
      action.SetIdPeriod(period.GetKey());
      action.SetKind(MGR_WIFI);
      action.SetTrigger(0);
      action.SetIntOp1(cell == kCellA ? 1 : 0);
      db->GetActionsTable()->Insert(action);
    }
    for (int i = 0; i < kStoredCells; ++i) {
      CStrCell location;
      location.SetValue(500000 + i);
      location.SetPlace(1);
      db->GetCellsTable()->Insert(location);
    }
    ril = std::make_unique<CRilMgr>();
    ril->SetLocationMode(1);
    wifi = std::make_unique<CountingMgr>();
    engine = CScheduleEngine::GetInstance();
  }
};

Setup& World() {
  static Setup* setup = new Setup();  // kept until the process ends
  return *setup;
}

// One change to the other place's cell, timed until its action reaches the manager (added to ms in
// milliseconds), then the pause after it; false when the change is not taken within 20 s.
bool TimeOneChange(Setup& world, std::vector<double>& ms) {
  const int before = world.wifi->count.load();
  const auto t0 = std::chrono::steady_clock::now();
  world.ril->PositionChanged(static_cast<DWORD>(world.next), 7, 1);
  while (world.wifi->count.load() == before && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20))
    std::this_thread::yield();
  if (world.wifi->count.load() == before) return false;
  ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  world.next = world.next == kCellA ? kCellB : kCellA;
  std::this_thread::sleep_for(kSettle);
  return true;
}

void BM_CellChangeToAction(benchmark::State& state) {
  const std::string key = "BM_CellChangeToAction";
  if (bench::SkippedEarlier(state, key)) return;
  Setup& world = World();
  std::vector<double> ms;
  ms.reserve(kChanges);
  for (auto _ : state) {
    ms.clear();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kChanges; ++i) {
      if (!TimeOneChange(world, ms))
        return bench::SkipRepetitionsInLoop(state, key, "the change was not taken within 20 s");
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() -
                           std::chrono::duration<double>(kSettle).count() * kChanges);
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
  }
}
BENCHMARK(BM_CellChangeToAction)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstCellChangeAfterMount(benchmark::State& state) {
  const std::string key = "BM_FirstCellChangeAfterMount";
  if (bench::SkippedEarlier(state, key)) return;
  Setup& world = World();
  constexpr int kMounts = 5;
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < kMounts; ++i) {
      world.db->CloseDB();
      world.db->OpenDB();  // the volume mounted again from its file: every cache empty
      if (!TimeOneChange(world, ms))
        return bench::SkipRepetitionsInLoop(state, key, "the change was not taken within 20 s");
    }
    std::sort(ms.begin(), ms.end());
    state.SetIterationTime(ms[ms.size() / 2] / 1000);
    state.counters["first_change_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["limit_first_change_ms"] = 500 + 200;
  }
}
BENCHMARK(BM_FirstCellChangeAfterMount)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
