/*
 * Tests MemoryIndex lookups. Suggest scores originals by word edit distance and returns those at
 * or above a minimum, best score first and newer first among equals, three unless a limit is
 * given. Exact returns the newest pair with the identical original, and OriginText shows where a
 * pair came from. Two tests check Suggest against scoring every pair directly with ScoreOf and
 * WordEditDistance, so any pair the index passes over must be one that comparison rejects. One
 * index answers from several threads after Finish.
 */
#include "memory/memory_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace quorvel::memory {
namespace {

// A test pair whose origin defaults to "menus.std" entry 1; time sets which pair is newer.
struct Pair {
  std::string original;
  std::string translation;
  std::int64_t time;
  std::string origin = "menus.std";
  std::int32_t id = 1;
};

// Row ids count up, but time comes from each Pair, so each test chooses which pair is newest.
MemoryIndex IndexOf(const std::vector<Pair>& pairs) {
  MemoryIndex index;
  std::int64_t row = 0;
  for (const Pair& p : pairs) {
    StoredPair s;
    s.rowId = ++row;
    s.sourceLang = "en";
    s.targetLang = "cs";
    s.original = p.original;
    s.translation = p.translation;
    s.originFile = p.origin;
    s.originId = p.id;
    s.time = p.time;
    index.Add(s);
  }
  index.Finish();
  return index;
}

std::vector<std::string> Lines(const std::vector<Suggestion>& suggestions) {
  std::vector<std::string> out;
  for (const Suggestion& s : suggestions)
    out.push_back(std::to_string(s.score) + " " + s.translation + " (" + OriginText(s) + ")");
  return out;
}

TEST(MemoryIndex, RanksByScoreThenNewestAndKeepsThreeOverTheMinimum) {
  const MemoryIndex index = IndexOf({
      {"Open the old door", "Otevři staré dveře", 10, "a.std", 1},
      {"Open the new door", "Otevři nové dveře", 30, "b.std", 2},
      {"Open the red door", "Otevři červené dveře", 20, "c.std", 3},
      {"open the old door", "otevři staré dveře", 5, "d.std", 4},
      {"Close the old window", "Zavři staré okno", 40, "e.std", 5},
      {"Open the old door now", "Otevři hned staré dveře", 50, "f.xml", -1},
  });
  // Traced: the identical text scores 100 and the one differing only in case 99. "... door now"
  // differs by one word of five and scores 80. The two one-word-of-four changes at 75 fall past
  // the limit of three. The f.xml origin, id -1, shows no id.
  EXPECT_EQ(Lines(index.Suggest("Open the old door")),
            (std::vector<std::string>{"100 Otevři staré dveře (a.std:1)", "99 otevři staré dveře (d.std:4)",
                                      "80 Otevři hned staré dveře (f.xml)"}));
  // Two at 75: the newer first; "Close the old window" (50 %) never shows.
  EXPECT_EQ(Lines(index.Suggest("Open the blue door")),
            (std::vector<std::string>{"75 Otevři nové dveře (b.std:2)", "75 Otevři červené dveře (c.std:3)",
                                      "75 Otevři staré dveře (a.std:1)"}));
  EXPECT_TRUE(index.Suggest("Sell everything").empty());
  // A text of spaces alone gets no suggestion.
  EXPECT_TRUE(index.Suggest("   ").empty());
}

TEST(MemoryIndex, AnOriginShowsItsFolderOnlyWhereTwoTablesShareItsName) {
  // Two origins share the name menus.std in different folders; items.std and menus.xml occur once.
  const MemoryIndex index = IndexOf({
      {"Open the door", "Otevři dveře", 30, "en/menus.std", 1},
      {"Open the doors", "Otevři všechny dveře", 20, "dlc/menus.std", 2},
      {"Open the gate", "Otevři bránu", 10, "en/items.std", 3},
      {"Open the gates", "Otevři brány", 5, "menus.xml", -1},
  });
  // Dereferenced directly, since every original asked for is in the index.
  const auto origin = [&](std::string_view original) { return OriginText(*index.Exact(original)); };
  EXPECT_EQ(origin("Open the door"), "en/menus.std:1");
  EXPECT_EQ(origin("Open the doors"), "dlc/menus.std:2");
  // items.std is unique, so its folder is left out; menus.xml, with id -1, shows no id.
  EXPECT_EQ(origin("Open the gate"), "items.std:3");
  EXPECT_EQ(origin("Open the gates"), "menus.xml");
  // The second argument of Suggest limits the answer to one suggestion.
  EXPECT_EQ(Lines(index.Suggest("Open the door", 1)),
            (std::vector<std::string>{"100 Otevři dveře (en/menus.std:1)"}));
}

TEST(MemoryIndex, ExactTakesTheNewestPairOfTheVeryText) {
  const MemoryIndex index = IndexOf({
      {"Legion", "Legie", 10},
      {"Legion", "Legion", 20},
      {"legion", "legie", 30},
  });
  ASSERT_TRUE(index.Exact("Legion"));
  // Of the two pairs with exactly "Legion", the one at time 20 wins; "legion" at time 30 differs
  // in case and is not taken.
  EXPECT_EQ(index.Exact("Legion")->translation, "Legion");
  EXPECT_FALSE(index.Exact("LEGION"));
  // Neither another case nor a prefix of an original finds a pair.
  EXPECT_FALSE(index.Exact("Legio"));
}

// The index skips pairs by length and by which words they hold; whatever it skips must be
// exactly what a plain comparison with every pair would reject.
TEST(MemoryIndex, AgreesWithComparingEveryPair) {
  // Words and the number of the word they fold to.
  const std::vector<std::pair<std::string, std::uint32_t>> words = {
      {"the", 0}, {"The", 0}, {"sword", 1}, {"Sword", 1}, {"of", 2},   {"fire", 3}, {"ice", 4},
      {"Kůň", 5}, {"kun", 5}, {"gold", 6},  {"ring", 7},  {"rare", 8}, {"a", 9},    {"%d", 10}};
  // A fixed seed makes every run build the same texts and queries.
  std::mt19937 random(7);
  struct Text {
    std::string text;
    std::vector<std::uint32_t> folded;
  };
  // Builds a text of 1 to 9 words from the list, recording each word's fold number alongside it.
  const auto make = [&] {
    Text t;
    const int count = 1 + static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) {
      const auto& [word, folded] = words[random() % words.size()];
      t.text += (i ? " " : "") + word;
      t.folded.push_back(folded);
    }
    return t;
  };
  std::vector<Text> texts;
  std::vector<Pair> pairs;
  // Times equal the pair numbers, so no two pairs tie on both score and time.
  for (int i = 0; i < 3000; ++i) {
    texts.push_back(make());
    pairs.push_back({texts.back().text, "t" + std::to_string(i), i});
  }
  const MemoryIndex index = IndexOf(pairs);
  for (int q = 0; q < 300; ++q) {
    const Text query = make();
    std::vector<std::pair<int, std::int64_t>> expected;  // score, time
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::size_t longest = std::max(query.folded.size(), texts[i].folded.size());
      const int score = ScoreOf(WordEditDistance(query.folded, texts[i].folded, longest), query.folded.size(),
                                texts[i].folded.size(), query.text == texts[i].text);
      if (score >= kMinimumScore) expected.push_back({score, pairs[i].time});
    }
    // Sorting in reverse puts the highest score first and the newest first among equal scores, as
    // Suggest ranks; three are kept, its default.
    std::sort(expected.rbegin(), expected.rend());
    expected.resize(std::min<std::size_t>(expected.size(), 3));
    std::vector<std::pair<int, std::int64_t>> got;
    for (const Suggestion& s : index.Suggest(query.text)) got.push_back({s.score, s.time});
    EXPECT_EQ(got, expected) << query.text;
  }
}

