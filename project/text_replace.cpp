#include "project/text_replace.h"

#include <re2/re2.h>

#include "search/fold.h"

namespace quorvel::project {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

std::size_t CodePointSize(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// A letter, a digit or an underscore; every character beyond ASCII counts as a letter, so a
// Czech word is one word.
bool IsWordByte(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

TextReplacer::TextReplacer(ReplaceQuery query, search::TextFolder* folder)
    : query_(std::move(query)), folder_(folder ? folder : &search::SharedFolder()) {
  if (!query_.regex) {
    needle_ = query_.matchCase ? query_.find : folder_->Fold(query_.find);
    return;
  }
  // The texts are folded when the case does not count: the pattern's letters beyond ASCII are
  // folded the same way, its ASCII (the syntax among it) is left alone and matched in either case.
  std::string pattern;
  if (query_.matchCase) {
    pattern = query_.find;
  } else {
    for (std::size_t i = 0; i < query_.find.size();) {
      const auto lead = static_cast<unsigned char>(query_.find[i]);
      const std::size_t size = std::min(CodePointSize(lead), query_.find.size() - i);
      if (lead < 0x80)
        pattern += query_.find[i];
      else
        folder_->FoldAppend(std::string_view(query_.find).substr(i, size), pattern);
      i += size;
    }
  }
  RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(query_.matchCase);
  pattern_ = std::make_unique<RE2>(pattern, options);
  if (!pattern_->ok()) throw PatternError(query_.find, pattern_->error());
  int highest = 0;
  for (std::size_t i = 0; i + 1 < query_.replacement.size(); ++i) {
    if (query_.replacement[i] != '\\') continue;
    const char next = query_.replacement[i + 1];
    if (next >= '0' && next <= '9') highest = std::max(highest, next - '0');
    ++i;
  }
  if (highest > pattern_->NumberOfCapturingGroups())
    throw PatternError(query_.find, "the replacement names group " + std::to_string(highest) +
                                        ", which the expression does not have");
}

TextReplacer::~TextReplacer() = default;

bool TextReplacer::AtWordEdges(std::string_view text, std::size_t begin, std::size_t end) const {
  if (!query_.wholeWords) return true;
  if (begin > 0) {
    std::size_t start = begin - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (IsWordByte(static_cast<unsigned char>(text[start]))) return false;
  }
  return end >= text.size() || !IsWordByte(static_cast<unsigned char>(text[end]));
}

std::string_view TextReplacer::Searched(std::string_view text) {
  if (query_.matchCase) return text;
  // Each character folded alone, remembering where it came from, so a match in the folded text
  // is a stretch of whole characters of the text.
  folded_.clear();
  origin_.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t size = std::min(CodePointSize(static_cast<unsigned char>(text[i])), text.size() - i);
    folder_->FoldAppend(text.substr(i, size), folded_);
    origin_.resize(folded_.size(), i);
    i += size;
  }
  origin_.push_back(text.size());
  return folded_;
}

bool TextReplacer::NextMatch(std::string_view text, std::string_view searched, std::size_t& from,
                             std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  const bool folded = !query_.matchCase;
  const auto startsCharacter = [&](std::size_t f) {
    if (!folded) return f == 0 || f >= text.size() || (static_cast<unsigned char>(text[f]) & 0xC0) != 0x80;
    return f == 0 || f >= searched.size() || origin_[f] != origin_[f - 1];
  };
  // Where a position of the searched text lies in the text; an end inside a folded character
  // takes the whole character.
  const auto inText = [&](std::size_t f, bool isEnd) {
    if (!folded) return f;
    if (isEnd)
      while (!startsCharacter(f)) ++f;
    return origin_[f];
  };
  std::vector<re2::StringPiece> groups(
      pattern_ ? static_cast<std::size_t>(pattern_->NumberOfCapturingGroups()) + 1 : 0);
  while (from <= searched.size()) {
    std::size_t at, end;
    if (pattern_) {
      if (!pattern_->Match(re2::StringPiece(searched.data(), searched.size()), from, searched.size(),
                           RE2::UNANCHORED, groups.data(), static_cast<int>(groups.size())))
        return false;
      at = static_cast<std::size_t>(groups[0].data() - searched.data());
      end = at + groups[0].size();
    } else {
      at = searched.find(needle_, from);
      if (at == kNone) return false;
      end = at + needle_.size();
    }
    // An empty match replaces nothing; a match in the middle of a folded character is no match.
    if (end == at || !startsCharacter(at) || !startsCharacter(end) ||
        !AtWordEdges(text, inText(at, false), inText(end, true))) {
      from = at + 1;
      continue;
    }
    spans.assign(1, {inText(at, false), inText(end, true)});
    for (std::size_t g = 1; g < groups.size(); ++g) {
      if (!groups[g].data()) {
        spans.emplace_back(kNone, kNone);
        continue;
      }
      const auto begin = static_cast<std::size_t>(groups[g].data() - searched.data());
      spans.emplace_back(inText(begin, false), inText(begin + groups[g].size(), true));
    }
    from = end;
    return true;
  }
  return false;
}

void TextReplacer::AppendReplacement(std::string& out, std::string_view text,
                                     const std::vector<std::pair<std::size_t, std::size_t>>& spans) const {
  const std::string& replacement = query_.replacement;
  if (!pattern_) {
    out += replacement;
    return;
  }
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '\\' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[++i];
    if (next >= '0' && next <= '9') {
      const auto [begin, end] = spans[static_cast<std::size_t>(next - '0')];
      if (begin != kNone && end > begin) out.append(text.substr(begin, end - begin));
    } else {
      // "\\" is a backslash; any other escape is kept as written.
      if (next != '\\') out += '\\';
      out += next;
    }
  }
}

bool TextReplacer::Contains(std::string_view text) {
  std::size_t from = 0;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  return NextMatch(text, Searched(text), from, spans);
}

std::optional<std::string> TextReplacer::Replace(std::string_view text) {
  lastCount_ = 0;
  if (!pattern_ && needle_.empty()) return std::nullopt;
  const std::string_view searched = Searched(text);
  std::string out;
  std::size_t copied = 0;  // bytes of `text` already in `out`
  std::size_t from = 0;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  while (NextMatch(text, searched, from, spans)) {
    if (spans[0].first < copied) continue;
    out.append(text.substr(copied, spans[0].first - copied));
    AppendReplacement(out, text, spans);
    copied = spans[0].second;
    ++lastCount_;
  }
  if (lastCount_ == 0) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

}  // namespace quorvel::project
