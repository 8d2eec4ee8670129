// The task page open in flight. A flight of its own played in through the program's replay along
// the demonstration task, started over the line by the fixes: the page opened 3 km before the
// first turnpoint lists it first; the pilot opens the page's task menu, and while it is open the
// glider enters the sector and the program moves on by itself. The page follows underneath, and
// the step chosen afterwards from the menu (NEXT WPT, PREVIOUS WPT, RESTART) was chosen on the
// task as it stood before: it does nothing, no point the glider did not reach is taken, and the
// page lists the task as it now stands.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/data/dialogs/task_page.h"
#include "cumulor/map/browser_frame/waypoint_browser.h"
#include "platform/controls/commctrl.h"
#include "platform/time/time.h"
#include "task_flight_fixture.h"

using namespace cumulor;
using cumulor_test::Names;

namespace {

constexpr const WCHAR* kFlight = u"\\My Documents\\TaskPage.igc";
constexpr WPARAM kCmdTaskPage = 40085;  // the waypoint browser at its task page

class TaskPageInFlight : public cumulor_test::TaskFlightTest {
 protected:
  // The names the page's list shows (its second column), asked from another thread.
  static Names Listed(HWND page) {
    HWND list = GetDlgItem(page, kIdTaskList);
    Names names;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      WCHAR text[64] = {};
      LVITEMW item{};
      item.iSubItem = 1;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      std::string name;
      for (const WCHAR* c = text; *c != 0; ++c) name += static_cast<char>(*c);
      names.push_back(name);
    }
    return names;
  }

  static HWND TaskPageOf(HWND browser) {
    for (HWND c = GetWindow(browser, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, kIdTaskList) != nullptr) return c;
    return nullptr;
  }

  void ChooseAfterTheSector(UINT command, const char* screenshot) {
    std::ofstream(device_folder() / "root" / "My Documents" / "TaskPage.igc", std::ios::binary)
        << cumulor_test::FirstLegFlight("TASKPAGE", 1100, 3000);
    StartFlight(ce::display::kPortrait, kFlight);
    if (HasFatalFailure()) return;
    // Over the line: the fixes start the task. Then 3 km before the turnpoint.
    ASSERT_TRUE(FlyUntil([](const Look& l) { return !l.achieved.empty(); }, 20));
    ASSERT_TRUE(FlyUntil([](const Look& l) { return l.distance < 4000; }, 20));
    Look look = LookNow();
    ASSERT_EQ(look.target, "Nordkamm");
    ASSERT_EQ(look.achieved, Names{"Demo Field"});
    ASSERT_GT(look.distance, 2000u);

    auto& user = ce::scripted::User::Get();
    user.HoldUnanswered(true);
    Names opened, followed, after;
    bool moved = false;
    std::thread pilot([&] {
      HWND browser = nullptr;
      HWND page = nullptr;
      const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
      while (page == nullptr && std::chrono::steady_clock::now() < deadline) {
        browser = FindWindowW(nullptr, u"Waypoints");
        if (browser != nullptr) page = TaskPageOf(browser);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (page != nullptr) {
        opened = Listed(page);
        std::size_t menus = 0;
        for (const auto& shown : user.shown()) menus += shown.kind == ce::scripted::Kind::kMenu ? 1 : 0;
        const std::size_t before = user.shown().size();
        PostMessageW(GetDlgItem(page, kIdTaskMenu), BM_CLICK, 0, 0);
        if (user.WaitShown(ce::scripted::Kind::kMenu, menus + 1, test_wait::kHang)) {
          moved = FlyUntil([](const Look& l) { return l.target != "Nordkamm"; }, 60);
          if (moved) {
            // The flight goes on for the time the page takes to look again; then, without moving
            // the clock further, the page follows once its thread runs.
            const DWORD at = GetTickCount();
            FlyUntil([&](const Look&) { return GetTickCount() - at >= kTaskPageFollowMs; }, 20);
            const Names now{"Ostgrat", "Demo Field"};
            const auto until = std::chrono::steady_clock::now() + test_wait::kHang;
            while (Listed(page) != now && std::chrono::steady_clock::now() < until)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          followed = Listed(page);
        }
        user.AnswerMenu(command);
        // Once the menu has its answer, the page acts on it before it reads its list out again.
        auto answered = [&] {
          const std::vector<ce::scripted::Shown> shown = user.shown();
          for (std::size_t i = before; i < shown.size(); ++i)
            if (shown[i].kind == ce::scripted::Kind::kMenu) return shown[i].result != 0;
          return false;
        };
        const auto asked = std::chrono::steady_clock::now();
        while (!answered() && std::chrono::steady_clock::now() - asked < test_wait::kHang)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        after = Listed(page);
        RECT area{};
        GetWindowRect(browser, &area);
        EXPECT_TRUE(ce::display::SaveScreenshot(screenshot, &area));
        PostMessageW(browser, WM_COMMAND, MAKEWPARAM(kIdBrowserClose, BN_CLICKED), 0);
      }
      user.HoldUnanswered(false);
    });
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdTaskPage, 0);
    pilot.join();
    user.HoldUnanswered(false);
    Pump();

    EXPECT_EQ(opened, (Names{"Nordkamm", "Ostgrat", "Demo Field"}));
    ASSERT_TRUE(moved) << "the turnpoint was not reached while the menu was open";
    EXPECT_EQ(followed, (Names{"Ostgrat", "Demo Field"})) << "the page did not follow the task";
    EXPECT_EQ(after, (Names{"Ostgrat", "Demo Field"}));
    look = LookNow();
    EXPECT_EQ(look.target, "Ostgrat");
    EXPECT_EQ(look.achieved, (Names{"Nordkamm", "Demo Field"}));
    EXPECT_EQ(look.booked, (Names{"Demo Field", "Nordkamm"}));
    bool chosen = false;
    for (const auto& shown : user.shown())
      chosen = chosen || (shown.kind == ce::scripted::Kind::kMenu && shown.result == static_cast<int>(command));
    EXPECT_TRUE(chosen);
  }
};

TEST_F(TaskPageInFlight, NextWptChosenBeforeTheSectorMovesNothing) {
  ChooseAfterTheSector(kCmdTaskNext, "task_page_next_wpt.png");
}
TEST_F(TaskPageInFlight, PreviousWptChosenBeforeTheSectorMovesNothing) {
  ChooseAfterTheSector(kCmdTaskPrevious, "task_page_previous_wpt.png");
}
TEST_F(TaskPageInFlight, RestartChosenBeforeTheSectorMovesNothing) {
  ChooseAfterTheSector(kCmdTaskRestart, "task_page_restart.png");
}

}  // namespace
