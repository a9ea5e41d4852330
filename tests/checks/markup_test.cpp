/*
 * Tests markup finding and comparison. FindMarkup must return tags, bracketed codes,
 * non-placeholder brace codes and backslash escapes, each with a span that selects its own text,
 * and skip text that only resembles them. DifferInMarkup compares original and translation as
 * multisets of markup, case-sensitive and in any order, and fills a Markup warning with the
 * missing and extra texts plus spans for the extras. MarkupInventory gathers markup across entries
 * with a count and the first entry id for each text.
 */
#include "checks/markup.h"

#include <gtest/gtest.h>

namespace quorvel::checks {
namespace {

// Joins the texts with single spaces so a whole list compares as one string; an empty list gives
// an empty string.
std::string Texts(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out.append(out.empty() ? "" : " ").append(item);
  return out;
}

TEST(Markup, FindsTagsCodesAndEscapesButNotTextThatLooksLikeThem) {
  struct Case {
    std::string text;
    std::string found;  // the markup texts, blank-separated
  };
  // '{NORTH-WEST}' counts as markup while '{item:sword}' is a placeholder and is left out. Spaced
  // or empty brackets, a bare '<' or '>', and a tag split by a line break are not markup.
  const Case cases[] = {
      {"<b>Sword</b> of <font color=\"red\">fire</font>", "<b> </b> <font color=\"red\"> </font>"},
      {"Press [ACTION] to [color=red]jump[/color]", "[ACTION] [color=red] [/color]"},
      {"Take {item:sword}{{literal}}", ""},  // a brace field is a placeholder; "{{" a brace written out
      {"Go {NORTH-WEST}", "{NORTH-WEST}"},
      {"Line one\\nline two\\\\n", "\\n"},  // an escaped backslash is a backslash
      {"a < b and c > d, 3<4", ""},
      {"[ x ] and [] and <>", ""},
      {"<br/><!DOCTYPE x>", "<br/> <!DOCTYPE x>"},
      {"<b\nroken>", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    // false leaves placeholders out; each span must select exactly the markup's text.
    for (const Markup& m : FindMarkup(c.text, false)) {
      EXPECT_EQ(c.text.substr(m.span.offset, m.span.length), m.text);
      found.emplace_back(m.text);
    }
    EXPECT_EQ(Texts(found), c.found) << c.text;
  }
  // With placeholders, in text order.
  std::vector<std::string> all;
  // With true, placeholders are listed among the markup, all in text order.
  for (const Markup& m : FindMarkup("%d <b>{0}</b> %s", true)) all.emplace_back(m.text);
  EXPECT_EQ(Texts(all), "%d <b> {0} </b> %s");
}

TEST(Markup, ATranslationMustKeepItsOriginalsMarkupInAnyOrder) {
  struct Case {
    std::string original;
    std::string translation;
    std::string missing;
    std::string extra;
  };
  const Case cases[] = {
      {"<b>Sword</b>", "<b>Meč</b>", "", ""},
      {"[b]Big[/b] <i>sword</i>", "<i>meč</i> [b]velký[/b]", "", ""},  // order may differ
      {"<b>Sword</b>", "Meč</b>", "<b>", ""},                          // a tag lost
      {"Sword", "<b>Meč</b>", "", "<b> </b>"},                         // tags added
      {"<b>Sword</b>", "<B>Meč</b>", "<b>", "<B>"},                    // a tag misspelt
      {"Two\\nlines", "Dva řádky", "\\n", ""},
      {"<br><br>", "<br>", "<br>", ""},  // counted, not just present
      {"%d swords", "meče", "", ""},     // placeholders are the placeholder check's
  };
  for (const Case& c : cases) {
    Warning w;
    const bool differs = DifferInMarkup(c.original, c.translation, &w);
    EXPECT_EQ(differs, !c.missing.empty() || !c.extra.empty()) << c.translation;
    // A null warning pointer is accepted and must give the same answer, so callers can ask without
    // building a warning.
    EXPECT_EQ(DifferInMarkup(c.original, c.translation, nullptr), differs);
    if (!differs) continue;
    EXPECT_EQ(w.kind, WarningKind::Markup);
    EXPECT_EQ(Texts(w.missing), c.missing) << c.translation;
    EXPECT_EQ(Texts(w.extra), c.extra) << c.translation;
    // Only extra texts get positions, one each, pointing into the translation; missing texts have
    // nowhere to point.
    ASSERT_EQ(w.positions.size(), w.extra.size());
    for (std::size_t i = 0; i < w.extra.size(); ++i)
      EXPECT_EQ(c.translation.substr(w.positions[i].offset, w.positions[i].length), w.extra[i]);
  }
  // The warning takes its place among the entry's warnings, and HasWarnings agrees.
  const std::vector<Warning> warnings = CheckEntry("<b>Sword</b>", "Meč", {});
  // 'Meč' draws nothing but the lost '<b>' and '</b>', which together make a single Markup
  // warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, WarningKind::Markup);
  EXPECT_TRUE(HasWarnings("<b>Sword</b>", "Meč", {}));
  EXPECT_FALSE(HasWarnings("<b>Sword</b>", "<b>Meč</b>", {}));
}

TEST(Markup, AnInventoryCountsEachTextWithItsFirstEntry) {
  MarkupInventory inventory;
  inventory.Add("<b>A</b> %d", 10);
  inventory.Add("<b>B</b> [KEY]", 11);
  inventory.Add("plain text", 12);
  inventory.Add("[KEY] <i>C</i>", 13);
  std::vector<std::string> lines;
  for (const MarkupInventory::Item& item : inventory.Items())
    lines.push_back(std::string(MarkupKindName(item.kind)) + " " + item.text + " " +
                    std::to_string(item.count) + " " + std::to_string(item.firstItemId));
  // Items are grouped by kind (tag, bracket, placeholder) and sorted by text within a kind, so
  // '</b>' precedes '<b>'. '<b>' counts 2 from entries 10 and 11 and keeps 10 as its first. The
  // entry without markup adds nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{"tag </b> 2 10", "tag <b> 2 10", "tag </i> 1 13", "tag <i> 1 13",
                                             "bracket [KEY] 2 11", "placeholder %d 1 10"}));
}

}  // namespace
}  // namespace quorvel::checks
