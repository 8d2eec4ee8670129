// The window records of the device's runtime folder ("windows/w-<handle>"), through which the
// processes of the device find one another's windows (records.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/window/window.h"

namespace ce::window {

struct Record {
  HWND handle = nullptr;
  long pid = 0;
  DWORD thread = 0;
  bool top_level = false;
  std::uint64_t start = 0;  // the process's start time; 0 in the records of earlier versions
  std::string boot;         // the host's boot id then
  std::u16string cls, title;
};

// How a record is judged alive.
enum class Liveness {
  kListening,  // its process runs and listens on this device's address
  kRuns,       // its process runs; the caller connects to it and drops the record if nobody answers
};

// The record of `hwnd` when its process is alive; a record whose process has ended (or listens on
// another device's address only: a copy of a running device's folder) is removed, by whichever
// process meets it first.
bool LiveRecord(HWND hwnd, Record& r, Liveness liveness = Liveness::kListening);
// Removes the record of `hwnd` when it still names the process `pid`: that process does not listen
// on this device's address.
void DropRecord(HWND hwnd, long pid);

// The listener of this process for the current device (remote.cpp): false when it could not be
// started (no other process could reach this one's windows).
bool EnsureServer();

}  // namespace ce::window
