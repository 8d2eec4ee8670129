#include "cumulor/nav/gps/gps_port.h"

#include "cumulor/app/base/text_file.h"
#include "platform/base/errors.h"
#include "platform/kernel/kernel.h"

namespace cumulor {
namespace {

// The hand-off the notify thread is handling, as its handling sees the GPS data.
struct ThreadView {
  const GpsPort* gps = nullptr;
  GpsHandOff* handOff = nullptr;
};
thread_local ThreadView t_view;

GpsHandOff* ViewOf(const GpsPort& gps) { return t_view.gps == &gps ? t_view.handOff : nullptr; }

// The history as `view` saw it (all of it without one): how many of the newest entries were stored
// after it, and how many of the rest are to be seen (at most `max`), copied into `out`, newest
// first. The newest fix of the hand-off is kept with it, so that its handling sees that fix even
// when the history has since let it go. Under dataLock.
std::int32_t CopyHistory(const GpsPort& gps, const GpsHandOff* view, bool runOnly, GpsFix* out, std::int32_t max) {
  std::int32_t skip = 0;
  std::int32_t run = gps.historyRun;
  if (view != nullptr) {
    const std::uint64_t later = gps.storedCount - view->stored;
    skip = later > static_cast<std::uint64_t>(gps.historyCount) ? gps.historyCount : static_cast<std::int32_t>(later);
    run = view->run;
  }
  std::int32_t count = gps.historyCount - skip;
  if (view != nullptr && count == 0 && view->stored > 0) {
    // Its fix has left the history: that fix alone.
    if (out != nullptr && max >= 1) out[0] = view->newest;
    return out == nullptr ? 1 : (max >= 1 ? 1 : 0);
  }
  if (runOnly && run < count) count = run;
  if (out == nullptr) return count < 0 ? 0 : count;
  const std::int32_t n = count < max ? count : max;
  for (std::int32_t i = 0; i < n; ++i) out[i] = gps.history[(gps.historyHead + skip + i) % gps.historyCapacity];
  return n < 0 ? 0 : n;
}

}  // namespace

void GpsPortInit(GpsPort& gps, EngineContext* app) {
  CommPortInit(gps.port);
  gps.app = app;
  gps.mode = 0;
  gps.instrumentSeen = gps.pgcsSeen = gps.rmcSeen = 0;
  gps.lastTimeOfDay = 0;
  gps.callback = nullptr;
  gps.portName[0] = 0;
  gps.logOpened = 0;
  gps.line[0] = '\0';
  gps.pressureSentence = 0;
  gps.nonFirstPort = 0;
  gps.bRecordCountdown = 0;
  gps.utcText[0] = gps.dateText[0] = '\0';
  gps.status = GpsStatus{};
  gps.fix = GpsFix{};
  gps.manualVariation = 0;
  gps.newSecond = 1;
  gps.binaryAllowed = 1;
  gps.stepTime = 500;
  gps.externalAltitude = 0;
  gps.running = 0;
  gps.binaryMode = 0;
  gps.pgcsMarkPending = gps.packetMarkPending = gps.firstRmcDone = 0;
  gps.publishedStatus = GpsStatus{};
  gps.simulatorInput = GpsPort::SimulatorInput{};
  gps.deviceCommand = 0;
  gps.commandWindow = nullptr;
  gps.fixEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gps.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gps.handedEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  std::lock_guard<std::mutex> lock(gps.dataLock);
  gps.storedCount = 0;
  gps.pending.clear();
}

void GpsPortTerm(GpsPort& gps) {
  {
    std::lock_guard<std::mutex> lock(gps.dataLock);
    gps.history.FreeData();
    gps.historyCapacity = 0;
    gps.historyHead = 0;
    gps.historyCount = 0;
    gps.historyRun = 0;
    gps.pending.clear();
  }
  SerialClose(gps.port);
  if (gps.fixEvent) CloseHandle(gps.fixEvent);
  if (gps.stopEvent) CloseHandle(gps.stopEvent);
  if (gps.handedEvent) CloseHandle(gps.handedEvent);
  gps.fixEvent = gps.stopEvent = gps.handedEvent = nullptr;
}

HRESULT GpsPortOpen(GpsPort& gps, const WCHAR* name, std::uint32_t baud) {
  gps.bRecordCountdown = 0;
  const WCHAR kSim[] = u"SIM";
  bool sim = true;
  for (int i = 0; i < 4; ++i) sim = sim && name[i] == kSim[i];
  if (sim) {
    gps.mode = 1;
    return S_OK;
  }
  gps.mode = 0;
  int n = 0;
  for (; n < 63 && name[n] != 0; ++n) gps.portName[n] = name[n];
  gps.portName[n] = 0;
  gps.nonFirstPort = (n < 4 || gps.portName[3] != u'1') ? 1 : 0;
  const HRESULT result = SerialOpen(gps.port, gps.portName, baud, 2);
  const TextLines setup = ReadWholeFile(u"\\GPS_SETUP.TXT");
  if (setup.Result() == S_OK) {
    for (std::int32_t i = 0; i < setup.LineCount(); ++i) {
      SerialWrite(gps.port, setup.LineText(i), static_cast<std::uint32_t>(setup.LineLength(i)));
      SerialWriteByte(gps.port, 10);
    }
  }
  return result;
}

HRESULT GpsPortClose(GpsPort& gps) { return SerialClose(gps.port); }

std::int32_t GetFixBuffer(GpsPort& gps, GpsFix* out, std::int32_t max) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  return CopyHistory(gps, ViewOf(gps), false, out, max);
}

