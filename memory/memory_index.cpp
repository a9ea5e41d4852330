#include "memory/memory_index.h"

#include <algorithm>
#include <unordered_map>

#include "search/fold.h"

namespace quorvel::memory {

namespace {

std::uint64_t HashBytes(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // FNV's low bits mix poorly; the table below uses them, the word masks the high ones.
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 32);
}

using Mask = std::array<std::uint64_t, 2>;

void SetBit(Mask& mask, std::uint64_t hash) {
  const unsigned bit = static_cast<unsigned>(hash >> 57);  // 0 … 127
  mask[bit >> 6] |= std::uint64_t{1} << (bit & 63);
}

// Counted inline: without the POPCNT instruction in the baseline x86-64, std::popcount is a
// library call, and this runs for most of a million originals on every lookup.
int Bits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

int MissingBits(const Mask& from, const Mask& in) {
  return Bits(from[0] & ~in[0]) + Bits(from[1] & ~in[1]);
}

// Words by their folded text, in an open-addressed table: the index looks up every word of a
// million originals while it is built.
class Vocabulary {
 public:
  Vocabulary() : slots_(1u << 12) {}

  std::uint32_t Intern(std::string_view word, std::uint64_t hash) {
    if ((words_.size() + 1) * 2 > slots_.size()) Grow();
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.id == kEmpty) {
        slot = {hash, static_cast<std::uint32_t>(words_.size())};
        words_.push_back({text_.size(), static_cast<std::uint32_t>(word.size()), hash});
        text_.append(word);
        return slot.id;
      }
      if (slot.hash == hash && Text(slot.id) == word) return slot.id;
    }
  }

  std::optional<std::uint32_t> Find(std::string_view word, std::uint64_t hash) const {
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.id == kEmpty) return std::nullopt;
      if (slot.hash == hash && Text(slot.id) == word) return slot.id;
    }
  }

  std::uint64_t HashOf(std::uint32_t id) const { return words_[id].hash; }
  std::size_t Size() const { return words_.size(); }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t id = kEmpty;
  };
  struct Word {
    std::size_t at;
    std::uint32_t size;
    std::uint64_t hash;
  };
  std::string_view Text(std::uint32_t id) const {
    return std::string_view(text_).substr(words_[id].at, words_[id].size);
  }
  void Grow() {
    std::vector<Slot> bigger(slots_.size() * 2);
    for (const Slot& slot : slots_) {
      if (slot.id == kEmpty) continue;
      std::size_t at = slot.hash & (bigger.size() - 1);
      while (bigger[at].id != kEmpty) at = (at + 1) & (bigger.size() - 1);
      bigger[at] = slot;
    }
    slots_.swap(bigger);
  }

  std::vector<Slot> slots_;
  std::vector<Word> words_;
  std::string text_;
};

}  // namespace

struct MemoryIndex::Data {
  struct Record {
    std::uint64_t at = 0;  // the original in `text`, its translation right after it
    std::uint32_t originalSize = 0;
    std::uint32_t translationSize = 0;
    std::int64_t time = 0;
    std::int64_t rowId = 0;
    std::uint32_t words = 0;  // where its words start in `words`
    std::uint32_t origin = 0;
    std::int32_t originId = -1;
    std::uint32_t languages = 0;
  };
  std::vector<Record> records;
  std::string text;
  // Every original's word ids, one after another: in the records' order while the index is
  // built, in byLength's order once it is finished.
  std::vector<std::uint32_t> words;
  std::vector<Mask> masks;  // per record: one bit per word, by the word's hash
  std::vector<std::string> origins;
  std::unordered_map<std::string, std::uint32_t> originIds;
  std::uint32_t lastOrigin = 0;
  std::vector<std::pair<std::string, std::string>> languages;
  Vocabulary vocabulary;

  // Built by Finish: records by their number of words, and by the hash of their original.
  std::vector<std::uint32_t> byLength;
  std::vector<std::uint32_t> lengthStart;  // where each number of words starts in byLength
  std::vector<std::uint64_t> wordsBefore;  // where each number of words' words start in `words`
  std::vector<Mask> maskByLength;          // masks in byLength's order, scanned in one pass
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byText;

  // Scratch for building.
  std::string folded;
  std::vector<std::string_view> split;

  std::string_view Original(const Record& r) const {
    return std::string_view(text).substr(r.at, r.originalSize);
  }
  std::string_view Translation(const Record& r) const {
    return std::string_view(text).substr(r.at + r.originalSize, r.translationSize);
  }
  std::uint32_t WordCount(std::uint32_t index) const {
    const std::uint32_t end =
        index + 1 < records.size() ? records[index + 1].words : static_cast<std::uint32_t>(words.size());
    return end - records[index].words;
  }
  std::span<const std::uint32_t> WordsOf(std::uint32_t index) const {
    return std::span<const std::uint32_t>(words).subspan(records[index].words, WordCount(index));
  }
  bool Newer(std::uint32_t a, std::uint32_t b) const {
    const Record &ra = records[a], &rb = records[b];
    return ra.time != rb.time ? ra.time > rb.time : ra.rowId > rb.rowId;
  }
};

