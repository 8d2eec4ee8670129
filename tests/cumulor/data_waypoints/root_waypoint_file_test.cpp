// The root waypoint files imported and put aside: copied and removed, renamed when there is no
// room for the copy, left with a mark when neither can be done (the next start then imports it no
// more and puts it aside once it can), and the import's message tells what became of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cumulor/data/waypoints/root_waypoint_file.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "waypoint_fixture.h"

namespace cumulor {
namespace {

using ce::files::FileSystemSeam;

// A .cup file of `count` waypoints and one task over the first three, each waypoint line padded by
// its description to `lineBytes` (the import reads no description).
std::string CupFile(int count, std::size_t lineBytes) {
  std::string text = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
  for (int i = 0; i < count; ++i) {
    char line[96];
    const int length = std::snprintf(line, sizeof line, "\"WP%04d\",W%04d,,470%d.%03dN,011%02d.000E,500m,1,,,,", i, i,
                                     i / 1000, i % 1000, i % 60);
    text += line;
    if (lineBytes > static_cast<std::size_t>(length) + 2) text += std::string(lineBytes - length - 2, 'd');
    text += "\r\n";
  }
  return text + "-----Related Tasks-----\r\n\"T1\",\"WP0000\",\"WP0000\",\"WP0001\",\"WP0002\",\"WP0000\"\r\n";
}

// A StrePla file of `count` points and one route over the first three.
std::string StrePlaFile(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char block[256];
    std::snprintf(block, sizeof block,
                  "point %d P%04d\r\n  elevation = 500\r\n  latitude = N47:%d.%03d\r\n  longitude = E11:%d.000\r\n"
                  "  name = \"Point %d\"\r\n  type = turnpoint\r\n}\r\n",
                  i, i, i / 1000, i % 1000, i % 60, i);
    text += block;
  }
  return text + "route 1\r\n  name = 1\r\n  start = 1\r\n  waypoint = 2\r\n  finish = 3\r\n}\r\n";
}

class RootWaypointFileTest : public WaypointTest {
 protected:
  bool Exists(const char* name) const { return std::filesystem::exists(Root() / name); }
  // An old copy that cannot be overwritten: neither a copy nor a rename can take its name.
  void WriteProtectedOld(const std::string& bytes) {
    WriteFile("Cumulor_OLD.cup", bytes);
    ASSERT_TRUE(SetFileAttributesW(u"\\Cumulor_OLD.cup", FILE_ATTRIBUTE_READONLY));
  }
  void UnprotectOld() { ASSERT_TRUE(SetFileAttributesW(u"\\Cumulor_OLD.cup", FILE_ATTRIBUTE_NORMAL)); }
  // Another program opens the file, sharing reading only, while the next import's question is
  // open: after the import it can be copied, neither removed nor renamed.
  HANDLE* ReaderDuringTheQuestion() {
    auto ask = WaypointUiInstalled().askOkCancel;
    WaypointUiInstalled().askOkCancel = [this, ask](const std::u16string& text) {
      if (reader_ == INVALID_HANDLE_VALUE)
        reader_ = CreateFileW(u"\\Cumulor.cup", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      const auto answer = ask;  // this hook ends with the assignment below
      WaypointUiInstalled().askOkCancel = answer;
      return answer(text);
    };
    return &reader_;
  }
  void TearDown() override {
    if (reader_ != INVALID_HANDLE_VALUE) CloseHandle(reader_);
    WaypointTest::TearDown();
  }
  HANDLE reader_ = INVALID_HANDLE_VALUE;
};

// The usual way, for both kinds: imported once, the file moved to "_OLD" whole, the message as it
// always was; the next start finds nothing to import.
TEST_F(RootWaypointFileTest, ImportedOnceAndKeptWholeAsTheOldCopy) {
  struct Case {
    RootWaypointFile kind;
    const char* file;
    const char* old;
    std::string bytes;
  };
  const Case cases[] = {{RootWaypointFile::kSeeYou, "Cumulor.cup", "Cumulor_OLD.cup", CupFile(3, 80)},
                        {RootWaypointFile::kStrePla, "Cumulor.ste", "Cumulor_OLD.ste", StrePlaFile(3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Rec().messages.clear();
    Rec().questions.clear();
    WriteFile(c.old, "an earlier import");
    WriteFile(c.file, c.bytes);
    EXPECT_EQ(ImportRootWaypointFile(c.kind, RootImportRequest::kAtStart), 1);
    EXPECT_FALSE(Exists(c.file));
    EXPECT_EQ(ReadFile(c.old), c.bytes);
    EXPECT_EQ(Rec().messages, std::vector<std::u16string>{u"3 waypoints and 1 task(s) Imported OK."});
    EXPECT_EQ(ImportRootWaypointFile(c.kind, RootImportRequest::kAtStart), 0);
    EXPECT_EQ(Rec().questions.size(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(Root()))
      EXPECT_EQ(entry.path().filename().string().find(".imported"), std::string::npos) << entry.path();
  }
}

// A file larger than the room left on the device (3.1 MB with 2.7 MB free) cannot be copied: it is
// renamed over the old copy instead, whole, and the message says so. The same for StrePla.
TEST_F(RootWaypointFileTest, AFileLargerThanTheRoomLeftIsRenamedAsideWhole) {
  const std::string cup = CupFile(2000, 1550);
  ASSERT_GT(cup.size(), 3'000'000u);
  WriteFile("Cumulor_OLD.cup", "an earlier import");
  WriteFile("Cumulor.cup", cup);
  FileSystemSeam::Get().SetRoomLeft(2'700'000);
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 1);
  EXPECT_EQ(Count(), 2000);
  EXPECT_FALSE(Exists("Cumulor.cup"));
  EXPECT_TRUE(ReadFile("Cumulor_OLD.cup") == cup);
  EXPECT_EQ(LastMessage(), u"2000 waypoints and 1 task(s) Imported OK.\n"
                           u"\\Cumulor.cup was renamed \\Cumulor_OLD.cup (not copied: no room).");
  EXPECT_FALSE(Exists("Cumulor.cup.imported"));

  const std::string ste = StrePlaFile(40);
  WriteFile("Cumulor.ste", ste);
  FileSystemSeam::Get().SetRoomLeft(ste.size() - 1);
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kStrePla, RootImportRequest::kAtStart), 1);
  EXPECT_FALSE(Exists("Cumulor.ste"));
  EXPECT_EQ(ReadFile("Cumulor_OLD.ste"), ste);
  EXPECT_EQ(LastMessage(), u"40 waypoints and 1 task(s) Imported OK.\n"
                           u"\\Cumulor.ste was renamed \\Cumulor_OLD.ste (not copied: no room).");
}

// Neither a copy nor a rename: the file stays, the message says so and the next start imports it
// no more (the pilot's waypoints since are kept); once the file can be put aside, a start does it.
TEST_F(RootWaypointFileTest, AFileThatCanNeitherBeCopiedNorRenamedStaysAndIsNotImportedAgain) {
  const std::string cup = CupFile(3, 2000);
  WriteFile("Cumulor.cup", cup);
  WriteProtectedOld("an earlier import");
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 1);
  EXPECT_EQ(ReadFile("Cumulor.cup"), cup);
  EXPECT_EQ(ReadFile("Cumulor_OLD.cup"), "an earlier import");
  EXPECT_EQ(LastMessage(), u"3 waypoints and 1 task(s) Imported OK.\n"
                           u"\\Cumulor.cup stays on the device: it can neither be copied to \\Cumulor_OLD.cup "
                           u"(access denied) nor renamed. The next start does not import it again.");

