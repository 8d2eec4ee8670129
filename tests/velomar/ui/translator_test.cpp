// The translator: choice of the language file, lookups, line breaks, formats from files, the
// list of languages and broken files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/device_folder.h"
#include "platform/text/utf.h"
#include "teskautils/teskautils_seam.h"
#include "tests/velomar/velomar_fixture.h"
#include "velomar/ui/Translator.h"

namespace {

std::atomic<int> g_endRequests{0};
void RecordEnd() { ++g_endRequests; }

class TranslatorTest : public velomar_test::VelomarTest {
 protected:
  void SetUp() override {
    VelomarTest::SetUp();
    g_endRequests = 0;
    velomar::seam::SetTranslatorEndProgram(RecordEnd);
    std::filesystem::create_directories(Folder());
  }
  void TearDown() override {
    velomar::seam::SetTranslatorEndProgram(nullptr);
    VelomarTest::TearDown();
  }
  static std::filesystem::path Folder() { return ce::DeviceRootFolder() / "Program Files/Velomar/traductions"; }

  // A language file with the given description and texts (id, text).
  static void WriteLanguage(const std::string& file, const std::string& name, const std::string& tag,
                            const std::string& is_default,
                            const std::vector<std::pair<std::string, std::string>>& texts) {
    std::ofstream out(Folder() / file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velomar><languages><language name=\"" << name << "\" tag=\""
        << tag << "\" author=\"" << name << " author\" default=\"" << is_default << "\"/></languages><texts>";
    for (const auto& [id, text] : texts) out << "<text id=\"" << id << "\">" << text << "</text>";
    out << "</texts></velomar>\n";
  }
  static void WriteRaw(const std::string& file, const std::string& bytes) {
    std::ofstream(Folder() / file, std::ios::binary) << bytes;
  }
  // French (a), Spanish (b), English marked default (c).
  static void WriteThreeLanguages() {
    WriteLanguage("a.xml", "Fran\xc3\xa7" "ais", "fr", "no", {{"HELLO", "Bonjour"}});
    WriteLanguage("b.xml", "Espa\xc3\xb1ol", "es", "no", {{"HELLO", "Hola"}, {"ONLY_ES", "s\xc3\xb3lo"}});
    WriteLanguage("c.xml", "English", "en", "yes", {{"HELLO", "Hello"}});
  }
};

TEST_F(TranslatorTest, PicksTheFileByTagAndFallsBackToTheDefault) {
  WriteThreeLanguages();
  const struct {
    const char* name;
    bool set;
    std::u16string language;
    std::u16string hello;
    std::u16string author;
  } cases[] = {
      {"tag of the second", true, u"es", u"Hola", u"Espa\u00f1ol author"},
      {"tag of the first", true, u"fr", u"Bonjour", u"Fran\u00e7ais author"},
      {"tag of the default", true, u"en", u"Hello", u"English author"},
      {"no such tag", true, u"de", u"Hello", u"English author"},
      {"tags are case-sensitive", true, u"ES", u"Hello", u"English author"},
      {"setting absent", false, u"", u"Hello", u"English author"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.set) SetSetting(u"language", c.language);
    CTranslator translator;
    EXPECT_EQ(translator.GetText(u"HELLO"), c.hello);
    EXPECT_EQ(translator.GetAuthor(), c.author);
  }
  EXPECT_EQ(g_endRequests, 0);
}

// A file that names no tag is never the one the setting asks for, not even when the setting is
// absent: the default language is used.
TEST_F(TranslatorTest, AnAbsentSettingDoesNotMatchAFileWithoutATag) {
  WriteRaw("a.xml", "<velomar><texts><text id=\"HELLO\">untagged</text></texts></velomar>");
  WriteLanguage("b.xml", "English", "en", "yes", {{"HELLO", "Hello"}});
  CTranslator translator;
  EXPECT_EQ(translator.GetText(u"HELLO"), u"Hello");
  EXPECT_EQ(g_endRequests, 0);
}

TEST_F(TranslatorTest, StopsLookingAtTheMatchingFile) {
  WriteThreeLanguages();
  WriteRaw("d.xml", "<velomar><languages>");  // not well-formed
  SetSetting(u"language", u"es");
  {
    CTranslator translator;
    EXPECT_EQ(translator.GetText(u"ONLY_ES"), u"s\u00f3lo");
  }
  EXPECT_EQ(g_endRequests, 0);
  EXPECT_TRUE(teskautils::seam::TakeShownBoxes().empty());

  // Without a match every file is opened; the broken one is left out and the default file's
  // texts are used, which the user is told (no question whose answer could not be kept).
  SetSetting(u"language", u"de");
  WriteRaw("e.xml", "garbage");  // a second broken file adds no second box
  CTranslator translator;
  EXPECT_EQ(g_endRequests, 0);
  EXPECT_EQ(translator.GetText(u"HELLO"), u"Hello");
  const auto boxes = teskautils::seam::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Error reading texts file \\Program Files\\Velomar\\traductions\\d.xml. \n\nThe texts of "
                           u"English (\\Program Files\\Velomar\\traductions\\c.xml) are used.");
  // The broken files are left out of the language list too, without another word.
  std::map<std::u16string, std::u16string> languages;
  translator.EnumLanguages(languages);
  EXPECT_EQ(languages.size(), 3u);
  EXPECT_TRUE(teskautils::seam::TakeShownBoxes().empty());
  EXPECT_EQ(g_endRequests, 0);
}

// The default language's file damaged: the other language's intact file holds every text, and the
// program goes on with it, saying which; asked for by the setting or not.
TEST_F(TranslatorTest, ADamagedDefaultFileGoesOnWithAnotherLanguageAndSaysWhich) {
  WriteRaw("english.xml", "<velomar><languages><language name=\"English\" tag=\"en\" default=\"yes\"/>");
  WriteLanguage("spanish.xml", "Espa\xc3\xb1ol", "es", "no", {{"HELLO", "Hola"}});
  const struct {
    const char* name;
    std::u16string language;
  } cases[] = {{"setting absent", u""}, {"the damaged file's tag", u"en"}, {"the intact file's tag", u"es"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetSetting(u"language", c.language);
    CTranslator translator;
    EXPECT_EQ(translator.GetText(u"HELLO"), u"Hola");
    EXPECT_EQ(g_endRequests, 0);
    const auto boxes = teskautils::seam::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Error reading texts file \\Program Files\\Velomar\\traductions\\english.xml. \n\nThe "
                             u"texts of Espa\u00f1ol (\\Program Files\\Velomar\\traductions\\spanish.xml) are used.");
  }
}

// A damaged file that was the only one: no texts can be had, which the program says, and it ends
// (whatever a box would be answered: none asks).
TEST_F(TranslatorTest, ADamagedOnlyFileEndsTheProgramSayingTheTextsAreDamaged) {
  WriteRaw("only.xml", "<velomar>");
  teskautils::seam::SetBoxAnswer(6);
  CTranslator translator;
  teskautils::seam::SetBoxAnswer(0);
  EXPECT_EQ(g_endRequests, 1);
  const auto boxes = teskautils::seam::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Error reading texts file \\Program Files\\Velomar\\traductions\\only.xml. No other texts "
                           u"file can be read: the texts are damaged.");
}

