// Velomar started as a process where it is not installed: on a device folder set up without it
// (no texts, no themes), and with its theme gone. Each start ends with 1 and says in words which
// file is missing where and how the device is set up, on standard error and in its box; it never
// says "????" (every text read from missing texts), and makes nothing of Velomar's there.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/velomar/app/process_fixture.h"

namespace {

class NotInstalledStartTest : public velomar_test::ProcessTest {
 protected:
  // Velomar started with `device` as its device folder, its boxes recorded in `record`.
  ce::testing::ToolRun StartOn(const std::filesystem::path& device, const std::filesystem::path& record) {
    setenv("CE_DEVICE_DIR", device.c_str(), 1);
    setenv("CE_USER_RECORD", record.c_str(), 1);
    ce::testing::ToolRun run = ce::testing::RunTool({velomar::HostProgram().string()}, true);
    unsetenv("CE_DEVICE_DIR");
    unsetenv("CE_USER_RECORD");
    return run;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
};

TEST_F(NotInstalledStartTest, ADeviceWithoutVelomarsFilesSaysWhichAreMissingAndHowToSetItUp) {
  // A device of its own, with something else on it but not Velomar.
  const std::filesystem::path other = device_folder() / "other_device";
  std::filesystem::create_directories(other / "root" / "Program Files" / "Cumulor");
  const std::filesystem::path record = device_folder() / "user_record.txt";
  const ce::testing::ToolRun run = StartOn(other, record);
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("Velomar cannot start: No texts file (*.xml) in \\Program Files\\Velomar\\traductions"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("devicesetup --device"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("????"), std::string::npos) << run.err;
  // The same words in its box.
  const std::string boxes = Read(record);
  EXPECT_NE(boxes.find("No texts file (*.xml) in \\\\Program Files\\\\Velomar\\\\traductions"), std::string::npos)
      << boxes;
  EXPECT_EQ(boxes.find("????"), std::string::npos) << boxes;
  // Nothing of Velomar's was made there.
  EXPECT_FALSE(std::filesystem::exists(other / "root" / "Program Files" / "Velomar"));
}

// Texts there, the theme's skin gone: the box and standard error name the skin file and the way
// to set the device up again, in the language of the texts.
TEST_F(NotInstalledStartTest, AMissingSkinIsNamedWithHowToSetTheDeviceUp) {
  std::filesystem::remove_all(HostPath(u"\\Program Files\\Velomar\\themes"));
  const std::filesystem::path record = device_folder() / "user_record.txt";
  const ce::testing::ToolRun run = StartOn(device_folder(), record);
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("\\Program Files\\Velomar\\themes\\default\\qvga\\skin.xml"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("devicesetup --device"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("????"), std::string::npos) << run.err;
  EXPECT_NE(Read(record).find("devicesetup --device"), std::string::npos) << Read(record);
}

}  // namespace
