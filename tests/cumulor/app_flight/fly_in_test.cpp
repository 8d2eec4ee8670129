// A generated flight played in through the program's own replay, paced by the pen at ten times its
// speed: the new-fix handling and the frame run on the GPS notify thread while the pen pans,
// restores, searches, turns the map and toggles its mark on the UI thread. Built with
// ThreadSanitizer, this shows that the two threads share the application record soundly. The
// wind of a circling flight played in and of a compass with an airspeed on the serial port reaches
// the flight state, and "Track up" turns the map. A pressure source that falls silent on the
// serial port no longer stands for the flight level; a real flight of another recorder replayed
// shows its ground speed and finds the wind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "cumulor/app/core/airspace_link.h"
#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/gps_update.h"
#include "cumulor/app/core/main_window.h"
#include "cumulor/app/core/pen_input.h"
#include "cumulor/app/core/pen_links.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/app/core/target_select.h"
#include "cumulor/data/aero/point_tables.h"
#include "cumulor/data/airspace/airspace_reader.h"
#include "cumulor/data/aero/tile_cache.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/waypoints/user_waypoint_store.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/map/settings/map_settings_link.h"
#include "cumulor/nav/polar/flight_state.h"
#include "cumulor/data/trail/trail.h"
#include "cumulor/nav/dialogs/replay_dialogs.h"
#include "cumulor/nav/gps/gps_input.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_seams.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/kernel/waitable.h"
#include "platform/serial/serial_test_seam.h"
#include "platform/text/format.h"
#include "platform/window/window.h"
#include "tests/cumulor/app_core/app_fixture.h"
#include "tests/eventually.h"
#include "tests/cumulor/nav_replay/igc_test_util.h"
#include "tests/testdata.h"
#include "tests/platform/serial/pty_far_end.h"
#include "tools/flightgen/flight_generator.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

constexpr POINT kGlider{120, 213};
constexpr int kMinutes = 4;  // 240 fixes, one a second

// The main window: every message to the core's procedure, without the start-up of WM_CREATE and
// the shutdown of WM_DESTROY, which the test does itself.
LRESULT FlyProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE || message == WM_DESTROY || message == WM_CLOSE)
    return DefWindowProcW(window, message, wparam, lparam);
  return MainWndProc(window, message, wparam, lparam);
}

