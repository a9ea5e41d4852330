#include "project/text_replace.h"

#include "search/fold.h"

namespace quorvel::project {

namespace {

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
  needle_ = query_.matchCase ? query_.find : folder_->Fold(query_.find);
}

bool TextReplacer::AtWordEdges(std::string_view text, std::size_t begin, std::size_t end) const {
  if (!query_.wholeWords) return true;
  if (begin > 0) {
    std::size_t start = begin - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (IsWordByte(static_cast<unsigned char>(text[start]))) return false;
  }
  return end >= text.size() || !IsWordByte(static_cast<unsigned char>(text[end]));
}

std::optional<std::string> TextReplacer::Replace(std::string_view text) {
  lastCount_ = 0;
  if (needle_.empty()) return std::nullopt;
  std::string out;
  std::size_t copied = 0;  // bytes of `text` already in `out`
  if (query_.matchCase) {
    for (std::size_t at = text.find(needle_); at != std::string_view::npos; at = text.find(needle_, at)) {
      const std::size_t end = at + needle_.size();
      if (!AtWordEdges(text, at, end)) {
        at += CodePointSize(static_cast<unsigned char>(text[at]));
        continue;
      }
      out.append(text.substr(copied, at - copied)).append(query_.replacement);
      copied = at = end;
      ++lastCount_;
    }
  } else {
    // Each character folded alone, remembering where it came from, so a match in the folded
    // text is a stretch of whole characters of the text.
    folded_.clear();
    origin_.clear();
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t size = std::min(CodePointSize(static_cast<unsigned char>(text[i])), text.size() - i);
      folder_->FoldAppend(text.substr(i, size), folded_);
      origin_.resize(folded_.size(), i);
      i += size;
    }
    origin_.push_back(text.size());
    const auto startsCharacter = [&](std::size_t f) {
      return f == 0 || f == folded_.size() || origin_[f] != origin_[f - 1];
    };
    for (std::size_t at = folded_.find(needle_); at != std::string::npos; at = folded_.find(needle_, at)) {
      const std::size_t end = at + needle_.size();
      const std::size_t begin = origin_[at], stop = origin_[end];
      if (!startsCharacter(at) || !startsCharacter(end) || begin < copied ||
          !AtWordEdges(text, begin, stop)) {
        ++at;
        continue;
      }
      out.append(text.substr(copied, begin - copied)).append(query_.replacement);
      copied = stop;
      at = end;
      ++lastCount_;
    }
  }
  if (lastCount_ == 0) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

}  // namespace quorvel::project
