// The new-fix steps: a thermal flown in circles is counted as a climb; the glide profile follows
// the active task while terrain clearance is on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app_fixture.h"
#include "cumulor/app/core/flight_fix_steps.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/data/aero/tile_cache.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "cumulor/nav/terrain/terrain_clearance.h"
#include "tests/cumulor/terrain_tile.h"

using namespace cumulor;
using cumulor_test::AppTest;

TEST_F(AppTest, CirclingStartsAndEndsAClimb) {
  FlightFixStepsReset();
  FixBufferReserve(app->gps, 16);
  app->simulator = 1;          // each fix a second of the climb clock
  app->stats.replayTime = 1;
  GpsStatus status;
  status.positionValid = 1;
  status.groundSpeedKn = 40.0f;
  auto feed = [&](int second, int track, int altitude) {
    GpsFix fix;
    fix.position = GeoPoint{36000 * 11, 36000 * 47};
    fix.timeOfDay = static_cast<std::uint32_t>(36000 + second);
    fix.track = static_cast<std::uint16_t>(track);
    fix.groundSpeed = 40.0f;
    StoreFix(app->gps, fix);
    status.altitude = altitude;
    FlightFixSteps(*app, status, status.position);
  };
  int t = 0;
  for (; t < 20; ++t) feed(t, 90, 1000);                                  // straight
  for (int i = 0; i < 120; ++i, ++t) feed(t, (i * 20) % 360, 1000 + 2 * i);  // circling, 2 m/s
  EXPECT_EQ(app->circling, 1);
  EXPECT_NE(app->stats.climbStartTick, 0u);
  EXPECT_EQ(app->stats.climbCount, 0);
  for (int i = 0; i < 40; ++i, ++t) feed(t, 90, 1240);                    // straight again
  EXPECT_EQ(app->circling, 0);
  EXPECT_EQ(app->stats.climbCount, 1);
  EXPECT_NEAR(app->stats.lastClimb, 200, 40);
  FlightFixStepsReset();
}

