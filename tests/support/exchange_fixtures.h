// Small tables and documents the exchange tests share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/unt_translation.h"
#include "support/table_builder.h"

namespace quorvel::test {

inline TMainFile TableOf(const std::vector<std::string>& texts) {
  TableBuilder builder;
  for (const std::string& text : texts) builder.Text(text);
  return TMainFile::FromBytes(builder.Build(), "table.std");
}

// An XML translation file around `body`, as the export declares it.
inline std::string Document(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings>" +
         std::string(body) + "</strings>\r\n";
}

}  // namespace quorvel::test
