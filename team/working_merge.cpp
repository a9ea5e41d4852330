#include "team/working_merge.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "exchange/entry_keys.h"
#include "exchange/po_file.h"
#include "model/atomic_file.h"
#include "model/byte_sink.h"
#include "model/model_errors.h"
#include "model/text_arena.h"

namespace quorvel::team {

namespace {

constexpr std::string_view kTableField = "X-Quorvel-Table";
constexpr std::string_view kTableTextComment = "#. table: ";
constexpr std::string_view kApprovedFlag = "approved";

// The parts of an entry the merge compares, as views into storage held elsewhere.
struct Fields {
  std::string_view key;
  std::string_view msgid;
  std::string_view msgstr;
  std::string_view previousMsgid;
  std::string_view previousMsgctxt;
  std::string_view notes;   // the translator's comment lines, joined by '\n'
  std::string_view others;  // the comment lines tools wrote ("#.", "#:"), joined by '\n'
  std::string_view flags;   // the flags but fuzzy, joined by '\n'
  bool fuzzy = false;
  bool hasPreviousMsgid = false;
  bool hasPreviousMsgctxt = false;
};

// The review state: it travels as one part, since "#| msgid" means nothing without the mark.
bool SameState(const Fields& a, const Fields& b) {
  return a.fuzzy == b.fuzzy && a.hasPreviousMsgid == b.hasPreviousMsgid &&
         a.previousMsgid == b.previousMsgid && a.hasPreviousMsgctxt == b.hasPreviousMsgctxt &&
         a.previousMsgctxt == b.previousMsgctxt;
}

// What a translator changes: everything but the comments tools write from the table.
bool SameWork(const Fields& a, const Fields& b) {
  return a.msgid == b.msgid && a.msgstr == b.msgstr && a.notes == b.notes && a.flags == b.flags &&
         SameState(a, b);
}

bool SameEntry(const Fields& a, const Fields& b) {
  return SameWork(a, b) && a.others == b.others;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

void AppendLine(std::string& out, std::string_view line) {
  if (!out.empty()) out.push_back('\n');
  out.append(line);
}

// The texts of an entry the merge needs beyond its keywords, worked out into `scratch`.
struct Split {
  std::string notes;
  std::string others;
  std::string flags;
};

Fields FieldsOf(const PoEntry& entry, Split& split) {
  split.notes.clear();
  split.others.clear();
  split.flags.clear();
  for (std::string_view comments = entry.comments; !entry.comments.empty();) {
    const std::size_t lf = comments.find('\n');
    const std::string_view line = comments.substr(0, lf);
    AppendLine(IsNoteLine(line) ? split.notes : split.others, line);
    if (lf == std::string_view::npos) break;
    comments.remove_prefix(lf + 1);
  }
  for (const std::string& flag : entry.flags) AppendLine(split.flags, flag);
  Fields fields;
  if (entry.msgctxt) fields.key = *entry.msgctxt;
  fields.msgid = entry.msgid;
  fields.msgstr = entry.msgstr;
  fields.fuzzy = entry.fuzzy;
  fields.hasPreviousMsgid = entry.previousMsgid.has_value();
  if (entry.previousMsgid) fields.previousMsgid = *entry.previousMsgid;
  fields.hasPreviousMsgctxt = entry.previousMsgctxt.has_value();
  if (entry.previousMsgctxt) fields.previousMsgctxt = *entry.previousMsgctxt;
  fields.notes = split.notes;
  fields.others = split.others;
  fields.flags = split.flags;
  return fields;
}

// One side held whole (base, theirs): each entry one record in an arena, eight lengths and the
// texts after them, so that a million entries cost about their bytes.
class HeldSide {
 public:
  explicit HeldSide(std::string name) : name_(std::move(name)) {}

  PoParser::EntryFn Handler() {
    return [this](const PoEntry& entry) { Hold(entry); };
  }

  const std::string& Name() const { return name_; }
  const std::optional<PoEntry>& Header() const { return header_; }
  bool HasEntries() const { return !records_.empty(); }
  std::size_t Count() const { return records_.size(); }

  // The entry under `key`, or -1.
  std::int64_t Find(std::string_view key) const {
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0) return -1;
      if (KeyAt(slot - 1) == key) return slot - 1;
    }
  }

