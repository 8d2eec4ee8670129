#include "platform/kernel/device_address.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/kernel/device_folder.h"

namespace ce {

std::string DeviceLocalName(std::string_view service, long pid, std::string_view part) {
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
  std::string name = prefix + tail;
  if (!part.empty()) {
    name += '-';
    name.append(part.substr(0, 32));
  }
  return name;  // at most 3 + 32 + 80 + 33 bytes: it fits an address
}

sockaddr_un AbstractAddress(std::string_view name, socklen_t& length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::size_t n = std::min(name.size(), sizeof a.sun_path - 1);
  std::memcpy(a.sun_path + 1, name.data(), n);  // abstract: sun_path[0] stays 0
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return a;
}

sockaddr_un DeviceLocalAddress(std::string_view service, long pid, socklen_t& length) {
  return AbstractAddress(DeviceLocalName(service, pid), length);
}

sockaddr_un DeviceLocalAddress(std::string_view service, long pid, std::string_view part, socklen_t& length) {
  return AbstractAddress(DeviceLocalName(service, pid, part), length);
}

std::string RandomAddressPart() {
  std::uint64_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = getrandom(bytes + got, sizeof value - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got < sizeof value) {
    // No kernel random source (a very old kernel): the best the process has, mixed with a count
    // so that two parts of one process differ.
    static std::atomic<std::uint64_t> count{0};
    std::random_device device;
    value = (std::uint64_t{device()} << 32) ^ device() ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ ++count;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

bool IsAddressPart(std::string_view part) {
  return !part.empty() && part.size() <= 32 &&
         std::all_of(part.begin(), part.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace ce
