/*
 * Finds the markup a game reads in a text and compares it between an original and its translation.
 * ScanMarkup walks the text once, byte by byte, and hands each tag, bracket code, brace code or
 * escape to a visitor. It passes over the placeholders that FindPlaceholders found beforehand, so
 * a brace field is reported only as a placeholder. FindMarkup collects what the scan yields.
 * DifferInMarkup compares the two texts' counts and then lists what is missing and what is extra.
 * MarkupInventory gathers the markup of many originals under one index keyed by text.
 */
#include "checks/markup.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "checks/placeholders.h"

namespace quorvel::checks {

namespace {

// The longest tag, and the longest bracket or brace code, taken for markup: longer stretches
// between "<" and ">" are text that happens to hold both.
constexpr std::size_t kLongestTag = 256;
constexpr std::size_t kLongestCode = 64;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The end of the tag starting at `at` ("<"), or npos.
std::size_t TagEnd(std::string_view text, std::size_t at) {
  // A tag needs "<", a start character and at least one more byte, so less than three bytes from
  // `at` is never one. For "<b>" at 0 in a three-byte text, 2 >= 3 is false, the loop finds ">" at
  // 2 and returns 3.
  if (at + 2 >= text.size()) return std::string_view::npos;
  const char first = text[at + 1];
  if (!(IsLetter(first) || ((first == '/' || first == '!') && IsLetter(text[at + 2]))))
    return std::string_view::npos;
  // The ">" must lie before at + kLongestTag. A "<", CR or LF before it means the first "<" was
  // text: in "x <a b<c>" the try at 2 stops at the second "<", and "<c>" is the tag.
  const std::size_t last = std::min(text.size(), at + kLongestTag);
  for (std::size_t j = at + 2; j < last; ++j) {
    const char c = text[j];
    if (c == '>') return j + 1;
    if (c == '<' || c == '\n' || c == '\r') break;
  }
  return std::string_view::npos;
}

// The end of the code from `at` ("[" or "{") to `close`, holding no blank, or npos.
std::size_t CodeEnd(std::string_view text, std::size_t at, char close) {
  const char open = text[at];
  const std::size_t last = std::min(text.size(), at + kLongestCode);
  for (std::size_t j = at + 1; j < last; ++j) {
    const char c = text[j];
    // An empty code such as "[]" or "{}" is not taken. A second opener or a blank before the
    // closer ends the try, so "[a [b]" yields only "[b]".
    if (c == close) return j > at + 1 ? j + 1 : std::string_view::npos;
    if (c == open || IsBlank(c)) break;
  }
  return std::string_view::npos;
}

template <typename Visit>
void ScanMarkup(std::string_view text, const std::vector<Placeholder>& placeholders, Visit&& visit) {
  std::size_t next = 0;  // the first placeholder not yet passed
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    std::size_t end = std::string_view::npos;
    MarkupKind kind = MarkupKind::Tag;
    switch (c) {
      case '<':
        end = TagEnd(text, at);
        break;
      case '[':
        end = CodeEnd(text, at, ']');
        kind = MarkupKind::Bracket;
        break;
      case '{':
        if (at + 1 < text.size() && text[at + 1] == '{') {
          at += 2;  // "{{" is a brace written out
          continue;
        }
        end = CodeEnd(text, at, '}');
        kind = MarkupKind::Brace;
        break;
      case '\\':
        if (at + 1 < text.size() && text[at + 1] == '\\') {
          at += 2;  // an escaped backslash is a backslash
          continue;
        }
        // A backslash followed by anything but a letter stays text: end remains npos and the scan
        // moves on by one byte.
        if (at + 1 < text.size() && IsLetter(text[at + 1])) end = at + 2;
        kind = MarkupKind::Escape;
        break;
      default:
        break;
    }
    if (end == std::string_view::npos) {
      ++at;
      continue;
    }
    // A brace code that is a placeholder belongs to the placeholders.
    while (next < placeholders.size() && placeholders[next].span.offset < at) ++next;
    const bool placeholder =
        kind == MarkupKind::Brace && next < placeholders.size() && placeholders[next].span.offset == at;
    if (!placeholder) visit(Markup{{at, end - at}, text.substr(at, end - at), kind});
    // The scan resumes after the code, so nothing inside it is read again: "[<b>]" gives the one
    // bracket code "[<b>]".
    at = end;
  }
}

std::unordered_map<std::string_view, std::size_t> CountMarkup(std::string_view text) {
  std::unordered_map<std::string_view, std::size_t> counts;
  // The keys are views into `text`, which must outlive the map.
  for (const Markup& m : FindMarkup(text, false)) ++counts[m.text];
  return counts;
}

}  // namespace