  // A waypoint of the pilot's own, then the next start.
  AddOrReplaceUserWaypoint(UserWaypoints().records[1], "Mine");
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 0);
  EXPECT_EQ(Rec().questions.size(), 1u);
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(ReadFile("Cumulor.cup"), cup);

  // The old copy writable again: the start puts the file aside, asking nothing.
  UnprotectOld();
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 0);
  EXPECT_EQ(Rec().questions.size(), 1u);
  EXPECT_EQ(Count(), 4);
  EXPECT_FALSE(Exists("Cumulor.cup"));
  EXPECT_EQ(ReadFile("Cumulor_OLD.cup"), cup);
  EXPECT_FALSE(Exists("Cumulor.cup.imported"));
}

// What the message says when the file stays: a whole copy the removal could not follow, and a full
// device, with no room even for the mark (the next start then offers the file again, with the
// import's question).
TEST_F(RootWaypointFileTest, TheMessageTellsWhatIsLeftAndWhetherTheNextStartOffersItAgain) {
  const std::string cup = CupFile(3, 100);
  WriteFile("Cumulor.cup", cup);
  HANDLE* reader = ReaderDuringTheQuestion();
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 1);
  EXPECT_EQ(LastMessage(), u"3 waypoints and 1 task(s) Imported OK.\n"
                           u"\\Cumulor.cup stays on the device: it cannot be removed; \\Cumulor_OLD.cup is its "
                           u"whole copy. The next start does not import it again.");
  EXPECT_EQ(ReadFile("Cumulor.cup"), cup);
  EXPECT_EQ(ReadFile("Cumulor_OLD.cup"), cup);
  EXPECT_TRUE(Exists("Cumulor.cup.imported"));
  CloseHandle(*reader);
  *reader = INVALID_HANDLE_VALUE;

  // Nothing can be written at all.
  std::filesystem::remove(Root() / "Cumulor.cup.imported");
  WriteProtectedOld("an earlier import");
  FileSystemSeam::Get().SetDiskFull(true);
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 1);
  const std::u16string message = LastMessage();
  EXPECT_EQ(message.substr(message.find(u'\n') + 1),
            u"\\Cumulor.cup stays on the device: it can neither be copied to \\Cumulor_OLD.cup (access denied) "
            u"nor renamed. The next start offers it again.");
  EXPECT_EQ(ReadFile("Cumulor.cup"), cup);
  EXPECT_FALSE(Exists("Cumulor.cup.imported"));
  Rec().answer = false;
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 0);
  EXPECT_EQ(Rec().questions.size(), 3u);
}

