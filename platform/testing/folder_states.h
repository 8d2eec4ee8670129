// Runs a program of the device on a device folder that is full, read-only or fillable for that
// program alone (a mount namespace of its own; the test and other processes see the folder unchanged).
// Needs root and mount namespaces; `available` is false otherwise, and the test skips.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/hang_limit.h"

namespace ce::testing {

enum class FolderState {
  kFull,      // a small tmpfs with a copy of the folder's files and no free block left
  kReadOnly,  // the folder itself, mounted read-only
  kFillable,  // a tmpfs of 160 MB with a copy of the folder's files and room left: the program (and
              // the processes it starts) fill it mid-run and free it again (`FillFolder`)
};

struct FolderRun {
  bool available = false;  // the folder could be put in that state
  int exit_code = -1;      // -1 when the program ended by a signal (or was killed at the time-out)
  int signal = 0;
  std::string output;      // standard output and standard error together
};

// Inside a fillable folder: adds to the file "<folder>/.filler" until the folder has no block left
// (false when it could not be opened); called again, it takes what was freed since. Removing that
// file frees the room again.
bool FillFolder(const std::filesystem::path& folder);

// Starts `program` with `arguments`, CE_DEVICE_DIR set to `folder`, and waits for it (killed after
// `timeout_ms`).
FolderRun RunWithFolderState(FolderState state, const std::filesystem::path& folder, const std::string& program,
                             const std::vector<std::string>& arguments, int timeout_ms = kHangMs);

// The same on a folder that is full but for `room_kb` kilobytes (a program can start and write a
// little before the disk fills).
FolderRun RunWithRoom(std::size_t room_kb, const std::filesystem::path& folder, const std::string& program,
                      const std::vector<std::string>& arguments, int timeout_ms = kHangMs);

}  // namespace ce::testing
