// A pass over a table's entries on several threads. Each thread makes its own state (an
// ICU iterator, a Hunspell instance) inside the thread and takes chunks of entries in turn,
// so a thread whose state is slow to make does not hold the others up. Results come back in
// entry order.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvel::search {

// Calls `process(state, begin, end, out)` for consecutive ranges of [0, count) and returns the
// results of all ranges in order. `makeState()` runs on each thread that takes a range, once,
// when it takes its first.
// `progress(done, count)` is called on the calling thread, which works too. The first
// exception a thread throws stops the others and is thrown here.
template <typename Result, typename MakeState, typename Process>
std::vector<Result> ForEachChunk(std::size_t count, unsigned threads, MakeState makeState, Process process,
                                 const std::function<void(std::size_t, std::size_t)>& progress = {}) {
  constexpr std::size_t kChunk = 4096;
  const std::size_t chunks = (count + kChunk - 1) / kChunk;
  std::vector<std::vector<Result>> results(chunks);
  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorMutex;
  auto work = [&](bool reports) {
    try {
      // Made once the thread has work, so that a thread finding none waits for nothing.
      std::optional<decltype(makeState())> state;
      for (std::size_t chunk = next++; chunk < chunks && !failed; chunk = next++) {
        if (!state) state.emplace(makeState());
        const std::size_t begin = chunk * kChunk, end = std::min(count, begin + kChunk);
        process(*state, begin, end, results[chunk]);
        done += end - begin;
        if (reports && progress) progress(done, count);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  const unsigned wanted =
      std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, chunks))));
  for (unsigned t = 1; t < wanted; ++t) helpers.emplace_back(work, false);
  work(true);
  for (std::thread& t : helpers) t.join();
  if (error) std::rethrow_exception(error);
  std::vector<Result> all;
  for (std::vector<Result>& part : results)
    for (Result& r : part) all.push_back(std::move(r));
  return all;
}

}  // namespace quorvel::search
