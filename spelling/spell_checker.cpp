/*
 * Finds the misspelled words of translations and checks a whole table on several threads. Each
 * SpellChecker holds a speller built from the dictionary files, a word breaker, its own answer
 * cache, and a SharedWordCache shared by all checkers of one CheckerPool. A word one thread has
 * looked up is found by the others without asking their speller. CheckerPool builds its checkers
 * one after another on a background thread and hands them out through Take. CheckTableSpelling
 * gives each ForEachChunk thread one checker and collects the distinct unknown words of each
 * translated entry.
 */
#include "spelling/spell_checker.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "checks/placeholders.h"
#include "model/unt_translation.h"
#include "model/utf8.h"
#include "search/parallel_chunks.h"
#include "spelling/word_list.h"

namespace quorvel::spelling {

namespace {

// Words with a digit, "_" or "@", such as "v2" or "user@host", are never reported.
bool HoldsNoWordOfLanguage(std::string_view word) {
  return std::any_of(word.begin(), word.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '_' || c == '@'; });
}

// A code point of `text` that ends before `end`, or 0 at the start.
char32_t CodePointBefore(std::string_view text, std::size_t end) {
  // Steps back over continuation bytes to the lead byte. At the start it returns 0, which
  // IsWordCharacter treats as no word character.
  if (end == 0) return 0;
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return utf8::DecodeNext(text, start);
}

char32_t CodePointAt(std::string_view text, std::size_t pos) {
  return pos < text.size() ? utf8::DecodeNext(text, pos) : 0;
}

// Combining marks count as word characters, so a letter followed by a combining accent does not
// end a match.
bool IsWordCharacter(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  return c != 0 && (u_isalnum(cp) || c == '_' || (U_GET_GC_MASK(cp) & U_GC_M_MASK) != 0);
}

// Stretches of the translation whose words are never checked: placeholders and <…> markup.
void FindSkipped(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>& out) {
  out.clear();
  for (const checks::Placeholder& p : checks::FindPlaceholders(text))
    out.emplace_back(p.span.offset, p.span.offset + p.span.length);
  // Each "<" with a later ">" opens a skipped stretch. Restarting after ">" makes "<a <b>" a
  // single stretch; a "<" with no ">" after it ends the search.
  for (std::size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    out.emplace_back(open, close + 1);
    open = close;
  }
}

bool InSkipped(const std::vector<std::pair<std::size_t, std::size_t>>& skipped, const search::Word& word) {
  for (const auto& [begin, end] : skipped)
    if (word.offset < end && begin < word.offset + word.length) return true;
  return false;
}

}  // namespace

bool ContainsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  // Every occurrence is tried, overlapping ones included. A match counts only if the code points
  // before and after it are not word characters, so "cat" is in "the cat." but not in "cats".
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (!IsWordCharacter(CodePointBefore(text, at)) && !IsWordCharacter(CodePointAt(text, at + word.size())))
      return true;
  }
  return false;
}

SpellingSetup LoadSetup(std::string_view dictionary, const std::vector<std::string>& extraLists) {
  SpellingSetup setup;
  // Throws MissingDictionary before any word list is read.
  setup.dictionary = RequireDictionary(dictionary);
  setup.personalList = PersonalWordListPath(dictionary);
  // The personal list is read only when there is a path for it; there is none when no folder
  // exists for it.
  if (!setup.personalList.empty()) setup.words = ReadWordList(setup.personalList, true);
  for (const std::string& list : extraLists) {
    std::vector<std::string> words = ReadWordList(list, false);
    setup.words.insert(setup.words.end(), words.begin(), words.end());
  }
  return setup;
}

// Returns -1 when the word has no answer yet, 1 if known, 0 if not. Each word maps to one shard,
// so only that shard's lock is taken.
int SharedWordCache::Find(std::string_view word) {
  Shard& shard = ShardOf(word);
  std::lock_guard<std::mutex> lock(shard.mutex);
  auto it = shard.answers.find(word);
  return it == shard.answers.end() ? -1 : it->second;
}

void SharedWordCache::Put(std::string_view word, bool known) {
  Shard& shard = ShardOf(word);
  std::lock_guard<std::mutex> lock(shard.mutex);
  // emplace keeps the first answer when two threads store the same word.
  shard.answers.emplace(word, known);
}

void SharedWordCache::Clear() {
  for (Shard& shard : shards_) {
    std::lock_guard<std::mutex> lock(shard.mutex);
    shard.answers.clear();
  }
}

SpellChecker::SpellChecker(const SpellingSetup& setup, std::shared_ptr<SharedWordCache> shared)
    : personalList_(setup.personalList), shared_(std::move(shared)), speller_(setup.dictionary) {
  // Each extra word goes through Accept, so it reaches both the speller and the accepted set.
  for (const std::string& word : setup.words) Accept(word);
}

bool SpellChecker::Known(std::string_view word) {
  // Order: own cache, then shared cache, then the speller and the accepted words. The answer is
  // then stored in every cache that lacked it.
  if (const int cached = cache_.Find(word); cached >= 0) return cached == 1;
  const int shared = shared_ ? shared_->Find(word) : -1;
  const bool known = shared >= 0 ? shared == 1 : speller_.Spell(word) || accepted_.count(word) > 0;
  if (shared_ && shared < 0) shared_->Put(word, known);
  cache_.Put(word, known);
  return known;
}

