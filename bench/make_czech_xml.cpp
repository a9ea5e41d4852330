// make_czech_xml N OUT.xml --dic FILE.dic [--seed S] [--vocabulary V]
// Writes an XML translation file that translates each of N entries into Czech-like text made
// of the words of a Hunspell dictionary (see czech_like.h). The same inputs give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/czech_like.h"

int main(int argc, char** argv) {
  std::string out, dic;
  std::uint64_t count = 0, seed = 1, vocabulary = 50000;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dic" && i + 1 < argc) {
      dic = argv[++i];
    } else if (a == "--vocabulary" && i + 1 < argc) {
      vocabulary = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (positional == 0) {
      count = std::strtoull(a.c_str(), nullptr, 10);
      ++positional;
    } else if (positional == 1) {
      out = a;
      ++positional;
    } else {
      positional = 99;
    }
  }
  if (positional != 2 || dic.empty()) {
    std::fputs("Usage: make_czech_xml N OUT.xml --dic FILE.dic [--seed S] [--vocabulary V (default 50000)]\n",
               stderr);
    return 2;
  }
  try {
    quorvel::bench::WriteCzechLikeXml(count, quorvel::bench::ReadDicWords(dic, vocabulary), seed, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_czech_xml: %s\n", e.what());
    return 1;
  }
  return 0;
}
