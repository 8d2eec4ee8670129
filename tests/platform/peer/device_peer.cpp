// device_peer <device folder> <command> [arguments]: one step of a cross-process test, run in its
// own process on the given device. Prints its results on standard output, one per line.
//
//   reg-set <key> <value name> <text>     writes a REG_SZ under HKEY_LOCAL_MACHINE
//   reg-get <key> <value name>            prints the text, or "missing"
//   reg-delete <key> <value name>         deletes the value under HKEY_LOCAL_MACHINE
//   reg-watch <key> <value name> <ms>     prints "ready", then the first new text (or "timeout")
//   reg-spin <key> <value name>           writes 0, 1, 2, ... as texts until killed; "ready" after
//                                         the first
//   queue-write <name> <count>            opens the queue as the log channel does and writes
//                                         <count> records with time-out 0; prints how many went
//   queue-read <name> <count> <ms>        creates the queue for reading, prints "ready", then each
//                                         record read (its level and text), "timeout" at the end
//   reg-read <key> <value name>           prints "value <text>" or "error <HRESULT in hex>"
//   reg-write <key> <value name> <text>   prints "ok" or "error <HRESULT in hex>"
//   cedb-list <volume> [new]              mounts an existing CEDB volume (CE path; with "new", made if
//                                         missing); prints the names of its databases, then
//                                         "create ok" or "create error <n>" for a new database;
//                                         "mount error <n>" when it cannot mount
//   queue-open <name>                     opens the queue as the log channel does; prints "existed"
//                                         or "created" and how many times it waited for a queue's
//                                         lock, or "error <n>"
//   queue-hold <name>                     opens the queue, takes its lock and keeps it; prints
//                                         "held", then waits until killed
//   clock-race <offset> <rounds> <folder>  for each round r: waits for the file <folder>/go-<r>,
//                                         which holds a CLOCK_REALTIME moment in ns, waits for
//                                         that moment, sets the device clock offset to
//                                         <offset> + r and prints "<r> ok" or "<r> error <n>"
//   queue-fill <name> <count> <size>      opens a queue without a message limit for writing
//                                         (messages of <size> bytes, no reader needed), prints
//                                         "created" or "existed" (or "error <n>"), then writes
//                                         <count> messages "0", "1", ... with time-out 0 and prints
//                                         how many went and the error that stopped them (0: none)
//   mutex-count <name> <file> <rounds>    <rounds> times: takes the device mutex, adds 1 to the
//                                         number in <file> (read, then written back), lets go;
//                                         prints "done" (or "error <n>")
//   mutex-hold <name>                     takes the device mutex, prints "held" (or "abandoned"),
//                                         then keeps it until killed
//   mutex-try <name>                      tries the device mutex once without waiting; prints
//                                         "taken", "abandoned" or "timeout", and lets go of it
//   port-open <port>                      opens the serial port (e.g. "COM1:") and reads its
//                                         settings; prints "opened", then keeps it until killed,
//                                         or prints "error <n>"
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/base/wire.h"
#include "platform/cedb/cedb.h"
#include "platform/files/files.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/device_mutex.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/sync.h"
#include "platform/msgqueue/msgqueue.h"
#include "platform/msgqueue/queue_test_seam.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_notify.h"
#include "platform/serial/serial.h"
#include "platform/text/utf.h"

