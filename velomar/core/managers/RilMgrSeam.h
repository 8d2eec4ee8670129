// A test's hold on the radio interface manager's reads of the battery level.
#pragma once

namespace velomar::seam {
// Called by each read of the battery level once it has the level, before it is compared with the
// level kept (a test holds a reader there). None by default.
using BatteryReadHook = void (*)(int percent);
void SetBatteryReadHook(BatteryReadHook hook);
}  // namespace velomar::seam
