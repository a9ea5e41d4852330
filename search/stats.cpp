/*
 * Counts the words and characters of a text and sums them over a table's untranslated entries.
 * CountTable gives the totals that PercentOf turns into whole percentages.
 */
#include "search/stats.h"

#include <unicode/uchar.h>

#include "model/utf8.h"

namespace quorvel::search {

TextCounts CountText(std::string_view text) {
  TextCounts counts;
  bool inWord = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    bool space;
    if (c < 0x80) {
      ++i;
      // ASCII white space is space and tab through CR. CR and LF still end a word but add no
      // character, so "a\r\nb" counts 2 words and 2 characters.
      space = c == ' ' || (c >= '\t' && c <= '\r');
      if (c != '\r' && c != '\n') ++counts.characters;
    } else {
      const char32_t cp = utf8::DecodeNext(text, i);
      space = u_isUWhiteSpace(static_cast<UChar32>(cp));
      ++counts.characters;
    }
    if (!space && !inWord) ++counts.words;
    inWord = !space;
  }
  return counts;
}

TableStats CountTable(const TMainFile& file) {
  TableStats stats;
  stats.entries = file.EntriesHeld();
  for (std::size_t id = 0; id < stats.entries; ++id) {
    if (file.IsTranslated(static_cast<std::int32_t>(id))) continue;
    const TextCounts counts = CountText(file.EntryAt(static_cast<std::int64_t>(id)).ItemText);
    ++stats.untranslated;
    stats.untranslatedText.words += counts.words;
    stats.untranslatedText.characters += counts.characters;
  }
  // Derived rather than counted, so translated and untranslated always add up to the entries held.
  stats.translated = stats.entries - stats.untranslated;
  stats.toReview = file.ReviewCount();
  return stats;
}

int PercentOf(std::size_t part, std::size_t whole) {
  if (whole == 0) return 0;
  // The 128-bit product cannot overflow for any size_t part: part 2 of whole 3 gives 200 / 3 = 66.
  return static_cast<int>(static_cast<unsigned __int128>(part) * 100 / whole);
}

}  // namespace quorvel::search
