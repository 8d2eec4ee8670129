#include "platform/testing/device_test.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/kernel/clock.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/waitable.h"
#include "platform/testing/hang_limit.h"
#include "platform/time/time.h"

namespace ce::testing {

void DeviceTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ce-device-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) FAIL() << "cannot make a temporary device folder";
  folder_ = pattern;
  ce::SetDeviceFolder(folder_);
  SYSTEMTIME start{2026, 6, 1, 1, 12, 0, 0, 0};
  FILETIME ft{};
  ::SystemTimeToFileTime(&start, &ft);
  ce::kernel::InstallManualClock(static_cast<std::int64_t>((ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime));
}

void DeviceTest::TearDown() {
  ce::kernel::RemoveManualClock();
  ce::SetDeviceFolder({});
  std::error_code ec;
  if (!original_.empty()) {
    umount2(folder_.c_str(), MNT_DETACH);
    std::filesystem::remove(folder_, ec);
    folder_ = original_;
    original_.clear();
  }
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool DeviceTest::MoveToLittleRoom(std::size_t room_kb) {
  if (!original_.empty()) return false;
  std::string pattern = (std::filesystem::temp_directory_path() / "ce-little-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  const std::filesystem::path little = pattern;
  std::error_code ec;
  std::uintmax_t content = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec); it != std::filesystem::recursive_directory_iterator();
       ++it)
    if (it->is_regular_file(ec)) content += it->file_size(ec);
  const std::string size = "size=" + std::to_string(content / 1024 + room_kb + 8192) + "k";
  if (mount("tmpfs", little.c_str(), "tmpfs", 0, size.c_str()) != 0) {
    std::filesystem::remove(little, ec);
    return false;
  }
  // Folders and regular files only: sockets and locks of a running device are not content.
  bool copied = true;
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const std::filesystem::path to = little / it->path().lexically_relative(folder_);
    if (it->is_directory(ec)) {
      std::filesystem::create_directories(to, ec);
    } else if (it->is_regular_file(ec)) {
      std::filesystem::copy_file(it->path(), to, ec);
    }
    if (ec) copied = false;
  }
  // A filler takes every block, then gives back the room asked for.
  const int fd = ::open((little / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (!copied || fd < 0) {
    if (fd >= 0) ::close(fd);
    umount2(little.c_str(), MNT_DETACH);
    std::filesystem::remove(little, ec);
    return false;
  }
  static char zeros[65536];
  for (std::size_t chunk = sizeof zeros; chunk >= 512;)
    if (::write(fd, zeros, chunk) <= 0) chunk /= 2;
  const off_t filled = ::lseek(fd, 0, SEEK_END);
  const off_t room = static_cast<off_t>(room_kb) * 1024;
  const bool sized = ::ftruncate(fd, filled > room ? filled - room : 0) == 0;
  ::close(fd);
  if (!sized) {
    umount2(little.c_str(), MNT_DETACH);
    std::filesystem::remove(little, ec);
    return false;
  }
  original_ = folder_;
  folder_ = little;
  ce::SetDeviceFolder(folder_);
  return true;
}

void DeviceTest::AdvanceClock(std::uint64_t ms) { ce::kernel::AdvanceManualClock(ms); }

bool DeviceTest::AwaitThreadsInWait(std::size_t count) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  while (ce::kernel::ThreadsInWait() < count) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void DeviceTest::SetSystemTimeUtc(const SYSTEMTIME& utc) { ::SetSystemTime(&utc); }

}  // namespace ce::testing
