#include "team/apply.h"

#include <optional>

#include "exchange/po_file.h"
#include "model/byte_sink.h"

namespace quorvel::team {

namespace {

constexpr std::string_view kTableField = "X-Quorvel-Table";

// The header's msgstr with the table's fingerprint set to `fingerprint`.
std::string WithFingerprint(std::string_view msgstr, const std::string& fingerprint) {
  std::string out;
  bool set = false;
  while (!msgstr.empty()) {
    const std::size_t lf = msgstr.find('\n');
    const std::string_view line = msgstr.substr(0, lf);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && line.substr(0, colon) == kTableField) {
      out.append(kTableField).append(": ").append(fingerprint).push_back('\n');
      set = true;
    } else if (!line.empty()) {
      out.append(line).push_back('\n');
    }
    if (lf == std::string_view::npos) break;
    msgstr.remove_prefix(lf + 1);
  }
  if (!set) out.append(kTableField).append(": ").append(fingerprint).push_back('\n');
  return out;
}

}  // namespace

working::WorkingFileCounts ApplyAsItStands(TMainFile& table, const std::string& poPath,
                                           const working::OpenOptions& options) {
  // The working file is written again with this table's fingerprint in its header, so that the
  // one reader of working files takes it as it stands.
  const std::string fingerprint = working::TableFingerprint(table.FileBytes());
  std::string bytes;
  StringSink sink(bytes);
  PoWriter writer(sink);
  bool first = true;
  ReadPoFile(poPath, [&](const PoEntry& entry) {
    if (first && entry.IsHeader()) {
      PoEntry header = entry;
      header.msgstr = WithFingerprint(entry.msgstr, fingerprint);
      writer.Write(header);
    } else {
      if (first) {
        PoEntry header;
        header.msgstr = WithFingerprint({}, fingerprint);
        writer.Write(header);
      }
      writer.Write(entry);
    }
    first = false;
  });
  writer.Flush();
  return working::ApplyWorkingFileBytes(table, bytes, poPath, options);
}

}  // namespace quorvel::team
