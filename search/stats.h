// The counts of a table that tell how far its translation is and what is left to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/unt_translation.h"

namespace quorvel::search {

struct TextCounts {
  // Runs of characters between Unicode white space.
  std::uint64_t words = 0;
  // Unicode code points, CR and LF not counted.
  std::uint64_t characters = 0;
};

TextCounts CountText(std::string_view text);

struct TableStats {
  std::size_t entries = 0;  // the entries the table holds as loaded
  std::size_t translated = 0;
  std::size_t untranslated = 0;
  // Over the originals of the untranslated entries.
  TextCounts untranslatedText;
};

TableStats CountTable(const TMainFile& file);

// The whole percentage `part` is of `whole`, rounded down: 100 only when every entry counts,
// 0 when there is none.
int PercentOf(std::size_t part, std::size_t whole);

}  // namespace quorvel::search