namespace {

std::u16string W(const char* s) { return ce::text::FromUtf8(s); }

HANDLE g_changed = nullptr;

void OnChange(HREGNOTIFY, DWORD, const BYTE*, UINT) { SetEvent(g_changed); }

// Adds 1 to the number in `file` (none counts as 0), read and written back as two steps.
void AddOne(const char* file) {
  long n = 0;
  if (std::FILE* in = std::fopen(file, "r")) {
    if (std::fscanf(in, "%ld", &n) != 1) n = 0;
    std::fclose(in);
  }
  if (std::FILE* out = std::fopen(file, "w")) {
    std::fprintf(out, "%ld\n", n + 1);
    std::fclose(out);
  }
}

int RegGet(const char* key, const char* name) {
  WCHAR text[256];
  if (RegistryGetString(HKEY_LOCAL_MACHINE, W(key).c_str(), W(name).c_str(), text, 256) != S_OK) {
    std::puts("missing");
  } else {
    std::puts(ce::text::ToUtf8(text).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  ce::SetDeviceFolder(argv[1]);
  std::string cmd = argv[2];
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (cmd == "reg-set" && argc == 6) {
    return RegistrySetString(HKEY_LOCAL_MACHINE, W(argv[3]).c_str(), W(argv[4]).c_str(), W(argv[5]).c_str()) == S_OK
               ? 0
               : 1;
  }
  if (cmd == "reg-get" && argc == 5) return RegGet(argv[3], argv[4]);
  if (cmd == "reg-delete" && argc == 5) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(argv[3]).c_str(), 0, 0, &key) != ERROR_SUCCESS) return 1;
    const LONG rc = RegDeleteValueW(key, W(argv[4]).c_str());
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
  }
  if (cmd == "reg-spin" && argc == 5) {
    for (unsigned i = 0;; ++i) {
      std::u16string text = W(std::to_string(i).c_str());
      if (RegistrySetString(HKEY_LOCAL_MACHINE, W(argv[3]).c_str(), W(argv[4]).c_str(), text.c_str()) != S_OK) return 1;
      if (i == 0) std::puts("ready");
    }
  }
  if (cmd == "reg-watch" && argc == 6) {
    g_changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HREGNOTIFY notify = nullptr;
    if (RegistryNotifyCallback(HKEY_LOCAL_MACHINE, W(argv[3]).c_str(), W(argv[4]).c_str(), OnChange, 0, nullptr,
                               &notify) != S_OK)
      return 1;
    std::puts("ready");
    if (WaitForSingleObject(g_changed, static_cast<DWORD>(std::atoi(argv[5]))) != WAIT_OBJECT_0) {
      std::puts("timeout");
      return 0;
    }
    RegistryCloseNotification(notify);
    return RegGet(argv[3], argv[4]);
  }
  if (cmd == "queue-write" && argc == 5) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 3, 1000, 5000, FALSE};
    HANDLE q = CreateMsgQueue(W(argv[3]).c_str(), &options);
    if (!q) return 1;
    if (GetLastError() != ERROR_ALREADY_EXISTS) std::puts("created");
    int sent = 0;
    for (int i = 0; i < std::atoi(argv[4]); ++i) {
      ce::wire::Writer w;
      w.I32(i % 5);
      w.Utf16(u"peer|||12:00:00|||record " + W(std::to_string(i).c_str()) + u"|||", false);
      if (WriteMsgQueue(q, const_cast<BYTE*>(w.bytes().data()), static_cast<DWORD>(w.bytes().size()), 0, 0)) ++sent;
    }
    std::printf("%d\n", sent);
    CloseMsgQueue(q);
    return 0;
  }
  if (cmd == "reg-read" && argc == 5) {
    WCHAR text[256];
    const HRESULT hr = RegistryGetString(HKEY_LOCAL_MACHINE, W(argv[3]).c_str(), W(argv[4]).c_str(), text, 256);
    if (hr == S_OK) {
      std::printf("value %s\n", ce::text::ToUtf8(text).c_str());
    } else {
      std::printf("error %08x\n", static_cast<unsigned>(hr));
    }
    return 0;
  }
  if (cmd == "reg-write" && argc == 6) {
    const HRESULT hr =
        RegistrySetString(HKEY_LOCAL_MACHINE, W(argv[3]).c_str(), W(argv[4]).c_str(), W(argv[5]).c_str());
    if (hr == S_OK) {
      std::puts("ok");
    } else {
      std::printf("error %08x\n", static_cast<unsigned>(hr));
    }
    return 0;
  }
  if (cmd == "cedb-list" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "new"))) {
    CEGUID guid{};
    if (!CeMountDBVolEx(&guid, W(argv[3]).c_str(), nullptr, argc == 5 ? OPEN_ALWAYS : OPEN_EXISTING)) {
      std::printf("mount error %lu\n", static_cast<unsigned long>(GetLastError()));
      return 0;
    }
    HANDLE find = CeFindFirstDatabaseEx(&guid, 0);
    for (CEOID oid; (oid = CeFindNextDatabaseEx(find, &guid)) != 0;) {
      CEDBASEINFOEX info{};
      info.wVersion = 1;
      if (CeGetDatabaseInfoEx(&guid, oid, &info)) std::printf("%s\n", ce::text::ToUtf8(info.szDbaseName).c_str());
    }
    CloseHandle(find);
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDNAME;
    std::memcpy(info.szDbaseName, u"added", sizeof(u"added"));
    if (CeCreateDatabaseEx(&guid, &info) != 0) {
      std::puts("create ok");
    } else {
      std::printf("create error %lu\n", static_cast<unsigned long>(GetLastError()));
    }
    CeUnmountDBVol(&guid);
    return 0;
  }
  if (cmd == "queue-open" && argc == 4) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 3, 1000, 5000, FALSE};
    HANDLE q = CreateMsgQueue(W(argv[3]).c_str(), &options);
    if (!q) {
      std::printf("error %lu\n", static_cast<unsigned long>(GetLastError()));
      return 0;
    }
    std::puts(GetLastError() == ERROR_ALREADY_EXISTS ? "existed" : "created");
    std::printf("%llu\n", static_cast<unsigned long long>(ce::msgqueue::QueueLockWaits()));
    CloseMsgQueue(q);
    return 0;
  }
  if (cmd == "clock-race" && argc == 6) {
    const long long first = std::atoll(argv[3]);
    for (int r = 0; r < std::atoi(argv[4]); ++r) {
      const std::string go = std::string(argv[5]) + "/go-" + std::to_string(r);
      long long at = 0;
      for (;;) {
        if (FILE* f = std::fopen(go.c_str(), "r")) {
          const int read = std::fscanf(f, "%lld", &at);
          std::fclose(f);
          if (read == 1) break;
        }
        usleep(100);
      }
      for (;;) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (now.tv_sec * 1000000000LL + now.tv_nsec >= at) break;
      }
      const DWORD error = ce::kernel::SetDeviceClockOffsetMs(first + r);
      if (error == ERROR_SUCCESS) {
        std::printf("%d ok\n", r);
      } else {
        std::printf("%d error %lu\n", r, static_cast<unsigned long>(error));
      }
      std::fflush(stdout);
    }
    return 0;
  }
  if (cmd == "queue-fill" && argc == 6) {
    const DWORD size = static_cast<DWORD>(std::atoi(argv[5]));
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_ALLOW_BROKEN, 0, size, FALSE};
    HANDLE q = CreateMsgQueue(W(argv[3]).c_str(), &options);
    if (!q) {
      std::printf("error %lu\n", static_cast<unsigned long>(GetLastError()));
      return 0;
    }
    std::puts(GetLastError() == ERROR_ALREADY_EXISTS ? "existed" : "created");
    int sent = 0;
    DWORD error = 0;
    for (int i = 0; i < std::atoi(argv[4]); ++i) {
      std::string message = std::to_string(i);
      message.resize(std::max<std::size_t>(message.size(), size), ' ');
      if (!WriteMsgQueue(q, message.data(), size, 0, 0)) {
        error = GetLastError();
        break;
      }
      ++sent;
    }
    std::printf("%d %lu\n", sent, static_cast<unsigned long>(error));
    CloseMsgQueue(q);
    return 0;
  }
  if (cmd == "mutex-count" && argc == 6) {
    HANDLE m = ce::kernel::CreateDeviceMutex(W(argv[3]).c_str());
    if (!m) {
      std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
      return 1;
    }
    for (int i = 0; i < std::atoi(argv[5]); ++i) {
      if (WaitForSingleObject(m, INFINITE) == WAIT_FAILED) return 1;
      AddOne(argv[4]);
      ReleaseMutex(m);
    }
    std::puts("done");
    return 0;
  }
  if (cmd == "mutex-hold" && argc == 4) {
    HANDLE m = ce::kernel::CreateDeviceMutex(W(argv[3]).c_str());
    const DWORD got = m ? WaitForSingleObject(m, INFINITE) : WAIT_FAILED;
    if (got == WAIT_FAILED) return 1;
    std::puts(got == WAIT_ABANDONED ? "abandoned" : "held");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (cmd == "mutex-try" && argc == 4) {
    HANDLE m = ce::kernel::CreateDeviceMutex(W(argv[3]).c_str());
    const DWORD got = m ? WaitForSingleObject(m, 0) : WAIT_FAILED;
    std::puts(got == WAIT_OBJECT_0 ? "taken" : got == WAIT_ABANDONED ? "abandoned" : got == WAIT_TIMEOUT ? "timeout" : "failed");
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) ReleaseMutex(m);
    return 0;
  }
  if (cmd == "port-open" && argc == 4) {
    HANDLE port = CreateFileW(W(argv[3]).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
      std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
      return 0;
    }
    // Its settings read, as a program does first (this also keeps the serial library, whose driver
    // opens the port, among the peer's libraries).
    DCB dcb{};
    if (!GetCommState(port, &dcb)) {
      std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
      return 0;
    }
    std::puts("opened");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (cmd == "queue-hold" && argc == 4) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 3, 1000, 5000, FALSE};
    HANDLE q = CreateMsgQueue(W(argv[3]).c_str(), &options);
    if (!q || !ce::msgqueue::HoldQueueLock(q)) return 1;
    std::puts("held");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (cmd == "queue-read" && argc == 6) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 3, 1000, 5000, TRUE};
    HANDLE q = CreateMsgQueue(W(argv[3]).c_str(), &options);
    if (!q) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0; i < std::atoi(argv[4]); ++i) {
      BYTE buf[5000];
      DWORD got = 0, flags = 0;
      if (!ReadMsgQueue(q, buf, sizeof buf, &got, static_cast<DWORD>(std::atoi(argv[5])), &flags)) {
        std::puts("timeout");
        break;
      }
      ce::wire::Reader r(buf, got);
      int level = r.I32();
      std::u16string text;
      while (r.remaining() >= 2) text += static_cast<char16_t>(r.U16());
      std::printf("%d %s\n", level, ce::text::ToUtf8(text).c_str());
    }
    CloseMsgQueue(q);
    return 0;
  }
  return 2;
}
