#include "checks/checks.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "checks/markup.h"
#include "checks/placeholders.h"
#include "model/unt_translation.h"
#include "model/utf8.h"

namespace quorvel::checks {

std::string CharText(char32_t cp) {
  std::string out;
  utf8::AppendCodePoint(cp, out);
  return out;
}

std::vector<LostCharacter> FindLostCharacters(std::string_view text, const CodePage& page, bool ascii) {
  std::vector<LostCharacter> lost;
  if (page.IsIdentity()) return lost;
  // Most texts come through a save unchanged; only the others are walked character by character.
  SaveScratch scratch;
  if (SavedText(text, page, ascii, scratch).data() == text.data()) return lost;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = utf8::DecodeNext(text, pos);
    // The same steps as SavedText, one character at a time.
    char32_t saved = page.NarrowChar(cp);
    if (ascii) saved = page.NarrowChar(FoldDiacritic(saved));
    if (saved == cp) continue;
    if (ascii && saved == FoldDiacritic(cp)) continue;
    lost.push_back({{start, pos - start}, cp, saved});
  }
  return lost;
}

std::vector<LostCharacter> EachCharacterOnce(const std::vector<LostCharacter>& lost) {
  std::vector<LostCharacter> once;
  std::unordered_set<char32_t> seen;
  for (const LostCharacter& c : lost)
    if (seen.insert(c.from).second) once.push_back(c);
  return once;
}

namespace {

const CodePage& PageOf(const SaveSettings& settings) {
  return settings.codePage ? *settings.codePage : *CodePage::Default();
}

void CheckLost(std::string_view translation, const SaveSettings& settings, std::vector<Warning>& out) {
  std::vector<LostCharacter> lost = FindLostCharacters(translation, PageOf(settings), settings.ascii);
  if (lost.empty()) return;
  Warning w;
  w.kind = WarningKind::LostCharacters;
  w.positions.reserve(lost.size());
  for (const LostCharacter& c : lost) w.positions.push_back(c.span);
  w.lost = std::move(lost);
  out.push_back(std::move(w));
}

// The same answer as FindLostCharacters(...).empty(), one character at a time and without a
// buffer.
bool LosesAny(std::string_view text, const CodePage& page, bool ascii) {
  if (page.IsIdentity()) return false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = utf8::DecodeNext(text, pos);
    char32_t saved = page.NarrowChar(cp);
    if (ascii) saved = page.NarrowChar(FoldDiacritic(saved));
    if (saved == cp) continue;
    if (ascii && saved == FoldDiacritic(cp)) continue;
    return true;
  }
  return false;
}

// CR LF, LF and a lone CR each count as one line break.
std::vector<Span> LineBreaks(std::string_view text) {
  std::vector<Span> breaks;
  for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
       i = text.find_first_of("\r\n", i)) {
    const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    breaks.push_back({i, length});
    i += length;
  }
  return breaks;
}

// memchr runs through a text many bytes at a time; the characters looked for here are rare.
template <typename Visit>
void ForEachByte(std::string_view text, char c, Visit&& visit) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    if (!hit) return;
    p = static_cast<const char*>(hit);
    visit(static_cast<std::size_t>(p - text.data()));
    ++p;
  }
}

std::size_t CountLineBreaks(std::string_view text) {
  std::size_t count = 0;
  ForEachByte(text, '\n', [&](std::size_t) { ++count; });
  ForEachByte(text, '\r', [&](std::size_t i) {
    if (i + 1 == text.size() || text[i + 1] != '\n') ++count;
  });
  return count;
}

bool MayHoldPlaceholders(std::string_view text) {
  return std::memchr(text.data(), '%', text.size()) || std::memchr(text.data(), '{', text.size());
}

void CheckLineBreaks(std::string_view original, std::string_view translation, std::vector<Warning>& out) {
  const std::size_t inOriginal = CountLineBreaks(original);
  const std::size_t here = CountLineBreaks(translation);
  if (inOriginal == here) return;
  Warning w;
  w.kind = WarningKind::LineBreaks;
  w.positions = LineBreaks(translation);
  w.originalBreaks = inOriginal;
  w.translationBreaks = here;
  out.push_back(std::move(w));
}

// How often each placeholder text occurs in a text.
std::unordered_map<std::string_view, std::size_t> CountPlaceholders(std::string_view text) {
  std::unordered_map<std::string_view, std::size_t> counts;
  PlaceholderScanner scanner(text);
  for (Placeholder p; scanner.Next(p);) ++counts[p.text];
  return counts;
}

// The placeholders of `text` beyond the first `allowed[p]` of each text, in order; `allowed`
// is used up on the way.
template <typename Visit>
void ForEachBeyond(std::string_view text, std::unordered_map<std::string_view, std::size_t>& allowed,
                   Visit&& visit) {
  PlaceholderScanner scanner(text);
  for (Placeholder p; scanner.Next(p);) {
    auto it = allowed.find(p.text);
    if (it != allowed.end() && it->second > 0)
      --it->second;
    else
      visit(p);
  }
}