// A live flight in a 20 km/h west wind, a fix a second: a glide north, 70 s of circles at 15
// degrees a second climbing 2 m/s, a glide again. Flown from 11:59:17, then from 23:59:17 (the
// circles begin three fixes before midnight, while the turn is still being found: the fixes across
// midnight step by their second), then at noon with each fix handled twice (a receiver's VTG hands
// on its RMC's fix again): the circling, the climb and the wind come out as at noon fix by fix.
TEST_F(AppTest, AFlightAcrossMidnightOrHandledTwiceCirclesClimbsAndFindsItsWindAsAtNoon) {
  struct Figures {
    int circling, circlingCount, climbs, lastClimb, windSpeed, windDirection;
    bool operator==(const Figures&) const = default;
  };
  FixBufferReserve(app->gps, 16);
  auto fly = [&](std::uint32_t start, int handlings) {
    FlightFixStepsReset();
    ResetStatsRecord(app->stats);
    app->circling = 0;
    app->circlingCount = 0;
    app->windSpeed = 0.0f;
    app->windDirection = 0;
    const double kPi = 3.14159265358979323846;
    const double air = 90.0 / 1.852;  // kn
    const double wind = 20.0 / 1.852;  // from the west: the air moves east
    std::vector<Figures> seen;
    double heading = 0.0, altitude = 1000.0;
    for (int i = 0; i < 40 + 70 + 40; ++i) {
      const bool turning = i >= 40 && i < 110;
      if (turning) {
        heading = std::fmod(heading + 15.0, 360.0);
        altitude += 2.0;
      }
      const double east = air * std::sin(heading * kPi / 180.0) + wind, north = air * std::cos(heading * kPi / 180.0);
      double track = std::atan2(east, north) * 180.0 / kPi;
      if (track < 0.0) track += 360.0;
      GpsFix fix;
      fix.position = GeoPoint{36000 * 11 + i * 10, 36000 * 47};
      fix.timeOfDay = (start + static_cast<std::uint32_t>(i)) % 86400;
      fix.track = static_cast<std::uint16_t>(static_cast<int>(track) % 360);
      fix.groundSpeed = static_cast<float>(std::hypot(east, north));
      fix.pressureAltitude = static_cast<std::int16_t>(altitude);
      StoreFix(app->gps, fix);
      GpsStatus status;
      status.positionValid = 1;
      status.position = fix.position;
      status.groundSpeedKn = fix.groundSpeed;
      status.track = fix.track;
      status.altitude = static_cast<std::int32_t>(altitude);
      for (int h = 0; h < handlings; ++h) FlightFixSteps(*app, status, status.position);
      seen.push_back(Figures{app->circling, app->circlingCount, app->stats.climbCount, app->stats.lastClimb,
                             static_cast<int>(app->windSpeed), app->windDirection});
      AdvanceClock(1000);  // live input: the climb is timed by the device's clock
    }
    return seen;
  };
  const std::vector<Figures> noon = fly(12 * 3600 - 43, 1);
  // The figures at noon are those of the flight: circling found within the circles, one climb of
  // about 2 m/s, the wind from the west at about 20 km/h.
  EXPECT_EQ(noon[100].circling, 1);
  EXPECT_EQ(noon.back().circling, 0);
  EXPECT_EQ(noon.back().climbs, 1);
  EXPECT_GT(noon.back().lastClimb, 0);
  EXPECT_NEAR(noon.back().windSpeed, 20, 3);
  EXPECT_NEAR(noon.back().windDirection, 270, 10);
  const struct {
    const char* what;
    std::uint32_t start;
    int handlings;
  } cases[] = {{"across midnight", 24 * 3600 - 43, 1}, {"each fix handled twice", 12 * 3600 - 43, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Figures> flown = fly(c.start, c.handlings);
    ASSERT_EQ(flown.size(), noon.size());
    for (std::size_t i = 0; i < noon.size(); ++i) {
      const Figures& a = noon[i];
      const Figures& b = flown[i];
      EXPECT_TRUE(a == b) << "fix " << i << ": circling " << b.circling << " for " << a.circling << " (count "
                          << b.circlingCount << " for " << a.circlingCount << "), climbs " << b.climbs << " for "
                          << a.climbs << " (last " << b.lastClimb << " for " << a.lastClimb << "), wind "
                          << b.windDirection << "/" << b.windSpeed << " for " << a.windDirection << "/" << a.windSpeed;
    }
  }
  FlightFixStepsReset();
}

TEST_F(AppTest, TerrainClearanceFollowsTheActiveTask) {
  UserWaypointTable& t = UserWaypoints();
  t.records.SetSize(3);
  t.records[1].position = GeoPoint{36000 * 11 + 3600, 36000 * 47 + 18000 + 1000};
  t.records[2].position = GeoPoint{36000 * 11 + 3600, 36000 * 47 + 18000 + 2000};
  TaskPoint p;
  p.kind = kPointUserWaypoint;
  p.index = 1;
  ActiveTask().Append(p);
  p.index = 2;
  ActiveTask().Append(p);
  cumulor::testing::PutTerrainTile(AeroTiles(), 11, 47, [](int, int) -> std::int16_t { return 500; });
  SetFlightParameter(app->flight, kParamQnhAltitude, 1000, 1);
  const GeoPoint own{36000 * 11 + 3600, 36000 * 47 + 18000};

  TerrainClearanceSteps(*app, own);  // switched off: nothing laid
  std::int32_t clearance = 0;
  EXPECT_EQ(GetTerrainClearance(clearance), 0);

  app->terrainClearanceOn = 1;
  TerrainClearanceSteps(*app, own);
  const TerrainProfileView profile = TerrainProfile();
  // Two legs of about 3.1 km: four steps each, a start and an end sample per leg.
  EXPECT_EQ(profile.samples.size(), 12u);
  EXPECT_EQ(profile.samples.front().altitude, GetFlightParameter(app->flight, kParamQnhAltitude));
  EXPECT_EQ(profile.samples.back().position, t.records[2].position);
  EXPECT_LT(profile.samples.back().altitude, profile.samples.front().altitude);
  ASSERT_EQ(GetTerrainClearance(clearance), 1);
  EXPECT_EQ(clearance, profile.samples.back().altitude - 500 - TerrainSafetyMargin());
  AeroTiles().FreeMaps();
  ActiveTask().SetSize(0);
  t.records.SetSize(0);
}
