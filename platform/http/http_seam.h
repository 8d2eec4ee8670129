// Test seam of the internet library: how many connections the transfers tried.
#pragma once

#include <cstdint>

namespace ce::http {

// How many times, in this process, a transfer tried a connection: its first try and each retry
// after a connection that failed.
std::uint64_t ConnectionTries();

}  // namespace ce::http