std::vector<Markup> FindMarkup(std::string_view text, bool withPlaceholders) {
  std::vector<Markup> found;
  // Without any of the four signs only placeholders could be found, so the placeholder search is
  // skipped too unless they are wanted.
  if (!MayHoldMarkup(text) && !withPlaceholders) return found;
  const std::vector<Placeholder> placeholders = FindPlaceholders(text);
  ScanMarkup(text, placeholders, [&](const Markup& m) { found.push_back(m); });
  if (withPlaceholders && !placeholders.empty()) {
    for (const Placeholder& p : placeholders)
      found.push_back(Markup{p.span, p.text, MarkupKind::Placeholder});
    // A placeholder and other markup never start at the same offset, so the sort only interleaves
    // the two lists by position.
    std::stable_sort(found.begin(), found.end(),
                     [](const Markup& a, const Markup& b) { return a.span.offset < b.span.offset; });
  }
  return found;
}

bool MayHoldMarkup(std::string_view text) {
  for (const char c : {'<', '[', '{', '\\'})
    if (std::memchr(text.data(), c, text.size())) return true;
  return false;
}

bool DifferInMarkup(std::string_view original, std::string_view translation, Warning* out) {
  if (!MayHoldMarkup(original) && !MayHoldMarkup(translation)) return false;
  const std::unordered_map<std::string_view, std::size_t> inOriginal = CountMarkup(original);
  const std::unordered_map<std::string_view, std::size_t> inTranslation = CountMarkup(translation);
  // Equal maps mean the same codes the same number of times, whatever their order, so a moved tag
  // gives no warning.
  if (inOriginal == inTranslation) return false;
  if (!out) return true;
  out->kind = WarningKind::Markup;
  // Of each text the first ones on both sides match; the rest of the longer side is missing or
  // extra, in the order of its text.
  std::unordered_map<std::string_view, std::size_t> allowed = inTranslation;
  for (const Markup& m : FindMarkup(original, false)) {
    std::size_t& left = allowed[m.text];
    if (left > 0)
      --left;
    else
      out->missing.emplace_back(m.text);
  }
  allowed = inOriginal;
  for (const Markup& m : FindMarkup(translation, false)) {
    std::size_t& left = allowed[m.text];
    if (left > 0) {
      --left;
    } else {
      out->extra.emplace_back(m.text);
      // Only extras get positions, as only they lie in the translation.
      out->positions.push_back(m.span);
    }
  }
  return true;
}

void MarkupInventory::Add(std::string_view original, std::int32_t itemId) {
  // "%" is among the signs here, unlike in MayHoldMarkup, because the inventory includes printf
  // conversions.
  if (original.find_first_of("<[{\\%") == std::string_view::npos) return;
  for (const Markup& m : FindMarkup(original, true)) {
    // The index is keyed by text alone, so kind and firstItemId stay those of the first
    // occurrence; later ones only raise the count.
    const auto [it, fresh] = index_.try_emplace(std::string(m.text), items_.size());
    if (fresh) items_.push_back(Item{std::string(m.text), m.kind, 0, itemId});
    ++items_[it->second].count;
  }
}

std::vector<MarkupInventory::Item> MarkupInventory::Items() const {
  std::vector<Item> items = items_;
  // The counts are swapped between the two tuples, so count sorts from high to low while kind and
  // text stay ascending.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return std::make_tuple(static_cast<int>(a.kind), b.count, std::string_view(a.text)) <
           std::make_tuple(static_cast<int>(b.kind), a.count, std::string_view(b.text));
  });
  return items;
}

std::string_view MarkupKindName(MarkupKind kind) {
  switch (kind) {
    case MarkupKind::Tag:
      return "tag";
    case MarkupKind::Bracket:
      return "bracket";
    case MarkupKind::Brace:
      return "brace";
    case MarkupKind::Escape:
      return "escape";
    case MarkupKind::Placeholder:
      return "placeholder";
  }
  // Reached only for a value outside the enumerators, which gets an empty name.
  return {};
}

}  // namespace quorvel::checks
