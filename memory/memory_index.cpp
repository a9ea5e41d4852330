#include "memory/memory_index.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>

#include "memory/id_slots.h"
#include "model/file_buffer.h"
#include "model/text_arena.h"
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
  std::uint32_t Intern(std::string_view word, std::uint64_t hash) {
    const auto [id, added] = slots_.FindOrAdd(hash, static_cast<std::uint32_t>(words_.size()),
                                              [&](std::uint32_t known) { return Text(known) == word; });
    if (added) {
      words_.push_back({text_.size(), static_cast<std::uint32_t>(word.size()), hash});
      text_.append(word);
    }
    return id;
  }

  std::optional<std::uint32_t> Find(std::string_view word, std::uint64_t hash) const {
    return slots_.Find(hash, [&](std::uint32_t known) { return Text(known) == word; });
  }

  std::uint64_t HashOf(std::uint32_t id) const { return words_[id].hash; }
  std::size_t Size() const { return words_.size(); }

 private:
  struct Word {
    std::size_t at;
    std::uint32_t size;
    std::uint64_t hash;
  };
  std::string_view Text(std::uint32_t id) const {
    return std::string_view(text_).substr(words_[id].at, words_[id].size);
  }

  IdSlots slots_;
  std::vector<Word> words_;
  std::string text_;
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Pairs of neighbouring words, by a hash of the two word ids cut to `bits` bits.
std::uint32_t PairBucket(std::uint32_t first, std::uint32_t second, unsigned shift) {
  const std::uint64_t key = (std::uint64_t{first} << 32 | second) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>((key ^ (key >> 29)) * 0xBF58476D1CE4E5B9ull >> shift);
}

// Each edit spoils at most two of a text's word pairs (a replaced or deleted word the pairs on
// both its sides, an inserted one the pair it splits), so texts within `allowed` edits share
// at least this many pairs, counted with their repeats, from the longer text's side as well.
std::int64_t PairsNeeded(std::size_t longest, std::size_t allowed) {
  return static_cast<std::int64_t>(longest) - 1 - 2 * static_cast<std::int64_t>(allowed);
}

// An original's words, folded, with its mask: what the folding thread hands back.
struct FoldedRecord {
  const std::uint32_t* words = nullptr;
  std::uint32_t count = 0;
  Mask mask{0, 0};
};

// Folds originals and numbers their words, one record after another. Word numbers and the
// masks are all its own, so it can run on a thread of its own while the database is read.
class Folder {
 public:
  explicit Folder(Vocabulary& vocabulary) : vocabulary_(vocabulary) {}

  FoldedRecord Fold(std::string_view original) {
    FoldedWords(original, search::SharedFolder(), folded_, split_);
    FoldedRecord out;
    out.count = static_cast<std::uint32_t>(split_.size());
    auto* words = reinterpret_cast<std::uint32_t*>(store_.Allocate(split_.size() * sizeof(std::uint32_t)));
    for (std::size_t i = 0; i < split_.size(); ++i) {
      const std::uint64_t hash = HashBytes(split_[i]);
      words[i] = vocabulary_.Intern(split_[i], hash);
      SetBit(out.mask, hash);
    }
    out.words = words;
    return out;
  }

  // Frees the words once the index has taken its own copy.
  void Release() { store_ = TextArena(); }

 private:
  Vocabulary& vocabulary_;
  TextArena store_;  // every allocation a multiple of four bytes, so the words stay aligned
  std::string folded_;
  std::vector<std::string_view> split_;
};

}  // namespace

struct MemoryIndex::Data {
  struct Record {
    const char* text = nullptr;  // the original, its translation right after it
    std::uint32_t originalSize = 0;
    std::uint32_t translationSize = 0;
    std::int64_t time = 0;
    std::int64_t rowId = 0;
    std::uint32_t origin = 0;
    std::int32_t originId = -1;
    std::uint32_t languages = 0;
  };
  LargeVector<Record> records;
  TextArena texts;
  std::vector<std::string> origins;
  // Per origin: whether another origin has the same file name in another folder.
  std::vector<std::uint8_t> originNameShared;
  std::string_view ShownOrigin(std::uint32_t origin) const;
  void FindSharedNames();
  std::unordered_map<std::string, std::uint32_t> originIds;
  std::uint32_t lastOrigin = 0;
  std::vector<std::pair<std::string, std::string>> languages;
  Vocabulary vocabulary;

  // While building: each record's words, in the records' order.
  Folder folder{vocabulary};
  LargeVector<FoldedRecord> folded;

