// Wakes the registry watchers of every process after a committed write.
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "platform/kernel/device_folder.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/registry_watch.h"

namespace ce::registry {

namespace fs = std::filesystem;

void AnnounceChange() {
  // The folder listing is cached until the folder changes (a watcher came or went).
  static std::mutex mu;
  static fs::path cached_dir;
  static struct timespec cached_mtime {};
  static std::vector<WatchMark> targets;
  static std::uint64_t folder_serial = 0;
  static fs::path dir;
  std::lock_guard<std::mutex> guard(mu);
  if (const std::uint64_t serial = DeviceFolderSerial(); serial != folder_serial) {
    dir = DeviceRuntimeFolder() / "regwatch";
    folder_serial = serial;
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return;
  if (dir != cached_dir || st.st_mtim.tv_sec != cached_mtime.tv_sec || st.st_mtim.tv_nsec != cached_mtime.tv_nsec) {
    targets = MarkedWatchers(dir);
    cached_dir = dir;
    cached_mtime = st.st_mtim;
  }
  WakeWatchers("regwatch", dir, targets);
}

}  // namespace ce::registry
