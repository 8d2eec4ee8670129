// Serial ports over pseudo-terminals: settings, NMEA streams without loss, time-outs, closing
// under a reader, and the faults a test can force.
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/sync.h"
#include "platform/serial/serial.h"
#include "platform/serial/serial_test_seam.h"
#include "platform/testing/device_test.h"
#include "tests/eventually.h"
#include "tests/platform/peer/peer_process.h"
#include "tests/platform/serial/pty_far_end.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_serial::PtyFarEnd;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Longer than anything here takes on the busiest machine: a wait that goes past it hangs.
constexpr DWORD kHangMs = 60000;

class SerialPort : public ce::testing::DeviceTest {
 protected:
  HANDLE Open(const char16_t* name = u"COM1:") {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  // As the GPS port opens it: 8N1 binary at the rate, read time-outs of interval 0, 2 ms per
  // byte plus the constant, both buffers purged.
  void Configure(HANDLE h, DWORD baud, DWORD read_constant_ms) {
    DCB dcb{};
    ASSERT_TRUE(GetCommState(h, &dcb));
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    ASSERT_TRUE(SetCommState(h, &dcb));
    ASSERT_TRUE(SetCommMask(h, EV_RXCHAR | EV_BREAK | EV_ERR));
    COMMTIMEOUTS t{0, 2, read_constant_ms, 1, 1000000};
    ASSERT_TRUE(SetCommTimeouts(h, &t));
    ASSERT_TRUE(PurgeComm(h, PURGE_TXCLEAR | PURGE_RXCLEAR));
  }
  // Waits until `count` bytes the far end sent are in the port's input queue (the terminal hands
  // them over a moment after the far end's write). False when they never come.
  static bool AwaitInQueue(HANDLE h, DWORD count) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(kHangMs);
    for (;;) {
      DWORD errors = 0;
      COMSTAT stat{};
      if (!ClearCommError(h, &errors, &stat)) return false;
      if (stat.cbInQue >= count) return true;
      if (Clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

std::string NmeaStream(int sentences) {
  std::string all;
  for (int i = 0; i < sentences; ++i) {
    all += "$GPRMC,1235" + std::to_string(i % 10) +
           ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  }
  return all;
}

// A port is one process's at a time across the device: another process is refused it (as on the
// device, ERROR_ACCESS_DENIED) while one has it open, and gets it once that one has closed it or
// ended.
TEST_F(SerialPort, AnotherProcessIsRefusedThePortWhileOneHasItOpen) {
  PtyFarEnd gps(u"COM1");
  HANDLE mine = Open();
  ASSERT_NE(mine, INVALID_HANDLE_VALUE);
  {
    ce::testing::PeerProcess refused(device_folder(), {"port-open", "COM1:"});
    EXPECT_EQ(refused.Line(), "error 5");
    EXPECT_EQ(refused.Wait(), 0);
  }
  ASSERT_TRUE(CloseHandle(mine));
  ce::testing::PeerProcess holder(device_folder(), {"port-open", "COM1:"});
  ASSERT_EQ(holder.Line(), "opened");
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  holder.Kill();
  holder.Wait();
  HANDLE again = Open();
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST_F(SerialPort, NmeaArrivesWholeAtEachRate) {
  PtyFarEnd gps(u"COM1");
  const std::string stream = NmeaStream(150);
  for (DWORD baud : {CBR_4800, CBR_115200}) {
    HANDLE h = Open();
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    // A byte lost is told by a read that ends with nothing; a sender held up on a busy machine
    // is waited for.
    Configure(h, baud, kHangMs);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(h, &dcb));
    EXPECT_EQ(dcb.BaudRate, baud);
    EXPECT_EQ(dcb.ByteSize, 8);
    // The far end sends in uneven pieces while the reader takes one byte per call.
    std::thread sender([&] {
      for (size_t off = 0; off < stream.size(); off += 97) {
        gps.Send(stream.substr(off, 97));
        if (off % 970 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    std::string got;
    while (got.size() < stream.size()) {
      char c;
      DWORD n = 0;
      const BOOL ok = ReadFile(h, &c, 1, &n, nullptr);
      EXPECT_TRUE(ok);
      if (!ok || n == 0) break;  // a failure, or a time-out: the stream stopped short
      got += c;
    }
    sender.join();
    EXPECT_EQ(got, stream) << "at " << baud;
    EXPECT_TRUE(CloseHandle(h));
  }
}

// Each read ends by the rule its time-outs set. Nothing more comes from the far end while it runs,
// and a time-out that must not end it is one no read lives to see: a read that waits for more
// bytes, or for a time-out other than its own, hangs, told by its missing answer. A read that ends
// by a time-out of its own takes at least that long.
TEST_F(SerialPort, ReadTimeoutsAreHonoured) {
  PtyFarEnd far(u"COM1");
  HANDLE h = Open();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Configure(h, CBR_9600, 0);
  constexpr DWORD kNever = 10 * kHangMs;
  struct Case {
    const char* what;
    COMMTIMEOUTS t;
    std::string sent;  // before the read
    DWORD asked;
    DWORD expect;
    long long min_ms;
  } cases[] = {
      {"total time-out with nothing", {0, 2, 300, 0, 0}, "", 10, 0, 250},
      {"at once", {MAXDWORD, 0, 0, 0, 0}, "", 10, 0, 0},
      {"at once with data", {MAXDWORD, 0, 0, 0, 0}, "abc", 10, 3, 0},
      {"first byte ends the wait", {MAXDWORD, MAXDWORD, kNever, 0, 0}, "xy", 10, 2, 0},
      {"interval after a burst", {100, 0, 0, 0, 0}, "12345", 10, 5, 80},
      {"count reached before the time-out", {0, 0, kNever, 0, 0}, "abcdefgh", 4, 4, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PurgeComm(h, PURGE_RXCLEAR));
    COMMTIMEOUTS t = c.t;
    ASSERT_TRUE(SetCommTimeouts(h, &t));
    if (!c.sent.empty()) {
      far.Send(c.sent);
      ASSERT_TRUE(AwaitInQueue(h, static_cast<DWORD>(c.sent.size()))) << c.what;
    }
    char buf[16] = {};
    DWORD n = 99;
    const auto start = Clock::now();
    auto read = std::async(std::launch::async, [&] { return ReadFile(h, buf, c.asked, &n, nullptr); });
    if (read.wait_for(std::chrono::milliseconds(kHangMs)) != std::future_status::ready) {
      CloseHandle(h);  // which ends the read
      read.wait();
      FAIL() << c.what << ": the read hangs";
    }
    const long long ms = MsSince(start);
    EXPECT_TRUE(read.get()) << c.what;
    EXPECT_EQ(n, c.expect) << c.what;
    EXPECT_EQ(std::string(buf, n), c.sent.substr(0, n)) << c.what;
    EXPECT_GE(ms, c.min_ms) << c.what;
  }
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(SerialPort, WritesLinesQueuesAndPurge) {
  PtyFarEnd far(u"COM2");
  HANDLE h = Open(u"com2:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Configure(h, CBR_9600, 500);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "PFSR\n", 5, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_EQ(far.Receive(5), "PFSR\n");

  far.Send("12345");
  ASSERT_TRUE(AwaitInQueue(h, 5));
  DWORD errors = 7;
  COMSTAT stat{};
  ASSERT_TRUE(ClearCommError(h, &errors, &stat));
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(stat.cbInQue, 5u);
  ASSERT_TRUE(PurgeComm(h, PURGE_RXCLEAR));
  ASSERT_TRUE(ClearCommError(h, &errors, &stat));
  EXPECT_EQ(stat.cbInQue, 0u);

  EXPECT_TRUE(EscapeCommFunction(h, CLRDTR));
  EXPECT_TRUE(EscapeCommFunction(h, SETBREAK));
  const ce::serial::LineState lines = ce::serial::GetLineState(u"COM2:");
  EXPECT_FALSE(lines.dtr);
  EXPECT_TRUE(lines.rts);
  EXPECT_TRUE(lines.brk);
  EXPECT_FALSE(EscapeCommFunction(h, 77));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Settings the port cannot take are refused and change nothing.
  DCB dcb{};
  ASSERT_TRUE(GetCommState(h, &dcb));
  for (auto bad : {+[](DCB& d) { d.BaudRate = 12345; }, +[](DCB& d) { d.ByteSize = 9; },
                   +[](DCB& d) { d.StopBits = 7; }}) {
    DCB changed = dcb;
    bad(changed);
    EXPECT_FALSE(SetCommState(h, &changed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  DCB now{};
  ASSERT_TRUE(GetCommState(h, &now));
  EXPECT_EQ(now.BaudRate, CBR_9600);
  EXPECT_EQ(now.ByteSize, 8);
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(SerialPort, ClosingUnderAReaderAndReopening) {
  PtyFarEnd far(u"COM1");
  HANDLE h = Open();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Configure(h, CBR_4800, 0);
  COMMTIMEOUTS wait_forever{0, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(h, &wait_forever));
  // One handle per port.
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  std::atomic<bool> done{false};
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread reader([&] {
    char c;
    DWORD n;
    result = ReadFile(h, &c, 1, &n, nullptr);
    error = GetLastError();
    done = true;
  });
  ASSERT_TRUE(test_wait::Eventually([] { return ce::serial::WaitingReads(u"COM1:") > 0; }));  // in its read
  EXPECT_FALSE(done);
  ASSERT_TRUE(CloseHandle(h));
  // The port opens again at once, while the old read is still ending.
  HANDLE again = Open();
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_GT(error, 0u);
  char c;
  DWORD n;
  EXPECT_FALSE(ReadFile(h, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The new handle reads what the far end sends now.
  Configure(again, CBR_4800, 1000);
  far.Send("$");
  ASSERT_TRUE(ReadFile(again, &c, 1, &n, nullptr));
  EXPECT_EQ(n, 1u);
  EXPECT_TRUE(CloseHandle(again));
}

// What the far end hook saw, and a far end that is slow to answer inside it.
struct HookCall {
  std::u16string port;
  std::uint64_t written;
  ce::serial::FarEndStep step;
};
std::mutex g_hook_lock;
std::vector<HookCall> g_hook_calls;
std::chrono::milliseconds g_far_end_delay{0};
Clock::time_point g_hook_left;

void RecordingHook(std::u16string_view port, std::uint64_t written, ce::serial::FarEndStep step) {
  std::this_thread::sleep_for(g_far_end_delay);  // the far end takes this long to answer
  std::lock_guard lock(g_hook_lock);
  g_hook_calls.push_back({std::u16string(port), written, step});
  g_hook_left = Clock::now();
}

// The far end hook: called before a read that can wait and before a clearing purge, with the bytes
// written to the port over all its opens; a read's time-out starts only once the hook has
// returned, however long the far end took in it.
TEST_F(SerialPort, FarEndHookComesBeforeTheTimeOutStarts) {
  PtyFarEnd far(u"COM3");
  const std::uint64_t before = ce::serial::BytesWritten(u"COM3");
  ce::serial::SetFarEndHook(RecordingHook);
  struct Unhook {
    ~Unhook() { ce::serial::SetFarEndHook(nullptr); }
  } unhook;
  auto calls = [] {
    std::lock_guard lock(g_hook_lock);
    return g_hook_calls;
  };
  HANDLE h = Open(u"COM3:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Configure(h, CBR_9600, 300);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "abcde", 5, &n, nullptr));
  char buf[8];
  g_far_end_delay = std::chrono::milliseconds(400);  // longer than the read's time-out
  ASSERT_TRUE(ReadFile(h, buf, 1, &n, nullptr));
  const Clock::time_point read_ended = Clock::now();
  g_far_end_delay = std::chrono::milliseconds(0);
  EXPECT_EQ(n, 0u);  // nothing came: timed out
  std::vector<HookCall> seen = calls();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].step, ce::serial::FarEndStep::kPurge);  // the purge of Configure
  EXPECT_EQ(seen[0].written, before);
  EXPECT_EQ(seen[1].step, ce::serial::FarEndStep::kReadWait);
  EXPECT_EQ(seen[1].port, u"COM3:");
  EXPECT_EQ(seen[1].written, before + 5);
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(read_ended - g_hook_left).count(), 250);

  // A read that does not wait, and a purge that only aborts, do not call it.
  COMMTIMEOUTS at_once{MAXDWORD, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(h, &at_once));
  ASSERT_TRUE(ReadFile(h, buf, 1, &n, nullptr));
  ASSERT_TRUE(PurgeComm(h, PURGE_RXABORT | PURGE_TXABORT));
  EXPECT_EQ(calls().size(), 2u);

  // The count goes on over a new open; the bytes the far end sent are counted in the queue.
  ASSERT_TRUE(CloseHandle(h));
  h = Open(u"COM3:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteFile(h, "xyz", 3, &n, nullptr));
  EXPECT_EQ(ce::serial::BytesWritten(u"COM3:"), before + 8);
  far.Send("12");
  EXPECT_TRUE(test_wait::Eventually([] { return ce::serial::QueuedInput(u"com3") == 2; }));
  ASSERT_TRUE(PurgeComm(h, PURGE_RXCLEAR));
  seen = calls();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].step, ce::serial::FarEndStep::kPurge);
  EXPECT_EQ(seen[2].written, before + 8);
  EXPECT_EQ(ce::serial::QueuedInput(u"COM3:"), 0u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ce::serial::QueuedInput(u"COM3:"), 0u);  // not open
}

TEST_F(SerialPort, UnmappedAndUnpluggedPorts) {
  PtyFarEnd far(u"COM1");
  EXPECT_EQ(Open(u"COM7:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Open(u"COMX:"), INVALID_HANDLE_VALUE);

  HANDLE h = Open();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Configure(h, CBR_4800, 0);
  COMMTIMEOUTS wait_forever{0, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(h, &wait_forever));
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread reader([&] {
    char c;
    DWORD n;
    result = ReadFile(h, &c, 1, &n, nullptr);
    error = GetLastError();
  });
  ASSERT_TRUE(test_wait::Eventually([] { return ce::serial::WaitingReads(u"COM1:") > 0; }));  // in its read
  ce::serial::SetUnplugged(u"COM1:", true);
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_GEN_FAILURE));
  DWORD n;
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  ce::serial::SetUnplugged(u"COM1", false);
  h = Open();
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
}

}  // namespace