  // Built by Finish: records by their number of words, and by the hash of their original.
  LargeVector<std::uint32_t> byLength;
  std::vector<std::uint32_t> lengthStart;  // where each number of words starts in byLength
  std::vector<std::uint64_t> wordsBefore;  // where each number of words' words start in `words`
  LargeVector<std::uint32_t> words;        // every original's word ids, in byLength's order
  LargeVector<Mask> maskByLength;          // per original: one bit per word, by the word's hash
  LargeVector<std::pair<std::uint64_t, std::uint32_t>> byText;
  // Word pairs: for each bucket of PairBucket, the places in byLength of the originals holding
  // a pair of it, in ascending order, once for each time they hold one.
  unsigned pairShift = 64;
  LargeVector<std::uint32_t> pairStart;
  LargeVector<std::uint32_t> pairPlaces;

  std::string_view Original(const Record& r) const { return {r.text, r.originalSize}; }
  std::string_view Translation(const Record& r) const { return {r.text + r.originalSize, r.translationSize}; }
  bool Newer(std::uint32_t a, std::uint32_t b) const {
    const Record &ra = records[a], &rb = records[b];
    return ra.time != rb.time ? ra.time > rb.time : ra.rowId > rb.rowId;
  }
  std::size_t Longest() const { return lengthStart.size() < 2 ? 0 : lengthStart.size() - 2; }
  std::span<const std::uint32_t> WordsAt(std::uint32_t at, std::size_t n) const {
    const std::size_t start = wordsBefore[n] + std::size_t{at - lengthStart[n]} * n;
    return std::span<const std::uint32_t>(words).subspan(start, n);
  }

  // Stores the pair's texts and where it came from; the original is folded apart from this.
  std::string_view Store(const StoredPair& pair);
  void BuildPairs();
};

std::string_view MemoryIndex::Data::Store(const StoredPair& pair) {
  Record record;
  char* text = texts.Allocate(pair.original.size() + pair.translation.size());
  if (!pair.original.empty()) std::memcpy(text, pair.original.data(), pair.original.size());
  if (!pair.translation.empty())
    std::memcpy(text + pair.original.size(), pair.translation.data(), pair.translation.size());
  record.text = text;
  record.originalSize = static_cast<std::uint32_t>(pair.original.size());
  record.translationSize = static_cast<std::uint32_t>(pair.translation.size());
  record.time = pair.time;
  record.rowId = pair.rowId;
  record.originId = pair.originId;
  // Pairs come from few files, and a file's pairs mostly one after another.
  if (!origins.empty() && origins[lastOrigin] == pair.originFile) {
    record.origin = lastOrigin;
  } else if (const auto known = originIds.find(std::string(pair.originFile)); known != originIds.end()) {
    record.origin = known->second;
  } else {
    record.origin = static_cast<std::uint32_t>(origins.size());
    origins.emplace_back(pair.originFile);
    originIds.emplace(pair.originFile, record.origin);
  }
  lastOrigin = record.origin;
  std::uint32_t language = 0;
  while (language < languages.size() &&
         (languages[language].first != pair.sourceLang || languages[language].second != pair.targetLang))
    ++language;
  if (language == languages.size()) languages.emplace_back(pair.sourceLang, pair.targetLang);
  record.languages = language;
  records.push_back(record);
  return Original(records.back());
}

void MemoryIndex::Data::BuildPairs() {
  std::uint64_t total = 0;
  for (std::size_t n = 2; n < lengthStart.size() - 1; ++n)
    total += std::uint64_t{lengthStart[n + 1] - lengthStart[n]} * (n - 1);
  // About eight places a bucket: few enough buckets to stay in cache while they are counted,
  // enough that unrelated pairs seldom share one.
  unsigned bits = 8;
  while (bits < 24 && (std::uint64_t{1} << bits) * 8 < total) ++bits;
  pairShift = 64 - bits;
  pairStart.assign((std::size_t{1} << bits) + 1, 0);
  const auto forEachPair = [&](auto&& fn) {
    for (std::size_t n = 2; n < lengthStart.size() - 1; ++n)
      for (std::uint32_t at = lengthStart[n]; at < lengthStart[n + 1]; ++at) {
        const std::span<const std::uint32_t> own = WordsAt(at, n);
        for (std::size_t j = 0; j + 1 < n; ++j) fn(PairBucket(own[j], own[j + 1], pairShift), at);
      }
  };
  forEachPair([&](std::uint32_t bucket, std::uint32_t) { ++pairStart[bucket + 1]; });
  for (std::size_t b = 1; b < pairStart.size(); ++b) pairStart[b] += pairStart[b - 1];
  pairPlaces.resize(total);
  LargeVector<std::uint32_t> next(pairStart.begin(), pairStart.end() - 1);
  forEachPair([&](std::uint32_t bucket, std::uint32_t at) { pairPlaces[next[bucket]++] = at; });
}

