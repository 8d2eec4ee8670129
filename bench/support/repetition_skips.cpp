#include "bench/support/repetition_skips.h"

#include <map>
#include <mutex>

namespace bench {
namespace {

struct Skipped {
  std::mutex lock;
  std::map<std::string, std::string> message;  // by benchmark key
};

Skipped& TheSkipped() {
  static auto* skipped = new Skipped;  // never destroyed: benchmarks may run until exit
  return *skipped;
}

// Skipped before its loop, a repetition runs the loop all the same: the loop, which does nothing
// once the repetition is skipped, counts the repetition's iterations as a measured one's.
void RunEmptyLoop(benchmark::State& state) {
  for (auto _ : state) {
  }
}

}  // namespace

void SkipRepetitionsInLoop(benchmark::State& state, const std::string& key, const std::string& message) {
  Skipped& s = TheSkipped();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.message.emplace(key, message);
  }
  state.SkipWithError(message.c_str());
}

void SkipRepetitions(benchmark::State& state, const std::string& key, const std::string& message) {
  SkipRepetitionsInLoop(state, key, message);
  RunEmptyLoop(state);
}

bool SkippedEarlier(benchmark::State& state, const std::string& key) {
  Skipped& s = TheSkipped();
  std::string message;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.message.find(key);
    if (it == s.message.end()) return false;
    message = it->second;
  }
  state.SkipWithError(message.c_str());
  RunEmptyLoop(state);
  return true;
}

}  // namespace bench