  Fields At(std::size_t i) const {
    const char* record = records_[i];
    std::uint32_t lengths[kTexts];
    std::memcpy(lengths, record, sizeof lengths);
    const auto bits = static_cast<unsigned char>(record[sizeof lengths]);
    const char* text = record + sizeof lengths + 1;
    std::string_view parts[kTexts];
    for (std::size_t k = 0; k < kTexts; ++k) {
      parts[k] = std::string_view(text, lengths[k]);
      text += lengths[k];
    }
    Fields fields;
    fields.key = parts[0];
    fields.msgid = parts[1];
    fields.msgstr = parts[2];
    fields.previousMsgid = parts[3];
    fields.previousMsgctxt = parts[4];
    fields.notes = parts[5];
    fields.others = parts[6];
    fields.flags = parts[7];
    fields.fuzzy = (bits & 1) != 0;
    fields.hasPreviousMsgid = (bits & 2) != 0;
    fields.hasPreviousMsgctxt = (bits & 4) != 0;
    return fields;
  }

 private:
  static constexpr std::size_t kTexts = 8;

  void Hold(const PoEntry& entry) {
    if (entry.IsHeader()) {
      if (!header_) header_ = entry;
      return;
    }
    if (!entry.msgctxt)
      throw PoError(name_ + ":" + std::to_string(entry.line) +
                    ": the entry has no msgctxt, which holds the entry's key in the table");
    const Fields fields = FieldsOf(entry, split_);
    const std::string_view parts[kTexts] = {
        fields.key,   fields.msgid,  fields.msgstr, fields.previousMsgid, fields.previousMsgctxt,
        fields.notes, fields.others, fields.flags};
    std::uint32_t lengths[kTexts];
    std::size_t size = sizeof lengths + 1;
    for (std::size_t k = 0; k < kTexts; ++k) {
      lengths[k] = static_cast<std::uint32_t>(parts[k].size());
      size += parts[k].size();
    }
    char* record = texts_.Allocate(size);
    std::memcpy(record, lengths, sizeof lengths);
    record[sizeof lengths] = static_cast<char>((fields.fuzzy ? 1 : 0) | (fields.hasPreviousMsgid ? 2 : 0) |
                                               (fields.hasPreviousMsgctxt ? 4 : 0));
    char* text = record + sizeof lengths + 1;
    for (const std::string_view part : parts) {
      if (!part.empty()) std::memcpy(text, part.data(), part.size());
      text += part.size();
    }
    if (Find(fields.key) >= 0)
      throw PoError(name_ + ":" + std::to_string(entry.line) + ": entry " + *entry.msgctxt +
                    " appears twice");
    records_.push_back(record);
    Index(records_.size() - 1);
  }

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

  std::string_view KeyAt(std::size_t i) const {
    std::uint32_t length = 0;
    std::memcpy(&length, records_[i], sizeof length);
    return std::string_view(records_[i] + kTexts * sizeof(std::uint32_t) + 1, length);
  }

  // An open-addressed table of record numbers (plus one; 0: empty), at most half full: a
  // million entries cost 16 MB of slots rather than a node each.
  void Index(std::size_t record) {
    if (2 * records_.size() > slots_.size()) {
      // A power of two, for the mask.
      std::size_t capacity = 1024;
      while (capacity < 4 * records_.size()) capacity *= 2;
      slots_.assign(capacity, 0);
      for (std::size_t i = 0; i < record; ++i) Place(i);
    }
    Place(record);
  }

  void Place(std::size_t record) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Hash(KeyAt(record)) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(record + 1);
  }

  std::string name_;
  std::optional<PoEntry> header_;
  TextArena texts_;
  std::vector<const char*> records_;
  std::vector<std::uint32_t> slots_;
  Split split_;
};

// "Name: value" lines of a header's msgstr, in order.
struct HeaderLine {
  std::string_view name;  // empty for a line without a colon, kept as it is
  std::string_view line;
};

std::vector<HeaderLine> HeaderLines(std::string_view msgstr) {
  std::vector<HeaderLine> lines;
  for (const std::string_view line : SplitLines(msgstr)) {
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    lines.push_back({colon == std::string_view::npos ? std::string_view() : line.substr(0, colon), line});
  }
  return lines;
}

const HeaderLine* FindLine(const std::vector<HeaderLine>& lines, std::string_view name) {
  for (const HeaderLine& line : lines)
    if (!line.name.empty() && line.name == name) return &line;
  return nullptr;
}

bool DescribesLocalTable(std::string_view name) {
  return name == kTableField || name == kKeyHeaderField;
}