// A language file that ends the program ends it with a failure code, its reason on standard error.
TEST_F(TranslatorTest, AnUnreadableLanguageFileEndsTheProcessWithAFailureCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  velomar::seam::SetTranslatorEndProgram(nullptr);
  WriteRaw("only.xml", "<velomar>");
  EXPECT_EXIT(
      {
        CTranslator translator;
        std::_Exit(3);
      },
      testing::ExitedWithCode(1), "Velomar cannot start: Error reading texts file .*only.xml");
}

// Files that give no text for the setting and no default: every text is missing.
TEST_F(TranslatorTest, WithoutAUsableFileEveryTextIsMissing) {
  WriteLanguage("a.xml", "Deutsch", "de", "no", {{"HELLO", "Hallo"}});
  SetSetting(u"language", u"en");
  CTranslator translator;
  EXPECT_EQ(translator.GetText(u"HELLO"), u"????");
  EXPECT_EQ(g_endRequests, 0);
}

// No language file at all (a device where Velomar is not installed): the start ends saying in
// words which files are missing where and how the device is set up, in its box (and on standard
// error), not with "????".
TEST_F(TranslatorTest, NoLanguageFileAtAllEndsTheStartSayingWhatIsMissing) {
  teskautils::seam::TakeShownBoxes();
  CTranslator translator;
  EXPECT_EQ(g_endRequests, 1);
  const auto boxes = teskautils::seam::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string text = ce::text::ToUtf8(boxes[0].text);
  EXPECT_NE(text.find("No texts file (*.xml) in \\Program Files\\Velomar\\traductions"), std::string::npos) << text;
  EXPECT_NE(text.find("not installed"), std::string::npos) << text;
  EXPECT_NE(text.find("devicesetup --device"), std::string::npos) << text;
  EXPECT_EQ(text.find("????"), std::string::npos) << text;
}

