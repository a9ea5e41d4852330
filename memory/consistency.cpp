/*
 * Finds originals that are translated in more than one way. InconsistentEntries makes two passes
 * over one table's IDs: the first records, for each original, its first translated entry and the
 * first later entry whose translation differs, and the second reports each entry of a group that
 * has both. ConsistencyCheck collects pairs from many files through Add, which AddTable and
 * AddPath feed. Add turns originals and translations into numbers and marks a group as differing
 * once any translation differs from its first. Result then sorts the differing groups by original
 * and builds their renderings from the occurrences, in the order they were added.
 */
#include "memory/consistency.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "exchange/xml_exchange.h"
#include "memory/id_slots.h"
#include "model/model_errors.h"
#include "model/text_arena.h"

namespace quorvel::memory {

namespace {

// Only the text side is lowered, and only ASCII A–Z, so `suffix` must already be lower case:
// "A.STD" ends with ".std".
bool EndsWith(const std::string& text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

// The map's keys are views into the table's own originals, so nothing is copied, and the result is
// only valid while the table is unchanged.
std::vector<InconsistentEntry> InconsistentEntries(const TMainFile& table) {
  // Each original's first translated entry, and the first entry after it that differs.
  struct Group {
    std::int32_t first = -1;
    std::int32_t firstOther = -1;
  };
  std::unordered_map<std::string_view, Group> groups;
  const auto count = static_cast<std::int32_t>(table.EntriesHeld());
  for (std::int32_t id = 0; id < count; ++id) {
    if (!table.IsTranslated(id)) continue;
    Group& group = groups[table.EntryAt(id).ItemText];
    // Once a group has both its first entry and a differing one, later entries are not compared in
    // this pass; the second pass finds them.
    if (group.first < 0)
      group.first = id;
    else if (group.firstOther < 0 && table.GetFakeString(id) != table.GetFakeString(group.first))
      group.firstOther = id;
  }
  std::vector<InconsistentEntry> out;
  for (std::int32_t id = 0; id < count; ++id) {
    if (!table.IsTranslated(id)) continue;
    // This find always succeeds, because the first pass inserted every translated entry's original
    // under the same key.
    const Group& group = groups.find(table.EntryAt(id).ItemText)->second;
    // When every translation in the group equals the first entry's translation, none of its
    // entries is reported.
    if (group.firstOther < 0) continue;
    // The group's first entry differs from this one, or else the first that differs from it does.
    const std::string_view mine = table.GetFakeString(id);
    // For example, entries 2 "A", 5 "B", 7 "A" and 9 "C" share an original, so first = 2 and
    // firstOther = 5. Entry 2 gets 5, entry 5 gets 2, entry 7 gets 5 and entry 9 gets 2. Every
    // entry of the group is reported, the first included.
    const std::int32_t other = mine != table.GetFakeString(group.first) ? group.first : group.firstOther;
    out.push_back({id, other});
  }
  return out;
}

namespace {

// Texts by their number, each stored once in an arena: a check over a whole game meets
// millions of texts, and a string and a map node apiece cost more than reading the files.
class TextNumbers {
 public:
  // The text's number, and whether it was new.
  std::pair<std::uint32_t, bool> Intern(std::string_view text) {
    // The number offered is texts_.size(), the next one free. The lambda compares the stored text
    // itself, so two texts with equal hashes still get separate numbers.
    const auto found =
        slots_.FindOrAdd(std::hash<std::string_view>{}(text), static_cast<std::uint32_t>(texts_.size()),
                         [&](std::uint32_t known) { return texts_[known] == text; });
    // The text is stored only when it is new, so the number handed out is always its index in
    // texts_. The views point into the arena, which holds the bytes.
    if (found.second) texts_.push_back(arena_.Store(text));
    return found;
  }

  std::string_view Text(std::uint32_t id) const { return texts_[id]; }

 private:
  IdSlots slots_;
  std::vector<std::string_view> texts_;
  TextArena arena_;
};

}  // namespace

// Originals and groups share their numbers: a group is pushed exactly when an original is new, so
// group g belongs to original number g.
struct ConsistencyCheck::Data {
  struct Occurrence {
    std::uint32_t original;
    std::uint32_t translation;
    std::uint32_t file;
    std::int32_t id;
  };
  struct Group {
    std::uint32_t firstTranslation;
    bool differs = false;
  };
  TextNumbers originals;  // numbered as their groups
  std::vector<Group> groups;
  TextNumbers translations;
  std::vector<Occurrence> occurrences;  // in the order they were added
  std::vector<std::string> files;
};

ConsistencyCheck::ConsistencyCheck() : data_(std::make_unique<Data>()) {}
ConsistencyCheck::~ConsistencyCheck() = default;

// Pairs with an empty original or an empty translation are ignored. Only consecutive repeats of a
// file name are collapsed, so a file added again after another one gets a second entry in `files`.
void ConsistencyCheck::Add(std::string_view original, std::string_view translation, std::string_view file,
                           std::int32_t id) {
  Data& d = *data_;
  if (original.empty() || translation.empty()) return;
  if (d.files.empty() || d.files.back() != file) d.files.emplace_back(file);
  const auto fileIndex = static_cast<std::uint32_t>(d.files.size() - 1);
  const std::uint32_t t = d.translations.Intern(translation).first;
  const auto [o, fresh] = d.originals.Intern(original);
  // A fresh original's number equals groups.size() before this push, so the next line's index is
  // in range. Its first translation becomes the one that later translations are compared with.
  if (fresh) d.groups.push_back({t, false});
  Data::Group& group = d.groups[o];
  // Once `differs` is set it stays set, whatever translations come later.
  group.differs = group.differs || group.firstTranslation != t;
  d.occurrences.push_back({o, t, fileIndex, id});
}

void ConsistencyCheck::AddTable(const TMainFile& table, std::string_view file) {
  // Each table counts as a file read, even when none of its entries is translated.
  ++files_;
  const auto count = static_cast<std::int32_t>(table.EntriesHeld());
  for (std::int32_t id = 0; id < count; ++id)
    if (table.IsTranslated(id)) Add(table.EntryAt(id).ItemText, table.GetFakeString(id), file, id);
}

void ConsistencyCheck::AddPath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code form of is_directory does not throw. A path that is not a folder, or whose
  // status cannot be read, goes to ReadPairs, which throws if it cannot read it.
  if (!fs::is_directory(path, error)) {
    ++files_;
    ReadPairs(path, DefaultLanguages{},
              [&](const MemoryPair& pair) { Add(pair.original, pair.translation, path, pair.originId); });
    return;
  }
  std::vector<std::string> found;
  fs::recursive_directory_iterator it(path, fs::directory_options::none, error);
  if (error) throw FileError::CannotOpen(path, error.value());
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) throw FileError::CannotOpen(path, error.value());
    const std::string name = it->path().filename().string();
    // Names that start with "." are skipped. For a folder, disable_recursion_pending keeps its
    // contents from being visited at all.
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(error)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error)) found.push_back(it->path().string());
  }
  // Sorting lets `has` use binary_search, and it makes files, and with them occurrences, be added
  // in path order.
  std::sort(found.begin(), found.end());
  const auto has = [&](const std::string& file) {
    return std::binary_search(found.begin(), found.end(), file);
  };
  // A .std table is read only when its paired XML is among the files, and ReadPairs then reads the
  // two together. An .xml file is read alone only when no .std of the same name is present, so it
  // is never counted twice.
  for (const std::string& file : found) {
    if (EndsWith(file, ".std")) {
      if (has(PairedXmlPath(file))) AddPath(file);
    } else if (EndsWith(file, ".xml") && !has(PathWithoutExtension(file) + ".std")) {
      AddPath(file);
    }
  }
}

