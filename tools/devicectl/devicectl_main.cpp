// devicectl: reads and sets the state of the simulated phone, lists what the device sent and
// scripts its answers. Usable at a shell and by tests; see README.md for the commands.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/kernel/device_folder.h"
#include "tools/devicectl/devicectl_commands.h"

namespace {

// A device of another user (`owner`, -1 when this one cannot even look at its folder): exit code 1.
int NotThisUsersDevice(const std::filesystem::path& folder, long owner = -1) {
  const std::string whose =
      owner < 0 ? "this user (uid " + std::to_string(geteuid()) + ") may not reach the device " + folder.string()
                : "the device " + folder.string() + " belongs to another user (uid " + std::to_string(owner) + ")";
  std::fprintf(stderr, "devicectl: %s: only its own user may use a device\n", devicectl::Escaped(whose).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--device") {
    // An empty folder would fall back to $CE_DEVICE_DIR or ./device: another device than asked.
    if (args.size() < 2 || args[1].empty()) {
      std::fprintf(stderr, "devicectl: --device needs a folder\n");
      return 2;
    }
    // A folder that is not there is a mistyped one: it is not made into a new device.
    std::error_code missing;
    if (!std::filesystem::is_directory(args[1], missing)) {
      if (missing == std::errc::permission_denied) return NotThisUsersDevice(args[1]);
      std::fprintf(stderr, "devicectl: no device folder %s\n", args[1].c_str());
      return 2;
    }
    ce::SetDeviceFolder(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) args.push_back("status");
  if (args[0] != "help" && args[0] != "--help" && args[0] != "-h") {
    // The device's programs serve their own user only (another account's requests are closed
    // unread): the tool says so rather than fail on each window or file.
    const std::filesystem::path folder = ce::DeviceFolder();
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
      if (errno == EACCES) return NotThisUsersDevice(folder);
    } else if (st.st_uid != geteuid()) {
      return NotThisUsersDevice(folder, static_cast<long>(st.st_uid));
    }
  }
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    std::fputs(devicectl::kUsage, stdout);
    return 0;
  }
  std::string error;
  int rc = devicectl::Run(args, &error);
  if (rc != 0 && error.empty()) error = "the device could not do it";
  if (rc != 0) std::fprintf(stderr, "devicectl: %s\n", devicectl::Escaped(error).c_str());
  return rc;
}
