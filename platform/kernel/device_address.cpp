#include "platform/kernel/device_address.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/kernel/device_folder.h"

namespace ce {

std::string DeviceLocalName(std::string_view service, long pid) {
  const std::filesystem::path folder = DeviceRuntimeFolder();
  const std::string prefix = "ce-" + std::string(service.substr(0, 32));
  char tail[80];
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    std::snprintf(tail, sizeof tail, "-%llx-%llx-%ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), pid);
  } else {
    // A runtime folder that cannot be made or read: its path, with every link resolved that can be.
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    const std::size_t hash = std::hash<std::string>()(ec ? folder.string() : canonical.string());
    std::snprintf(tail, sizeof tail, "-path-%zx-%ld", hash, pid);
  }
  return prefix + tail;
}

sockaddr_un DeviceLocalAddress(std::string_view service, long pid, socklen_t& length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string name = DeviceLocalName(service, pid);  // at most 3 + 32 + 80 bytes: it fits
  const std::size_t n = std::min(name.size(), sizeof a.sun_path - 1);
  std::memcpy(a.sun_path + 1, name.data(), n);  // abstract: sun_path[0] stays 0
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return a;
}

}  // namespace ce
