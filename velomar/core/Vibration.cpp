#include "velomar/core/Vibration.h"

#include <atomic>

#include "platform/kernel/threads.h"
#include "platform/sound/nled.h"

namespace {

void SetVibrator(INT state) {
  NLED_SETTINGS_INFO settings{};
  settings.LedNum = 1;
  settings.OffOnBlink = state;
  NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}

std::atomic<void (*)(velomar::seam::VibrationStep)> g_observer{nullptr};

void Tell(velomar::seam::VibrationStep step) {
  if (auto observer = g_observer.load()) observer(step);
}

// Tells the vibration's end however the sleep ends.
class VibrationTold {
 public:
  VibrationTold() { Tell(velomar::seam::VibrationStep::kStarting); }
  ~VibrationTold() { Tell(velomar::seam::VibrationStep::kEnded); }
  VibrationTold(const VibrationTold&) = delete;
  VibrationTold& operator=(const VibrationTold&) = delete;
};

// Switches the vibrator off however the sleep ends (a terminated thread unwinds out of it).
class VibratorOn {
 public:
  VibratorOn() { SetVibrator(1); }
  ~VibratorOn() { SetVibrator(0); }
  VibratorOn(const VibratorOn&) = delete;
  VibratorOn& operator=(const VibratorOn&) = delete;
};

}  // namespace

void VibratePhone(DWORD duration_ms) {
  VibrationTold told;
  VibratorOn on;
  Tell(velomar::seam::VibrationStep::kSleeping);
  Sleep(duration_ms);
}

void velomar::seam::SetVibrationObserver(void (*observer)(VibrationStep step)) { g_observer = observer; }
