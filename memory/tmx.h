// TMX 1.4b, the exchange format of translation memories: reading what other tools write and
// writing the memory for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "memory/memory_index.h"
#include "memory/memory_store.h"

namespace quorvel::memory {

// Reads a TMX file and hands on each pair it holds: for every translation unit, its source
// variant (the unit's or the header's source language, else the first) against each variant in
// another language. A DOCTYPE naming the DTD is read past, never loaded. The pairs' origin is
// `originFile` unless the unit names one that this program wrote. Throws FileError, XmlError
// (from the exchange) for a document that is not well-formed or not TMX.
void ReadTmx(const std::string& path, std::string_view originFile,
             const std::function<void(const MemoryPair&)>& onPair);

struct TmxExport {
  std::size_t written = 0;
  // Pairs left out because they hold characters that XML 1.0 cannot carry (control characters).
  std::size_t unwritable = 0;
};

// Writes the memory's pairs that `filter` takes as a TMX 1.4b document, atomically.
// Throws FileError, MemoryError.
TmxExport WriteTmx(const MemoryStore& store, const std::string& path, const LanguageFilter& filter);

// "20261217T140501Z" for a time in milliseconds since 1970, and back (0 when not such a date).
std::string TmxDate(std::int64_t ms);
std::int64_t ParseTmxDate(std::string_view text);

}  // namespace quorvel::memory
