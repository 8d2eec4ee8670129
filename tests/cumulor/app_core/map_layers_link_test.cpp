// The map layers in the application: the trail dialog of command 40101, the record's targets
// renumbered after a user waypoint's removal, the frame's label list filled from the objects in
// view, and the fonts of the airport labels.
#include <cstring>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/main_window.h"
#include "cumulor/app/core/map_layers_link.h"
#include "cumulor/app/core/map_ops.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/app/ui/fonts.h"
#include "cumulor/map/layers/task_drag.h"
#include "cumulor/data/aero/tile_cache.h"
#include "cumulor/data/aero/point_tables.h"
#include "cumulor/data/waypoints/user_waypoint_remove.h"
#include "cumulor/data/waypoints/user_waypoint_store.h"
#include "cumulor/data/trail/trail.h"
#include "cumulor/nav/polar/flight_state.h"
#include "cumulor/nav/polar/polar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_seams.h"
#include "tests/cumulor/app_core/app_fixture.h"

using namespace cumulor;
using cumulor_test::AppTest;

namespace {

constexpr std::int32_t kDeg = 36000;

std::int32_t Waypoint(const char* name, const GeoPoint& at) {
  WaypointRecord r;
  r.position = at;
  r.flags = 1 | kWaypointFoundByName;
  const std::int32_t index = AddOrReplaceUserWaypoint(r, name);
  AeroTiles().AddItem(kTileUserWaypoints, at, static_cast<std::uint32_t>(index));
  return index;
}

class MapLayersLink : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ClearUserWaypoints();
    InstallMapLayerHooks(*app);
  }
  void TearDown() override {
    SetUserWaypointReferenceVisitor(nullptr);
    ClearUserWaypoints();
    BuildPointIndexes(0);
    TrailSetShowLine(true);
    AppTest::TearDown();
  }
};

TEST_F(MapLayersLink, CommandOpensTheTrailDialog) {
  using namespace ce::scripted::steps;
  TrailSetShowLine(true);
  ce::scripted::User::Get().AnswerDialog({Click(1327), Click(IDOK)});
  OnCommand(*app, 40101, 0);
  EXPECT_FALSE(TrailShowLine());
  EXPECT_EQ(app->dialogActive, 0);
  ASSERT_FALSE(ce::scripted::User::Get().shown().empty());
  EXPECT_EQ(ce::scripted::User::Get().shown().back().title, u"Trace");
}

TEST_F(MapLayersLink, TheRecordsTargetsFollowARemoval) {
  Waypoint("One", GeoPoint{11 * kDeg, 47 * kDeg});
  const std::int32_t two = Waypoint("Two", GeoPoint{11 * kDeg + 100, 47 * kDeg});
  const std::int32_t three = Waypoint("Three", GeoPoint{11 * kDeg + 200, 47 * kDeg});
  app->navTarget.kind = kPointUserWaypoint;
  app->navTarget.index = three;
  app->fileHomePoint.kind = kPointUserWaypoint;
  app->fileHomePoint.index = two;
  ASSERT_TRUE(RemoveUserWaypoint(two));
  EXPECT_EQ(app->navTarget.index, three - 1);
  EXPECT_EQ(app->fileHomePoint.kind, 0);
  EXPECT_FALSE(RemoveUserWaypoint(0));
  EXPECT_FALSE(RemoveUserWaypoint(UserWaypoints().records.Size()));
}

