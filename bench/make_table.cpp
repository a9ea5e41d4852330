// make_table N OUT.std [--seed S] [--xml OUT.xml]
// Writes a synthetic string table of N entries (and, with --xml, an XML translation file that
// translates every entry). The same N and seed always give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/synthetic_table.h"

namespace {

constexpr const char* kUsage =
    "Usage: make_table N OUT.std [--seed S] [--xml OUT.xml]\n"
    "  N            number of entries\n"
    "  --seed S     seed of the texts (default 1)\n"
    "  --xml FILE   also write an XML translation file with a block for every entry\n";

bool ParseCount(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    return false;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::bench::TableShape shape;
  std::string table, xml;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--seed" || a == "--xml") && i + 1 < argc) {
      std::string value = argv[++i];
      if (a == "--xml") {
        xml = value;
      } else if (!ParseCount(value, shape.seed)) {
        std::fprintf(stderr, "make_table: bad seed \"%s\"\n%s", value.c_str(), kUsage);
        return 2;
      }
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (positional == 0 && ParseCount(a, shape.count)) {
      ++positional;
    } else if (positional == 1 && !a.starts_with("-")) {
      table = a;
      ++positional;
    } else {
      std::fprintf(stderr, "make_table: unexpected argument \"%s\"\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (positional != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    quorvel::bench::WriteSyntheticTable(shape, table, xml);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_table: %s\n", e.what());
    return 1;
  }
  return 0;
}
