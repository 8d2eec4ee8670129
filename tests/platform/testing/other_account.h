// The tests that act as another account of the host (nobody, through OTHER_USER_PROGRAM, which the
// test folder's CMakeLists.txt names): whether this run can, asked before a test starts anything.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/testing/child_process.h"

namespace ce::testing {

// How long a test awaits a line of the other account's process: what a hang only goes past (its
// programs start under the sanitizers on a loaded machine in tens of seconds).
constexpr int kOtherAccountLineMs = 60000;

// Why this run cannot act as the other account, running `programs` as it: empty when it can.
// Only root can become another account. A program that account runs must be within its reach, the
// file and every library the loader maps for it: a build under a folder only its owner may enter
// (a clone in root's home, of mode 700, as in a container run as root) holds them out of it, and
// the program would end with the loader's error before doing anything the test looks at. Each
// program is tried as that account with only the loader at work (LD_TRACE_LOADED_OBJECTS: it maps
// the libraries, lists them and ends without running the program), so nothing of the device is
// touched.
inline std::string WhyNotAsOtherAccount(const std::vector<std::string>& programs = {}) {
  if (geteuid() != 0) return "only root can run a process as another user";
  for (const std::string& program : programs) {
    ChildProcess probe(OTHER_USER_PROGRAM,
                       {OTHER_USER_PROGRAM, "exec", "/usr/bin/env", "LD_TRACE_LOADED_OBJECTS=1", program});
    if (!probe.started()) return std::string("cannot start ") + OTHER_USER_PROGRAM;
    std::string said;
    bool unreached = false;
    while (const std::optional<std::string> line = probe.ReadLine(kOtherAccountLineMs)) {
      said += "\n  " + *line;
      if (line->find("not found") != std::string::npos) unreached = true;
    }
    if (!probe.at_eof()) probe.Kill();
    const int code = probe.Wait();
    if (code != 0 || unreached)
      return "the other account (uid 65534) cannot run " + program + " from here (exit " + std::to_string(code) +
             "):" + said;
  }
  return "";
}

}  // namespace ce::testing
