// Feeds arbitrary bytes to the XML import as the document of a small table. Whatever the bytes,
// the import either stores translations or throws one of the errors it documents; and a
// document that fails to parse must leave the table untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/xml_exchange.h"
#include "fuzz/packed_table.h"
#include "model/unt_translation.h"
#include "model/utf8.h"

namespace {

// Five entries, loaded afresh for every input.
const std::string& TableBytes() {
  static const std::string bytes =
      quorvel::fuzz::PackedTable({"Sword", "A\r\nB", "", "P\xC5\x99\xC3\xADli\xC5\xA1", " "});
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::TMainFile file = quorvel::TMainFile::FromBytes(TableBytes(), "fuzz.std");
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  bool parsed = true;
  try {
    quorvel::LoadPatchesXMLFromMemory(file, xml);
  } catch (const quorvel::XmlError& e) {
    // Not well-formed, a DOCTYPE, no `strings` element, not XML at all or not in its declared
    // encoding: nothing may have been stored.
    const std::string message = e.what();
    for (const char* unread : {"\nLine: ", "DOCTYPE", "\"strings\"", "The file is not an XML file",
                               "The file declares ", "Byte 0x"})
      if (message.find(unread) != std::string::npos) parsed = false;
  } catch (const quorvel::ListIndexError&) {
  } catch (const quorvel::FileError&) {
  }
  if (!parsed && file.Modified()) std::abort();
  // Stored translations are valid UTF-8, and what XML let in, the export can write out again:
  // an XmlError here would be a text that no longer round-trips.
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(file.EntriesHeld()); ++id)
    if (!quorvel::utf8::IsValid(file.GetFakeString(id))) std::abort();
  (void)quorvel::PatchesXMLBytes(file, true);
  return 0;
}
