// The location button: a cell whose place is missing is reported and shown as the default place,
// from the radio's thread and from painting alike, without an error box (which would come back
// with every repaint).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/controls/controls.h"
#include "platform/text/utf.h"
#include "tests/velomar/mainwindow/main_window_fixture.h"
#include "velomar/core/Config.h"
#include "velomar/core/managers/RilMgr.h"
#include "velomar/places/ScheduleEngine.h"
#include "velomar/places/TableLocation.h"
#include "velomar/places/TablePeriods.h"
#include "velomar/places/TablePlaces.h"
#include "velomar/ui/ButtonOwnCurrentLocation.h"
#include "velomar/ui/Translator.h"

namespace {

class LocationButtonTest : public velomar_test::MainWindowTest {};

TEST_F(LocationButtonTest, ACellOfAMissingPlaceShowsTheDefaultPlace) {
  Start();
  CStrPlace home(u"Home", u"Home", u"place_home.png", -1);
  m_app->GetDB().GetPlacesTable()->Insert(home);
  CStrCell known;
  known.SetValue(3003);
  known.SetPlace(home.GetIdPlace());
  m_app->GetDB().GetCellsTable()->Insert(known);
  CStrCell orphan;
  orphan.SetValue(4242);
  orphan.SetPlace(99);  // no such place
  m_app->GetDB().GetCellsTable()->Insert(orphan);
  CButtonOwnCurrentLocation* location = Window()->GetLocationButton();

  // The radio's thread shows the new cell first and then looks up its place.
  Tool({"cell", "3003", "77"});
  ASSERT_TRUE(Drive([&] { return location->GetShownCell() == 3003u && location->GetPlaceName() == u"Home"; }));

  teskautils::seam::TakeShownBoxes();
  Tool({"cell", "4242", "77"});
  ASSERT_TRUE(Drive([&] { return location->GetShownCell() == 4242u; }));
  ShowAndPaint();
  ShowAndPaint();
  EXPECT_EQ(location->GetPlace().GetIdPlace(), 0);
  EXPECT_EQ(location->GetPlaceName(), CTranslator::GetInstance()->GetText(u"UNKNOWN"));
  EXPECT_TRUE(teskautils::seam::TakeShownBoxes().empty());
}

}  // namespace

namespace {

// The writer of a place or period these rounds wrote ("A place" -> "A"), or "" for a value of the
// program's own (the radio's first cell, told while the rounds run, stores a pair of its own).
std::u16string Writer(const std::u16string& value, const std::u16string& suffix) {
  if (value.size() != suffix.size() + 1 || !value.ends_with(suffix)) return u"";
  return value.substr(0, 1);
}

// Adds a place named `name` and the cell `cell` that belongs to it; answers the place's key.
int AddPlaceOfCell(CDB& db, const char16_t* name, int cell) {
  CStrPlace place(name, name, u"place_home.png", -1);
  db.GetPlacesTable()->Insert(place);
  CStrCell location;
  location.SetValue(cell);
  location.SetPlace(place.GetIdPlace());
  db.GetCellsTable()->Insert(location);
  return place.GetIdPlace();
}

// The location button (UI thread) and the schedule engine (its own thread) both write the place
// and period the Today item shows: whichever writes last, the two values stored are one pair.
TEST_F(LocationButtonTest, PlaceAndPeriodWrittenFromTwoThreadsStayOnePair) {
  Start();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::atomic<int> ready{0};
    auto writer = [&](const std::u16string& tag) {
      ++ready;
      while (ready.load() < 2) {
      }
      for (int i = 0; i < 3; ++i) Window()->SetCurrentPlaceAndFrame(tag + u" place", tag + u" period");
    };
    std::thread a(writer, u"A");
    std::thread b(writer, u"B");
    a.join();
    b.join();
    const auto [place, frame] = Window()->GetCurrentPlaceAndFrame();
    ASSERT_EQ(Writer(place, u" place"), Writer(frame, u" period"))
        << ce::text::ToUtf8(place) << " / " << ce::text::ToUtf8(frame);
  }
}

// The button takes a move up at once, the engine on its own thread later: the button writes the
// new place with that place's own period, never with the period the engine still holds.
TEST_F(LocationButtonTest, TheButtonWritesTheNewPlaceWithItsOwnPeriod) {
  Start();
  CDB& db = m_app->GetDB();
  for (const auto& [name, cell, period] : {std::tuple{u"Home", 3003, u"Evening"}, std::tuple{u"Work", 4711, u"Office"}}) {
    const int place = AddPlaceOfCell(db, name, cell);
    CStrPeriod whole_day;  // start equal to end: the whole day, whatever the clock
    whole_day.SetIdPlace(place);
    whole_day.SetName(period);
    db.GetPeriodsTable()->Insert(whole_day);
  }
  CScheduleEngine::GetInstance()->ChangeInDB();
  Tool({"cell", "3003", "77"});
  // Evening is current once the engine took the move; its start, which writes Home and Evening,
  // runs after that as a command of its own: the engine is idle once it ran.
  CScheduleEngine* engine = CScheduleEngine::GetInstance();
  ASSERT_TRUE(Drive([&] { return engine->GetCurrentPeriod().GetName() == u"Evening" && !engine->IsBusy(); }));
  // The engine stops taking moves up (the profile change mode): its location stays Home's cell.
  SetSetting(u"profile_change_mode", 1);
  Tool({"cell", "4711", "77"});
  CButtonOwnCurrentLocation* location = Window()->GetLocationButton();
  // The button shows the new place first and then stores it, on the radio's thread: the stored
  // pair is waited for, and read as the one pair a write left, as the Today item reads it once told.
  std::pair<std::u16string, std::u16string> stored;
  ASSERT_TRUE(Drive([&] {
    stored = Window()->GetCurrentPlaceAndFrame();
    return location->GetShownCell() == 4711u && location->GetPlaceName() == u"Work" && stored.first == u"Work";
  }));
  EXPECT_EQ(location->GetFrameText(), u"Office(00:00-00:00)");
  EXPECT_EQ(stored.second, u"Office(00:00-00:00)");
}

