// Feeds arbitrary bytes to the PO reader. Whatever the bytes, it either hands on entries or
// throws PoError; what it read, the writer writes so that it reads back the same; and an import
// that fails leaves the table untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/po_file.h"
#include "exchange/translation_files.h"
#include "fuzz/packed_table.h"
#include "model/unt_translation.h"
#include "model/utf8.h"

namespace {

// Four entries, loaded afresh for every input.
const std::string& TableBytes() {
  static const std::string bytes = quorvel::fuzz::PackedTable({"Gold: %d", "A\r\nB", "Lone\rCR", ""});
  return bytes;
}

bool SameMeaning(const quorvel::PoEntry& a, const quorvel::PoEntry& b) {
  return a.msgctxt == b.msgctxt && a.msgid == b.msgid && a.msgstr == b.msgstr && a.fuzzy == b.fuzzy &&
         a.previousMsgid == b.previousMsgid && a.previousMsgctxt == b.previousMsgctxt && a.flags == b.flags &&
         a.comments == b.comments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view po(reinterpret_cast<const char*>(data), size);
  std::vector<quorvel::PoEntry> entries;
  bool read = true;
  try {
    entries = quorvel::ParsePo(po, "fuzz.po");
  } catch (const quorvel::PoError&) {
    read = false;
  }
  if (read) {
    for (const quorvel::PoEntry& e : entries)
      for (const std::string* text : {&e.msgid, &e.msgstr})
        if (!quorvel::utf8::IsValid(*text) || text->find('\0') != std::string::npos) std::abort();
    // The header's charset was converted away; what is written is UTF-8 and must read back as is.
    std::string written;
    quorvel::StringSink sink(written);
    quorvel::PoWriter writer(sink);
    for (quorvel::PoEntry e : entries) {
      if (e.IsHeader()) e.msgstr = "Content-Type: text/plain; charset=UTF-8\n";
      writer.Write(e);
    }
    writer.Flush();
    std::vector<quorvel::PoEntry> again;
    try {
      again = quorvel::ParsePo(written, "again.po");
    } catch (const quorvel::PoError&) {
      std::abort();
    }
    if (again.size() != entries.size()) std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].IsHeader()) continue;
      // A carriage return inside a comment becomes a space; everything else must survive.
      quorvel::PoEntry expected = entries[i];
      for (char& ch : expected.comments)
        if (ch == '\r') ch = ' ';
      if (!SameMeaning(expected, again[i])) std::abort();
    }
  }

  quorvel::TMainFile file = quorvel::TMainFile::FromBytes(TableBytes(), "fuzz.std");
  bool imported = true;
  try {
    quorvel::LoadPatchesPOFromMemory(file, po, "fuzz.po");
  } catch (const quorvel::PoError&) {
    imported = false;
  }
  if (!imported && file.Modified()) std::abort();
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(file.EntriesHeld()); ++id)
    if (!quorvel::utf8::IsValid(file.GetFakeString(id))) std::abort();
  return 0;
}
