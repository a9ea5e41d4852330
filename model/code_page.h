// Narrowing texts through a single-byte code page, as the game's tools do when they pass every
// text through the system's ANSI code page before writing it as UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr std::string_view kDefaultCodePage = "windows-1250";

class CodePage {
 public:
  // Any single-byte code page the converter knows, or "utf-8" for no narrowing at all.
  // Throws std::invalid_argument with a message for the user when the name is not usable.
  static std::shared_ptr<const CodePage> ForName(std::string_view name);
  static std::shared_ptr<const CodePage> Default();

  const std::string& Name() const { return name_; }
  bool IsIdentity() const { return identity_; }
  // Whether the code page holds this character.
  bool Holds(char32_t cp) const;
  // The text after a trip into the code page and back (UTF-8 in and out): each character the
  // page holds stays, one it lacks becomes its base letter when the page holds that, else "?".
  // Returns `text` itself when nothing changes, otherwise the result written to `scratch`.
  std::string_view Narrow(std::string_view text, std::string& scratch) const;
  // What one character becomes in Narrow.
  char32_t NarrowChar(char32_t cp) const {
    if (identity_) return cp;
    return cp < 0x10000 ? narrowed_[cp] : U'?';
  }

 private:
  CodePage() = default;
  bool HoldsAll(std::string_view text) const;
  std::string name_;
  bool identity_ = false;
  bool asciiCompatible_ = false;
  // For each BMP character: itself when held, else its substitute.
  std::vector<char16_t> narrowed_;
};

// Folds the thirty Czech and Slovak accented letters to their plain letters.
// Returns `text` itself when nothing changes, otherwise the result written to `scratch`.
std::string_view FoldDiacritics(std::string_view text, std::string& scratch);
std::string FoldDiacritics(std::string_view text);
// What one character becomes in FoldDiacritics.
char32_t FoldDiacritic(char32_t cp);

// Buffers SavedText may leave its result in; reused from text to text.
struct SaveScratch {
  std::string narrowed, folded, renarrowed;
};
// The text a save writes for `text` (narrowed, and in ASCII mode folded and narrowed again).
// Every step maps one character to one character, so the result has as many characters as
// `text` and the checks can tell, character by character, what a save will change.
// Returns `text` itself when nothing changes, otherwise a view into `scratch`.
std::string_view SavedText(std::string_view text, const CodePage& page, bool toASCII, SaveScratch& scratch);

}  // namespace quorvel
