// The device's programs running while their device folder fills up: Velomar, the Today host and
// the flight computer with a flight played into its GPS port. On the full folder each still asks
// and tells: the flight log's failure is shown, Velomar's popup and option sheet open, its import
// keeps the old places and says why it failed (the device is full), and each program's Exit asks
// and ends it. Once the room is freed the places read as they were.
//
// The folder must fill for these processes alone: the test starts itself again inside a fillable
// folder (a tmpfs of its own in a mount namespace), where it runs the programs; what they showed
// is kept in record files outside the folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cumulor/setup/CumulorInstall.h"
#include "platform/files/module_path.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/kernel.h"
#include "platform/registry/registry.h"
#include "platform/shell/install.h"
#include "platform/shell/launch.h"
#include "platform/testing/child_process.h"
#include "platform/testing/device_process.h"
#include "platform/testing/folder_states.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"
#include "teskautils/teskautils_seam.h"
#include "tools/todayhost/today_host_install.h"
#include "velomar/data/DataInstall.h"
#include "velomar/places/DB.h"
#include "velomar/places/TablePlaces.h"
#include "velomar/ui/DatabaseCommands.h"
#include "velomar/ui/Translator.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInside = "FILLING_FOLDER_INSIDE";    // set for the run inside the folder
constexpr const char* kRecords = "FILLING_FOLDER_RECORDS";  // the host folder of the record files
constexpr WPARAM kVelomarExit = 1234, kVelomarImport = 40059, kVelomarSpeakerPopup = 104, kVelomarOptions = 40002,
                 kCumulorQuit = 40034;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// An exchange file of `count` places "<prefix> 1" ... with a cell each.
std::string ExchangeFile(const std::string& prefix, int count) {
  std::string xml = "<Velomar>";
  for (int i = 1; i <= count; ++i)
    xml += "<place name=\"" + prefix + " " + std::to_string(i) + "\" description=\"\" image=\"\" id=\"" +
           std::to_string(i + 1) + "\"><cell id=\"" + std::to_string(1000 * i) + "\"/></place>";
  return xml + "</Velomar>";
}

