// The installed Velomar with a damaged language file, as a process: with the default language's
// file damaged it starts on the other language's texts and says so; with every file damaged it
// ends with a failure code and says that the texts are damaged. No question is asked whose answer
// could not be kept.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/velomar/app/process_fixture.h"

namespace {

class DamagedTextsTest : public velomar_test::ProcessTest {
 protected:
  void TearDown() override {
    StopProcesses();
    ProcessTest::TearDown();
  }
  void Damage(const char* file) {
    std::ofstream(HostPath(u"\\Program Files\\Velomar\\traductions") / file, std::ios::trunc) << "<velomar><texts>";
  }
  std::filesystem::path RecordFile() const { return device_folder() / "user_record.txt"; }
};

TEST_F(DamagedTextsTest, ADamagedDefaultFileStartsOnTheOtherLanguagesTexts) {
  Damage("english.xml");
  // A Yes held for a question: none may be asked.
  const std::filesystem::path script = device_folder() / "user_script.txt";
  std::ofstream(script) << "box IDYES\n";
  setenv("CE_USER_SCRIPT", script.c_str(), 1);
  setenv("CE_USER_RECORD", RecordFile().c_str(), 1);
  Start();
  unsetenv("CE_USER_SCRIPT");
  unsetenv("CE_USER_RECORD");
  std::ifstream in(RecordFile());
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(Count(record, "shown box"), 1u) << record;
  EXPECT_NE(record.find("english.xml. \\x0A\\x0AThe texts of Espa\xc3\xb1ol"), std::string::npos) << record;
  EXPECT_EQ(record.find("Go on"), std::string::npos) << record;
  EXPECT_NE(EventLogText().find("Velomar inici\xc3\xa1ndose"), std::string::npos) << EventLogText();
}

TEST_F(DamagedTextsTest, EveryFileDamagedEndsTheProgramSayingSo) {
  Damage("english.xml");
  Damage("spanish.xml");
  setenv("CE_DEVICE_DIR", device_folder().c_str(), 1);
  const ce::testing::ToolRun run = ce::testing::RunTool({velomar::HostProgram().string()}, true);
  unsetenv("CE_DEVICE_DIR");
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("Velomar cannot start: Error reading texts file \\Program Files\\Velomar\\traductions\\"
                         "english.xml. No other texts file can be read: the texts are damaged."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(FindWindowW(u"MainWindow", nullptr), nullptr);  // the ended program left no window
}

}  // namespace