std::string OriginText(const Suggestion& suggestion) {
  const std::string& file = suggestion.originShown.empty() ? suggestion.originFile : suggestion.originShown;
  return suggestion.originId >= 0 ? file + ":" + std::to_string(suggestion.originId) : file;
}

MemoryIndex::MemoryIndex() : data_(std::make_unique<Data>()) {}
MemoryIndex::~MemoryIndex() = default;
MemoryIndex::MemoryIndex(MemoryIndex&&) noexcept = default;
MemoryIndex& MemoryIndex::operator=(MemoryIndex&&) noexcept = default;

MemoryIndex MemoryIndex::Build(const MemoryStore& store, const LanguageFilter& filter) {
  MemoryIndex index;
  Data& d = *index.data_;
  const auto expected = static_cast<std::size_t>(std::max<std::int64_t>(0, store.Count()));
  d.records.reserve(expected);
  d.folded.reserve(expected);

  // Reading the database and folding the originals take about as long as each other, so the
  // originals go to a thread of their own in batches while the rows are read.
  constexpr std::size_t kBatch = 4096;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::vector<std::string_view>> queue;
  bool done = false;
  std::exception_ptr folderError;
  std::thread folding([&] {
    try {
      for (;;) {
        std::vector<std::string_view> batch;
        {
          std::unique_lock lock(mutex);
          ready.wait(lock, [&] { return done || !queue.empty(); });
          if (queue.empty()) return;
          batch = std::move(queue.front());
          queue.pop_front();
        }
        for (const std::string_view original : batch) d.folded.push_back(d.folder.Fold(original));
      }
    } catch (...) {
      const std::lock_guard lock(mutex);
      folderError = std::current_exception();
    }
  });
  const auto stop = [&] {
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    ready.notify_one();
    folding.join();
  };
  std::vector<std::string_view> batch;
  const auto send = [&] {
    {
      const std::lock_guard lock(mutex);
      if (folderError) std::rethrow_exception(folderError);
      queue.push_back(std::move(batch));
    }
    ready.notify_one();
    batch = {};
    batch.reserve(kBatch);
  };
  try {
    batch.reserve(kBatch);
    // Rows come in runs of the same languages: the last answer is kept.
    std::string lastSource, lastTarget;
    bool lastTaken = true, first = true;
    store.ForEach([&](const StoredPair& pair) {
      if (first || pair.sourceLang != lastSource || pair.targetLang != lastTarget) {
        lastSource = pair.sourceLang;
        lastTarget = pair.targetLang;
        lastTaken = LanguageMatches(pair.sourceLang, filter.source) &&
                    LanguageMatches(pair.targetLang, filter.target);
        first = false;
      }
      if (!lastTaken) return;
      batch.push_back(d.Store(pair));
      if (batch.size() == kBatch) send();
    });
    if (!batch.empty()) send();
  } catch (...) {
    stop();
    throw;
  }
  stop();
  if (folderError) std::rethrow_exception(folderError);
  index.Finish();
  return index;
}

void MemoryIndex::Add(const StoredPair& pair) {
  Data& d = *data_;
  d.folded.push_back(d.folder.Fold(d.Store(pair)));
}