// Mine's header with the fields theirs changed (and mine did not) taken over, but for those that
// describe the local table.
std::string MergedHeader(std::string_view base, std::string_view mine, std::string_view theirs) {
  const std::vector<HeaderLine> b = HeaderLines(base);
  const std::vector<HeaderLine> m = HeaderLines(mine);
  const std::vector<HeaderLine> t = HeaderLines(theirs);
  std::string out;
  bool changed = false;
  for (const HeaderLine& line : m) {
    std::string_view take = line.line;
    if (!line.name.empty() && !DescribesLocalTable(line.name)) {
      const HeaderLine* inBase = FindLine(b, line.name);
      const HeaderLine* inTheirs = FindLine(t, line.name);
      if (inBase && inBase->line == line.line && (!inTheirs || inTheirs->line != line.line)) {
        changed = true;
        if (!inTheirs) continue;  // theirs removed it
        take = inTheirs->line;
      }
    }
    out.append(take).push_back('\n');
  }
  for (const HeaderLine& line : t) {
    if (line.name.empty() || DescribesLocalTable(line.name) || FindLine(m, line.name) ||
        FindLine(b, line.name))
      continue;
    out.append(line.line).push_back('\n');
    changed = true;
  }
  return changed ? out : std::string(mine);
}

// Theirs' header as the output's when mine has none: their table's fingerprint describes no
// table here.
std::string WithoutTableField(std::string_view msgstr) {
  std::string out;
  for (const HeaderLine& line : HeaderLines(msgstr))
    if (line.name != kTableField) out.append(line.line).push_back('\n');
  return out;
}

// Keys by ItemID, then the repeat's number; keys that are not numbers after those, as text.
struct KeyOrder {
  struct Parsed {
    bool numeric = false;
    std::uint64_t id = 0;
    std::uint64_t repeat = 0;
  };
  static Parsed Parse(std::string_view key) {
    Parsed parsed;
    const char* end = key.data() + key.size();
    auto [p, ec] = std::from_chars(key.data(), end, parsed.id);
    if (ec != std::errc() || p == key.data()) return parsed;
    if (p != end) {
      if (*p != '#') return parsed;
      auto [q, ec2] = std::from_chars(p + 1, end, parsed.repeat);
      if (ec2 != std::errc() || q != end || q == p + 1) return parsed;
    }
    parsed.numeric = true;
    return parsed;
  }
  bool operator()(std::string_view a, std::string_view b) const {
    const Parsed pa = Parse(a);
    const Parsed pb = Parse(b);
    if (pa.numeric != pb.numeric) return pa.numeric;
    if (pa.numeric && (pa.id != pb.id || pa.repeat != pb.repeat))
      return pa.id != pb.id ? pa.id < pb.id : pa.repeat < pb.repeat;
    return a < b;
  }
};

std::vector<std::string_view> FlagList(std::string_view flags) {
  return SplitLines(flags);
}

bool HasFlag(std::string_view flags, std::string_view flag) {
  for (const std::string_view f : SplitLines(flags))
    if (f == flag) return true;
  return false;
}

class Merger {
 public:
  Merger(const HeldSide& base, const HeldSide& theirs, std::string mineName, ByteSink& sink,
         const MergeOptions& options)
      : base_(base),
        theirs_(theirs),
        mineName_(std::move(mineName)),
        writer_(sink),
        options_(options),
        theirsSeen_(theirs.Count(), false) {}

  PoParser::EntryFn Handler() {
    return [this](const PoEntry& entry) { Mine(entry); };
  }

