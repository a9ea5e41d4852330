/*
 * Reads glossaries of tab-separated lines (term, translation, optional third field) and checks
 * whether a text's terms have their translations. Each term's source is split into words and
 * case-folded; each word gets an id in wordIds_, and the id sequences form a trie in children_. A
 * trie node leads through nodeSources_ to a sources_ entry, one per distinct word sequence,
 * listing every term that shares it. FindTerms walks the trie from each word of a text,
 * TermChecker pairs that with a stem test on the translation, and CheckTableTerms runs one checker
 * per worker over a table's translated entries.
 */
#include "glossary/glossary.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "model/file_buffer.h"
#include "model/unt_translation.h"
#include "model/utf8.h"
#include "search/parallel_chunks.h"

namespace quorvel::glossary {

namespace {

// Glossaries are small; this only keeps a wrong file from filling memory.
constexpr std::size_t kLargestGlossary = 256u << 20;

// Strips spaces and tabs only; a line of nothing else gives an empty view.
std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Folds each code point with ICU's default case folding, so "Sword" and "SWORD" give the same u32
// text.
void AppendFolded(std::string_view word, std::u32string& out) {
  for (std::size_t pos = 0; pos < word.size();)
    out.push_back(static_cast<char32_t>(
        u_foldCase(static_cast<UChar32>(utf8::DecodeNext(word, pos)), U_FOLD_CASE_DEFAULT)));
}

// Reuses the scratch buffers: every word's folded text goes into one string, and spans holds each
// word's start and length in it.
void FoldWords(std::string_view text, Glossary::Scratch& scratch) {
  scratch.breaker.Find(text, scratch.words);
  scratch.folded.clear();
  scratch.spans.clear();
  for (const search::Word& w : scratch.words) {
    const std::size_t start = scratch.folded.size();
    AppendFolded(search::WordText(text, w), scratch.folded);
    scratch.spans.emplace_back(start, scratch.folded.size() - start);
  }
}

std::u32string_view FoldedWord(const Glossary::Scratch& scratch, std::size_t i) {
  return std::u32string_view(scratch.folded).substr(scratch.spans[i].first, scratch.spans[i].second);
}

}  // namespace

std::u32string FoldWord(std::string_view word) {
  std::u32string out;
  AppendFolded(word, out);
  return out;
}

// The stem is the target less its last two letters, but at least three and at most the whole
// target. For a five-letter target the first three must match; for an eight-letter one, six; a
// two-letter target must be a prefix of the word.
bool IsFormOf(std::u32string_view word, std::u32string_view target) {
  const std::size_t stem =
      std::min(target.size(), std::max<std::size_t>(3, target.size() >= 2 ? target.size() - 2 : 0));
  return word.substr(0, stem) == target.substr(0, stem) && word.size() >= stem;
}

void Glossary::AddFile(const std::string& path) {
  const FileBuffer buffer = FileBuffer::ReadFile(path, kLargestGlossary);
  AddText(buffer.view(), path);
}

// Every line is parsed before any term is added, so a bad line throws and leaves the glossary as
// it was.
void Glossary::AddText(std::string_view text, const std::string& name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Term> read;
  for (std::size_t lineNumber = 1; !text.empty(); ++lineNumber) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& why) {
      std::string where = name;
      where.append(":").append(std::to_string(lineNumber)).append(": ").append(why);
      throw GlossaryError(where);
    };
    if (!utf8::IsValid(line)) fail("the line is not UTF-8");
    // A comment needs '#' as its very first character; a '#' after blanks makes the line a term.
    if (Trim(line).empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) fail("no tab between the term and its translation");
    const std::string_view rest = line.substr(tab + 1);
    const std::size_t secondTab = rest.find('\t');
    // Fields are the trimmed text before the first tab, up to the second tab, and after it (empty
    // when there is no second tab).
    Term term{
        std::string(Trim(line.substr(0, tab))), std::string(Trim(rest.substr(0, secondTab))),
        secondTab == std::string_view::npos ? std::string() : std::string(Trim(rest.substr(secondTab + 1)))};
    if (term.source.empty()) fail("the term is empty");
    if (term.target.empty()) fail("the term '" + term.source + "' has no translation");
    read.push_back(std::move(term));
  }
  Scratch scratch;
  for (Term& term : read) Add(std::move(term), scratch);
}

void Glossary::Add(Term term) {
  Scratch scratch;
  Add(std::move(term), scratch);
}

// Each term goes into terms_, but one whose source has no words gets no trie path and is never
// found.
void Glossary::Add(Term term, Scratch& scratch) {
  FoldWords(term.source, scratch);
  const std::size_t index = terms_.size();
  terms_.push_back(std::move(term));
  if (scratch.spans.empty()) return;
  std::uint32_t node = 0;
  for (std::size_t i = 0; i < scratch.spans.size(); ++i) {
    const std::u32string_view word = FoldedWord(scratch, i);
    auto known = wordIds_.find(word);
    if (known == wordIds_.end())
      known = wordIds_.emplace(std::u32string(word), static_cast<std::uint32_t>(wordIds_.size())).first;
    // A node new to the trie takes the next index and starts with no source (-1).
    const auto [child, made] =
        children_.try_emplace(ChildKey(node, known->second), static_cast<std::uint32_t>(nodeSources_.size()));
    if (made) nodeSources_.push_back(-1);
    node = child->second;
  }
  std::int32_t& source = nodeSources_[node];
  // Terms with the same folded word sequence share one source, so a match reports them all.
  if (source >= 0) {
    sources_[static_cast<std::size_t>(source)].terms.push_back(index);
    return;
  }
  source = static_cast<std::int32_t>(sources_.size());
  sources_.push_back({scratch.spans.size(), {index}});
}