// A start text that ends in "(error 4)" says what the code means for the user, where it is the
// device's state: full, read-only, too many open files, no memory, busy; other codes add nothing.
TEST_F(TranslatorTest, AFailedCallsCodeIsGivenItsWords) {
  WriteLanguage("en.xml", "English", "en", "yes",
                {{"DEVICE FULL", "full"}, {"DEVICE READ ONLY", "read-only"}, {"DEVICE TOO MANY OPEN FILES", "files"},
                 {"DEVICE NO MEMORY", "memory"}, {"DEVICE BUSY", "busy"}});
  CTranslator translator;
  const struct {
    DWORD error;
    std::u16string told;
  } cases[] = {{ERROR_DISK_FULL, u"x (error) full"},         {ERROR_HANDLE_DISK_FULL, u"x (error) full"},
               {ERROR_ACCESS_DENIED, u"x (error) read-only"},  {ERROR_TOO_MANY_OPEN_FILES, u"x (error) files"},
               {ERROR_NOT_ENOUGH_MEMORY, u"x (error) memory"}, {ERROR_OUTOFMEMORY, u"x (error) memory"},
               {ERROR_BUSY, u"x (error) busy"},                {ERROR_SHARING_VIOLATION, u"x (error) busy"},
               {ERROR_LOCK_VIOLATION, u"x (error) busy"},      {ERROR_FILE_NOT_FOUND, u"x (error)"}};
  for (const auto& c : cases) EXPECT_EQ(translator.WithStorageReason(u"x (error)", c.error), c.told) << c.error;
}

TEST_F(TranslatorTest, LooksTextsUpWithTheirFirstLineBreak) {
  WriteLanguage("en.xml", "English", "en", "yes",
                {{"THREE_LINES", "one\\ntwo\\nthree"},
                 {"PAGE MAIN", "Main"},
                 {"SPACED", "  padded  "},
                 {"ESCAPED", "a &amp; b"},
                 {"TWICE", "first"},
                 {"TWICE", "second"}});
  CTranslator translator;
  const struct {
    std::u16string id;
    std::u16string text;
  } cases[] = {
      {u"THREE_LINES", u"one\ntwo\\nthree"},
      {u"THREE_LINES", u"one\ntwo\\nthree"},  // from the cache, still with one break
      {u"PAGE MAIN", u"Main"},
      {u"SPACED", u"padded"},
      {u"ESCAPED", u"a & b"},
      {u"MISSING", u"????"},
      {u"MISSING", u"????"},
      {u"it's", u"????"},  // cannot be put in the query
      {u"NOPE' or @id='PAGE MAIN", u"????"},  // nor be made to pick another text
      {u"TWICE", u"first"},
      {u"", u"????"},
  };
  for (const auto& c : cases) EXPECT_EQ(translator.GetText(c.id), c.text);
}

TEST_F(TranslatorTest, TextsUsedAsFormatsSurviveMismatchedPlaceholders) {
  WriteLanguage("en.xml", "English", "en", "yes",
                {{"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION", "Cell %d in LAC %d, place %s"},
                 {"PERCENT", "Done: 50%"},
                 {"MANY", "%s%s%s%s%n"}});
  CTranslator translator;
  const std::u16string place = u"Home";
  EXPECT_EQ(translator.GetFormatted(u"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION", 12, 34, place.c_str()),
            u"Cell 12 in LAC 34, place Home");
  const struct {
    const char* name;
    std::u16string result;
    std::u16string expected;
  } cases[] = {
      {"text for a number", translator.GetFormatted(u"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION", place.c_str(), 1, 2),
       u"Cell %d in LAC %d, place %s"},
      {"too few arguments", translator.GetFormatted(u"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION", 1),
       u"Cell %d in LAC %d, place %s"},
      {"lone percent", translator.GetFormatted(u"PERCENT", 1), u"Done: 50%"},
      {"no arguments at all", translator.GetFormatted(u"MANY"), u"%s%s%s%s%n"},
      {"missing id", translator.GetFormatted(u"NOPE", 1), u"????"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST_F(TranslatorTest, EnumeratesEveryLanguageByName) {
  WriteThreeLanguages();
  WriteLanguage("d.xml", "English", "en-GB", "no", {});  // a second file with a name already seen
  CTranslator translator;
  std::map<std::u16string, std::u16string> languages{{u"stale", u"x"}};
  translator.EnumLanguages(languages);
  EXPECT_EQ(languages, (std::map<std::u16string, std::u16string>{
                           {u"Fran\u00e7ais", u"fr"}, {u"Espa\u00f1ol", u"es"}, {u"English", u"en"}}));
}

TEST_F(TranslatorTest, LooksUpFromManyThreads) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (int i = 0; i < 50; ++i) texts.emplace_back("ID_" + std::to_string(i), "text " + std::to_string(i));
  WriteLanguage("en.xml", "English", "en", "yes", texts);
  CTranslator translator;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 50; ++i) {
          const std::string n = std::to_string(i);
          if (translator.GetText(std::u16string(u"ID_") + std::u16string(n.begin(), n.end())) !=
              std::u16string(u"text ") + std::u16string(n.begin(), n.end()))
            ++wrong;
        }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(TranslatorTest, GetInstanceAnswersTheFirstTranslator) {
  WriteLanguage("en.xml", "English", "en", "yes", {{"HELLO", "Hello"}});
  CTranslator first;
  EXPECT_EQ(CTranslator::GetInstance(), &first);
  CTranslator second;
  EXPECT_EQ(CTranslator::GetInstance(), &first);
}

}  // namespace
