// The phone's vibrator (notification LED 1). Works from any thread and without any manager:
// exceptions use it before the phone manager exists.
#pragma once

#include "platform/base/types.h"

// Switches the vibrator on, sleeps `duration_ms` on the calling thread, and switches it off.
void VibratePhone(DWORD duration_ms);

namespace velomar::seam {

// The steps of a vibration, told on the vibrating thread: before the vibrator goes on, once it is
// on and the sleep begins, and once it is off again (also when the thread is ended in its sleep).
enum class VibrationStep { kStarting, kSleeping, kEnded };
// A test's observer of vibrations (null: none), so that it moves its clock only while the
// vibrating thread sleeps and reads the vibration's length off the device's stamps.
void SetVibrationObserver(void (*observer)(VibrationStep step));

}  // namespace velomar::seam
