// Three-way merge of working files (NAME.po), entry by entry. Two translators' copies of one
// working file, and the copy they both started from, become one: each entry, found by its key
// (msgctxt: the ItemID, entry_keys.h), takes the change either side made to it, and an entry both
// changed in different ways keeps this side's ("mine") text, is marked for review and is listed.
// A text merge of PO files conflicts on every entry both touched; this one only where two people
// really disagree.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::team {

// Which side a conflict goes to. None: mine, marked for review and listed.
enum class Prefer { None, Mine, Theirs };

// The part of an entry both sides changed in different ways.
enum class ConflictPart { English, Translation, Note };

struct MergeConflict {
  std::string key;  // the entry's msgctxt
  ConflictPart part = ConflictPart::Translation;
  // Each side's text; nothing where that side removed the entry.
  std::optional<std::string> mine;
  std::optional<std::string> theirs;
};

struct MergeCounts {
  std::size_t entries = 0;     // entries written
  std::size_t fromTheirs = 0;  // entries that took a change of theirs
  std::size_t added = 0;       // entries only theirs added
  std::size_t removed = 0;     // entries one side removed and the other left as they were
  std::size_t toReview = 0;    // entries the merge marked for review (new English, conflicts)
};

struct MergeResult {
  MergeCounts counts;
  std::vector<MergeConflict> conflicts;  // in the order of the output
};

// The files key their entries in different ways (one by ItemID, one by position): an entry of
// one cannot be found in the other. Opening and saving the older one's table rewrites it.
class KeyMismatch : public std::runtime_error {
 public:
  KeyMismatch(std::string byItemId, std::string byPosition);
  const std::string& ByItemId() const { return byItemId_; }
  const std::string& ByPosition() const { return byPosition_; }

 private:
  std::string byItemId_;
  std::string byPosition_;
};

struct MergeOptions {
  Prefer prefer = Prefer::None;
};

// Merges the working files `theirs` into `mine`, from their common ancestor `base` (a file that
// does not exist, or an empty one, is an ancestor without entries: both sides added everything),
// and writes the result to `out` atomically (it may be `mine`). Per entry:
// - a part (English, translation, review state, note, each flag) changed on one side takes that
//   change; the same change on both sides is taken once; different changes conflict;
// - an entry whose English changed (a game patch) keeps a translation made for the old English
//   only as one to review: fuzzy, with the old English as "#| msgid";
// - an entry added on one side is added; one removed on one side and left alone on the other
//   is removed; removed on one side and changed on the other, a conflict;
// - a conflict keeps mine's part (or the side `prefer` names, and is then no conflict), and
//   without `prefer` marks the entry for review;
// - an "approved" flag stays only on the translation it approved.
// OUT has mine's header, theirs' changes to its fields taken except those describing the local
// table (its fingerprint and its key), so the local table opens with the merged translations as
// they stand. Entries come in mine's order, then those only theirs holds, by key: merging the
// same files gives the same bytes. Mine is read as a stream; base and theirs are held.
// Throws FileError when a file cannot be read or OUT written, PoError for a fault in a file (an
// entry without msgctxt, a repeated one), KeyMismatch; OUT is then left as it was.
MergeResult MergeWorkingFiles(const std::string& base, const std::string& mine, const std::string& theirs,
                              const std::string& out, const MergeOptions& options = {});

// The same over bytes in memory, the result appended to `out`.
MergeResult MergeWorkingFileBytes(std::string_view base, std::string_view mine, std::string_view theirs,
                                  std::string& out, const MergeOptions& options = {});

// Whether a comment line of an entry is a translator's note ("# …"), not one a tool wrote
// ("#. …", "#: …").
bool IsNoteLine(std::string_view commentLine);

}  // namespace quorvel::team
