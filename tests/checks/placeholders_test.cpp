/*
 * Checks that FindPlaceholders returns printf conversions and brace fields in text order, each
 * with a span that selects its own text. The cases fix the edges. A space flag, a doubled '%', an
 * unknown letter or a missing conversion letter give no find. Braces must hold digits or an
 * identifier, with an optional ':' format, and doubled braces are literal.
 */
#include "checks/placeholders.h"

#include <gtest/gtest.h>

namespace quorvel::checks {
namespace {

struct Case {
  std::string text;
  std::vector<std::string> found;
};

class FindPlaceholdersCases : public testing::TestWithParam<Case> {};

TEST_P(FindPlaceholdersCases, FindsTheseInOrder) {
  std::vector<std::string> got;
  for (const Placeholder& p : FindPlaceholders(GetParam().text)) {
    EXPECT_EQ(GetParam().text.substr(p.span.offset, p.span.length), p.text);
    got.emplace_back(p.text);
  }
  EXPECT_EQ(got, GetParam().found) << GetParam().text;
}

// In "{{{0}" the '{{' is literal and '{0}' still counts. In "{0:{1}}" the outer braces are no
// field, yet the inner '{1}' is.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindPlaceholdersCases,
    testing::Values(Case{"plain text", {}}, Case{"Gold: %d", {"%d"}}, Case{"100% sure", {}},
                    Case{"% d", {}},  // the space flag is not accepted
                    Case{"%% and %%d", {}}, Case{"%d%%", {"%d"}},
                    Case{"%1$s %2$-08.3lf", {"%1$s", "%2$-08.3lf"}},
                    Case{"%+#x %*d %.*s %hhu %lld %zu %jd %td %Lf %p %c",
                         {"%+#x", "%*d", "%.*s", "%hhu", "%lld", "%zu", "%jd", "%td", "%Lf", "%p", "%c"}},
                    Case{"%y %", {}}, Case{"%5", {}},
                    Case{"{0} {12} {name} {_x1:N2} {a:}", {"{0}", "{12}", "{name}", "{_x1:N2}", "{a:}"}},
                    Case{"{{0}} }} {{", {}}, Case{"{ 0} {-1} {0", {}}, Case{"{{{0}", {"{0}"}},
                    Case{"{0:{1}}", {"{1}"}},
                    // "%" and "{" mixed and interleaved, each kind found again after the other.
                    Case{"%%{0}%d{x%s{{1}%{2}", {"{0}", "%d", "%s", "{2}"}}));

}  // namespace
}  // namespace quorvel::checks