  // Writes what only theirs holds, and hands back the result.
  MergeResult Finish() {
    if (!headerDone_) WriteHeader(nullptr, false);
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < theirsSeen_.size(); ++i)
      if (!theirsSeen_[i]) rest.push_back(i);
    std::sort(rest.begin(), rest.end(), [this](std::size_t a, std::size_t b) {
      return KeyOrder()(theirs_.At(a).key, theirs_.At(b).key);
    });
    for (const std::size_t i : rest) {
      const Fields theirs = theirs_.At(i);
      const std::int64_t inBase = base_.Find(theirs.key);
      if (inBase < 0) {
        ++result_.counts.added;
        ++result_.counts.fromTheirs;
        Emit(WithoutTableText(theirs), nullptr);
        continue;
      }
      const Fields base = base_.At(static_cast<std::size_t>(inBase));
      if (SameWork(base, theirs)) {
        ++result_.counts.removed;  // mine removed it, theirs left it alone
        continue;
      }
      // Mine removed what theirs changed.
      if (options_.prefer == Prefer::Theirs) {
        ++result_.counts.fromTheirs;
        Emit(WithoutTableText(theirs), nullptr);
      } else if (options_.prefer == Prefer::None) {
        result_.conflicts.push_back(
            {std::string(theirs.key), ConflictPart::Translation, std::nullopt, std::string(theirs.msgstr)});
      }
    }
    writer_.Flush();
    return std::move(result_);
  }

  void CheckKeys(const PoEntry* mineHeader) {
    const bool mineByItemId = mineHeader && KeyedByItemId(mineHeader->msgstr);
    for (const HeldSide* side : {&base_, &theirs_}) {
      if (!side->HasEntries()) continue;
      const bool byItemId = side->Header() && KeyedByItemId(side->Header()->msgstr);
      if (byItemId != mineByItemId)
        throw KeyMismatch(byItemId ? side->Name() : mineName_, byItemId ? mineName_ : side->Name());
    }
  }

 private:
  void Mine(const PoEntry& entry) {
    if (!headerDone_) {
      WriteHeader(entry.IsHeader() ? &entry : nullptr, true);
      if (entry.IsHeader()) return;
    } else if (entry.IsHeader()) {
      writer_.Write(entry);  // a second header: a plain entry without msgctxt, as it stands
      return;
    }
    if (!entry.msgctxt)
      throw PoError(mineName_ + ":" + std::to_string(entry.line) +
                    ": the entry has no msgctxt, which holds the entry's key in the table");
    const Fields mine = FieldsOf(entry, split_);
    const std::int64_t inTheirs = theirs_.Find(mine.key);
    const std::int64_t inBase = base_.Find(mine.key);
    // A key theirs holds is marked as mine's entries pass; only the few others need a set.
    const bool repeated = inTheirs >= 0 ? static_cast<bool>(theirsSeen_[static_cast<std::size_t>(inTheirs)])
                                        : !mineKeys_.insert(keyTexts_.Store(mine.key)).second;
    if (repeated)
      throw PoError(mineName_ + ":" + std::to_string(entry.line) + ": entry " + *entry.msgctxt +
                    " appears twice");
    if (inTheirs >= 0) theirsSeen_[static_cast<std::size_t>(inTheirs)] = true;
    if (inTheirs < 0) {
      if (inBase < 0) {
        Emit(mine, &entry);  // mine added it
        return;
      }
      const Fields base = base_.At(static_cast<std::size_t>(inBase));
      if (SameWork(base, mine)) {
        ++result_.counts.removed;  // theirs removed it, mine left it alone
        return;
      }
      // Theirs removed what mine changed.
      if (options_.prefer == Prefer::Theirs) return;
      if (options_.prefer == Prefer::Mine) {
        Emit(mine, &entry);
        return;
      }
      result_.conflicts.push_back(
          {std::string(mine.key), ConflictPart::Translation, std::string(mine.msgstr), std::nullopt});
      Fields marked = mine;
      MarkConflict(marked);
      Emit(marked, nullptr);
      return;
    }
    const Fields theirs = theirs_.At(static_cast<std::size_t>(inTheirs));
    if (SameWork(mine, theirs)) {
      Emit(mine, &entry);
      return;
    }
    if (inBase < 0) {
      Fields none;
      none.key = mine.key;
      MergeBoth(nullptr, none, mine, theirs, entry);
    } else {
      const Fields base = base_.At(static_cast<std::size_t>(inBase));
      MergeBoth(&base, base, mine, theirs, entry);
    }
  }

  // `base` is the ancestor's entry, or an empty one (with `real` null) when neither had it.
  void MergeBoth(const Fields* real, const Fields& base, const Fields& mine, const Fields& theirs,
                 const PoEntry& mineEntry) {
    bool tookTheirs = false;
    bool conflict = false;
    auto pick = [&](std::string_view b, std::string_view m, std::string_view t, ConflictPart part) {
      if (m == t || t == b) return m;
      if (m == b) {
        tookTheirs = true;
        return t;
      }
      if (options_.prefer == Prefer::Theirs) {
        tookTheirs = true;
        return t;
      }
      if (options_.prefer == Prefer::None) {
        result_.conflicts.push_back({std::string(mine.key), part, std::string(m), std::string(t)});
        conflict = true;
      }
      return m;
    };
    Fields r = mine;
    r.msgid = pick(base.msgid, mine.msgid, theirs.msgid, ConflictPart::English);
    r.msgstr = pick(base.msgstr, mine.msgstr, theirs.msgstr, ConflictPart::Translation);
    r.notes = pick(base.notes, mine.notes, theirs.notes, ConflictPart::Note);
    const bool mineTranslated = mine.msgstr != base.msgstr;
    const bool theirsTranslated = theirs.msgstr != base.msgstr;
    if (mineTranslated != theirsTranslated) {
      // The review state goes with the translation it is about: a side that translated the
      // entry anew reviewed it (or left it to review) for that translation.
      if (theirsTranslated) CopyState(theirs, r);
    } else if (!SameState(mine, theirs) && SameState(mine, base)) {
      tookTheirs = true;
      CopyState(theirs, r);
    } else if (!SameState(mine, theirs) && !SameState(theirs, base)) {
      // Both changed the review state: the entry needs review when either says so.
      if (!mine.fuzzy && theirs.fuzzy) CopyState(theirs, r);
    }
    std::string& flags = flags_;
    flags.clear();
    const std::vector<std::string_view> mineFlags = FlagList(mine.flags);
    for (const std::string_view flag : mineFlags) {
      const bool inBase = HasFlag(base.flags, flag);
      if (inBase && !HasFlag(theirs.flags, flag)) {
        tookTheirs = true;
        continue;  // theirs dropped it, mine kept it as it was
      }
      AppendLine(flags, flag);
    }
    for (const std::string_view flag : FlagList(theirs.flags)) {
      if (HasFlag(mine.flags, flag) || HasFlag(base.flags, flag)) continue;
      tookTheirs = true;
      AppendLine(flags, flag);
    }
    r.flags = flags;

    bool review = false;
    // A translation made for an English that has changed since needs review, unless the side
    // that brought the new English brought this translation with it, reviewed.
    if (real && r.msgid != base.msgid && !r.msgstr.empty()) {
      bool fresh = false;
      for (const Fields* side : {&mine, &theirs})
        if (side->msgid == r.msgid && side->msgstr == r.msgstr && side->msgstr != base.msgstr && !side->fuzzy)
          fresh = true;
      if (!fresh && (!r.fuzzy || !r.hasPreviousMsgid)) {
        if (!r.fuzzy) review = true;
        r.fuzzy = true;
        r.hasPreviousMsgid = true;
        r.previousMsgid = base.msgid;
      }
    }
    if (review) ++result_.counts.toReview;
    if (conflict) MarkConflict(r);
    KeepApprovalHonest(r, mine, theirs);
    if (tookTheirs) ++result_.counts.fromTheirs;
    Emit(r, SameEntry(r, mine) ? &mineEntry : nullptr);
  }

  static void CopyState(const Fields& from, Fields& to) {
    to.fuzzy = from.fuzzy;
    to.hasPreviousMsgid = from.hasPreviousMsgid;
    to.previousMsgid = from.previousMsgid;
    to.hasPreviousMsgctxt = from.hasPreviousMsgctxt;
    to.previousMsgctxt = from.previousMsgctxt;
  }

  void MarkConflict(Fields& r) {
    if (!r.fuzzy) ++result_.counts.toReview;
    r.fuzzy = true;
    DropFlag(r, kApprovedFlag);
  }

  // An approval holds for the translation (and English) it was given to, never for a merged one
  // nobody approved, nor beside a review mark.
  void KeepApprovalHonest(Fields& r, const Fields& mine, const Fields& theirs) {
    if (!HasFlag(r.flags, kApprovedFlag)) return;
    bool given = false;
    for (const Fields* side : {&mine, &theirs})
      if (HasFlag(side->flags, kApprovedFlag) && side->msgid == r.msgid && side->msgstr == r.msgstr)
        given = true;
    if (!given || r.fuzzy) DropFlag(r, kApprovedFlag);
  }

  void DropFlag(Fields& r, std::string_view drop) {
    std::string kept;
    for (const std::string_view flag : FlagList(r.flags))
      if (flag != drop) AppendLine(kept, flag);
    flags_ = std::move(kept);
    r.flags = flags_;
  }

  // Theirs' "#. table:" comment speaks of their table, not of the one here.
  Fields WithoutTableText(Fields fields) {
    if (fields.others.find(kTableTextComment) == std::string_view::npos) return fields;
    others_.clear();
    for (const std::string_view line : SplitLines(fields.others))
      if (line.substr(0, kTableTextComment.size()) != kTableTextComment) AppendLine(others_, line);
    fields.others = others_;
    return fields;
  }

  // `check`: mine holds entries (or a header), whose keys must be those of the others.
  void WriteHeader(const PoEntry* mine, bool check) {
    headerDone_ = true;
    if (check) CheckKeys(mine);
    const std::optional<PoEntry>& theirs = theirs_.Header();
    if (mine) {
      PoEntry header = *mine;
      const std::string_view base =
          base_.Header() ? std::string_view(base_.Header()->msgstr) : std::string_view();
      if (theirs) header.msgstr = MergedHeader(base, mine->msgstr, theirs->msgstr);
      writer_.Write(header);
    } else if (theirs) {
      PoEntry header = *theirs;
      header.msgstr = WithoutTableField(theirs->msgstr);
      writer_.Write(header);
    }
  }

  // Writes an entry: mine's as it was read when nothing of it changed, else made from `fields`.
  void Emit(const Fields& fields, const PoEntry* asRead) {
    ++result_.counts.entries;
    if (asRead) {
      writer_.Write(*asRead);
      return;
    }
    out_.Clear();
    out_.msgctxt = std::string(fields.key);
    out_.msgid = fields.msgid;
    out_.msgstr = fields.msgstr;
    out_.fuzzy = fields.fuzzy;
    if (fields.hasPreviousMsgid) out_.previousMsgid = std::string(fields.previousMsgid);
    if (fields.hasPreviousMsgctxt) out_.previousMsgctxt = std::string(fields.previousMsgctxt);
    for (const std::string_view flag : FlagList(fields.flags)) out_.flags.emplace_back(flag);
    out_.comments = fields.notes;
    if (!fields.others.empty()) AppendLine(out_.comments, fields.others);
    writer_.Write(out_);
  }

  const HeldSide& base_;
  const HeldSide& theirs_;
  std::string mineName_;
  PoWriter writer_;
  const MergeOptions& options_;
  std::vector<bool> theirsSeen_;
  TextArena keyTexts_;
  std::unordered_set<std::string_view> mineKeys_;
  bool headerDone_ = false;
  Split split_;
  std::string flags_;
  std::string others_;
  PoEntry out_;
  MergeResult result_;
};

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

