// How long a test helper waits for what another thread or process does before it takes the wait
// for a hang: longer than any step takes beside a full load (sanitized programs on a machine
// loaded far past its processors), shorter than a test's own limit. The same as tests/eventually.h.
#pragma once

namespace ce::testing {

inline constexpr int kHangMs = 60000;

}  // namespace ce::testing
