// A device with a built application record (the process's one, as WinMain keeps it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cumulor/app/app_context.h"
#include "cumulor/app/core/app_entry.h"
#include "cumulor/app/core/flight_fix_steps.h"
#include "cumulor/app/core/main_window.h"
#include "cumulor/app/ui/screen_layout.h"
#include "cumulor/data/dialogs/point_page.h"
#include "cumulor/data/files/data_files.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/sync/desktop_sync.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/data/task/task_store.h"
#include "cumulor/data/waypoints/waypoint_ui.h"
#include "cumulor/map/settings/map_settings_link.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "cumulor/nav/terrain/terrain_clearance.h"
#include "cumulor/nav/thermal/thermal_db.h"
#include "platform/display/display.h"
#include "platform/scripted/scripted_user.h"
#include "platform/sound/sound_effects.h"
#include "platform/testing/device_test.h"
#include "tools/ka1gen/ka1_writer.h"

namespace cumulor_test {

// Writes the KA1 database of a one-file generator description to a host file.
inline ::testing::AssertionResult WriteGeneratedKa1(const std::filesystem::path& file, const std::string& description) {
  std::vector<ka1gen::File> files;
  std::string error;
  if (!ka1gen::ParseDescription(description, files, error) || files.empty())
    return ::testing::AssertionFailure() << error;
  const std::vector<std::uint8_t> bytes = ka1gen::WriteKa1(files[0]);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "cannot write " << file;
}

// Puts back what a new process of the program would find: the portrait screen and a layout not
// yet measured (a test at 480x640 leaves the large-screen flag, and the automatic zoom then zooms
// to the large screen's step), the map's display settings (a hidden airspace class hides its
// labels), the task slots, rules and targets, the
// user waypoints and data file lists, the terrain profile and the turn detection, and the hooks a
// start-up installs that reach the record through AppRecord() (a waypoint file's syntax pause
// would otherwise wait on the test's still clock). The tests of one program run in one process,
// one after another in any order: each starts from here whatever the one before it ran.
inline void ResetProgramModules() {
  ce::display::SetScreenSize(ce::display::kPortrait);
  cumulor::Layout() = cumulor::ScreenLayout{};
  cumulor::MapDisplay() = cumulor::MapDisplaySettings{};
  for (auto& slot : cumulor::Tasks().slot) slot.SetSize(0);
  // AppInit sets the rule defaults (gate sizes that shorten the recorded legs).
  cumulor::Rules() = cumulor::TaskRules{};
  cumulor::TaskTargetsStore() = cumulor::TaskTargets{};
  cumulor::UserWaypointTable& table = cumulor::UserWaypoints();
  table.records.SetSize(0);
  table.names.SetSize(0);
  table.countries.SetSize(0);
  for (std::int32_t c = 0; c < cumulor::kDataFileTypeCount; ++c) {
    cumulor::SelectedDataFiles()[c].selected.SetSize(0);
    cumulor::AvailableDataFiles()[c].SetSize(0);
  }
  // A profile of no length is never valid: no clearance until a fix lays one.
  cumulor::BuildTerrainProfile(0, cumulor::GeoPoint{}, cumulor::GeoPoint{}, 0, 0);
  cumulor::FlightFixStepsReset();
  cumulor::TaskHooksInstalled() = cumulor::TaskHooks{};
  cumulor::PointPageHooksInstalled() = cumulor::PointPageHooks{};
  cumulor::WaypointUiInstalled() = cumulor::WaypointUi{};
  cumulor::SyncHooksInstalled() = cumulor::SyncHooks{};
  cumulor::StatsHooksInstalled() = cumulor::StatsHooks{};
  cumulor::ThermalHooksInstalled() = cumulor::ThermalHooks{};
  cumulor::SetDesktopInstallHook(nullptr);
}

class AppTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::filesystem::create_directories(device_folder() / "root");
    ce::scripted::User::Get().Reset();
    ce::sound::ClearRecordedEffects();
    ResetProgramModules();
    app = new cumulor::AppContext;
    cumulor::AppContextInit(app, 0, 0);
    cumulor::AppRecord() = app;
  }
  void TearDown() override {
    cumulor::AppContextFree(app);
    cumulor::AppRecord() = nullptr;
    delete app;
    ResetProgramModules();
    ce::scripted::User::Get().Reset();
    DeviceTest::TearDown();
  }
  // True when a sound of that name was played (or asked for) since the test began.
  static bool Played(const std::u16string& name) {
    for (const auto& e : ce::sound::RecordedEffects())
      if (e.text.size() >= name.size() && e.text.compare(e.text.size() - name.size(), name.size(), name) == 0)
        return true;
    return false;
  }

  cumulor::AppContext* app = nullptr;
};

}  // namespace cumulor_test