void MemoryIndex::Finish() {
  Data& d = *data_;
  d.FindSharedNames();
  const auto count = static_cast<std::uint32_t>(d.records.size());
  std::uint32_t longest = 0;
  for (const FoldedRecord& f : d.folded) longest = std::max(longest, f.count);
  d.lengthStart.assign(static_cast<std::size_t>(longest) + 2, 0);
  for (const FoldedRecord& f : d.folded) ++d.lengthStart[f.count + 1];
  for (std::size_t n = 1; n < d.lengthStart.size(); ++n) d.lengthStart[n] += d.lengthStart[n - 1];
  d.wordsBefore.assign(d.lengthStart.size(), 0);
  for (std::size_t n = 1; n < d.lengthStart.size(); ++n)
    d.wordsBefore[n] =
        d.wordsBefore[n - 1] + std::uint64_t{d.lengthStart[n] - d.lengthStart[n - 1]} * (n - 1);

  // Looking originals up by their text needs nothing else, so it is sorted meanwhile.
  std::thread byText([&] {
    d.byText.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) d.byText[i] = {HashBytes(d.Original(d.records[i])), i};
    std::sort(d.byText.begin(), d.byText.end());
  });
  struct Join {
    std::thread& thread;
    ~Join() { thread.join(); }
  } join{byText};

  d.byLength.resize(count);
  d.maskByLength.resize(count);
  // The words go in byLength's order, so a lookup reads them front to back.
  d.words.resize(d.wordsBefore.back());
  std::vector<std::uint32_t> next(d.lengthStart.begin(), d.lengthStart.end() - 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    const FoldedRecord& f = d.folded[i];
    const std::uint32_t at = next[f.count]++;
    d.byLength[at] = i;
    d.maskByLength[at] = f.mask;
    if (f.count)
      std::memcpy(&d.words[d.wordsBefore[f.count] + std::size_t{at - d.lengthStart[f.count]} * f.count],
                  f.words, f.count * sizeof(std::uint32_t));
  }
  d.folded = {};
  d.folder.Release();
  d.BuildPairs();
}

std::size_t MemoryIndex::Size() const {
  return data_->records.size();
}

namespace {

std::string_view FileNameOf(std::string_view origin) {
  const std::size_t slash = origin.find_last_of('/');
  return slash == std::string_view::npos ? origin : origin.substr(slash + 1);
}

}  // namespace

void MemoryIndex::Data::FindSharedNames() {
  std::unordered_map<std::string_view, std::uint32_t> byName;  // a file name: the first origin with it
  originNameShared.assign(origins.size(), 0);
  for (std::uint32_t n = 0; n < origins.size(); ++n) {
    const auto [it, fresh] = byName.emplace(FileNameOf(origins[n]), n);
    if (!fresh) originNameShared[n] = originNameShared[it->second] = 1;
  }
}

