// The project's counts over a folder of tables:
//   project_bench FOLDER CACHE_FILE
// prints, in seconds, "serial" (each table counted one after another on one thread, as
// `quorvel-cli stats` of each table would), "cold" (ReadCounts with CACHE_FILE removed first) and
// "warm" (ReadCounts again, every table in the cache), and the tables each read.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "project/counts_cache.h"
#include "project/project_counts.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel::project;
  if (argc != 3) {
    std::cerr << "usage: project_bench FOLDER CACHE_FILE\n";
    return 2;
  }
  const std::vector<std::string> tables = ListProject(argv[1]).tables;
  const std::string cachePath = argv[2];
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((cachePath + suffix).c_str());

  auto start = std::chrono::steady_clock::now();
  TableCounts serial;
  for (const std::string& table : tables) serial += CountTableFiles(table, {});
  const double serialTime = Seconds(start);

  start = std::chrono::steady_clock::now();
  ReadResult cold;
  {
    CountsCache cache(cachePath);
    cold = ReadCounts(tables, &cache, {});
  }
  const double coldTime = Seconds(start);

  start = std::chrono::steady_clock::now();
  ReadResult warm;
  {
    CountsCache cache(cachePath);
    warm = ReadCounts(tables, &cache, {});
  }
  const double warmTime = Seconds(start);

  if (!(cold.Total() == serial) || !(warm.Total() == serial) || cold.Errors() || warm.Errors()) {
    std::cerr << "project_bench: the counts differ between the readings\n";
    return 1;
  }
  std::printf("tables %zu entries %zu\nserial %.3f\ncold %.3f (read %zu)\nwarm %.3f (read %zu)\n",
              tables.size(), serial.entries, serialTime, coldTime, cold.read, warmTime, warm.read);
  return 0;
}
