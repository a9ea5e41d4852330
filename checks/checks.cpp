#include "checks/checks.h"

#include <algorithm>
#include <cstring>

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

namespace {

std::string Quoted(std::string_view s) {
  std::string out = "'";
  out.append(s).append("'");
  return out;
}

void CheckLost(std::string_view translation, const SaveSettings& settings, std::vector<Warning>& out) {
  const CodePage& page = settings.codePage ? *settings.codePage : *CodePage::Default();
  const std::vector<LostCharacter> lost = FindLostCharacters(translation, page, settings.ascii);
  if (lost.empty()) return;
  Warning w{WarningKind::LostCharacters, {}, {}};
  // Each character is named once, in the order it first appears.
  std::vector<char32_t> named;
  for (const LostCharacter& c : lost) {
    w.positions.push_back(c.span);
    if (std::find(named.begin(), named.end(), c.from) != named.end()) continue;
    w.message.append(named.empty() ? "" : ", ").append(Quoted(CharText(c.from)));
    w.message.append(named.empty() ? " will be saved as " : " as ").append(Quoted(CharText(c.to)));
    named.push_back(c.from);
  }
  out.push_back(std::move(w));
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
  out.push_back(
      {WarningKind::LineBreaks, LineBreaks(translation),
       "Line breaks: " + std::to_string(inOriginal) + " in the original, " + std::to_string(here) + " here"});
}

void CheckPlaceholders(std::string_view original, std::string_view translation, std::vector<Warning>& out) {
  if (!MayHoldPlaceholders(original) && !MayHoldPlaceholders(translation)) return;
  std::vector<Placeholder> missing = FindPlaceholders(original);
  std::vector<Placeholder> extra;
  // Whatever the translation holds is matched against the original's, one for one.
  for (const Placeholder& p : FindPlaceholders(translation)) {
    auto it =
        std::find_if(missing.begin(), missing.end(), [&](const Placeholder& o) { return o.text == p.text; });
    if (it != missing.end())
      missing.erase(it);
    else
      extra.push_back(p);
  }
  if (missing.empty() && extra.empty()) return;
  Warning w{WarningKind::Placeholders, {}, "Placeholders: "};
  auto list = [&w](const std::vector<Placeholder>& ps) {
    for (std::size_t i = 0; i < ps.size(); ++i) w.message.append(i ? ", " : "").append(Quoted(ps[i].text));
  };
  if (!missing.empty()) {
    list(missing);
    w.message.append(" missing here");
  }
  if (!extra.empty()) {
    if (!missing.empty()) w.message.append("; ");
    list(extra);
    w.message.append(" not in the original");
  }
  for (const Placeholder& p : extra) w.positions.push_back(p.span);
  out.push_back(std::move(w));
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

void CheckSpacing(std::string_view original, std::string_view translation, std::vector<Warning>& out) {
  // CR LF counts as one LF here; both are white space, so the edges are taken as they stand.
  const Edges o = WhiteEdges(original);
  const Edges t = WhiteEdges(translation);
  const bool startDiffers = (o.leading.length > 0) != (t.leading.length > 0);
  const bool endDiffers = (o.trailing.length > 0) != (t.trailing.length > 0);
  if (!startDiffers && !endDiffers) return;
  Warning w{WarningKind::Spacing, {}, "Spacing: "};
  if (startDiffers)
    w.message.append(t.leading.length > 0 ? "starts with white space, the original does not"
                                          : "does not start with white space, the original does");
  if (endDiffers)
    w.message.append(startDiffers ? "; " : "")
        .append(t.trailing.length > 0 ? "ends with white space, the original does not"
                                      : "does not end with white space, the original does");
  if (startDiffers && t.leading.length > 0) w.positions.push_back(t.leading);
  if (endDiffers && t.trailing.length > 0 && !(startDiffers && t.trailing == t.leading))
    w.positions.push_back(t.trailing);
  out.push_back(std::move(w));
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
  return warnings;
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
