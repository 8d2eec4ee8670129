// The device's programs started on a device folder that is read-only or full from the start: none
// can make its main window, and each ends with a failure code and its reason on standard error
// (a box shows it too, where one can be shown).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "cumulor/setup/CumulorInstall.h"
#include "platform/kernel/device_folder.h"
#include "platform/testing/device_test.h"
#include "platform/testing/folder_states.h"
#include "tools/todayhost/today_host_install.h"
#include "velomar/data/DataInstall.h"

namespace {

class StartFailure : public ce::testing::DeviceTest {};

struct Program {
  const char* name;
  std::function<bool()> install;
  std::filesystem::path host_program;
  // What standard error says on a read-only and on a full folder.
  const char* read_only;
  const char* full;
};

TEST_F(StartFailure, EachProgramEndsWithAFailureCodeAndSaysWhy) {
  const Program programs[] = {
      {"Velomar", [] { return velomar::InstallVelomar(); }, velomar::HostProgram(), "Velomar cannot start: ",
       "Velomar cannot start: "},
      {"Cumulor", [] { return cumulor::InstallDataFiles() && cumulor::SeedSettings() && cumulor::InstallProgram(); },
       cumulor::HostProgram(),
       "Cumulor cannot start: The main window could not be made: the device's storage cannot be written (error 5).",
       "Cumulor cannot start: The main window could not be made: the device is full (error 112)."},
      {"Today host", [] { return todayhost::InstallTodayHost(); }, todayhost::HostProgram(),
       "todayhost: cannot create the window (error 5)", "todayhost: cannot create the window (error 112)"},
  };
  for (const Program& program : programs) {
    // A device of its own for each program: the full folder is a small copy of it.
    const std::filesystem::path device = device_folder() / program.name;
    std::filesystem::create_directories(device / "root");
    ce::SetDeviceFolder(device);
    ASSERT_TRUE(program.install()) << program.name;
    ce::SetDeviceFolder(device_folder());
    for (const auto state : {ce::testing::FolderState::kReadOnly, ce::testing::FolderState::kFull}) {
      SCOPED_TRACE(std::string(program.name) + (state == ce::testing::FolderState::kFull ? ", full" : ", read-only"));
      const auto run = ce::testing::RunWithFolderState(state, device, program.host_program.string(), {}, 120000);
      if (!run.available) GTEST_SKIP() << "no such folder here: " << run.output;
      EXPECT_GT(run.exit_code, 0) << run.output;
      EXPECT_NE(run.output.find(state == ce::testing::FolderState::kFull ? program.full : program.read_only),
                std::string::npos)
          << run.output;
    }
  }
}

}  // namespace