std::string OriginText(const Suggestion& suggestion) {
  return suggestion.originId >= 0 ? suggestion.originFile + ":" + std::to_string(suggestion.originId)
                                  : suggestion.originFile;
}

MemoryIndex::MemoryIndex() : data_(std::make_unique<Data>()) {}
MemoryIndex::~MemoryIndex() = default;
MemoryIndex::MemoryIndex(MemoryIndex&&) noexcept = default;
MemoryIndex& MemoryIndex::operator=(MemoryIndex&&) noexcept = default;

MemoryIndex MemoryIndex::Build(const MemoryStore& store, const LanguageFilter& filter) {
  MemoryIndex index;
  store.ForEach([&](const StoredPair& pair) {
    if (LanguageMatches(pair.sourceLang, filter.source) && LanguageMatches(pair.targetLang, filter.target))
      index.Add(pair);
  });
  index.Finish();
  return index;
}

void MemoryIndex::Add(const StoredPair& pair) {
  Data& d = *data_;
  Data::Record record;
  record.at = d.text.size();
  record.originalSize = static_cast<std::uint32_t>(pair.original.size());
  record.translationSize = static_cast<std::uint32_t>(pair.translation.size());
  d.text.append(pair.original).append(pair.translation);
  record.time = pair.time;
  record.rowId = pair.rowId;
  record.originId = pair.originId;
  // Pairs come from few files, and a file's pairs mostly one after another.
  if (!d.origins.empty() && d.origins[d.lastOrigin] == pair.originFile) {
    record.origin = d.lastOrigin;
  } else if (const auto known = d.originIds.find(std::string(pair.originFile)); known != d.originIds.end()) {
    record.origin = known->second;
  } else {
    record.origin = static_cast<std::uint32_t>(d.origins.size());
    d.origins.emplace_back(pair.originFile);
    d.originIds.emplace(pair.originFile, record.origin);
  }
  d.lastOrigin = record.origin;
  std::uint32_t languages = 0;
  while (languages < d.languages.size() && (d.languages[languages].first != pair.sourceLang ||
                                            d.languages[languages].second != pair.targetLang))
    ++languages;
  if (languages == d.languages.size()) d.languages.emplace_back(pair.sourceLang, pair.targetLang);
  record.languages = languages;

  record.words = static_cast<std::uint32_t>(d.words.size());
  FoldedWords(pair.original, search::SharedFolder(), d.folded, d.split);
  Mask mask{0, 0};
  for (std::string_view word : d.split) {
    const std::uint64_t hash = HashBytes(word);
    d.words.push_back(d.vocabulary.Intern(word, hash));
    SetBit(mask, hash);
  }
  d.records.push_back(record);
  d.masks.push_back(mask);
}

void MemoryIndex::Finish() {
  Data& d = *data_;
  const auto count = static_cast<std::uint32_t>(d.records.size());
  std::uint32_t longest = 0;
  for (std::uint32_t i = 0; i < count; ++i) longest = std::max(longest, d.WordCount(i));
  d.lengthStart.assign(static_cast<std::size_t>(longest) + 2, 0);
  for (std::uint32_t i = 0; i < count; ++i) ++d.lengthStart[d.WordCount(i) + 1];
  for (std::size_t n = 1; n < d.lengthStart.size(); ++n) d.lengthStart[n] += d.lengthStart[n - 1];
  d.wordsBefore.assign(d.lengthStart.size(), 0);
  for (std::size_t n = 1; n < d.lengthStart.size(); ++n)
    d.wordsBefore[n] =
        d.wordsBefore[n - 1] + std::uint64_t{d.lengthStart[n] - d.lengthStart[n - 1]} * (n - 1);
  d.byLength.resize(count);
  d.maskByLength.resize(count);
  std::vector<std::uint32_t> next(d.lengthStart.begin(), d.lengthStart.end() - 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t at = next[d.WordCount(i)]++;
    d.byLength[at] = i;
    d.maskByLength[at] = d.masks[i];
  }
  d.masks.clear();
  d.masks.shrink_to_fit();
  // The words too go in byLength's order, so a lookup reads them front to back; the records'
  // own offsets are not needed once the index is built.
  std::vector<std::uint32_t> words;
  words.reserve(d.words.size());
  for (const std::uint32_t index : d.byLength) {
    const std::span<const std::uint32_t> own = d.WordsOf(index);
    words.insert(words.end(), own.begin(), own.end());
  }
  d.words.swap(words);

  d.byText.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) d.byText[i] = {HashBytes(d.Original(d.records[i])), i};
  std::sort(d.byText.begin(), d.byText.end());
  d.folded.clear();
  d.folded.shrink_to_fit();
  d.split.clear();
  d.split.shrink_to_fit();
}

std::size_t MemoryIndex::Size() const {
  return data_->records.size();
}

