// The device's programs started on a device folder that is read-only or full from the start: none
// can make its main window, and each ends with a failure code and its reason on standard error
// (a box shows it too, where one can be shown). Velomar with room for its first files but not for
// its database says the device is full and keeps the database as it is.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "cumulor/setup/CumulorInstall.h"
#include "platform/kernel/device_folder.h"
#include "platform/testing/device_test.h"
#include "platform/testing/folder_states.h"
#include "tools/todayhost/today_host_install.h"
#include "velomar/data/DataInstall.h"

namespace {

class StartFailure : public ce::testing::DeviceTest {
 protected:
  // A device of its own for a program, in a folder below the test's, installed by `install`.
  std::filesystem::path Installed(const char* name, const std::function<bool()>& install) {
    const std::filesystem::path device = device_folder() / name;
    std::filesystem::create_directories(device / "root");
    ce::SetDeviceFolder(device);
    const bool installed = install();
    ce::SetDeviceFolder(device_folder());
    EXPECT_TRUE(installed) << name;
    return device;
  }
};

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
      {"Velomar", [] { return velomar::InstallVelomar(); }, velomar::HostProgram(),
       "Velomar cannot start: The state notification queue could not be created. The device's storage cannot be "
       "written.",
       "Velomar cannot start: The state notification queue could not be created. There is no room left on the "
       "device."},
      {"Cumulor", [] { return cumulor::InstallDataFiles() && cumulor::SeedSettings() && cumulor::InstallProgram(); },
       cumulor::HostProgram(),
       "Cumulor cannot start: The main window could not be made: the device's storage cannot be written (error 5).",
       "Cumulor cannot start: The main window could not be made: the device is full (error 112)."},
      {"Today host", [] { return todayhost::InstallTodayHost(); }, todayhost::HostProgram(),
       "todayhost: cannot create the window (error 5)", "todayhost: cannot create the window (error 112)"},
  };
  for (const Program& program : programs) {
    // A device of its own for each program: the full folder is a small copy of it.
    const std::filesystem::path device = Installed(program.name, program.install);
    if (HasFailure()) return;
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

// Room for the state notification queue but not for the database volume's journal (120 kB), for
// the volume but not for its tables (180 kB), or for the tables but not for their first records
// (210 kB): the volume is not damaged, so nothing asks to replace it with an empty one (a yes set
// the user's places aside); the start ends saying that the device is full, on standard error and
// in the box.
TEST_F(StartFailure, VelomarWithoutRoomForItsDatabaseKeepsItAndSaysTheDeviceIsFull) {
  const std::filesystem::path device = Installed("Velomar", [] { return velomar::InstallVelomar(); });
  ASSERT_FALSE(HasFailure());
  const struct {
    std::size_t room_kb;
    const char* said;
  } cases[] = {{120, "Velomar cannot start: The database volume could not be opened (error 112). There is no room "
                     "left on the device."},
               {180, "Velomar cannot start: Error creating DB. Disco lleno There is no room left on the device."},
               {210, "Velomar cannot start: ERROR_DISK_FULL There is no room left on the device."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room_kb);
    const std::filesystem::path record = device_folder() / ("velomar-record-" + std::to_string(c.room_kb) + ".txt");
    ::setenv("CE_USER_RECORD", record.c_str(), 1);
    const auto run = ce::testing::RunWithRoom(c.room_kb, device, velomar::HostProgram().string(), {}, 120000);
    ::unsetenv("CE_USER_RECORD");
    if (!run.available) GTEST_SKIP() << "no such folder here: " << run.output;
    std::stringstream shown;
    shown << std::ifstream(record).rdbuf();
    EXPECT_GT(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_NE(shown.str().find("There is no room left on the device."), std::string::npos) << shown.str();
    EXPECT_EQ(shown.str().find("Start with a new, empty database?"), std::string::npos) << shown.str();
  }
}

}  // namespace
