// How alike two originals are, in whole words: 100 × (1 − d / max(m, n)), rounded to the
// nearest whole number, where d is the edit distance between their sequences of words (split at
// white space, folded as the find folds them, so case and diacritics do not count) and m, n
// their numbers of words. Only the identical text scores 100: one that differs in case, accents
// or spacing alone scores 99.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::search {
class TextFolder;
}

namespace quorvel::memory {

// Suggestions below this are not worth showing.
inline constexpr int kMinimumScore = 60;

// The score of two texts whose word sequences have the given edit distance and lengths.
int ScoreOf(std::size_t distance, std::size_t m, std::size_t n, bool identical);
// The largest edit distance that still scores `minimum` when the longer text has `longest` words.
std::size_t MaxDistanceFor(std::size_t longest, int minimum = kMinimumScore);

// The edit distance between two word sequences (insert, delete or replace one word), or any
// value above `limit` once it is sure to exceed it. The work is about the texts' length times
// their distance; two very long texts that differ a great deal are compared within a bounded
// band around their alignment, where the answer is the cost of the best alignment inside it
// (never less than the true distance, so a score is never overstated).
std::size_t WordEditDistance(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                             std::size_t limit);

// Folds `text` and splits it into its words (views into `folded`).
void FoldedWords(std::string_view text, search::TextFolder& folder, std::string& folded,
                 std::vector<std::string_view>& words);

// The similarity of two texts, folded through the calling thread's folder.
int Similarity(std::string_view a, std::string_view b);

}  // namespace quorvel::memory
