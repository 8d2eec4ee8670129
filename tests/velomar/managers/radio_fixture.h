// Manager tests of the phone and radio: the state broker and the places database (opened) of the
// test's own, the cell history made afresh, and a recorder of status-listener calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/eventually.h"
#include "tests/velomar/managers/manager_fixture.h"
#include "tests/velomar/managers/status_recorder.h"
#include "tests/velomar/vibration_gate.h"
#include "velomar/core/managers/Broker.h"
#include "velomar/core/managers/CellHistory.h"
#include "velomar/places/DB.h"
#include "velomar/places/TableLocation.h"
#include "velomar/places/TablePlaces.h"

namespace velomar_test {

class RadioTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    SetSetting(u"mgr_config", std::u16string(u"2222222222"));
    SetSetting(u"cell_history_list_number", 100);
    SetSetting(u"location_mode", 1);
    velomar::seam::DeleteCellHistory();
    m_db = std::make_unique<CDB>();
    m_db->OpenDB();
    m_broker = std::make_unique<CBroker>();
  }
  void TearDown() override {
    StopWhileDriving([&] { m_broker.reset(); });
    if (m_db) m_db->CloseDB();
    m_db.reset();
    velomar::seam::DeleteCellHistory();
    ManagerTest::TearDown();
  }

  // Inserts a place with one cell; answers its key.
  int AddPlaceWithCell(const std::u16string& name, int cell) {
    CStrPlace place(name, name, name + u".png", -1);
    m_db->GetPlacesTable()->Insert(place);
    CStrCell location;
    location.SetValue(cell);
    location.SetPlace(place.GetIdPlace());
    m_db->GetCellsTable()->Insert(location);
    return place.GetIdPlace();
  }
  CDB& db() { return *m_db; }

  // How many records of the event log have this summary (the log adds them on its own thread:
  // wait with DriveUntil).
  int LoggedWithResume(const std::u16string& resume) {
    CEventRecord record;
    int found = 0;
    for (int i = 0; Log()->GetRecord(i, record); ++i) found += record.GetResume() == resume ? 1 : 0;
    return found;
  }

  // Waits in real time for `done` (the clock stands), as long as only a hang takes.
  static bool WaitFor(const std::function<bool()>& done) {
    return test_wait::Eventually(done, std::chrono::milliseconds(5));
  }
  // Moves the manual clock 50 ms every 5 ms of real time (at most `rounds` times) until `done`
  // holds. Each move waits until the threads it woke have handled it (VibrationGate: never while
  // a vibrating thread is awake), so that what they record carries the time they woke at, however
  // slow the machine (a vibration's end stamped 1,000 ms after its start).
  static bool DriveUntil(const std::function<bool()>& done, int rounds = 6000) {
    for (int i = 0; i < rounds; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!VibrationGate::AdvanceClockQuiet(kDriveStepMs)) return false;
    }
    return done();
  }
  static constexpr std::uint64_t kDriveStepMs = 50;

 private:
  std::unique_ptr<CDB> m_db;
  std::unique_ptr<CBroker> m_broker;
  VibrationGate m_vibrations;
};

}  // namespace velomar_test