// The place names of the device's volume, sorted and joined by commas; the volume is opened and
// closed here (Velomar has ended).
std::string PlaceNames() {
  CTranslator translator;
  CDB db;
  db.OpenDB();
  std::vector<CStrPlace> all;
  db.GetPlacesTable()->GetAllRecords(all);
  db.CloseDB();
  std::vector<std::string> names;
  for (const CStrPlace& place : all) names.push_back(ce::text::ToUtf8(place.GetName()));
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

class FillingFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    inside_ = std::getenv(kInside) != nullptr;
    if (inside_) {
      folder_ = std::getenv("CE_DEVICE_DIR");
      records_ = std::getenv(kRecords);
    } else {
      folder_ = Temporary("ce-device-XXXXXX");
      records_ = Temporary("ce-records-XXXXXX");
    }
    ce::SetDeviceFolder(folder_);
    ce::files::SetModulePath(velomar::kProgramPath);  // Velomar's volume and texts, for this process
  }
  void TearDown() override {
    ce::SetDeviceFolder({});
    if (inside_) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    if (!HasFailure()) fs::remove_all(records_, ec);
  }
  static fs::path Temporary(const char* pattern) {
    std::string path = (fs::temp_directory_path() / pattern).string();
    return ::mkdtemp(path.data()) ? fs::path(path) : fs::path();
  }

  // Installs the three programs and gives Velomar its old places and a new exchange file to import.
  void Install() {
    ASSERT_TRUE(velomar::InstallVelomar());
    ASSERT_TRUE(cumulor::InstallDataFiles() && cumulor::SeedSettings() && cumulor::InstallProgram());
    ASSERT_TRUE(todayhost::InstallTodayHost());
    const fs::path exchange = folder_ / "root" / "Velomar.xml";
    std::ofstream(exchange) << ExchangeFile("Old", 3);
    teskautils::seam::AttachLibrary();
    teskautils::seam::RecordBoxes(true);
    teskautils::seam::SetBoxAnswer(6);
    {
      CTranslator translator;
      CDB db;
      db.OpenDB();
      EXPECT_TRUE(velomar::ui::ImportExchangeFile(db, nullptr));
      db.CloseDB();
    }
    teskautils::seam::TakeShownBoxes();
    teskautils::seam::DetachLibrary();
    std::ofstream(exchange, std::ios::trunc) << ExchangeFile("New", 40);
  }

  // Starts a device program with the scripted user's answers `script`, its record in
  // "<records>/<name>.txt" and its output in "<records>/<name>.out".
  PROCESS_INFORMATION Start(const WCHAR* path, const std::string& name, const std::string& script) {
    const fs::path script_file = records_ / (name + "-script.txt");
    std::ofstream(script_file) << script;
    ::setenv("CE_USER_SCRIPT", script_file.c_str(), 1);
    ::setenv("CE_USER_RECORD", (records_ / (name + ".txt")).c_str(), 1);
    PROCESS_INFORMATION info = ce::testing::StartDeviceProgram(path, u"");
    ::unsetenv("CE_USER_SCRIPT");
    ::unsetenv("CE_USER_RECORD");
    return info;
  }
  std::string Record(const std::string& name) const { return ReadText(records_ / (name + ".txt")); }
  // Waits (real time) until the record of `name` holds `what` `times` times. Meanwhile a full
  // folder is kept full: a file a program removes (a journal, a log rolled over) gives no room.
  bool RecordShows(const std::string& name, const std::string& what, std::size_t times = 1, int ms = 60000) const {
    return ce::testing::WaitUntil([&] {
      if (full_) ce::testing::FillFolder(folder_);
      return Count(Record(name), what) >= times;
    }, ms, 100);
  }

  // The run inside the fillable folder.
  void RunInside();

  bool inside_ = false;
  bool full_ = false;
  fs::path folder_, records_;
};

