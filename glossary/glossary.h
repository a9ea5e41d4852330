// The game's terms: glossary files in OmegaT's format, finding terms in an original, and the
// "terminology" warning for a translation that does not use a term's target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "search/word_breaks.h"

namespace quorvel {
class TMainFile;
}

namespace quorvel::glossary {

struct Term {
  std::string source;   // "Legion"
  std::string target;   // "Legie"
  std::string comment;  // may be empty
};

// A line of a glossary file that is not a term; the message says "FILE:LINE: why".
class GlossaryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A glossary term found in a text: where, and every term with that source (a glossary may give
// several targets for one source).
struct TermMatch {
  std::size_t offset = 0;  // bytes of the text's UTF-8
  std::size_t length = 0;
  std::vector<std::size_t> terms;  // indices into Glossary::Terms(), in file order
};

class Glossary {
 public:
  // Adds the terms of a file in OmegaT's glossary format: UTF-8 text, one term a line (source,
  // TAB, target, optionally TAB and a comment), lines starting with "#" are comments, blank lines
  // are skipped. Throws FileError when it cannot be read, GlossaryError for a bad line; nothing
  // is added then.
  void AddFile(const std::string& path);
  // The same for text already read; `name` stands for the file in messages.
  void AddText(std::string_view text, const std::string& name);
  // A term whose source holds no word (only punctuation) is kept but never found.
  void Add(Term term);

  const std::vector<Term>& Terms() const { return terms_; }
  bool Empty() const { return terms_.empty(); }

  // What finding terms needs besides the glossary; one per thread, reused.
  struct Scratch {
    search::WordBreaker breaker;
    std::vector<search::Word> words;
    std::u32string folded;                                   // every word, folded, one after the other
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // of each word in `folded`
    std::vector<std::int64_t> wordIds;                       // each word's number in the glossary, or -1
    std::vector<std::uint32_t> seen;                         // per source: the call that found it
    std::uint32_t call = 0;
  };
  // Add with a scratch of the caller's, for many terms.
  void Add(Term term, Scratch& scratch);

  // The terms whose source stands in `text` as whole words, ignoring case; each source once,
  // in the order it first appears (sources that start at the same word in the glossary's order).
  // The work per word of the text is the length of the longest source that starts there, however
  // many sources share its first words.
  void FindTerms(std::string_view text, Scratch& scratch, std::vector<TermMatch>& out) const;

 private:
  // The sources are a trie over their folded words, each word numbered once: a node is a
  // sequence of words, and the sources that end there are one Source.
  struct Source {
    std::size_t words = 0;
    std::vector<std::size_t> terms;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>()(s); }
  };
  static std::uint64_t ChildKey(std::uint32_t node, std::uint32_t word) {
    return static_cast<std::uint64_t>(node) << 32 | word;
  }
  std::vector<Term> terms_;
  std::vector<Source> sources_;
  std::unordered_map<std::u32string, std::uint32_t, Hash, std::equal_to<>> wordIds_;
  std::unordered_map<std::uint64_t, std::uint32_t> children_;  // (node, word) to node
  std::vector<std::int32_t> nodeSources_{-1};                  // per node: into sources_, or -1
};

// Case folding of a word, one code point at a time.
std::u32string FoldWord(std::string_view word);

// Whether `word` is a form of `target` (both folded): it starts with the target's first
// max(3, length − 2) letters (all of a shorter target), so "legii" and "legií" are forms of
// "legie".
bool IsFormOf(std::u32string_view word, std::u32string_view target);

// Whether the words of a translation (folded) hold a form of every word of `target`.
bool HasFormsOf(const Glossary::Scratch& translation, std::string_view target, search::WordBreaker& breaker);

// A term the original holds and the translation does not translate.
struct MissingTerm {
  std::string source;                // as the glossary writes it
  std::vector<std::string> targets;  // every target the glossary gives
};

// Finds missing terms in entries, for one thread.
class TermChecker {
 public:
  explicit TermChecker(const Glossary& glossary) : glossary_(glossary) {}
  // Replaces `out` with the terms of `original` whose targets' forms are all missing from
  // `translation` (when a glossary gives several targets, one of them is enough).
  void MissingTerms(std::string_view original, std::string_view translation, std::vector<MissingTerm>& out);

 private:
  const Glossary& glossary_;
  Glossary::Scratch original_, translation_;
  std::vector<TermMatch> matches_;
};

struct EntryMissingTerms {
  std::int32_t id = 0;
  std::vector<MissingTerm> terms;
};

// Every translated entry of `file` with missing terms, in table order, on `threads` threads.
std::vector<EntryMissingTerms> CheckTableTerms(
    const TMainFile& file, const Glossary& glossary, unsigned threads,
    const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace quorvel::glossary