// Matches the translation's placeholders against the original's, one for one: each takes the
// first free one of the same text, so of each text the first ones on both sides match and the
// rest of the longer side is missing or extra. Counting each text's placeholders says as much in
// time linear in the texts and in memory for their different placeholders only.
bool DifferInPlaceholders(std::string_view original, std::string_view translation, Warning* out) {
  if (!MayHoldPlaceholders(original) && !MayHoldPlaceholders(translation)) return false;
  std::unordered_map<std::string_view, std::size_t> inOriginal = CountPlaceholders(original);
  std::unordered_map<std::string_view, std::size_t> inTranslation = CountPlaceholders(translation);
  if (inOriginal == inTranslation) return false;
  if (!out) return true;
  out->kind = WarningKind::Placeholders;
  ForEachBeyond(original, inTranslation, [&](const Placeholder& p) { out->missing.emplace_back(p.text); });
  ForEachBeyond(translation, inOriginal, [&](const Placeholder& p) {
    out->extra.emplace_back(p.text);
    out->positions.push_back(p.span);
  });
  return true;
}

void CheckPlaceholders(std::string_view original, std::string_view translation, std::vector<Warning>& out) {
  Warning w;
  if (DifferInPlaceholders(original, translation, &w)) out.push_back(std::move(w));
}

bool IsSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The white space at the start and at the end of a text.
struct Edges {
  Span leading;
  Span trailing;
};

Edges WhiteEdges(std::string_view text) {
  Edges e;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (!IsSpace(utf8::DecodeNext(text, next))) break;
    pos = next;
  }
  e.leading = {0, pos};
  if (pos == text.size()) {
    e.trailing = e.leading;
    return e;
  }
  std::size_t end = text.size();
  while (end > pos) {
    std::size_t start = end - 1;
    while (start > pos && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    if (!IsSpace(utf8::DecodeNext(text, probe)) || probe != end) break;
    end = start;
  }
  e.trailing = {end, text.size() - end};
  return e;
}

SpaceChange ChangeAt(const Span& inOriginal, const Span& inTranslation) {
  const bool original = inOriginal.length > 0;
  const bool translation = inTranslation.length > 0;
  if (original == translation) return SpaceChange::Same;
  return translation ? SpaceChange::Added : SpaceChange::Dropped;
}

void CheckSpacing(std::string_view original, std::string_view translation, std::vector<Warning>& out) {
  // CR LF counts as one LF here; both are white space, so the edges are taken as they stand.
  const Edges o = WhiteEdges(original);
  const Edges t = WhiteEdges(translation);
  const SpaceChange atStart = ChangeAt(o.leading, t.leading);
  const SpaceChange atEnd = ChangeAt(o.trailing, t.trailing);
  if (atStart == SpaceChange::Same && atEnd == SpaceChange::Same) return;
  Warning w;
  w.kind = WarningKind::Spacing;
  w.atStart = atStart;
  w.atEnd = atEnd;
  if (atStart == SpaceChange::Added) w.positions.push_back(t.leading);
  if (atEnd == SpaceChange::Added && !(atStart == SpaceChange::Added && t.trailing == t.leading))
    w.positions.push_back(t.trailing);
  out.push_back(std::move(w));
}

bool DifferInSpacing(std::string_view original, std::string_view translation) {
  const Edges o = WhiteEdges(original);
  const Edges t = WhiteEdges(translation);
  return ChangeAt(o.leading, t.leading) != SpaceChange::Same ||
         ChangeAt(o.trailing, t.trailing) != SpaceChange::Same;
}

}  // namespace

std::vector<Warning> CheckEntry(std::string_view original, std::string_view translation,
                                const SaveSettings& settings) {
  std::vector<Warning> warnings;
  if (translation.empty()) return warnings;
  CheckLost(translation, settings, warnings);
  CheckLineBreaks(original, translation, warnings);
  CheckPlaceholders(original, translation, warnings);
  CheckSpacing(original, translation, warnings);
  Warning markup;
  if (DifferInMarkup(original, translation, &markup)) warnings.push_back(std::move(markup));
  return warnings;
}

bool HasWarnings(std::string_view original, std::string_view translation, const SaveSettings& settings) {
  if (translation.empty()) return false;
  return LosesAny(translation, PageOf(settings), settings.ascii) ||
         CountLineBreaks(original) != CountLineBreaks(translation) ||
         DifferInPlaceholders(original, translation, nullptr) || DifferInSpacing(original, translation) ||
         DifferInMarkup(original, translation, nullptr);
}

std::size_t CheckTable(const TMainFile& file, const SaveSettings& settings,
                       const std::function<void(const TMainEntry&, const std::vector<Warning>&)>& report) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < file.EntriesHeld(); ++i) {
    const TMainEntry& entry = file.EntryAt(static_cast<std::int64_t>(i));
    const std::string_view translation = file.GetFakeString(entry.ID);
    if (translation.empty()) continue;
    const std::vector<Warning> warnings = CheckEntry(entry.ItemText, translation, settings);
    if (warnings.empty()) continue;
    count += warnings.size();
    report(entry, warnings);
  }
  return count;
}

}  // namespace quorvel::checks