KeyMismatch::KeyMismatch(std::string byItemId, std::string byPosition)
    : std::runtime_error(byItemId + " keys its entries by ItemID, " + byPosition + " by position"),
      byItemId_(std::move(byItemId)),
      byPosition_(std::move(byPosition)) {}

bool IsNoteLine(std::string_view line) {
  if (line.empty() || line[0] != '#') return true;
  return line.size() < 2 ||
         (line[1] != '.' && line[1] != ':' && line[1] != ',' && line[1] != '|' && line[1] != '~');
}

MergeResult MergeWorkingFiles(const std::string& base, const std::string& mine, const std::string& theirs,
                              const std::string& out, const MergeOptions& options) {
  HeldSide baseSide(base);
  if (!base.empty() && Exists(base)) ReadPoFile(base, baseSide.Handler());
  HeldSide theirsSide(theirs);
  ReadPoFile(theirs, theirsSide.Handler());
  // A link standing where the result goes is replaced, as for every working file written.
  AtomicFile target(out, FileAccess::ReplaceLink);
  MergeResult result;
  try {
    Merger merger(baseSide, theirsSide, mine, target, options);
    ReadPoFile(mine, merger.Handler());
    result = merger.Finish();
    target.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(out, e.code().value());
  }
  return result;
}

MergeResult MergeWorkingFileBytes(std::string_view base, std::string_view mine, std::string_view theirs,
                                  std::string& out, const MergeOptions& options) {
  HeldSide baseSide("BASE");
  {
    PoParser parser("BASE", baseSide.Handler());
    parser.Feed(base);
    parser.Finish();
  }
  HeldSide theirsSide("THEIRS");
  {
    PoParser parser("THEIRS", theirsSide.Handler());
    parser.Feed(theirs);
    parser.Finish();
  }
  StringSink sink(out);
  Merger merger(baseSide, theirsSide, "MINE", sink, options);
  PoParser parser("MINE", merger.Handler());
  parser.Feed(mine);
  parser.Finish();
  return merger.Finish();
}

}  // namespace quorvel::team
