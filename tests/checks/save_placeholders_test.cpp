/*
 * Checks the placeholder comparison used at save. PlaceholdersDiffer compares the placeholders of
 * two texts as multisets, so order may change but count and spelling may not.
 * MeasurePlaceholderMismatches scans a table, counting only entries that have a translation and
 * naming the first one that differs.
 */
#include "checks/save_placeholders.h"

#include <gtest/gtest.h>

#include "model/unt_translation.h"
#include "support/table_builder.h"

namespace quorvel::checks {
namespace {

TEST(PlaceholdersDiffer, Cases) {
  struct Case {
    const char* original;
    const char* translation;
    bool differ;
  } cases[] = {
      {"You have %d gold", "Máš %d zlatých", false},
      {"You have %d gold", "Máš zlato", true},
      {"%s hits %s for %d", "%d: %s zasáhl %s", false},  // reordered, same multiset
      {"%s and %s", "%s", true},
      {"{0} of {1}", "{1} z {0}", false},
      {"{0} of {1}", "{0} z {2}", true},
      {"100% sure", "na 100 %", false},  // neither holds a conversion
      {"Plain", "Prostý %d", true},
      {"%%d is literal", "%%d doslova", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceholdersDiffer(c.original, c.translation), c.differ)
        << c.original << " / " << c.translation;
}

TEST(MeasurePlaceholderMismatches, CountsTranslatedEntriesAndNamesTheFirst) {
  TMainFile file = TMainFile::FromBytes(
      test::TableBuilder().Text("%d gold").Text("Hello").Text("%s wins").Text("{0} left").Text("%d").Build());
  EXPECT_FALSE(MeasurePlaceholderMismatches(file).Any());
  file.SetString(0, "%d zlatých");  // matches
  file.SetString(2, "vyhrál");      // lost %s
  file.SetString(3, "zbývá {1}");   // another field
  file.SetString(4, "");            // empty: the original is written
  // Entries 2 and 3 differ: entry 2 lost '%s' and entry 3 has '{1}' for '{0}'. Entry 4 is empty,
  // so its original is saved and cannot differ. That gives 2 entries, first entry 2.
  const PlaceholderMismatches found = MeasurePlaceholderMismatches(file);
  EXPECT_EQ(found.entries, 2u);
  EXPECT_EQ(found.firstEntry, 2);
  EXPECT_EQ(PlaceholderMismatchMessage(found),
            "2 entries have placeholders that differ from the original's (first: entry 2).");
}

}  // namespace
}  // namespace quorvel::checks
