#include "spelling/word_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::spelling {
namespace {

TEST(WordCache, KeepsEveryAnswerAcrossGrowthAndLongWords) {
  WordCache cache;
  auto word = [](int i) {
    // Short words, words of exactly the slot's size and longer ones kept beside the table.
    const std::string base = "slovo" + std::to_string(i);
    return i % 3 == 0   ? base
           : i % 3 == 1 ? base + std::string(22 - base.size(), 'x')
                        : base + std::string(30, 'y');
  };
  for (int i = 0; i < 20000; ++i) cache.Put(word(i), i % 2 == 0);
  EXPECT_EQ(cache.Size(), 20000u);
  for (int i = 0; i < 20000; ++i) EXPECT_EQ(cache.Find(word(i)), i % 2 == 0 ? 1 : 0) << word(i);
  for (int i = 20000; i < 20100; ++i) EXPECT_EQ(cache.Find(word(i)), -1) << word(i);
  EXPECT_EQ(cache.Find(""), -1);
  cache.Put("slovo0", false);  // a new answer replaces the old one
  EXPECT_EQ(cache.Find("slovo0"), 0);
  EXPECT_EQ(cache.Size(), 20000u);
  cache.Clear();
  EXPECT_EQ(cache.Find("slovo3"), -1);
  EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
}  // namespace quorvel::spelling