bool SpellChecker::IsKnown(std::string_view word) {
  // Ignored words are checked before the caches and never stored in them, so Ignore takes effect
  // without clearing anything.
  return ignored_.count(word) > 0 || Known(word);
}

void SpellChecker::UnknownWords(std::string_view original, std::string_view translation,
                                std::vector<search::Word>& out) {
  out.clear();
  // words_ and skipped_ are members reused from call to call.
  breaker_.Find(translation, words_);
  bool skippedFound = false;
  for (const search::Word& word : words_) {
    if (!word.letters) continue;
    const std::string_view text = search::WordText(translation, word);
    if (HoldsNoWordOfLanguage(text) || Known(text)) continue;
    // Skipped stretches are found only once a word fails the dictionary; a translation whose words
    // are all known never scans for placeholders.
    if (!skippedFound) {
      FindSkipped(translation, skipped_);
      skippedFound = true;
    }
    // A word that also stands whole in the original text is not reported.
    if (InSkipped(skipped_, word) || ignored_.count(text) > 0 || ContainsWord(original, text)) continue;
    out.push_back(word);
  }
}

std::vector<std::string> SpellChecker::Suggestions(std::string_view word) {
  return speller_.Suggest(word, kMaxSuggestions);
}

void SpellChecker::Ignore(std::string_view word) {
  ignored_.emplace(word);
}

void SpellChecker::Accept(std::string_view word) {
  // Words IsListableWord rejects are dropped without notice.
  if (!IsListableWord(word)) return;
  accepted_.emplace(word);
  speller_.Add(word);
  // Capitalised forms of the word may be in the cache as unknown.
  cache_.Clear();
  if (shared_) shared_->Clear();
}

void SpellChecker::AddToDictionary(std::string_view word) {
  // Throws when the personal list has no path, before anything is written or accepted.
  if (personalList_.empty())
    throw std::runtime_error("There is no folder for the personal word list (HOME is not set)");
  AddToWordList(personalList_, word);
  Accept(word);
}

// count_ is at least 1. The thread copies the setup and shared cache, so it does not depend on the
// caller's setup after construction.
CheckerPool::CheckerPool(const SpellingSetup& setup, unsigned count) : count_(std::max(1u, count)) {
  const auto shared = std::make_shared<SharedWordCache>();
  maker_ = std::thread([this, setup, shared] {
    for (unsigned i = 0; i < count_; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // stop_ is looked at between checkers, so the destructor waits at most for the checker
        // being built.
        if (stop_) return;
      }
      std::unique_ptr<SpellChecker> checker;
      try {
        checker = std::make_unique<SpellChecker>(setup, shared);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        // After a failure no more checkers are made, and Take rethrows the error for every request
        // beyond those already made.
        error_ = std::current_exception();
        ready_.notify_all();
        return;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      made_.push_back(std::move(checker));
      ready_.notify_all();
    }
  });
}

CheckerPool::~CheckerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  maker_.join();
}

std::unique_ptr<SpellChecker> CheckerPool::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  // After count_ takes it returns nullptr rather than waiting.
  if (taken_ >= count_) return nullptr;
  // Waits for the next checker or an error; checkers made before an error are still handed out.
  ready_.wait(lock, [&] { return made_.size() > taken_ || error_; });
  if (made_.size() <= taken_) std::rethrow_exception(error_);
  return std::move(made_[taken_++]);
}

std::vector<EntryUnknownWords> CheckTableSpelling(
    const TMainFile& file, CheckerPool& pool, const std::function<void(std::size_t, std::size_t)>& progress) {
  struct State {
    std::unique_ptr<SpellChecker> checker;
    std::vector<search::Word> found;
  };
  // pool.Count() threads at most, each taking one checker on its first chunk, so Take never runs
  // past the pool.
  return search::ForEachChunk<EntryUnknownWords>(
      file.EntriesHeld(), pool.Count(),
      [&] {
        return State{pool.Take(), {}};
      },
      [&](State& state, std::size_t begin, std::size_t end, std::vector<EntryUnknownWords>& out) {
        for (std::size_t i = begin; i < end; ++i) {
          const TMainEntry& entry = file.EntryAt(static_cast<std::int64_t>(i));
          const std::string_view translation = file.GetFakeString(entry.ID);
          // An entry with an empty translation is skipped.
          if (translation.empty()) continue;
          state.checker->UnknownWords(entry.ItemText, translation, state.found);
          if (state.found.empty()) continue;
          EntryUnknownWords result{entry.ID, {}};
          for (const search::Word& w : state.found) {
            const std::string_view text = search::WordText(translation, w);
            // Repeats are dropped by a linear search that keeps first-seen order: "teh teh" gives
            // one "teh".
            if (std::find(result.words.begin(), result.words.end(), text) == result.words.end())
              result.words.emplace_back(text);
          }
          out.push_back(std::move(result));
        }
      },
      progress);
}

std::vector<EntryUnknownWords> CheckTableSpelling(
    const TMainFile& file, const SpellingSetup& setup, unsigned threads,
    const std::function<void(std::size_t, std::size_t)>& progress) {
  // The pool lives only for this call; its destructor joins the maker thread once the check is
  // done.
  CheckerPool pool(setup, threads);
  return CheckTableSpelling(file, pool, progress);
}

}  // namespace quorvel::spelling