// Long texts and near copies of them: lookups choose their candidates by the word pairs they
// share with the query, scan whole lengths only where a pair in common is not required, and
// raise the bar once they hold enough suggestions. None of that may change an answer, for any
// minimum and number of suggestions.
TEST(MemoryIndex, AgreesWithComparingEveryPairOnLongTextsAndNearCopies) {
  const std::vector<std::pair<std::string, std::uint32_t>> words = {
      {"the", 0},    {"The", 0},   {"sword", 1},   {"Sword", 1},   {"of", 2},     {"fire", 3},
      {"ice", 4},    {"Kůň", 5},   {"kun", 5},     {"gold", 6},    {"ring", 7},   {"rare", 8},
      {"a", 9},      {"%d", 10},   {"Legion", 11}, {"legion", 11}, {"tower", 12}, {"open", 13},
      {"quest", 14}, {"deal", 15}, {"damage", 16}, {"to", 17},     {"and", 18},   {"Rachel", 19}};
  std::mt19937 random(23);
  struct Text {
    std::string text;
    std::vector<std::uint32_t> folded;
  };
  const auto join = [&](const std::vector<std::size_t>& picks) {
    Text t;
    for (const std::size_t pick : picks) {
      t.text += (t.text.empty() ? "" : " ") + words[pick].first;
      t.folded.push_back(words[pick].second);
    }
    return t;
  };
  std::vector<std::vector<std::size_t>> bases;
  for (int i = 0; i < 300; ++i) {
    // Bases hold 1 to 45 words.
    std::vector<std::size_t> picks(1 + random() % 45);
    for (std::size_t& pick : picks) pick = random() % words.size();
    bases.push_back(picks);
  }
  // A base with up to `most` words inserted, deleted or replaced.
  const auto nearCopy = [&](std::size_t most) {
    std::vector<std::size_t> picks = bases[random() % bases.size()];
    // From 0 to most edits. An insert may land past the last word; a delete or replace there does
    // nothing, and a delete never leaves the text empty.
    for (std::size_t edits = random() % (most + 1); edits > 0; --edits) {
      const std::size_t at = random() % (picks.size() + 1);
      const std::size_t word = random() % words.size();
      switch (random() % 3) {
        case 0:
          picks.insert(picks.begin() + static_cast<std::ptrdiff_t>(at), word);
          break;
        case 1:
          if (at < picks.size() && picks.size() > 1)
            picks.erase(picks.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        default:
          if (at < picks.size()) picks[at] = word;
      }
    }
    return join(picks);
  };
  std::vector<Text> texts;
  std::vector<Pair> pairs;
  for (int i = 0; i < 1500; ++i) {
    // The first 300 texts are the bases, the rest near copies with up to 12 edits, so many pairs
    // lie close to each other.
    texts.push_back(i < 300 ? join(bases[static_cast<std::size_t>(i)]) : nearCopy(12));
    pairs.push_back({texts.back().text, "t" + std::to_string(i), i});
  }
  const MemoryIndex index = IndexOf(pairs);
  for (int q = 0; q < 150; ++q) {
    // Every third query has at most 2 edits, the others up to 10.
    const Text query = nearCopy(q % 3 == 0 ? 2 : 10);
    std::vector<std::pair<int, std::int64_t>> all;  // score, time
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::size_t longest = std::max(query.folded.size(), texts[i].folded.size());
      all.push_back({ScoreOf(WordEditDistance(query.folded, texts[i].folded, longest), query.folded.size(),
                             texts[i].folded.size(), query.text == texts[i].text),
                     pairs[i].time});
    }
    std::sort(all.rbegin(), all.rend());
    // Each (minimum, limit) pair is passed to Suggest as its third and second arguments.
    for (const auto& [minimum, limit] :
         std::vector<std::pair<int, std::size_t>>{{60, 3}, {30, 5}, {85, 1}, {99, 2}}) {
      std::vector<std::pair<int, std::int64_t>> expected;
      for (const auto& hit : all)
        if (hit.first >= minimum && expected.size() < limit) expected.push_back(hit);
      std::vector<std::pair<int, std::int64_t>> got;
      for (const Suggestion& s : index.Suggest(query.text, limit, minimum)) got.push_back({s.score, s.time});
      EXPECT_EQ(got, expected) << query.text << " (minimum " << minimum << ", " << limit << ")";
    }
  }
}

TEST(MemoryIndex, AnswersFromSeveralThreadsAtOnce) {
  const MemoryIndex index = IndexOf({{"Open the old door", "Otevři staré dveře", 1}});
  std::vector<std::thread> threads;
  std::vector<int> scores(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) scores[t] += index.Suggest("Open the new door").at(0).score;
    });
  for (std::thread& thread : threads) thread.join();
  // Each answer is the one pair at 75, so each thread sums 200 × 75 = 15000.
  EXPECT_EQ(scores, std::vector<int>(4, 200 * 75));
}

}  // namespace
}  // namespace quorvel::memory