LPARAM At(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

constexpr double kPi = 3.141592653589793;
constexpr double kMetresPerDegree = 111195.0;

// The program's own log of a glider at 90 km/h in a wind of 20 km/h from the west: half a minute
// straight north, then circles of 20 seconds; one fix a second with its track and ground speed.
std::string CirclingInWind(int seconds) {
  std::string out = "AQCM001\r\nHFDTE010626\r\nHFGIDGLIDERID:WIND\r\nI023638TRT3941GSP\r\n";
  const double air = 25.0, wind = 20.0 / 3.6;
  double x = 0, y = 0, heading = 0;
  const double cosLat = std::cos(47.2 * kPi / 180.0);
  for (int t = 0; t < seconds; ++t) {
    if (t >= 30) heading += 18.0;
    const double vx = air * std::sin(heading * kPi / 180.0) + wind;
    const double vy = air * std::cos(heading * kPi / 180.0);
    const int track = static_cast<int>(std::lround(std::atan2(vx, vy) * 180.0 / kPi + 360.0)) % 360;
    const int speed = static_cast<int>(std::lround(std::hypot(vx, vy) * 3.6));
    const int clock = 12 * 3600 + t;
    char line[96];
    std::snprintf(line, sizeof line, "B%02d%02d%02d%s%sA%05d%05d%03d%03d\r\n", clock / 3600, clock / 60 % 60,
                  clock % 60, igc_test::IgcCoordinate(47.2 + y / kMetresPerDegree, true).c_str(),
                  igc_test::IgcCoordinate(11.3 + x / (kMetresPerDegree * cosLat), false).c_str(), 1500, 1525, track, speed);
    out += line;
    x += vx;
    y += vy;
  }
  return out;
}

// An NMEA sentence with its checksum and line end.
std::string Nmea(const std::string& body) {
  unsigned char sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

class FlyIn : public cumulor_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    PenReset();
    ResetKeptSettings();
    FixHandlingReset();
    std::filesystem::create_directories(device_folder() / "root" / "My Documents");
    flightgen::Options options;
    options.minutes = kMinutes;
    options.radiusKm = 10.0;
    std::ofstream(device_folder() / "root" / "My Documents" / "fly.igc", std::ios::binary)
        << flightgen::GenerateFlight(options);
    WNDCLASSW wc{};
    wc.lpfnWndProc = FlyProc;
    wc.lpszClassName = u"Cumulor";
    RegisterClassW(&wc);
    app->mainWindow = CreateWindowExW(0, u"Cumulor", u"Cumulor", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    app->simulator = 1;
    app->mapRect = RECT{0, 0, 240, 320};
    TrailInit();
    // The frame is drawn into a back buffer on the notify thread.
    screen_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen_, 240, 320);
    old_ = SelectObject(screen_, bitmap_);
    EnterCriticalSection(&app->mainLock);
    MapSetScreenRect(app->map, app->mapRect);
    MapSetScale(app->map, 20);
    app->map.dc = screen_;
    LeaveCriticalSection(&app->mainLock);
  }
  void TearDown() override {
    // The GPS threads may be sending to the main window (the replay's end sets its title): this
    // thread keeps pumping while another one stops them.
    std::atomic<bool> stopped{false};
    std::thread stopper([this, &stopped] {
      GpsStop(app->gps);
      stopped = true;
    });
    while (!stopped) {
      Pump();
      std::this_thread::yield();
    }
    stopper.join();
    if (HWND w = app->replayWindow.exchange(nullptr)) DestroyWindow(w);
    DestroyWindow(app->mainWindow);
    Pump();
    UnregisterClassW(u"Cumulor", nullptr);
    app->map.dc = nullptr;
    SelectObject(screen_, old_);
    DeleteObject(bitmap_);
    DeleteDC(screen_);
    TrailTerm();
    PenReset();
    ResetKeptSettings();
    AppTest::TearDown();
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  std::int32_t Stored() { return GetFixBuffer(app->gps, nullptr, 0); }
  // The replay sits in its pause between two fixes (its deadline still ahead), no fix waits for
  // the notify thread and none is being handled (the thread clears the event after the handling).
  // Moving the clock only then hands the notify thread every fix the replay stores, as a device
  // whose frame takes less than the time between two fixes does; a clock moved regardless lets
  // the replay run any number of fixes ahead of the handling, which then takes only the newest.
  bool FixesHeld() {
    return ce::kernel::InTimedWait(GetThreadId(app->gps.readerThread)) && ce::kernel::WaitsPastDeadline() == 0 &&
           WaitForSingleObject(app->gps.fixEvent, 0) != WAIT_OBJECT_0 && FirstFixHandled(*app);
  }
  // Pumps this thread's messages until FixesHeld() in the replay's pause. False when the replay
  // ended first, or when nothing came to rest for test_wait::kHang: a fix's handling takes far
  // less, only a hang that long. After the end the loop rests in the simulator's pause, and a
  // clock moved on from there hands the notify thread simulated fixes, which it is then handling
  // while the test looks at what the replay left: the replay is looked at after the rest, so a
  // rest found while it still ran was the replay's own.
  bool AwaitFixesHeld() {
    const auto giveUp = std::chrono::steady_clock::now() + test_wait::kHang;
    for (;;) {
      Pump();
      if (FixesHeld() && app->gps.replayActive) return true;
      if (!app->gps.replayActive || std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The GPS threads started on the simulator's port and the flight `file` played in through the
  // logger dialog's "Playback", as the pilot starts it.
  void PlayIn(const char16_t* file) {
    ASSERT_EQ(FixBufferReserve(app->gps, 400), S_OK);
    ASSERT_EQ(GpsPortOpen(app->gps, u"SIM", 4800), S_OK);
    ASSERT_EQ(GpsStart(app->gps, GpsDataCallback, 1, app->mainWindow), S_OK);
    ce::scripted::User::Get().AnswerDialog({Click(kIdLoggerPlayback)});
    ce::scripted::User::Get().AnswerOpenFile(file);
    SendMessageW(app->mainWindow, WM_COMMAND, 40053, 0);
    Pump();
    ASSERT_EQ(app->gps.replayActive, 1);
  }
  // Sends one second's sentences to the serial port, the RMC (which stores the fix of `time`, in
  // seconds of the day) last, and waits until that fix is handled to its end: stored, the reader
  // back in its read of the next byte (so past the fix's hand-off, which the first RMC of a run
  // makes none of), and after that the notify thread out of hand-offs, its handling over.
  // Then the test's clock moves on half a second, each step once the threads it woke have run.
  // False when that took as long as only a hang takes (test_wait::kHang).
  bool SendSecond(test_serial::PtyFarEnd& port, const std::string& sentences, std::uint32_t time) {
    port.Send(sentences);
    const bool handled = test_wait::Eventually([&] {
      Pump();
      GpsFix newest{};
      return GetFixBuffer(app->gps, &newest, 1) >= 1 && newest.timeOfDay == time &&
             ce::serial::WaitingReads(u"COM1:") > 0 && WaitForSingleObject(app->gps.handedEvent, 0) == WAIT_OBJECT_0;
    });
    if (!handled) return false;
    for (int i = 0; i < 10; ++i) {
      AdvanceClock(50);
      if (!test_wait::Eventually([] {
            Pump();
            return ce::kernel::WaitsPastDeadline() == 0;
          }))
        return false;
    }
    Pump();
    return true;
  }
  // The pen through the window's queue, as the device delivers it.
  void Arrow(POINT from, POINT to) {
    PostMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
    Pump();
    PostMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, At(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}));
    PostMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, At(to));
    Pump();
    PostMessageW(app->mainWindow, WM_LBUTTONUP, 0, At(to));
    Pump();
  }
  void Tap(POINT at) {
    PostMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(at));
    Pump();
    PostMessageW(app->mainWindow, WM_LBUTTONUP, 0, At(at));
    Pump();
  }

  HDC screen_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(FlyIn, AFlightAtTenTimesItsSpeedWithThePenOnTheUiThread) {
  ASSERT_NO_FATAL_FAILURE(PlayIn(u"\\My Documents\\fly.igc"));
  const std::int32_t fixes = app->loadedFlight.FixCount();
  ASSERT_GE(fixes, kMinutes * 60 - 1);

  // The first fix ends the wait for a position; its handling ends with the map drawn on it.
  ASSERT_TRUE(AwaitFixesHeld()) << "stored " << Stored();
  // An arrow of 100 pixels from the glider: a fix every 100 ms, ten times the flight's pace.
  // The frame drew the glider there; the pen finds it where it was drawn.
  Arrow(kGlider, POINT{kGlider.x, kGlider.y - 100});
  EXPECT_EQ(app->gps.stepTime, 100);

  // The clock moves on only once the fix stored last is handled; the pen then acts while the
  // notify thread handles the one that move brings.
  const POINT free{60, 160};
  int step = 0;
  while (AwaitFixesHeld()) {
    AdvanceClock(100);
    switch (step++ % 6) {
      case 0: Arrow(free, POINT{free.x + 80, free.y + 30}); break;  // pan
      case 1: {
        const RECT r = PenTargetRects().restoreButton;
        Tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        break;
      }
      case 2: Tap(POINT{30, 10}); break;  // orientation
      case 3: Tap(POINT{5, 5}); break;    // mark: search arrows
      case 4: Arrow(free, POINT{free.x + 120, free.y}); break;
      default: Tap(POINT{5, 5}); break;   // back to pan arrows
    }
    Pump();
  }
  ASSERT_FALSE(app->gps.replayActive) << "no fix handled for a minute; stored " << Stored();
  // The replay ran to its end ("Playback finished"), every fix handled; the pen left nothing held.
  EXPECT_TRUE(ce::scripted::User::Get().WaitShown(ce::scripted::Kind::kBox, 1, test_wait::kHang));
  EXPECT_GE(Stored(), 300 < fixes ? 300 : fixes / 10);
  EXPECT_EQ(app->dialogActive, 0);
  EXPECT_FALSE(Pen().arrowDrag);
  EXPECT_EQ(Pen().penDc, nullptr);
  EXPECT_GT(step, 50);
}

// The simulator's first fix before any position was set, with no airport loaded: the glider is put
// at the default position, and every frame of the fix's handling shows it where the map is centred.
// The handling runs as on the notify thread, reading the GPS data as the fix was handed on: the
// frames after the one that placed the glider (the first fix draws two) read its new position.
TEST_F(FlyIn, TheSimulatorsFirstFixWithoutAPositionKeepsTheGliderOnTheMap) {
  app->gps.status.positionValid = 1;
  PublishStatus(app->gps);
  GpsHandOff handOff;
  handOff.status = GetGpsStatus(app->gps);
  ASSERT_TRUE(app->firstFixAwaited);
  {
    const HandOffView view(app->gps, handOff);
    HandleGpsUpdate(*app, &handOff.status, S_OK, true);
    EXPECT_EQ(GetGpsStatus(app->gps).position, kDefaultOwnPosition);
    EXPECT_EQ(app->screen.gliderPoint.x, kGlider.x);
    EXPECT_EQ(app->screen.gliderPoint.y, kGlider.y);
  }
  EXPECT_EQ(GetGpsStatus(app->gps).position, kDefaultOwnPosition);
}

// A circling flight in wind played in with "Auto update" and "Track up": the estimated wind reaches
// the flight state (the wind box and the glide computations read it there), and the map turns
// with the track. The frames are left as wind_track_up_<n>.png for a look.
TEST_F(FlyIn, ACirclingFlightSetsTheWindWithAutoUpdateAndTurnsTheMapTrackUp) {
  std::ofstream(device_folder() / "root" / "My Documents" / "wind.igc", std::ios::binary) << CirclingInWind(150);
  // A waypoint 2 km north of the start as the target, so that the boxes have a point.
  ClearUserWaypoints();
  WaypointRecord north;
  north.position = GeoPoint{static_cast<std::int32_t>(11.3 * 36000), static_cast<std::int32_t>(47.218 * 36000)};
  north.flags = 1 | kWaypointFoundByName;
  const std::int32_t index = AddOrReplaceUserWaypoint(north, "North");
  AeroTiles().AddItem(kTileUserWaypoints, north.position, static_cast<std::uint32_t>(index));
  BuildPointIndexes(0);
  app->navTarget.kind = kPointUserWaypoint;
  app->navTarget.index = index;
  MapDisplay().autoWind = 1;
  KeptSettings().mapOrientation = 2;
  app->zoomIndex = 3;  // 10 km across: the trail's turns show in the pictures
  EnterCriticalSection(&app->mainLock);
  MapSetScale(app->map, 10);
  LeaveCriticalSection(&app->mainLock);
  NavBoxSetOn(app->navBoxes, 9, true);

  ASSERT_NO_FATAL_FAILURE(PlayIn(u"\\My Documents\\wind.igc"));

  int shots = 0;
  std::int32_t lastShotAt = 0;
  std::vector<std::int32_t> rotations;
  std::set<std::int32_t> circlingTurns;  // the map's turns seen while circling
  int steps = 0;
  int turnedWithTheTrack = 0;  // steps where the map's turn was the track of the moment
  // The circling and the wind are found from each fix in turn: the clock moves on only once the
  // fix stored last is handled, its frame drawn.
  while (AwaitFixesHeld()) {
    ASSERT_LT(++steps, 1000) << "the replay of 150 fixes ran on past 500 s of the clock";
    const std::int32_t track = GetGpsStatus(app->gps).track;
    if (track != 0 && app->mapRotation == track) ++turnedWithTheTrack;
    const std::int32_t stored = Stored();
    if (stored >= 40) circlingTurns.insert(app->mapRotation);
    // One picture on the straight leg, then three a few seconds apart in the circles, each at a
    // turn of its own.
    if (shots < 4 && stored >= (shots == 0 ? 20 : 40 + 6 * shots) && stored != lastShotAt &&
        (shots == 0 || app->mapRotation != rotations.back())) {
      EnterCriticalSection(&app->mainLock);
      rotations.push_back(app->mapRotation);
      EXPECT_TRUE(ce::gdi::SaveBitmapPng(bitmap_, "wind_track_up_" + std::to_string(++shots) + ".png"));
      LeaveCriticalSection(&app->mainLock);
      lastShotAt = stored;
    }
    AdvanceClock(500);
  }
  ASSERT_FALSE(app->gps.replayActive) << "no fix handled for a minute; stored " << Stored();
  EXPECT_TRUE(ce::scripted::User::Get().WaitShown(ce::scripted::Kind::kBox, 1, test_wait::kHang));

  // The wind from the west at about 20 km/h, in the flight state and in box 9.
  const std::int32_t direction = GetFlightParameter(app->flight, kParamWindDirection);
  const std::int32_t speed = GetFlightParameter(app->flight, kParamWindSpeed);
  EXPECT_NEAR(direction, 270, 20);
  EXPECT_NEAR(speed, 20, 6);
  EnterCriticalSection(&app->mainLock);
  const std::u16string box = app->navBoxes.box[9].value;
  LeaveCriticalSection(&app->mainLock);
  EXPECT_EQ(box, ce::text::Format(u"%d\u00B0/%d", direction, speed));

  // Track up: the map turned with the track during the flight (the fixes handled while the
  // box at the end of the replay is up leave the map as it is, so the last track is not always
  // the map's), to many turns in the circles.
  EXPECT_GT(turnedWithTheTrack, 0) << "steps: " << steps;
  EXPECT_GE(circlingTurns.size(), 8u);
  ASSERT_EQ(rotations.size(), 4u);
  EXPECT_NE(rotations[0], 0);

  MapDisplay().autoWind = 0;
  EnterCriticalSection(&app->mainLock);  // the notify thread reads the target under it
  app->navTarget = TaskPoint{};
  LeaveCriticalSection(&app->mainLock);
  ClearUserWaypoints();
  BuildPointIndexes(0);
}

// A GPS with a compass and an instrument's airspeed on the serial port: flying east at 50 kn over
// the ground while the compass reads north at 90 km/h through the air, the wind is the difference
// of the two vectors: about 129 km/h from the north-west, in the flight state.
TEST_F(FlyIn, TheWindFromACompassHeadingAndAnAirspeedReachesTheFlightState) {
  app->simulator = 0;
  test_serial::PtyFarEnd port(u"COM1");
  ASSERT_EQ(FixBufferReserve(app->gps, 16), S_OK);
  ASSERT_EQ(GpsPortOpen(app->gps, u"COM1:", 4800), S_OK);
  ASSERT_EQ(GpsStart(app->gps, GpsDataCallback, 0, app->mainWindow), S_OK);
  // A second's sentences at a time, each fix handled before the next is sent.
  for (int second = 0; second < 60 && GetFlightParameter(app->flight, kParamWindSpeed) == 0; ++second) {
    char time[8];
    std::snprintf(time, sizeof time, "1200%02d", second);
    ASSERT_TRUE(SendSecond(port,
                           Nmea("LXWP0,Y,90.0,1500.0,0.5,,,,,,,,") + Nmea("HCHDG,0.0,,,,") +
                               Nmea(std::string("GPGGA,") + time + ",4712.000,N,01118.000,E,1,08,1.0,1500.0,M,0.0,M,,") +
                               Nmea(std::string("GPRMC,") + time + ",A,4712.000,N,01118.000,E,50.0,90.0,010626,,"),
                           12 * 3600 + second))
        << "the fix of second " << second << " was not handled";
  }
  ASSERT_NE(GetFlightParameter(app->flight, kParamWindSpeed), 0) << "no wind after a minute of fixes";
  EXPECT_NEAR(GetFlightParameter(app->flight, kParamWindDirection), 314, 2);
  EXPECT_NEAR(GetFlightParameter(app->flight, kParamWindSpeed), 129, 2);
}

// A pressure source (PGRMZ) that falls silent: its last altitude no longer stands for the flight
// level. Played into the serial port: ten seconds of PGRMZ at 3000 ft with the GPS at 900 m, then
// the GPS alone, climbing to 2300 m (FL 75 with the QNH offset at 0) inside an airspace from FL65
// to FL100: the alarm comes, with the flight level of the climb.
TEST_F(FlyIn, AClimbOnTheGpsAloneAfterThePressureSentencesStoppedRaisesTheFlightLevelAlarm) {
  app->simulator = 0;
  std::ofstream(device_folder() / "root" / "levels.txt")
      << "AC R\nAN LEVELS\nAL FL65\nAH FL100\nDP 47:00:00 N 011:00:00 E\nDP 47:06:00 N 011:00:00 E\n"
         "DP 47:06:00 N 011:06:00 E\nDP 47:00:00 N 011:06:00 E\n";
  InstallAirspaceUi(*app);
  app->firstFixAwaited = 0;  // the first fix would set the region and read the files again
  AirspaceLoadFiles(app->airspace, {u"\\levels.txt"});
  ASSERT_EQ(app->airspace.group[kGroupRestricted].shapes.size(), 1u);
  app->suaDistX = 500;
  app->suaDistY = 300;
  SetFlightParameter(app->flight, kParamQnhOffset, 0, 1);
  SetFlightParameter(app->flight, kParamAltimeter, 0, 1);
  auto& user = ce::scripted::User::Get();
  user.AnswerDialog({Click(193)});
  auto alarms = [&user] {
    std::vector<std::u16string> levels;  // the flight level each alarm shows
    for (const auto& shown : user.shown()) {
      if (shown.kind != ce::scripted::Kind::kDialog || shown.title != u"Airspace Alarm") continue;
      levels.emplace_back();
      for (const std::u16string& t : shown.texts)
        if (t.rfind(u"FL ", 0) == 0) levels.back() = t;
    }
    return levels;
  };

  test_serial::PtyFarEnd port(u"COM1");
  ASSERT_EQ(FixBufferReserve(app->gps, 16), S_OK);
  ASSERT_EQ(GpsPortOpen(app->gps, u"COM1:", 4800), S_OK);
  ASSERT_EQ(GpsStart(app->gps, GpsDataCallback, 0, app->mainWindow), S_OK);
  int alarmAt = -1;
  for (int second = 0; second < 45 && alarmAt < 0; ++second) {
    const int metres = second < 10 ? 900 : std::min(2300, 900 + 100 * (second - 9));
    char time[16];
    std::snprintf(time, sizeof time, "1200%02d", second);
    std::string sentences = second < 10 ? Nmea("PGRMZ,3000,f,3") : std::string();
    sentences += Nmea(std::string("GPGGA,") + time + ",4703.000,N,01103.000,E,1,08,1.0," + std::to_string(metres) + ".0,M,0.0,M,,");
    sentences += Nmea(std::string("GPRMC,") + time + ",A,4703.000,N,01103.000,E,40.0,90.0,010626,,");
    ASSERT_TRUE(SendSecond(port, sentences, 12 * 3600 + second)) << "the fix of second " << second << " was not handled";
    if (!alarms().empty()) alarmAt = second;
  }
  ASSERT_GE(alarmAt, 10) << "no alarm: the flight level stayed at the last pressure altitude";
  const std::vector<std::u16string> levels = alarms();
  ASSERT_EQ(levels.size(), 1u);
  // Within the 300 m warning margin below FL65 or above it, 2300 m (FL 75.4) at the most: not the
  // 3000 ft of the silent pressure source.
  const int tenths = std::stoi(std::string(levels[0].begin() + 3, levels[0].end() - 2)) * 10 + (levels[0].back() - '0');
  EXPECT_GT(tenths, 550) << std::string(levels[0].begin(), levels[0].end());  // FL65 less the 300 m margin
  EXPECT_LE(tenths, 755) << std::string(levels[0].begin(), levels[0].end());
}

// A real flight of another recorder (no track or speed in its records) through the program's
// own replay: the ground speed comes from consecutive fixes, so the speed box shows it, the
// circles are found and the wind is computed, as when the flight came in live.
TEST_F(FlyIn, AReplayedFlightOfAnotherRecorderShowsItsGroundSpeedAndFindsTheWind) {
  const std::filesystem::path flights = test_data::Folder("igc");
  SKIP_WITHOUT_TEST_DATA(flights);
  std::filesystem::create_symlink(flights / "2ALGB9D1.IGC", device_folder() / "root" / "My Documents" / "real.igc");
  // A waypoint at the take-off as the target, so that the speed box has a point.
  ClearUserWaypoints();
  WaypointRecord home;
  home.position = GeoPoint{-(80 * 36000 + 31 * 600), 27 * 36000 + 37 * 600};
  home.flags = 1 | kWaypointFoundByName;
  const std::int32_t index = AddOrReplaceUserWaypoint(home, "Home");
  AeroTiles().AddItem(kTileUserWaypoints, home.position, static_cast<std::uint32_t>(index));
  BuildPointIndexes(0);
  app->navTarget.kind = kPointUserWaypoint;
  app->navTarget.index = index;
  MapDisplay().autoWind = 1;
  NavBoxSetOn(app->navBoxes, 11, true);
  SetFlightParameter(app->flight, kParamWindSpeed, 0, 1);

  ASSERT_NO_FATAL_FAILURE(PlayIn(u"\\My Documents\\real.igc"));

  // The speed, the circling and the wind are found from each fix in turn: the clock moves on only
  // once the fix stored last is handled.
  int fastest = 0;  // the highest speed the box showed
  bool circled = false;
  while (GetFlightParameter(app->flight, kParamWindSpeed) == 0) {
    ASSERT_TRUE(AwaitFixesHeld()) << (app->gps.replayActive ? "no fix handled for a minute" : "the replay ended without a wind")
                                  << "; stored " << Stored();
    circled = circled || app->circling;
    EnterCriticalSection(&app->mainLock);
    const std::u16string box = app->navBoxes.box[11].value;
    LeaveCriticalSection(&app->mainLock);
    if (!box.empty() && box[0] >= u'0' && box[0] <= u'9') fastest = std::max(fastest, std::stoi(std::string(box.begin(), box.end())));
    AdvanceClock(500);
  }
  EXPECT_TRUE(circled);
  EXPECT_GT(fastest, 30);  // a glider in flight, in the speed unit of the settings
  EXPECT_GT(GetFlightParameter(app->flight, kParamWindSpeed), 0);

  MapDisplay().autoWind = 0;
  EnterCriticalSection(&app->mainLock);  // the notify thread reads the target under it
  app->navTarget = TaskPoint{};
  LeaveCriticalSection(&app->mainLock);
  ClearUserWaypoints();
  BuildPointIndexes(0);
}

}  // namespace