std::string_view MemoryIndex::Data::ShownOrigin(std::uint32_t origin) const {
  const std::string& stored = origins[origin];
  return origin < originNameShared.size() && originNameShared[origin] ? std::string_view(stored)
                                                                      : FileNameOf(stored);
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
  s.originShown = d.ShownOrigin(r.origin);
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
  if (m == 0 || limit == 0 || d.Longest() == 0) return {};

  // Words the memory has never seen match nothing; each still needs an ID of its own.
  const std::size_t known = d.vocabulary.Size();
  std::vector<std::uint32_t> query;
  std::unordered_map<std::string_view, std::uint32_t> unknown;
  Mask queryMask{0, 0};
  for (std::string_view word : split) {
    const std::uint64_t hash = HashBytes(word);
    SetBit(queryMask, hash);
    if (const std::optional<std::uint32_t> id = d.vocabulary.Find(word, hash)) {
      query.push_back(*id);
    } else {
      const auto fresh = static_cast<std::uint32_t>(known + unknown.size());
      query.push_back(unknown.emplace(word, fresh).first->second);
    }
  }

  // Scratch kept by each thread and left zeroed: how often each known word stands in the
  // query and how many of those a candidate has matched; word pairs in common per candidate.
  thread_local std::vector<std::uint16_t> queryCount, used;
  thread_local std::vector<std::uint32_t> shared, touched;
  if (queryCount.size() < known) {
    queryCount.resize(known);
    used.resize(known);
  }
  if (shared.size() < d.records.size()) shared.resize(d.records.size());
  for (const std::uint32_t word : query)
    if (word < known && queryCount[word] < 0xFFFF) ++queryCount[word];
  struct Reset {
    const std::vector<std::uint32_t>& query;
    std::size_t known;
    ~Reset() {
      for (const std::uint32_t word : query)
        if (word < known) queryCount[word] = 0;
      for (const std::uint32_t at : touched) shared[at] = 0;
      touched.clear();
    }
  } reset{query, known};

  // The lengths that can reach the minimum at all: inserting or deleting words is the least a
  // different length costs.
  std::size_t shortest = 0, longestLength = 0;
  for (std::size_t n = 1; n <= d.Longest(); ++n) {
    if ((n > m ? n - m : m - n) > MaxDistanceFor(std::max(m, n), minimum)) {
      if (n > m) break;
      continue;
    }
    if (!shortest) shortest = n;
    longestLength = n;
  }
  if (!shortest) return {};
  const std::uint32_t low = d.lengthStart[shortest], high = d.lengthStart[longestLength + 1];

  // Word pairs in common with each candidate of those lengths, from the pairs' places.
  if (m >= 2) {
    std::vector<std::uint32_t> buckets;
    for (std::size_t j = 0; j + 1 < m; ++j)
      if (query[j] < known && query[j + 1] < known)
        buckets.push_back(PairBucket(query[j], query[j + 1], d.pairShift));
    std::sort(buckets.begin(), buckets.end());
    for (std::size_t b = 0; b < buckets.size();) {
      std::size_t repeats = 1;
      while (b + repeats < buckets.size() && buckets[b + repeats] == buckets[b]) ++repeats;
      const std::uint32_t* end = d.pairPlaces.data() + d.pairStart[buckets[b] + 1];
      const std::uint32_t* place = std::lower_bound(d.pairPlaces.data() + d.pairStart[buckets[b]], end, low);
      while (place != end && *place < high) {
        const std::uint32_t at = *place;
        std::size_t held = 0;
        while (place != end && *place == at) {
          ++held;
          ++place;
        }
        if (shared[at] == 0) touched.push_back(at);
        shared[at] += static_cast<std::uint32_t>(std::min(held, repeats));
      }
      b += repeats;
    }
  }

  struct Hit {
    int score;
    std::uint32_t index;
  };
  const auto better = [&](const Hit& a, const Hit& b) {
    return a.score != b.score ? a.score > b.score : d.Newer(a.index, b.index);
  };
  std::vector<Hit> top;  // the best so far, best first
  int floor = minimum;   // what a candidate must score to enter it
  const auto consider = [&](std::uint32_t at, std::size_t n) {
    const std::size_t longest = std::max(m, n);
    const std::size_t allowed = MaxDistanceFor(longest, floor);
    if ((n > m ? n - m : m - n) > allowed) return;
    // A word of one text whose bit the other lacks cannot be matched, so each such bit leaves a
    // word of the longer text to be inserted, deleted or replaced.
    const Mask& mask = d.maskByLength[at];
    const std::size_t missingHere = static_cast<std::size_t>(MissingBits(queryMask, mask));
    const std::size_t missingThere = static_cast<std::size_t>(MissingBits(mask, queryMask));
    const std::size_t matchable = std::min(m - std::min(m, missingHere), n - std::min(n, missingThere));
    if (longest - matchable > allowed) return;
    const std::span<const std::uint32_t> words = d.WordsAt(at, n);
    // The words both hold, counted with their repeats: no alignment matches more of them.
    std::size_t common = 0;
    for (const std::uint32_t word : words)
      if (used[word] < queryCount[word]) {
        ++used[word];
        ++common;
      }
    for (const std::uint32_t word : words) used[word] = 0;
    if (longest - common > allowed) return;
    const std::size_t distance = WordEditDistance(query, words, allowed);
    if (distance > allowed) return;
    const std::uint32_t index = d.byLength[at];
    const Hit hit{ScoreOf(distance, m, n, distance == 0 && d.Original(d.records[index]) == original), index};
    if (hit.score < floor || (top.size() == limit && !better(hit, top.back()))) return;
    top.insert(std::upper_bound(top.begin(), top.end(), hit, better), hit);
    if (top.size() > limit) top.pop_back();
    if (top.size() == limit) floor = std::max(minimum, top.back().score);
  };

  // Where a length's texts need no pair in common (a few short ones), every text of it is a
  // candidate; elsewhere only those with enough pairs in common are.
  const auto pairsDecide = [&](std::size_t n) {
    return PairsNeeded(std::max(m, n), MaxDistanceFor(std::max(m, n), minimum)) > 0;
  };
  for (std::size_t n = shortest; n <= longestLength; ++n)
    if (!pairsDecide(n))
      for (std::uint32_t at = d.lengthStart[n]; at < d.lengthStart[n + 1]; ++at) consider(at, n);
  for (const std::uint32_t at : touched) {
    const std::size_t n = static_cast<std::size_t>(
        std::upper_bound(d.lengthStart.begin(), d.lengthStart.end(), at) - d.lengthStart.begin() - 1);
    if (!pairsDecide(n)) continue;
    const std::size_t longest = std::max(m, n);
    if (static_cast<std::int64_t>(shared[at]) < PairsNeeded(longest, MaxDistanceFor(longest, floor)))
      continue;
    consider(at, n);
  }

  std::vector<Suggestion> out;
  out.reserve(top.size());
  for (const Hit& hit : top) out.push_back(Make(hit.index, hit.score));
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