// A 240 x 320 frame of the program's map around `centre` at zoom step 4, with a valid fix there.
class FramePainter {
 public:
  FramePainter(AppContext& app, const GeoPoint& centre) : app_(app) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, 240, 320);
    old_ = SelectObject(dc_, bitmap_);
    MapSetScreenRect(app.map, RECT{0, 0, 240, 320});
    MapSetRegion(app.map, GeoRect{10 * kDeg, 48 * kDeg, 12 * kDeg, 46 * kDeg}, centre);
    app.zoomIndex = 4;
    MapSetScale(app.map, kZoomTable[4]);
    MapSetView(app.map, centre.lon, centre.lat, 0);
    app.mapCentre = centre;
    {
      std::lock_guard lock(app.gps.dataLock);  // the frame draws the map only with a valid fix
      app.gps.publishedStatus.positionValid = 1;
      app.gps.publishedStatus.position = centre;
    }
    app.map.dc = dc_;
  }
  ~FramePainter() {
    app_.map.dc = nullptr;
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Paint() {
    UpdateOwnPosition(app_, app_.map.view, true);
    PaintMapScreen(app_);
  }
  HDC dc() const { return dc_; }

 private:
  AppContext& app_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(MapLayersLink, TheFrameFillsTheLabelListFromTheObjectsInView) {
  const GeoPoint centre{11 * kDeg, 47 * kDeg};
  const std::int32_t index = Waypoint("Hut", GeoPoint{centre.lon + 300, centre.lat + 300});
  BuildPointIndexes(0);
  ResetPointDisplayFlags();
  FramePainter frame(*app, centre);
  frame.Paint();
  bool found = false;
  for (const LabelEntry& e : FrameLabels().entries) found |= e.kind == kPointUserWaypoint && e.index == index;
  EXPECT_TRUE(found);
  EXPECT_EQ(FrameLabels().scale, kZoomTable[4]);
}

// An airport within reach is named in a frame in the arrival-label font, one out of reach plainly in
// the waypoint-label font; each role's font is the pilot's.
TEST_F(MapLayersLink, AirportLabelsUseTheFontsOfTheirRoles) {
  const GeoPoint centre{11 * kDeg, 47 * kDeg};
  AeroTables& t = AeroData();
  t.Clear();
  auto airport = [&t](const char* name, const GeoPoint& at, std::int16_t feet) {
    AirportRecord a{};
    a.position = at;
    a.elevation = feet;
    t.airports.Append(a);
    char* text = new char[std::strlen(name) + 1];  // the tables own their texts
    std::strcpy(text, name);
    t.airportNames.Append(text);
    t.nearNames.Append(nullptr);
    AeroTiles().AddItem(kTileAirports, at, static_cast<std::uint32_t>(t.airports.Size() - 1));
  };
  // Ahead of the glider, where the labels find room.
  airport("Low", GeoPoint{centre.lon - 2500, centre.lat + 3000}, 1000);    // far below: within reach
  airport("High", GeoPoint{centre.lon + 1500, centre.lat + 1500}, 12000);  // above the glider
  BuildPointIndexes(0);
  ResetPointDisplayFlags();
  KeptSettings().labelLength = 12;
  app->labelsShown = 1;
  FlightStateDefaults(app->flight);
  ASSERT_TRUE(ComputePolar(app->flight));
  app->flight.altitude = 2000;

  FontTableInit();
  FontRecord(kFontArrivalLabels)->lfHeight = 18;
  FontRecord(kFontTurnpointLabels)->lfHeight = 10;
  FontRecreateAll(false);
  // The heights the recorder reports for the two roles' fonts.
  ce::gdi::CallRecorder reference;
  reference.keepPoints = true;
  HDC scratch = CreateCompatibleDC(nullptr);
  ce::gdi::AttachRecorder(scratch, &reference);
  for (std::int32_t role : {kFontArrivalLabels, kFontTurnpointLabels}) {
    SelectObject(scratch, *FontHandleSlot(role));
    RECT box{0, 0, 10, 10};
    DrawTextW(scratch, u"x", 1, &box, DT_NOCLIP);
  }
  ce::gdi::AttachRecorder(scratch, nullptr);
  DeleteDC(scratch);
  ASSERT_EQ(reference.styles.size(), 2u);
  ASSERT_NE(reference.styles[0].fontHeight, reference.styles[1].fontHeight);

  {
    FramePainter frame(*app, centre);
    // A frame before: the recorded one places its labels round the aircraft as drawn, in one pass.
    frame.Paint();
    ce::gdi::CallRecorder recorder;
    recorder.keepPoints = true;
    ce::gdi::AttachRecorder(frame.dc(), &recorder);
    frame.Paint();
    ce::gdi::AttachRecorder(frame.dc(), nullptr);
    int framed = 0, plain = 0;
    for (std::size_t i = 0; i < recorder.calls.size(); ++i) {
      const std::string& call = recorder.calls[i];
      if (call.rfind("DrawTextW(\"Low:", 0) == 0) {
        ++framed;
        EXPECT_EQ(recorder.styles[i].fontHeight, reference.styles[0].fontHeight) << call;
      } else if (call.rfind("DrawTextW(\"High\"", 0) == 0) {
        ++plain;
        EXPECT_EQ(recorder.styles[i].fontHeight, reference.styles[1].fontHeight) << call;
      }
    }
    EXPECT_EQ(framed, 1);
    EXPECT_EQ(plain, 1);
  }
  FontTableFree();
  t.Clear();
  KeptSettings().labelLength = 0;
}

TEST_F(MapLayersLink, ConeSettingsAreTheSettingsDocuments) {
  KeptSettings().coneEnabled = 1;
  KeptSettings().coneSerial = 17;
  EXPECT_TRUE(ConesEnabled());
  EXPECT_EQ(ConeSerial(), 17);
  ++ConeSerial();
  EXPECT_EQ(KeptSettings().coneSerial, 18);
  KeptSettings().coneEnabled = 0;
  EXPECT_FALSE(ConesEnabled());
  ResetKeptSettings();
}

}  // namespace
