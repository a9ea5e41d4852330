// Synthetic string tables for benchmarks: texts that look like a game's (English and Czech,
// 5 to 300 characters, some with line breaks), the same bytes for the same seed on every
// machine. Writes the `.std` bytes itself, so it needs nothing from the core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::bench {

// xoshiro256**, seeded through splitmix64. Unlike the standard distributions, its results do
// not depend on the standard library in use.
class Random {
 public:
  explicit Random(std::uint64_t seed);
  std::uint64_t Next();
  // Uniform in [0, n); n > 0.
  std::uint32_t Below(std::uint32_t n);
  // Uniform in [lo, hi].
  std::uint32_t Between(std::uint32_t lo, std::uint32_t hi) { return lo + Below(hi - lo + 1); }
  bool Percent(std::uint32_t p) { return Below(100) < p; }

 private:
  std::uint64_t s_[4];
};

inline constexpr std::size_t kMinTextLength = 5;
inline constexpr std::size_t kMaxTextLength = 300;

// Texts in Windows-1250 (one byte per character, so the length in bytes is the length in
// characters). Line breaks are CR LF or LF, chosen per break.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : random_(seed) {}
  // English or Czech, 5 to 300 characters; about one text in ten holds line breaks.
  void Original(std::string& out);
  // Czech only, otherwise as Original.
  void Translation(std::string& out);

 private:
  void Text(bool czech, std::string& out);
  Random random_;
};

// Appends the UTF-8 form of Windows-1250 text made by TextGenerator.
void AppendUtf8(std::string_view cp1250, std::string& out);
// Appends text as the XML translation file holds it: CR LF as "<BR>", LF as "<BRR>", and
// the XML special characters escaped. The bytes stay Windows-1250.
void AppendXmlText(std::string_view cp1250, std::string& out);

struct TableShape {
  std::uint64_t count = 0;
  std::uint64_t seed = 1;
};

// Writes the table in the packed layout. When `xmlPath` is not empty, also writes an XML
// translation file (Windows-1250, laid out as the export writes it) with a block for every
// entry: its original text and a Czech translation. Throws std::runtime_error on failure.
void WriteSyntheticTable(const TableShape& shape, const std::string& tablePath, const std::string& xmlPath);

}  // namespace quorvel::bench
