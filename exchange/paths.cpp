#include <string>

#include "exchange/xml_exchange.h"

namespace quorvel {

namespace {
// Where the extension starts, or npos: the last "." after the last separator.
std::size_t ExtensionStart(const std::string& path) {
  const std::size_t last = path.find_last_of(".:/\\");
  return last != std::string::npos && path[last] == '.' ? last : std::string::npos;
}
}  // namespace

std::string PathWithoutExtension(const std::string& path) {
  const std::size_t dot = ExtensionStart(path);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string PairedXmlPath(const std::string& tablePath) {
  return PathWithoutExtension(tablePath) + ".xml";
}

}  // namespace quorvel
