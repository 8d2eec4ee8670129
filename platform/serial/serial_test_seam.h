// Test seam of the serial ports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/types.h"

namespace ce::serial {

// An unplugged port: reads and writes on its open handles fail with ERROR_GEN_FAILURE, and
// opening it fails with ERROR_FILE_NOT_FOUND, until it is plugged in again. `port` is "COM1:"
// or "COM1".
void SetUnplugged(std::u16string_view port, bool unplugged);

// The modem lines and break as last set through EscapeCommFunction on the open port (false when
// the port is not open).
struct LineState {
  bool dtr = false;
  bool rts = false;
  bool brk = false;
};
LineState GetLineState(std::u16string_view port);

// How many reads on the open port wait for their bytes now, each one far enough in that a purge
// (PURGE_RXABORT) ends it; 0 when the port is not open.
std::size_t WaitingReads(std::u16string_view port);

// What a port is about to do with the far end's bytes: wait for them with a time-out (a read), or
// throw away both directions' queues (a purge that clears).
enum class FarEndStep { kReadWait, kPurge };
// Called, when set, on the thread of a read that can wait (before its time-out, if any, starts)
// and of a purge that clears (before it clears), with the port's name as opened and the
// bytes written to that port since the process began (over all its opens). A test whose far end
// is another process waits here until that end has taken those bytes and answered them, so that a
// time-out runs out only where the far end has nothing more to say, and a purge throws away only
// what was said. Null (none) by default: a read or purge then costs one load.
using FarEndHook = void (*)(std::u16string_view port, std::uint64_t written, FarEndStep step);
void SetFarEndHook(FarEndHook hook);

// The bytes written to the port since the process began, over all its opens (the count the far
// end hook gets).
std::uint64_t BytesWritten(std::u16string_view port);

// How many bytes have arrived on the open port and wait to be read; 0 when the port is not open.
std::size_t QueuedInput(std::u16string_view port);

}  // namespace ce::serial
