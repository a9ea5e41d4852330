#include "search/find.h"

#include <string.h>  // memmem

#include <algorithm>
#include <exception>
#include <thread>

#include "model/utf8.h"
#include "search/fold.h"

namespace quorvel::search {

namespace {}  // namespace

std::optional<Field> FieldNamed(std::string_view name) {
  if (name == "original") return Field::Original;
  if (name == "translation") return Field::Translation;
  if (name == "both") return Field::Both;
  return std::nullopt;
}

Matcher::Matcher(const Query& query, TextFolder* folder)
    : query_(query), folder_(folder ? *folder : SharedFolder()) {
  // The texts searched are valid UTF-8, and so must the text looked for be.
  std::string text;
  utf8::AppendRepaired(query.text, text);
  // Translations are stored with LF breaks; a CR LF looked for is found as the LF it became.
  text = NormalizeLineBreaks(text);
  needle_ = query.matchCase ? text : folder_.Fold(text);
  if (!needle_.empty()) searcher_.emplace(needle_.cbegin(), needle_.cend());
}

bool Matcher::Holds(std::string_view text) const {
  if (!searcher_) return true;
  return std::search(text.begin(), text.end(), *searcher_) != text.end();
}

bool Matcher::Contains(std::string_view text) {
  if (query_.matchCase) return Holds(text);
  buffer_.clear();
  folder_.FoldAppend(text, buffer_);
  return Holds(buffer_);
}

bool Matcher::Matches(const TMainFile& file, const TMainEntry& entry) {
  if (query_.in != Field::Translation && Contains(entry.ItemText)) return true;
  // Without a translation there is the empty text, and nothing to fold.
  if (query_.in != Field::Original &&
      (file.HasFakeString(entry.ID) ? Contains(file.GetFakeString(entry.ID)) : needle_.empty()))
    return true;
  return query_.notes && file.HasNote(entry.ID) && Contains(file.Note(entry.ID));
}

namespace {

// How many threads share a walk over `count` entries.
std::size_t ThreadsFor(std::size_t count, std::size_t entriesPerThread) {
  return std::clamp<std::size_t>(count / std::max<std::size_t>(entriesPerThread, 1), 1,
                                 std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs part(0) .. part(parts - 1), each on its own thread but the first, and rethrows the first
// error any of them raised.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
  std::vector<std::exception_ptr> errors(parts);
  const auto guarded = [&](std::size_t index) {
    try {
      part(index);
    } catch (...) {
      errors[index] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t index = 1; index < parts; ++index) workers.emplace_back(guarded, index);
  guarded(0);
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

}  // namespace

FoldedOriginals::FoldedOriginals(const TMainFile& file, TextFolder* folder, std::size_t entriesPerThread) {
  const std::size_t count = file.EntriesHeld();
  const std::size_t parts = folder ? 1 : ThreadsFor(count, entriesPerThread);
  // Each part folds its share of the entries on its own thread (with that thread's folder);
  // the parts are then joined in ID order.
  std::vector<std::string> texts(parts);
  std::vector<std::vector<std::size_t>> starts(parts);
  RunParts(parts, [&](std::size_t part) {
    TextFolder& f = folder ? *folder : SharedFolder();
    const std::size_t from = count * part / parts, to = count * (part + 1) / parts;
    std::size_t bytes = 0;
    for (std::size_t id = from; id < to; ++id)
      bytes += file.EntryAt(static_cast<std::int64_t>(id)).ItemText.size() + 1;
    // Folding seldom lengthens a text, so one reservation nearly always holds it all.
    texts[part].reserve(bytes);
    starts[part].reserve(to - from);
    for (std::size_t id = from; id < to; ++id) {
      starts[part].push_back(texts[part].size());
      f.FoldAppend(file.EntryAt(static_cast<std::int64_t>(id)).ItemText, texts[part]);
      texts[part].push_back('\0');
    }
  });
  std::size_t total = 0;
  for (const std::string& text : texts) total += text.size();
  text_.reserve(total);
  starts_.reserve(count + 1);
  for (std::size_t part = 0; part < parts; ++part) {
    for (const std::size_t start : starts[part]) starts_.push_back(text_.size() + start);
    text_ += texts[part];
    std::string().swap(texts[part]);
  }
  starts_.push_back(text_.size());
}

void FoldedOriginals::MarkMatches(std::string_view needle, std::vector<std::uint8_t>& flags) const {
  const std::size_t count = Entries();
  if (needle.empty()) {
    std::fill(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(std::min(count, flags.size())), 1);
    return;
  }
  // No original holds a zero byte; the zero between two texts keeps a match inside one.
  if (needle.find('\0') != std::string_view::npos) return;
  const char* base = text_.data();
  std::size_t from = 0;
  while (from < text_.size()) {
    const void* hit = ::memmem(base + from, text_.size() - from, needle.data(), needle.size());
    if (!hit) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    const std::size_t id =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
    if (id < flags.size()) flags[id] = 1;
    from = starts_[id + 1];  // one hit per entry is enough
  }
}

std::vector<std::uint8_t> MatchFlags(const TMainFile& file, const Query& query,
                                     const FoldedOriginals* originals, std::size_t entriesPerThread) {
  const std::size_t count = file.EntriesHeld();
  std::vector<std::uint8_t> flags(count, 0);
  Matcher matcher(query);
  const bool indexed =
      originals && !query.matchCase && query.in != Field::Translation && originals->Entries() == count;
  if (indexed) {
    originals->MarkMatches(matcher.Needle(), flags);
    const bool translations = query.in != Field::Original;
    // Few entries carry a note: without any, a find that looks at notes costs what one that
    // does not costs.
    const bool notes = query.notes && file.NoteCount() > 0;
    if (!translations && !notes) return flags;
    for (std::size_t id = 0; id < count; ++id) {
      if (flags[id]) continue;
      const auto i = static_cast<std::int32_t>(id);
      if ((translations && file.HasFakeString(i) && matcher.Contains(file.GetFakeString(i))) ||
          (notes && file.HasNote(i) && matcher.Contains(file.Note(i))))
        flags[id] = 1;
    }
    return flags;
  }
  // Each thread folds with its own folder and writes its own part of the flags.
  const std::size_t parts = ThreadsFor(count, entriesPerThread);
  RunParts(parts, [&](std::size_t part) {
    Matcher local(query);
    for (std::size_t id = count * part / parts; id < count * (part + 1) / parts; ++id)
      flags[id] = local.Matches(file, file.EntryAt(static_cast<std::int64_t>(id))) ? 1 : 0;
  });
  return flags;
}

}  // namespace quorvel::search
