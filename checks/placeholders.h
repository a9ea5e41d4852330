// The placeholders a game fills in at run time: printf-style conversions and brace fields.
#pragma once

#include <string_view>
#include <vector>

#include "checks/checks.h"

namespace quorvel::checks {

struct Placeholder {
  Span span;
  std::string_view text;  // a view into the scanned text
};

// A conversion is "%", an optional "N$", flags from "-+#0" (not the space flag, so "100% sure"
// holds none), width, precision, a length modifier and one of "diouxXeEfFgGaAcsp"; "%%" is
// not one. A brace field is "{", digits or a name, optionally ":" and a format, "}"; "{{" and
// "}}" are not fields.
std::vector<Placeholder> FindPlaceholders(std::string_view text);

// The same placeholders one at a time, for callers that need not hold them all.
class PlaceholderScanner {
 public:
  explicit PlaceholderScanner(std::string_view text);
  // The next placeholder into `out`; false when there is none left.
  bool Next(Placeholder& out);

 private:
  std::size_t NextStart(std::size_t from);
  std::string_view text_;
  std::size_t at_ = 0;
  // The next "%" and "{" at or after the scan; npos, never below a position, means none left.
  std::size_t percent_;
  std::size_t brace_;
};

}  // namespace quorvel::checks
