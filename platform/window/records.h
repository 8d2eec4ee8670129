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
  std::string listener;     // the random part of its process's listener name; empty in the records
                            // of earlier versions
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

// The listener of this process for the current device (remote.cpp), started when it is not yet:
// ERROR_SUCCESS with the random part of its name in `part`, or why it could not listen (no other
// process could reach this one's windows): ERROR_TOO_MANY_OPEN_FILES when files run out,
// ERROR_NOT_ENOUGH_MEMORY when memory or threads do, ERROR_BUSY when every name it drew was taken.
DWORD EnsureServer(std::string& part);

// The listener name of process `pid`, from one of its window records (tests that talk to a
// listener directly); false when no record names that process.
bool ListenerOfProcess(long pid, std::string& name);

}  // namespace ce::window