void Glossary::FindTerms(std::string_view text, Scratch& scratch, std::vector<TermMatch>& out) const {
  out.clear();
  if (sources_.empty()) return;
  FoldWords(text, scratch);
  const std::size_t count = scratch.spans.size();
  scratch.wordIds.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto known = wordIds_.find(FoldedWord(scratch, i));
    scratch.wordIds[i] = known == wordIds_.end() ? -1 : known->second;
  }
  // seen is stamped with the call number instead of being cleared each time, so each source is
  // reported once per text, at its first place. When the counter wraps to zero the stamps are
  // reset, or old stamps could match again.
  if (scratch.seen.size() < sources_.size()) scratch.seen.resize(sources_.size());
  if (++scratch.call == 0) {
    std::fill(scratch.seen.begin(), scratch.seen.end(), 0);
    scratch.call = 1;
  }
  std::vector<std::size_t> here;  // the sources that start at one word, new to this text
  for (std::size_t i = 0; i < count; ++i) {
    here.clear();
    std::uint32_t node = 0;
    // The walk stops at the first word no term uses or the first pair the trie lacks; every node
    // passed may end a shorter term.
    for (std::size_t k = i; k < count && scratch.wordIds[k] >= 0; ++k) {
      const auto child = children_.find(ChildKey(node, static_cast<std::uint32_t>(scratch.wordIds[k])));
      if (child == children_.end()) break;
      node = child->second;
      const std::int32_t source = nodeSources_[node];
      if (source < 0 || scratch.seen[static_cast<std::size_t>(source)] == scratch.call) continue;
      scratch.seen[static_cast<std::size_t>(source)] = scratch.call;
      here.push_back(static_cast<std::size_t>(source));
    }
    // Sorting puts terms that start at one word in the order their sources were first added.
    std::sort(here.begin(), here.end());
    for (const std::size_t s : here) {
      const search::Word& first = scratch.words[i];
      const search::Word& last = scratch.words[i + sources_[s].words - 1];
      // The span runs from the first word to the end of the last: words at 0 (length 4) and 5
      // (length 5) give offset 0, length 10.
      out.push_back({first.offset, last.offset + last.length - first.offset, sources_[s].terms});
    }
  }
}

// Each word of the target needs some translation word that is a form of it; a target with no words
// passes.
bool HasFormsOf(const Glossary::Scratch& translation, std::string_view target, search::WordBreaker& breaker) {
  std::vector<search::Word> words;
  breaker.Find(target, words);
  for (const search::Word& w : words) {
    const std::u32string folded = FoldWord(search::WordText(target, w));
    bool found = false;
    for (std::size_t i = 0; i < translation.spans.size() && !found; ++i)
      found = IsFormOf(FoldedWord(translation, i), folded);
    if (!found) return false;
  }
  return true;
}

void TermChecker::MissingTerms(std::string_view original, std::string_view translation,
                               std::vector<MissingTerm>& out) {
  out.clear();
  glossary_.FindTerms(original, original_, matches_);
  // With no terms in the original, the translation is not even folded.
  if (matches_.empty()) return;
  FoldWords(translation, translation_);
  for (const TermMatch& match : matches_) {
    const std::vector<Term>& terms = glossary_.Terms();
    const bool translated = std::any_of(match.terms.begin(), match.terms.end(), [&](std::size_t t) {
      return HasFormsOf(translation_, terms[t].target, original_.breaker);
    });
    if (translated) continue;
    // The source shown is that of the match's first term; the targets list every translation it
    // could have had.
    MissingTerm missing{terms[match.terms.front()].source, {}};
    for (std::size_t t : match.terms) missing.targets.push_back(terms[t].target);
    out.push_back(std::move(missing));
  }
}

std::vector<EntryMissingTerms> CheckTableTerms(
    const TMainFile& file, const Glossary& glossary, unsigned threads,
    const std::function<void(std::size_t, std::size_t)>& progress) {
  // Each worker gets its own checker, since a checker's scratch buffers change with every call.
  struct State {
    std::unique_ptr<TermChecker> checker;
    std::vector<MissingTerm> found;
  };
  return search::ForEachChunk<EntryMissingTerms>(
      file.EntriesHeld(), threads,
      [&] {
        return State{std::make_unique<TermChecker>(glossary), {}};
      },
      [&](State& state, std::size_t begin, std::size_t end, std::vector<EntryMissingTerms>& out) {
        for (std::size_t i = begin; i < end; ++i) {
          const TMainEntry& entry = file.EntryAt(static_cast<std::int64_t>(i));
          const std::string_view translation = file.GetFakeString(entry.ID);
          // Entries without a translation, or with an empty one, are not checked.
          if (translation.empty()) continue;
          state.checker->MissingTerms(entry.ItemText, translation, state.found);
          if (!state.found.empty()) out.push_back({entry.ID, std::move(state.found)});
          state.found.clear();
        }
      },
      progress);
}

}  // namespace quorvel::glossary