Suggestion MemoryIndex::Make(std::uint32_t index, int score) const {
  const Data& d = *data_;
  const Data::Record& r = d.records[index];
  Suggestion s;
  s.score = score;
  s.original = d.Original(r);
  s.translation = d.Translation(r);
  s.sourceLang = d.languages[r.languages].first;
  s.targetLang = d.languages[r.languages].second;
  s.originFile = d.origins[r.origin];
  s.originId = r.originId;
  s.time = r.time;
  return s;
}

std::vector<Suggestion> MemoryIndex::Suggest(std::string_view original, std::size_t limit,
                                             int minimum) const {
  const Data& d = *data_;
  std::string folded;
  std::vector<std::string_view> split;
  FoldedWords(original, search::SharedFolder(), folded, split);
  const std::size_t m = split.size();
  if (m == 0 || limit == 0) return {};

  // Words the memory has never seen match nothing; each still needs an ID of its own.
  std::vector<std::uint32_t> query;
  std::unordered_map<std::string_view, std::uint32_t> unknown;
  Mask queryMask{0, 0};
  for (std::string_view word : split) {
    const std::uint64_t hash = HashBytes(word);
    SetBit(queryMask, hash);
    if (const std::optional<std::uint32_t> id = d.vocabulary.Find(word, hash)) {
      query.push_back(*id);
    } else {
      const auto fresh = static_cast<std::uint32_t>(d.vocabulary.Size() + unknown.size());
      query.push_back(unknown.emplace(word, fresh).first->second);
    }
  }

  // How often each known word stands in the query, and (per candidate) how many of those the
  // candidate has matched so far.
  std::vector<std::uint16_t> queryCount(d.vocabulary.Size()), used(d.vocabulary.Size());
  for (const std::uint32_t word : query)
    if (word < queryCount.size() && queryCount[word] < 0xFFFF) ++queryCount[word];

  struct Hit {
    int score;
    std::uint32_t index;
  };
  std::vector<Hit> hits;
  for (std::size_t n = 1; n + 1 < d.lengthStart.size(); ++n) {
    const std::size_t longest = std::max(m, n);
    const std::size_t allowed = MaxDistanceFor(longest, minimum);
    // Inserting or deleting words is the least a different length costs.
    if ((n > m ? n - m : m - n) > allowed) {
      if (n > m) break;
      continue;
    }
    const std::span<const std::uint32_t> bucket =
        std::span<const std::uint32_t>(d.words).subspan(static_cast<std::size_t>(d.wordsBefore[n]));
    for (std::uint32_t at = d.lengthStart[n]; at < d.lengthStart[n + 1]; ++at) {
      // A word of one text whose bit the other lacks cannot be matched, so each such bit
      // leaves a word of the longer text to be inserted, deleted or replaced.
      const Mask& mask = d.maskByLength[at];
      const std::size_t missingHere = static_cast<std::size_t>(MissingBits(queryMask, mask));
      const std::size_t missingThere = static_cast<std::size_t>(MissingBits(mask, queryMask));
      const std::size_t matchable = std::min(m - std::min(m, missingHere), n - std::min(n, missingThere));
      if (longest - matchable > allowed) continue;
      const std::uint32_t index = d.byLength[at];
      const std::span<const std::uint32_t> words = bucket.subspan((at - d.lengthStart[n]) * n, n);
      // The words both hold, counted with their repeats: no alignment matches more of them.
      std::size_t common = 0;
      for (const std::uint32_t word : words)
        if (used[word] < queryCount[word]) {
          ++used[word];
          ++common;
        }
      for (const std::uint32_t word : words) used[word] = 0;
      if (longest - common > allowed) continue;
      const std::size_t distance = WordEditDistance(query, words, allowed);
      if (distance > allowed) continue;
      const int score = ScoreOf(distance, m, n, distance == 0 && d.Original(d.records[index]) == original);
      if (score >= minimum) hits.push_back({score, index});
    }
  }
  const auto better = [&](const Hit& a, const Hit& b) {
    return a.score != b.score ? a.score > b.score : d.Newer(a.index, b.index);
  };
  const std::size_t kept = std::min(limit, hits.size());
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end(), better);
  std::vector<Suggestion> out;
  for (std::size_t i = 0; i < kept; ++i) out.push_back(Make(hits[i].index, hits[i].score));
  return out;
}

std::optional<Suggestion> MemoryIndex::Exact(std::string_view original) const {
  const Data& d = *data_;
  const std::uint64_t hash = HashBytes(original);
  auto it =
      std::lower_bound(d.byText.begin(), d.byText.end(), std::pair<std::uint64_t, std::uint32_t>{hash, 0});
  std::optional<std::uint32_t> best;
  for (; it != d.byText.end() && it->first == hash; ++it) {
    if (d.Original(d.records[it->second]) != original) continue;
    if (!best || d.Newer(it->second, *best)) best = it->second;
  }
  if (!best) return std::nullopt;
  return Make(*best, 100);
}

}  // namespace quorvel::memory
