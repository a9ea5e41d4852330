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

}  // namespace quorvel::checks