std::int32_t GetFixRun(GpsPort& gps, GpsFix* out, std::int32_t max) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  return CopyHistory(gps, ViewOf(gps), true, out, max);
}

void StartFixRun(GpsPort& gps) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  gps.historyRun = 0;
}

GpsStatus GetGpsStatus(GpsPort& gps) {
  if (const GpsHandOff* view = ViewOf(gps)) return view->status;
  std::lock_guard<std::mutex> lock(gps.dataLock);
  return gps.publishedStatus;
}

std::uint64_t StoredFixes(GpsPort& gps) {
  if (const GpsHandOff* view = ViewOf(gps)) return view->stored;
  std::lock_guard<std::mutex> lock(gps.dataLock);
  return gps.storedCount;
}

void PublishStatus(GpsPort& gps) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  gps.publishedStatus = gps.status;
}

void HandOnStatus(GpsPort& gps) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  gps.publishedStatus = gps.status;
  if (!gps.pending.empty() && gps.pending.back().stored == gps.storedCount) {
    gps.pending.back().status = gps.status;  // no fix since: the newer status of the same fix
  } else {
    GpsHandOff next;
    next.status = gps.status;
    next.stored = gps.storedCount;
    if (gps.historyCount > 0) next.newest = gps.history[gps.historyHead];
    next.run = gps.historyRun;
    gps.pending.push_back(next);
    while (gps.pending.size() > kMaxPendingHandOffs) gps.pending.pop_front();
  }
  // Both under the lock: the notify thread resets the fix event under it only when it finds none
  // waiting, so that no hand-off is left without its wake.
  ResetEvent(gps.handedEvent);
  SetEvent(gps.fixEvent);
}

bool TakeHandOff(GpsPort& gps, GpsHandOff& out) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  if (gps.pending.empty()) {
    ResetEvent(gps.fixEvent);
    SetEvent(gps.handedEvent);
    return false;
  }
  out = gps.pending.front();
  gps.pending.pop_front();
  return true;
}

HandOffView::HandOffView(const GpsPort& gps, GpsHandOff& handOff) { t_view = ThreadView{&gps, &handOff}; }

HandOffView::~HandOffView() { t_view = ThreadView{}; }

void SetGpsPosition(GpsPort& gps, const GeoPoint& position) {
  // The handling that placed the glider reads it there from then on: its later frames (the first
  // fix's handling draws two, and a redraw asked for meanwhile draws one again) drew the fix's old
  // position on a map already centred on the new one, the glider far off the screen.
  if (GpsHandOff* view = ViewOf(gps)) view->status.position = position;
  std::lock_guard<std::mutex> lock(gps.dataLock);
  gps.publishedStatus.position = position;
  if (!gps.running) {
    gps.status.position = position;
  } else {
    // The mode loop takes it at its next pass (the simulator flies on from there).
    gps.simulatorInput.point = position;
    gps.simulatorInput.position = 1;
  }
}

void SetSimulatorAltitude(GpsPort& gps, std::int32_t metres) {
  std::lock_guard<std::mutex> lock(gps.dataLock);
  gps.publishedStatus.altitude = metres;
  if (!gps.running) {
    gps.status.altitude = metres;
    gps.fix.gpsAltitude = gps.fix.pressureAltitude = static_cast<std::int16_t>(metres);
  } else {
    gps.simulatorInput.metres = metres;
    gps.simulatorInput.altitude = 1;
  }
}

}  // namespace cumulor
