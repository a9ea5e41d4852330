// The translation memory's own timings, which no whole command shows:
//   memory_bench index DB                  builds the editor's index from the memory DB
//   memory_bench lookups DB TABLE N [SEED] the suggestions for N random entries of TABLE, and
//                                          the 50th and 95th percentile and the longest, in ms
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "memory/memory_index.h"
#include "memory/memory_store.h"
#include "model/unt_translation.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "index") {
      const quorvel::memory::MemoryStore store(args[1]);
      const quorvel::memory::MemoryIndex index = quorvel::memory::MemoryIndex::Build(store);
      std::printf("%zu pairs\n", index.Size());
      return 0;
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "lookups") {
      const quorvel::memory::MemoryStore store(args[1]);
      const quorvel::memory::MemoryIndex index = quorvel::memory::MemoryIndex::Build(store);
      const quorvel::TMainFile table(args[2]);
      const int count = std::atoi(args[3].c_str());
      std::mt19937_64 random(args.size() == 5 ? std::strtoull(args[4].c_str(), nullptr, 10) : 1);
      std::vector<double> ms;
      std::size_t found = 0;
      for (int i = 0; i < count; ++i) {
        const auto id = static_cast<std::int64_t>(random() % table.EntriesHeld());
        const auto start = Clock::now();
        found += index.Suggest(table.EntryAt(id).ItemText).size();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      std::sort(ms.begin(), ms.end());
      const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
      };
      std::printf("%zu pairs, %d lookups, %zu suggestions: p50 %.3f ms, p95 %.3f ms, max %.3f ms\n",
                  index.Size(), count, found, at(0.5), at(0.95), ms.back());
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: memory_bench index DB | memory_bench lookups DB TABLE N [SEED]\n");
  return 2;
}
