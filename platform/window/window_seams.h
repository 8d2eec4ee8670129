// Test seams of the window system: a trace of the messages posted and delivered, window
// screenshots, the windows of the process, and the listener's patience with a request.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/window/window.h"

namespace ce::window {

enum class TraceKind {
  kPosted,     // put in a queue (PostMessageW, PostThreadMessageW, input)
  kDelivered,  // handed to a window procedure (sent or dispatched)
};
// Called for every message; on the thread that posts or delivers it. Null removes the hook.
void SetMessageTraceHook(std::function<void(TraceKind, const MSG&)> hook);

// Saves what a window shows on the screen (its rectangle) as a PNG file.
bool SaveWindowScreenshot(HWND hwnd, const std::filesystem::path& file);

// The key events synthesised with keybd_event, oldest first (any thread).
struct KeyEventRecord {
  BYTE key;
  BYTE scan;
  DWORD flags;
};
std::vector<KeyEventRecord> RecordedKeyEvents();
void ClearRecordedKeyEvents();

// How long this process's window listener gives a connection's request to come in before it
// closes the connection (5000 ms; 0 sets that again).
void SetRequestWait(int ms);
// The same while its table of such connections is full, for one that sent part of its request, and
// how long the oldest held connection is kept when files run out (1000 ms; 0 sets that again).
void SetPressedWait(int ms);

}  // namespace ce::window