// The mark holds for that file only: other bytes in its place, or a mark that is not one, and the
// file is offered as a new one; the desktop's request imports even a marked file.
TEST_F(RootWaypointFileTest, AMarkHoldsOnlyForTheSameFile) {
  const std::string cup = CupFile(3, 100);
  WriteFile("Cumulor.cup", cup);
  const auto written = std::filesystem::last_write_time(Root() / "Cumulor.cup");
  WriteProtectedOld("an earlier import");
  EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, RootImportRequest::kAtStart), 1);
  ASSERT_TRUE(Exists("Cumulor.cup.imported"));
  const std::string mark = ReadFile("Cumulor.cup.imported");

  struct Case {
    const char* what;
    std::string file;
    std::string mark;
    RootImportRequest request;
    bool imported;
  };
  std::string changed = cup;
  changed[changed.find("WP0001")] = 'X';  // the same size, other bytes
  const Case cases[] = {
      {"the same file at a start", cup, mark, RootImportRequest::kAtStart, false},
      {"other bytes", changed, mark, RootImportRequest::kAtStart, true},
      {"a mark of junk", cup, std::string(200000, '\xff'), RootImportRequest::kAtStart, true},
      {"an empty mark", cup, "", RootImportRequest::kAtStart, true},
      {"the desktop asks", cup, mark, RootImportRequest::kAsked, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("Cumulor.cup", c.file);
    std::filesystem::last_write_time(Root() / "Cumulor.cup", written);
    WriteFile("Cumulor.cup.imported", c.mark);
    const std::size_t asked = Rec().questions.size();
    EXPECT_EQ(ImportRootWaypointFile(RootWaypointFile::kSeeYou, c.request), c.imported ? 1 : 0);
    EXPECT_EQ(Rec().questions.size(), asked + (c.imported ? 1 : 0));
    EXPECT_EQ(ReadFile("Cumulor.cup"), c.file);
    // The mark now names the file that is there.
    EXPECT_EQ(ReadFile("Cumulor.cup.imported") == mark, c.file == cup);
  }
}

}  // namespace
}  // namespace cumulor
