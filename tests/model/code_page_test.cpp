/*
 * Tests the single-byte code pages: lookup by name, which characters a page holds, how Narrow
 * replaces the characters a page lacks, and which letters FoldDiacritics folds.
 */
#include "model/code_page.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(CodePage, KnownAndUnknownNames) {
  EXPECT_EQ(CodePage::Default()->Name(), "windows-1250");
  // UTF-8 counts as an identity page, one that needs no narrowing.
  EXPECT_TRUE(CodePage::ForName("UTF-8")->IsIdentity());
  EXPECT_FALSE(CodePage::ForName("windows-1251")->IsIdentity());
  EXPECT_THROW(CodePage::ForName("no-such-page"), std::invalid_argument);
  EXPECT_THROW(CodePage::ForName("Shift_JIS"), std::invalid_argument);  // not single-byte
}

TEST(CodePage, HoldsWhatThePageHas) {
  auto page = CodePage::Default();
  EXPECT_TRUE(page->Holds(U'ř'));
  EXPECT_TRUE(page->Holds(U'€'));
  EXPECT_FALSE(page->Holds(U'ñ'));
  EXPECT_FALSE(page->Holds(U'日'));
  auto cyrillic = CodePage::ForName("windows-1251");
  EXPECT_TRUE(cyrillic->Holds(U'Ж'));
  EXPECT_FALSE(cyrillic->Holds(U'ř'));
  std::string scratch;
  // A character the page lacks is replaced by its plain letter when there is one, so ř becomes r.
  EXPECT_EQ(cyrillic->Narrow("Жř", scratch), "Жr");
}

// ASCII is skipped sixteen bytes at a time (with vector instructions where there are any), so
// a character is placed before, at and after the edges of those blocks.
TEST(CodePage, NarrowFindsACharacterWhereverItSits) {
  auto page = CodePage::Default();
  for (std::size_t at : {0, 1, 14, 15, 16, 17, 31, 32, 40}) {
    const std::string before(at, 'a');
    const std::string after(20, 'b');
    std::string scratch;
    const std::string held = before + "ř" + after;
    // When every character is held, Narrow returns the input's own bytes without a copy; held is a
    // named local so those bytes stay valid for the comparison.
    EXPECT_EQ(page->Narrow(held, scratch).data(), held.data()) << "held at " << at;
    EXPECT_EQ(page->Narrow(before + "ñ" + after, scratch), before + "n" + after) << "lacking at " << at;
    // A character with no plain letter to fall back on becomes a question mark.
    EXPECT_EQ(page->Narrow(before + "ř" + after + "日", scratch), before + "ř" + after + "?")
        << "late at " << at;
  }
}

TEST(FoldDiacritics, AllThirtyLettersAndNothingElse) {
  // Exactly these thirty letters are folded; other letters with marks, such as ä or ñ, pass
  // through unchanged.
  EXPECT_EQ(FoldDiacritics("ÁÉÍÓÚÝáéíóúýČčĎďĚěŇňŘřŠšŤťŮůŽž"), "AEIOUYaeiouyCcDdEeNnRrSsTtUuZz");
  EXPECT_EQ(FoldDiacritics("äôľĺŕ ñ 日"), "äôľĺŕ ñ 日");
  EXPECT_EQ(FoldDiacritics("plain"), "plain");
}

}  // namespace
}  // namespace quorvel