void FillingFolder::RunInside() {
  // The flight on COM1, and the three programs.
  const std::string flight = (cumulor::FlightsFolder() / "Demo_Flight.igc").string();
  ce::testing::ChildProcess player(NMEAPLAYER_PATH, {NMEAPLAYER_PATH, "-r", "20", flight, "--pty"},
                                   ce::testing::ChildProcess::AtEnd::kTerminate);
  const auto terminal = player.ReadLine();
  ASSERT_TRUE(terminal.has_value());
  ASSERT_TRUE(ce::shell::SeedValue(HKEY_LOCAL_MACHINE, u"\\Host\\SerialPorts", u"COM1", ce::text::FromUtf8(*terminal)));
  PROCESS_INFORMATION today = Start(todayhost::kProgramPath, "today", "");
  // Velomar: the import's question Yes, its failure OK, Exit's question Yes.
  PROCESS_INFORMATION velomar = Start(velomar::kProgramPath, "velomar", "box IDYES\nbox IDOK\nbox IDYES\n");
  // The flight computer: the flight log's failure OK, Exit's question Yes.
  PROCESS_INFORMATION cumulor = Start(cumulor::kProgramPath, "cumulor", "box IDOK\nbox IDYES\n");
  ASSERT_NE(today.hProcess, nullptr);
  ASSERT_NE(velomar.hProcess, nullptr);
  ASSERT_NE(cumulor.hProcess, nullptr);
  ASSERT_TRUE(ce::testing::WaitForWindow(u"TodayHost", true, 60000));
  ASSERT_TRUE(ce::testing::WaitForWindow(u"MainWindow", true, 60000));
  ASSERT_TRUE(ce::testing::WaitForWindow(u"Cumulor", true, 60000));
  // The flight log holds fixes: the flight is being logged.
  const fs::path logs = folder_ / "root" / "My Documents" / "Cumulor_IGC_Files";
  ASSERT_TRUE(ce::testing::WaitUntil([&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(logs, ec))
      if (ReadText(entry.path()).find("\nB") != std::string::npos) return true;
    return false;
  }, 90000, 100)) << "no flight log with a fix";

  ASSERT_TRUE(ce::testing::FillFolder(folder_));
  full_ = true;

  // The flight log can no longer be written: the pilot is told.
  EXPECT_TRUE(RecordShows("cumulor", "IGC Log Failed")) << Record("cumulor");

  // Velomar's popup and option sheet open (each closed unanswered).
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_COMMAND, kVelomarSpeakerPopup, 0);
  EXPECT_TRUE(RecordShows("velomar", "answered dialog \"Select an option\"")) << Record("velomar");
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_COMMAND, kVelomarOptions, 0);
  EXPECT_TRUE(RecordShows("velomar", "answered dialog", 2)) << Record("velomar");

  // Velomar's import asks, fails whole and says why.
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_COMMAND, kVelomarImport, 0);
  EXPECT_TRUE(RecordShows("velomar", "answered box", 2)) << Record("velomar");
  const std::string velomar_record = Record("velomar");
  EXPECT_NE(velomar_record.find("deletes the places"), std::string::npos) << velomar_record;
  EXPECT_NE(velomar_record.find("could not be written"), std::string::npos) << velomar_record;
  EXPECT_NE(velomar_record.find("There is no room left on the device."), std::string::npos) << velomar_record;

  // Each Exit asks, and Yes ends the program.
  PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_COMMAND, kVelomarExit, 0);
  EXPECT_EQ(ce::testing::WaitForExit(velomar.hProcess, 60000), 0) << Record("velomar");
  EXPECT_EQ(Count(Record("velomar"), "answered box"), 3u) << Record("velomar");
  PostMessageW(FindWindowW(u"Cumulor", nullptr), WM_COMMAND, kCumulorQuit, 0);
  EXPECT_EQ(ce::testing::WaitForExit(cumulor.hProcess, 60000), 0) << Record("cumulor");
  EXPECT_EQ(Count(Record("cumulor"), "answered box"), 2u) << Record("cumulor");
  PostMessageW(FindWindowW(u"TodayHost", nullptr), WM_CLOSE, 0, 0);
  EXPECT_EQ(ce::testing::WaitForExit(today.hProcess, 60000), 0);
  for (PROCESS_INFORMATION* info : {&today, &velomar, &cumulor}) ce::testing::CloseProcessHandles(*info);

  // Room again: the volume holds the old places.
  full_ = false;
  fs::remove(folder_ / ".filler");
  EXPECT_EQ(PlaceNames(), "Old 1,Old 2,Old 3,Unknown");
}

TEST_F(FillingFolder, EveryProgramStillAsksTellsAndEnds) {
  if (inside_) {
    RunInside();
    return;
  }
  Install();
  if (HasFatalFailure()) return;
  ::setenv(kRecords, records_.c_str(), 1);
  ::setenv(kInside, "1", 1);
  // The run inside is a test program of its own: the marker file of this one is not its to remove.
  const char* marker = std::getenv("TEST_PREMATURE_EXIT_FILE");
  const std::string premature_exit_file = marker ? marker : "";
  ::unsetenv("TEST_PREMATURE_EXIT_FILE");
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const auto run = ce::testing::RunWithFolderState(ce::testing::FolderState::kFillable, folder_, self,
                                                   {"--gtest_filter=FillingFolder.EveryProgramStillAsksTellsAndEnds"},
                                                   360000);
  ::unsetenv(kInside);
  ::unsetenv(kRecords);
  if (!premature_exit_file.empty()) ::setenv("TEST_PREMATURE_EXIT_FILE", premature_exit_file.c_str(), 1);
  if (!run.available) GTEST_SKIP() << "no fillable folder here: " << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

}  // namespace
