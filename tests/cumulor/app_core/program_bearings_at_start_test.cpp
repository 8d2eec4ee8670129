// The bearings of the waypoint browser's list right after the start, before the glider has moved:
// the program started at home at 47°N (the demonstration data) and at 60°N (a waypoint file of its
// own). Each BRG is the bearing on the flat with the longitude differences shortened by the cosine
// of the latitude, within a degree (with the factor 1, the one before the first re-centre, they
// were 6 to 11 degrees off at 47°N).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_store.h"
#include "cumulor/map/browser_frame/point_list_page.h"
#include "cumulor/map/browser_frame/waypoint_browser.h"
#include "cumulor/nav/gps/gps_input.h"
#include "platform/controls/commctrl.h"
#include "platform/text/utf.h"
#include "program_fixture.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

constexpr WPARAM kCmdWaypointBrowser = 40085;

struct Row {
  std::string name;
  int bearing;
};

class BearingsAtStart : public cumulor_test::ProgramTest {
 protected:
  std::filesystem::path Docs(const char* name) const { return device_folder() / "root" / "My Documents" / name; }

  // The list page's rows of user waypoints: name and BRG.
  std::vector<Row> ListedBearings() {
    std::vector<Row> rows;
    SetPointListKind(kPointUserWaypoint);
    ce::scripted::User::Get().AnswerDialog({Select(kIdBrowserTabs, 0)});
    const bool read = WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, kCmdWaypointBrowser, 0); },
                                u"Waypoints",
                                [&](HWND browser) {
                                  HWND list = nullptr;
                                  for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                                    if (IsWindowVisible(c) && GetDlgItem(c, kIdPointList)) list = GetDlgItem(c, kIdPointList);
                                  if (list == nullptr) return false;
                                  rows.clear();
                                  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
                                  for (int row = 0; row < count; ++row) {
                                    WCHAR cell[2][64] = {};
                                    for (int column : {1, 3}) {
                                      LVITEMW item{};
                                      item.iSubItem = column;
                                      item.pszText = cell[column == 1 ? 0 : 1];
                                      item.cchTextMax = 64;
                                      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                   reinterpret_cast<LPARAM>(&item));
                                    }
                                    rows.push_back(Row{ce::text::ToUtf8(cell[1]), std::atoi(ce::text::ToUtf8(cell[0]).c_str())});
                                  }
                                  return count > 1;
                                },
                                kIdBrowserClose);
    EXPECT_TRUE(read) << "no list of waypoints";
    return rows;
  }

  // The bearing on the flat from `from` to `to` (degrees clockwise from north, 0..359), the
  // longitude difference shortened by the cosine of the latitude at `from`.
  static double FlatBearing(const GeoPoint& from, const GeoPoint& to) {
    const double pi = 3.141592653589793;
    const double east = (to.lon - from.lon) * std::cos(from.lat / 36000.0 * pi / 180.0);
    const double north = to.lat - from.lat;
    const double degrees = std::atan2(east, north) * 180.0 / pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
  }

  static GeoPoint PositionOf(const std::string& name) {
    const UserWaypointTable& table = UserWaypoints();
    for (std::int32_t i = 1; i < table.names.Size(); ++i)
      if (std::string(table.names[i].text) == name) return table.records[i].position;
    ADD_FAILURE() << "no waypoint " << name;
    return GeoPoint{};
  }

  // Starts the program, waits for the first fix, and compares every listed bearing.
  void CompareBearings(const char* where) {
    SCOPED_TRACE(where);
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
    const GeoPoint own = GetGpsStatus(app->gps).position;
    const std::vector<Row> rows = ListedBearings();
    ASSERT_GT(rows.size(), 3u);
    // The glider has not moved since the start: no re-centre has run.
    EXPECT_EQ(GetGpsStatus(app->gps).position, own);
    int far = 0;
    for (const Row& row : rows) {
      const GeoPoint at = PositionOf(row.name);
      if (at == own) continue;
      const double expected = std::fmod(FlatBearing(own, at) + TaskMagneticVariation() + 360.0, 360.0);
      double off = std::fabs(row.bearing - expected);
      off = std::min(off, 360.0 - off);
      EXPECT_LE(off, 1.0) << row.name << ": " << row.bearing << " listed, " << expected << " on the flat";
      ++far;
    }
    EXPECT_GT(far, 2);
    StopProgram();
  }
};

TEST_F(BearingsAtStart, TheListsBearingsHoldAtTheStartAt47And60DegreesNorth) {
  CompareBearings("the demonstration data at 47 N");

  // A home at 60°N with points round it at several bearings.
  std::ofstream(Docs("North.dat"), std::ios::binary)
      << "HOME,60:00.000N,010:00.000E,500F,HATL,Nordheim,\r\n"
         "NE,60:20.000N,010:40.000E,500F,T,Nordost,\r\n"
         "E,60:01.000N,011:00.000E,500F,T,Ostpunkt,\r\n"
         "SE,59:40.000N,010:20.000E,500F,T,Suedost,\r\n"
         "W,60:10.000N,009:10.000E,500F,T,Westpunkt,\r\n";
  std::ofstream(Docs("KV_SETTINGS.xml"), std::ios::binary)
      << "<Settings><Files><UserWaypoints><File1>North.dat</File1></UserWaypoints></Files>"
         "<Home><Turnpoint><name>Nordheim</name><type>user waypoint</type><lat>60</lat><lon>10</lon>"
         "</Turnpoint></Home><Zoom>5</Zoom></Settings>";
  CompareBearings("a home at 60 N");
}

}  // namespace
