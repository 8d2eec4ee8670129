// The running program on a device that has become full: a profile saved in the profiles dialog,
// the task backup saved there, and the Exit each say that nothing was saved and why (the dialog's
// status line "... Not Saved.", a box with the reason); the files already there stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cumulor/app/core/profiles.h"
#include "platform/files/file_system_seam.h"
#include "platform/text/utf.h"
#include "program_fixture.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

constexpr WPARAM kCmdProfiles = 40157;
constexpr int kIdSaveProfile2 = 1001;
constexpr int kIdSaveTasks = 1009;
constexpr int kIdProfilesStatus = 1442;

class SavesOnAFullFolder : public cumulor_test::ProgramTest {
 protected:
  void TearDown() override {
    ce::files::FileSystemSeam::Get().Reset();
    ProgramTest::TearDown();
  }
  std::filesystem::path Root(const char* path) const { return device_folder() / "root" / path; }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every text shown since the test began (boxes, dialogs), one a line.
  static std::string ShownTexts() {
    std::string all;
    for (const auto& s : ce::scripted::User::Get().shown())
      for (const auto& t : s.texts) all += ce::text::ToUtf8(t) + "\n";
    return all;
  }
  // The profiles dialog opened from the menu and `button` tapped; true when its status line then
  // says `status`. The dialog is closed with OK once it does (or after 20 s).
  bool SaveInProfilesDialog(int button, const std::u16string& status) {
    ce::scripted::User::Get().AnswerDialog({Click(button)});
    return WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, kCmdProfiles, 0); }, u"Profiles",
                     [&](HWND dialog) {
                       WCHAR text[64] = {};
                       GetDlgItemTextW(dialog, kIdProfilesStatus, text, 64);
                       return std::u16string(text) == status;
                     },
                     IDOK);
  }
};

TEST_F(SavesOnAFullFolder, AProfileTheTaskBackupAndTheExitEachTellThatNothingWasSaved) {
  std::filesystem::create_directories(Root("iPAQ File Store"));
  StartProgram();
  ASSERT_EQ(ProfileFolder(), u"\\iPAQ File Store");
  // What the documents hold before the device fills.
  ASSERT_TRUE(SaveInProfilesDialog(kIdSaveTasks, u"Tasks Saved."));
  const std::string backup = Read(Root("iPAQ File Store/KV_TASKS.xml"));
  ASSERT_FALSE(backup.empty());
  const std::string settings = Read(Root("My Documents/KV_SETTINGS.xml"));
  const std::string tasks = Read(Root("My Documents/KV_TASKS.xml"));
  ce::scripted::User::Get().Reset();

  ce::files::FileSystemSeam::Get().SetDiskFull(true);
  EXPECT_TRUE(SaveInProfilesDialog(kIdSaveProfile2, u"Profile 2 Not Saved."));
  EXPECT_NE(ShownTexts().find("Profile 2 could not be saved: the device is full."), std::string::npos) << ShownTexts();
  EXPECT_FALSE(std::filesystem::exists(Root("iPAQ File Store/KV_PROFILE_2.XML")));

  EXPECT_TRUE(SaveInProfilesDialog(kIdSaveTasks, u"Tasks Not Saved."));
  EXPECT_NE(ShownTexts().find("The tasks could not be saved: the device is full."), std::string::npos) << ShownTexts();
  EXPECT_EQ(Read(Root("iPAQ File Store/KV_TASKS.xml")), backup);

  // The Exit: told before the program ends; the documents stay as they were.
  StopProgram();
  EXPECT_NE(ShownTexts().find("The settings and the tasks could not be saved: the device is full."), std::string::npos)
      << ShownTexts();
  EXPECT_EQ(Read(Root("My Documents/KV_SETTINGS.xml")), settings);
  EXPECT_EQ(Read(Root("My Documents/KV_TASKS.xml")), tasks);
}

}  // namespace
