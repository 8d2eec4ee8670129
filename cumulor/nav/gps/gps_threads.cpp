// The reader and notify threads, GpsStart and GpsStop.
#include <atomic>
#include <cstring>

#include "cumulor/nav/engine/engine_context.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/nav/gps/gps_mode_loop.h"
#include "cumulor/nav/gps/reader_seam.h"
#include "cumulor/nav/replay/replay.h"
#include "platform/base/errors.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/termination_point.h"

namespace cumulor {
namespace {

std::atomic<void (*)(GpsPort&)> g_beforeRead{nullptr};

constexpr DWORD kStopWaitMs = 5000;
constexpr DWORD kRetryPauseMs = 100;

// The notify thread: on the fix event, hands each waiting hand-off to the callback in turn, the
// GPS data its handling reads as it stood then; the event is reset once none is left. Ends on the
// abort event or at stop, also when a hand-off is waiting beside them.
DWORD GpsNotifyThread(LPVOID parameter) {
  GpsPort& gps = *static_cast<GpsPort*>(parameter);
  HANDLE waits[3];
  DWORD count = 0;
  waits[count++] = gps.fixEvent;
  waits[count++] = gps.stopEvent;
  if (gps.app && gps.app->abortEvent) waits[count++] = gps.app->abortEvent;
  while (!GpsStopping(gps)) {
    const DWORD r = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
    if (r != WAIT_OBJECT_0 || GpsStopping(gps)) break;
    GpsHandOff next;
    if (!TakeHandOff(gps, next)) continue;
    const HandOffView view(gps, next);
    if (gps.callback) gps.callback(S_OK, &next.status);
  }
  return 0;
}

DWORD GpsReaderThread(LPVOID parameter) {
  GpsPort& gps = *static_cast<GpsPort*>(parameter);
  if (gps.mode == 1) {
    GpsModeThread(gps);
    return 0;
  }
  while (!GpsStopping(gps)) {
    RunRecorderRequest(gps);
    if (GpsStopping(gps)) break;
    HRESULT hr;
    gps.readFailed = 0;
    if (gps.binaryMode) {
      hr = ReadBinaryPacket(gps);
    } else {
      std::int32_t length = 0;
      hr = ReadSentence(gps, kSentenceMax, length);
      if (hr == S_OK) DispatchSentence(gps);
    }
    // A closed, missing or unplugged port fails at once: pause before trying again instead of
    // spinning until the watchdog reopens it.
    if (hr != S_OK && gps.readFailed) GpsPause(gps, kRetryPauseMs);
  }
  return 0;
}

// Waits for the thread's end; one that does not end in time is terminated and then waited for
// until it has really stopped running (a terminated thread goes on to its next wait or check), since
// the caller frees the port and the record its callback uses as soon as this returns.
bool EndThread(HANDLE& thread) {
  if (thread == nullptr) return true;
  bool ended = WaitForSingleObject(thread, kStopWaitMs) == WAIT_OBJECT_0;
  if (!ended) TerminateThread(thread, static_cast<DWORD>(-1));
  ce::kernel::WaitForThreadEnd(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
  return ended;
}

}  // namespace

void SetBeforePortReadHook(void (*hook)(GpsPort& gps)) { g_beforeRead = hook; }

void BeforePortRead(GpsPort& gps) {
  if (auto hook = g_beforeRead.load()) hook(gps);
}

bool GpsStopping(GpsPort& gps) {
  if (gps.running == 0) return true;
  const HANDLE abort = gps.app ? gps.app->abortEvent : nullptr;
  return abort != nullptr && WaitForSingleObject(abort, 0) == WAIT_OBJECT_0;
}

bool GpsPause(GpsPort& gps, DWORD ms) {
  HANDLE waits[2];
  DWORD count = 0;
  waits[count++] = gps.stopEvent;
  if (gps.app && gps.app->abortEvent) waits[count++] = gps.app->abortEvent;
  if (!GpsStopping(gps)) WaitForMultipleObjects(count, waits, FALSE, ms);
  return !GpsStopping(gps);
}

bool AwaitHandedOn(GpsPort& gps) {
  HANDLE waits[3];
  DWORD count = 0;
  waits[count++] = gps.handedEvent;
  waits[count++] = gps.stopEvent;
  if (gps.app && gps.app->abortEvent) waits[count++] = gps.app->abortEvent;
  while (!GpsStopping(gps))
    if (WaitForMultipleObjects(count, waits, FALSE, INFINITE) == WAIT_OBJECT_0) break;
  return !GpsStopping(gps);
}

HRESULT GpsStart(GpsPort& gps, GpsCallback callback, std::int32_t mode, HWND owner) {
  gps.mode = mode;
  // No replay goes on from before the start. Cleared here, not on the new thread: a replay started
  // from the UI thread right after this call must not be ended when the thread comes to run.
  gps.replayActive = 0;
  gps.callback = callback;
  gps.owner = owner;
  ResetEvent(gps.stopEvent);
  SerialResumeReads(gps.port);
  gps.running = 1;
  gps.notifyThread = CreateThread(nullptr, 0, GpsNotifyThread, &gps, 0, nullptr);
  if (gps.notifyThread == nullptr) {
    gps.running = 0;
    return static_cast<HRESULT>(GetLastError());
  }
  gps.readerThread = CreateThread(nullptr, 0, GpsReaderThread, &gps, 0, nullptr);
  if (gps.readerThread == nullptr) {
    const HRESULT error = static_cast<HRESULT>(GetLastError());
    gps.running = 0;
    SetEvent(gps.stopEvent);
    EndThread(gps.notifyThread);
    return error;
  }
  return S_OK;
}

HRESULT GpsStop(GpsPort& gps) {
  gps.running = 0;
  if (gps.readerThread == nullptr) return S_OK;
  SetEvent(gps.stopEvent);
  // A read the reader begins after this returns at once: it may have found the input running just
  // before the flag was cleared, and its read would otherwise wait out the port's time-out.
  SerialStopReads(gps.port);
  const bool notifyEnded = EndThread(gps.notifyThread);
  const bool readerEnded = EndThread(gps.readerThread);
  // A replay the stop cut short no longer times the statistics.
  if (gps.app) ReplayClockStop(*gps.app);
  return notifyEnded && readerEnded ? S_OK : E_FAIL;
}

HRESULT ReadSentence(GpsPort& gps, std::int32_t maximum, std::int32_t& length) {
  length = 0;
  if (maximum > kSentenceMax) maximum = kSentenceMax;
  char* line = gps.line;
  auto readByte = [&](char& c) {
    if (!gps.running) return false;
    BeforePortRead(gps);
    std::uint32_t got = 0;
    if (SerialRead(gps.port, &c, 1, got) != S_OK) {
      gps.readFailed = 1;
      return false;
    }
    return got == 1;
  };
  for (;;) {
    char c = 0;
    do {
      if (!readByte(c)) return E_FAIL;
    } while (c != '$' && c != '!');
    line[0] = c;
    std::int32_t n = 1;
    for (; n < maximum; ++n) {
      if (!readByte(line[n])) return E_FAIL;
      if (line[n] == '\n') {
        line[n] = '\0';
        length = n + 1;
        return S_OK;
      }
    }
    line[n < kLineBufferSize ? n : kLineBufferSize - 1] = '\0';
    if (gps.binaryAllowed && line[1] == 'w') {
      gps.binaryMode = 1;
      return E_FAIL;
    }
  }
}

}  // namespace cumulor