// The refresh the test holds between working the place out and storing it: the one of the thread
// named here, until released.
struct HeldRefresh {
  std::mutex lock;
  std::condition_variable changed;
  std::thread::id thread;
  bool reached = false;
  bool released = false;
};
HeldRefresh g_held;

void HoldThePaintersRefresh() {
  std::unique_lock<std::mutex> lock(g_held.lock);
  if (std::this_thread::get_id() != g_held.thread) return;
  g_held.reached = true;
  g_held.changed.notify_all();
  g_held.changed.wait(lock, [] { return g_held.released; });
}

struct PlaceHookSet {
  PlaceHookSet() { velomar::seam::SetPlaceWorkedOutHook(HoldThePaintersRefresh); }
  ~PlaceHookSet() { velomar::seam::SetPlaceWorkedOutHook(nullptr); }
};

// The phone moves while the window works the place out for a paint: the radio's refresh of the new
// cell starts after the paint's and stores first. The paint's, which read the cell before the move,
// must not leave the old place behind, in the button or in what the Today item shows.
TEST_F(LocationButtonTest, ARefreshPassedByTheRadiosForANewCellLeavesTheNewPlace) {
  Start();
  CDB& db = m_app->GetDB();
  AddPlaceOfCell(db, u"Home", 3003);
  AddPlaceOfCell(db, u"Work", 4711);
  // Only the button writes the place: the engine keeps to the place it has.
  SetSetting(u"profile_change_mode", 1);
  CButtonOwnCurrentLocation* location = Window()->GetLocationButton();
  Tool({"cell", "3003", "77"});
  ASSERT_TRUE(Drive([&] { return location->GetShownCell() == 3003u && location->GetPlaceName() == u"Home"; }));
  // The clock stands still from here, so the radio asks the device nothing; each move is told as
  // the radio's thread tells it, on this thread.
  CRilMgr* radio = CRilMgr::GetInstance();
  PlaceHookSet hook;
  for (const auto& [cell, place] : {std::pair{4711u, u"Work"}, std::pair{3003u, u"Home"}}) {
    SCOPED_TRACE(cell);
    {
      std::lock_guard<std::mutex> lock(g_held.lock);
      g_held.reached = g_held.released = false;
    }
    std::thread painter([&] {
      {
        std::lock_guard<std::mutex> lock(g_held.lock);
        g_held.thread = std::this_thread::get_id();
      }
      location->RefreshPlace();
    });
    bool reached = false;
    {
      std::unique_lock<std::mutex> lock(g_held.lock);
      reached = g_held.changed.wait_for(lock, std::chrono::seconds(60), [] { return g_held.reached; });
    }
    if (reached) radio->PositionChanged(cell, 77, 1);
    {
      std::lock_guard<std::mutex> lock(g_held.lock);
      g_held.released = true;
      g_held.thread = {};
    }
    g_held.changed.notify_all();
    painter.join();
    ASSERT_TRUE(reached);
    EXPECT_EQ(location->GetShownCell(), cell);
    EXPECT_EQ(location->GetPlaceName(), place);
    EXPECT_EQ(Window()->GetCurrentPlaceAndFrame().first, place);
  }
}

// An import while the window is hidden (nothing paints) changes the place of the cell the phone
// is in: the button's place and the settings follow at once, so the window shows the new place
// when it comes forward, not the one before the import.
TEST_F(LocationButtonTest, AnImportWhileHiddenShowsTheImportedPlaceWhenTheWindowComesForward) {
  Start();
  CButtonOwnCurrentLocation* location = Window()->GetLocationButton();
  Tool({"cell", "4711", "815"});
  ASSERT_TRUE(Drive([&] { return location->GetShownCell() == 4711u; }));
  EXPECT_EQ(location->GetPlaceName(), CTranslator::GetInstance()->GetText(u"UNKNOWN"));
  std::ofstream(HostPath(u"\\Velomar.xml"))
      << "<Velomar><place name=\"Work\" image=\"place_work.png\" id=\"2\"><cell id=\"4711\"/>"
         "<schedule name=\"Office\" begin_hour=\"0\" begin_minute=\"0\" end_hour=\"0\" end_minute=\"0\"/></place></Velomar>";
  teskautils::seam::SetBoxAnswer(IDYES);
  ASSERT_FALSE(IsWindowVisible(Window()->GetHwnd()));
  SendMessageW(Window()->GetHwnd(), WM_COMMAND, 40059, 0);
  EXPECT_EQ(location->GetPlaceName(), u"Work");
  EXPECT_EQ(location->GetFrameText(), u"Office(00:00-00:00)");
  EXPECT_EQ(CConfig::GetInstance()->GetString(u"current_place"), u"Work");
}

TEST_F(LocationButtonTest, WhenTheProgramEndsTheTodayItemIsLeftNoPlaceOrPeriod) {
  Start();
  Window()->SetCurrentPlaceAndFrame(u"Home", u"Evening(18:00-22:00)");
  DestroyMainWindowHere();
  CConfig* config = CConfig::GetInstance();
  EXPECT_EQ(config->GetString(u"current_place"), u"");
  EXPECT_EQ(config->GetString(u"current_frame"), u"");
}

}  // namespace