// The differing groups are sorted by their original's text. Each one's occurrences are then
// gathered in add order, and its distinct translations are grouped into renderings.
std::vector<InconsistentOriginal> ConsistencyCheck::Result() const {
  const Data& d = *data_;
  std::vector<std::uint32_t> inconsistent;
  for (std::uint32_t g = 0; g < d.groups.size(); ++g)
    if (d.groups[g].differs) inconsistent.push_back(g);
  std::sort(inconsistent.begin(), inconsistent.end(),
            [&](std::uint32_t a, std::uint32_t b) { return d.originals.Text(a) < d.originals.Text(b); });
  // Each inconsistent group's place in the output, and its occurrences gathered in one pass.
  constexpr std::uint32_t kConsistent = 0xFFFFFFFF;
  // `slot` maps a group number to its index in the output, or to kConsistent for a group that is
  // not reported.
  std::vector<std::uint32_t> slot(d.groups.size(), kConsistent);
  for (std::uint32_t i = 0; i < inconsistent.size(); ++i) slot[inconsistent[i]] = i;
  std::vector<std::vector<const Data::Occurrence*>> gathered(inconsistent.size());
  for (const Data::Occurrence& o : d.occurrences)
    if (slot[o.original] != kConsistent) gathered[slot[o.original]].push_back(&o);

  std::vector<InconsistentOriginal> out;
  for (std::uint32_t i = 0; i < inconsistent.size(); ++i) {
    InconsistentOriginal item;
    item.original = d.originals.Text(inconsistent[i]);
    std::vector<std::uint32_t> order;  // translation IDs, first seen first
    std::vector<Rendering> renderings;
    // `order` is searched linearly, so the cost grows with the number of distinct translations per
    // original. `index` is taken before the push_back, so for a new translation it equals the new
    // rendering's position.
    for (const Data::Occurrence* o : gathered[i]) {
      const auto at = std::find(order.begin(), order.end(), o->translation);
      const std::size_t index = static_cast<std::size_t>(at - order.begin());
      if (at == order.end()) {
        order.push_back(o->translation);
        renderings.push_back({std::string(d.translations.Text(o->translation)), {}});
      }
      renderings[index].places.push_back({d.files[o->file], o->id});
    }
    // For example, "X" with 3 places, "Y" with 1 and "W" with 3 come out in the order W, X, Y.
    std::stable_sort(renderings.begin(), renderings.end(), [](const Rendering& a, const Rendering& b) {
      return a.places.size() != b.places.size() ? a.places.size() > b.places.size()
                                                : a.translation < b.translation;
    });
    item.renderings = std::move(renderings);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quorvel::memory
