// Markup in a game's texts that the game reads rather than prints: tags such as "<b>", bracket
// codes such as "[color=red]", brace codes, escapes such as "\n", besides the placeholders of
// placeholders.h. A translation must keep its original's markup, in any order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checks/checks.h"

namespace quorvel::checks {

enum class MarkupKind {
  Tag,          // "<" then a letter, "/" or "!", up to ">" on the same line: "<b>", "</font>", "<br/>"
  Bracket,      // "[" then a code without blanks up to "]": "[b]", "[color=red]", "[PLAYER]"
  Brace,        // "{" then a code without blanks up to "}" that is not a placeholder: "{icon:sword}"
  Escape,       // a backslash and a letter, as written in the text: "\n", "\t"
  Placeholder,  // a printf conversion or brace field (placeholders.h)
};

struct Markup {
  Span span;
  std::string_view text;  // a view into the scanned text
  MarkupKind kind = MarkupKind::Tag;
};

// The markup of `text` in text order. Placeholders are among it only when `withPlaceholders`:
// the placeholder check already compares them.
std::vector<Markup> FindMarkup(std::string_view text, bool withPlaceholders);

// Whether `text` may hold markup (besides placeholders): a quick test that allocates nothing.
bool MayHoldMarkup(std::string_view text);

// Whether the translation's markup (placeholders aside) differs from the original's as a
// multiset: a code lost, added or misspelt. Fills `out` (kind Markup: `missing` in the
// original's order, `extra` with their `positions`) when given.
bool DifferInMarkup(std::string_view original, std::string_view translation, Warning* out);

// The markup of many originals: each text found, its kind, how often, and the first entry
// holding it. What a team reads to learn what its game uses before it translates.
class MarkupInventory {
 public:
  struct Item {
    std::string text;
    MarkupKind kind = MarkupKind::Tag;
    std::size_t count = 0;
    std::int32_t firstItemId = 0;
  };

  void Add(std::string_view original, std::int32_t itemId);
  // By kind, then the most frequent first, then by text.
  std::vector<Item> Items() const;

 private:
  std::vector<Item> items_;
  std::unordered_map<std::string, std::size_t> index_;  // a text: its place in items_
};

// "tag", "bracket", "brace", "escape", "placeholder".
std::string_view MarkupKindName(MarkupKind kind);

}  // namespace quorvel::checks
