// The task page opened during a replay: its arrival column is told on the flight's clock, as the
// navigation boxes tell theirs, not on the device's. The device's clock stands at 03:30 while the
// replayed flight is at ten in the morning.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/data/dialogs/task_page.h"
#include "cumulor/data/task/task_columns.h"
#include "cumulor/data/task/task_legs.h"
#include "cumulor/map/browser_frame/waypoint_browser.h"
#include "cumulor/nav/replay/replay.h"
#include "platform/controls/commctrl.h"
#include "task_flight_fixture.h"

using namespace cumulor;
using cumulor::MainLockGuard;

namespace {

constexpr const WCHAR* kFlight = u"\\My Documents\\TaskPageEta.igc";
constexpr WPARAM kCmdTaskPage = 40085;  // the waypoint browser at its task page
constexpr int kArrivalColumn = 6;
constexpr int kTaskTimeColumn = 7;

class TaskPageEta : public cumulor_test::TaskFlightTest {
 protected:
  static std::string CellText(HWND list, int row, int column) {
    WCHAR text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    std::string out;
    for (const WCHAR* c = text; *c != 0; ++c) out += static_cast<char>(*c);
    return out;
  }
  static HWND TaskPageOf(HWND browser) {
    for (HWND c = GetWindow(browser, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, kIdTaskList) != nullptr) return c;
    return nullptr;
  }
  // Minutes of the day of "hh:mm", -1 for anything else.
  static int ClockMinutes(const std::string& text) {
    int h = -1, m = -1;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &end) != 2 || h < 0 || h > 23 || m < 0 || m > 59) return -1;
    return h * 60 + m;
  }
  // Minutes of "h.mm", -1 for anything else.
  static int SpanMinutes(const std::string& text) {
    int h = -1, m = -1;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d.%d%c", &h, &m, &end) != 2 || h < 0 || m < 0 || m > 59) return -1;
    return h * 60 + m;
  }
  int FlightSeconds() {
    SYSTEMTIME t{};
    FlightLocalTime(*app, t);
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  }
};

TEST_F(TaskPageEta, ArrivalColumnRunsOnTheReplayedFlightsClock) {
  SYSTEMTIME device{};
  device.wYear = 2026;
  device.wMonth = 6;
  device.wDay = 1;
  device.wHour = 3;
  device.wMinute = 30;
  SetSystemTimeUtc(device);
  std::ofstream(device_folder() / "root" / "My Documents" / "TaskPageEta.igc", std::ios::binary)
      << cumulor_test::FirstLegFlight("TASKETA", 1100, 8000);
  StartFlight(ce::display::kPortrait, kFlight);
  if (HasFatalFailure()) return;
  // Over the line, then along the first leg from 8 km before the turnpoint to 6 km before it: more
  // fixes than the boxes take between two computations of the legs.
  ASSERT_TRUE(FlyUntil([](const Look& l) { return !l.achieved.empty(); }, 20));
  ASSERT_TRUE(FlyUntil([](const Look& l) { return l.distance < 6000; }, 40));
  SetLegColumnContent(kArrivalColumn, kLegArrival);
  SetLegColumnContent(kTaskTimeColumn, kLegTaskTime);

  struct Row {
    std::string arrival, taskTime;
  };
  std::vector<Row> rows;
  int before = -1, after = -1;
  WCHAR boxes[kTimeTextSize] = {};
  // The browser waits for the pilot, who closes it.
  auto& user = ce::scripted::User::Get();
  user.HoldUnanswered(true);
  std::thread pilot([&] {
    HWND browser = nullptr, page = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
    while (page == nullptr && std::chrono::steady_clock::now() < deadline) {
      browser = FindWindowW(nullptr, u"Waypoints");
      if (browser != nullptr) page = TaskPageOf(browser);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (page == nullptr) return;
    // The fixes are held: the flight's clock reads the same before and after the page is read,
    // unless a second passes (both are kept).
    before = FlightSeconds();
    HWND list = GetDlgItem(page, kIdTaskList);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back({CellText(list, row, kArrivalColumn), CellText(list, row, kTaskTimeColumn)});
    after = FlightSeconds();
    {
      MainLockGuard guard(*app);  // the fix handling writes the legs under it
      GetTaskEtaText(boxes);
    }
    RECT area{};
    GetWindowRect(browser, &area);
    EXPECT_TRUE(ce::display::SaveScreenshot("task_page_eta_replay.png", &area));
    PostMessageW(browser, WM_COMMAND, MAKEWPARAM(kIdBrowserClose, BN_CLICKED), 0);
  });
  SendMessageW(app->mainWindow, WM_COMMAND, kCmdTaskPage, 0);
  pilot.join();
  user.HoldUnanswered(false);
  Pump();

  ASSERT_EQ(rows.size(), 3u) << "the demonstration task's three points";
  ASSERT_GE(before, 10 * 3600) << "the flight's clock is the flight's";
  ASSERT_LT(before, 11 * 3600);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const int arrival = ClockMinutes(rows[i].arrival);
    const int span = SpanMinutes(rows[i].taskTime);
    ASSERT_GE(arrival, 0) << "[" << rows[i].arrival << "] [" << rows[i].taskTime << "]";
    ASSERT_GT(span, 0) << rows[i].taskTime;
    // The task time is shown in whole minutes: the arrival lies within its minute after the
    // flight's time plus the task time, on the clock read before or after.
    bool matches = false;
    for (int now : {before, after}) {
      const int low = (now / 60 + span) % 1440;
      matches = matches || arrival == low || arrival == (low + 1) % 1440;
    }
    EXPECT_TRUE(matches) << rows[i].arrival << " for " << rows[i].taskTime << " from " << before / 3600 << ":"
                         << before / 60 % 60;
    const int deviceMinutes = (3 * 60 + 30 + span) % 1440;
    EXPECT_GT(std::abs(arrival - deviceMinutes), 60) << "the device's clock: " << rows[i].arrival;
  }
  // The task's arrival box, computed on the same clock over the same points (its distances on the
  // sphere, the page's on the ellipsoid, its legs of a fix or four before), reads the same within
  // a few minutes.
  std::string box;
  for (const WCHAR* c = boxes; *c != 0; ++c) box += static_cast<char>(*c);
  const int boxMinutes = ClockMinutes(box);
  ASSERT_GE(boxMinutes, 0) << box;
  EXPECT_LE(std::abs(boxMinutes - ClockMinutes(rows.back().arrival)), 3) << box << " against " << rows.back().arrival;
}

}  // namespace
