/*
 * Generates Czech-like benchmark translations. ReadDicWords turns a Hunspell .dic file into a stem
 * list that is shuffled the same way on every run and then cut to size. CzechLikeText draws words
 * from that list with Zipf weights, mixes in a fixed list of common words and adds rare typos.
 * WriteCzechLikeXml wraps each generated text in an XML block. All randomness comes from Random,
 * so the same dictionary, vocabulary and seed give the same bytes, and the text stays UTF-8
 * throughout.
 */
#include "bench/czech_like.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace quorvel::bench {

namespace {

// About one word in 500 carries a typo: a proofread translation's share, names and slips.
constexpr std::uint32_t kTypoPerMille = 2;

// Escapes only <, > and &; quotes pass unchanged, and the result is only used as element content
// here.
void AppendEscaped(const std::string& text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out.push_back(c);
    }
  }
}

// Natural text is half short, common words; the dictionary's stems make up the rest.
constexpr const char* kCommon[] = {
    "a",   "v",     "se",    "na",   "je",   "že",   "s",    "z",    "do",    "to",    "k",   "o",     "jsi",
    "by",  "jak",   "ale",   "pro",  "tak",  "když", "jsem", "už",   "co",    "po",    "ve",  "tvůj",  "svůj",
    "ten", "která", "který", "jeho", "její", "jsou", "nebo", "tady", "musíš", "Legie", "meč", "zlato",
};

// True for a UTF-8 continuation byte, whose top two bits are 10.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// cumulative_[r-1] holds the sum of 1/k for k up to r; for three words it holds 1, 1.5 and 1.833.
CzechLikeText::CzechLikeText(std::vector<std::string> words, std::uint64_t seed)
    : words_(std::move(words)), random_(seed) {
  // Word draws from words_ and from cumulative_.back(), so an empty list would leave nothing to
  // draw.
  if (words_.empty()) throw std::runtime_error("no words to make text of");
  // Zipf's law with exponent 1: the word at rank r is drawn with weight 1 / r.
  cumulative_.reserve(words_.size());
  double sum = 0;
  for (std::size_t r = 1; r <= words_.size(); ++r) cumulative_.push_back(sum += 1.0 / static_cast<double>(r));
}

// The returned reference points into words_ or into typo_, so it stays valid only until the next
// call.
const std::string& CzechLikeText::Word() {
  // 45% of draws take a common word, copied into typo_ so that both branches return a reference
  // the object holds.
  if (random_.Percent(45)) {
    typo_ = kCommon[random_.Below(static_cast<std::uint32_t>(std::size(kCommon)))];
    return typo_;
  }
  // The top 53 bits of Next are scaled to [0, 1) and multiplied by the total weight. upper_bound
  // then finds the first rank whose cumulative weight exceeds x: x = 1.2 over 1, 1.5 and 1.833
  // picks the second word. The min keeps the index in range should x reach the last sum.
  const double x = static_cast<double>(random_.Next() >> 11) / 9007199254740992.0 * cumulative_.back();
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), x);
  const std::string& word =
      words_[std::min<std::size_t>(static_cast<std::size_t>(it - cumulative_.begin()), words_.size() - 1)];
  // Words shorter than 3 bytes never get a typo; longer ones get one with chance kTypoPerMille in
  // 1000.
  if (random_.Below(1000) >= kTypoPerMille || word.size() < 3) return word;
  // Two neighbouring ASCII letters swapped, or one doubled.
  typo_ = word;
  // at is below size - 1, so at + 1 is always a valid index.
  const std::size_t at = random_.Below(static_cast<std::uint32_t>(typo_.size() - 1));
  // For "meč" with at = 1, 'e' passes the ASCII test but the first byte of 'č' fails it, so 'e' is
  // doubled into "meeč". When the byte at at is not ASCII, an x is appended instead, so multibyte
  // letters are never split.
  if (static_cast<unsigned char>(typo_[at]) < 0x80 && static_cast<unsigned char>(typo_[at + 1]) < 0x80 &&
      typo_[at] != typo_[at + 1])
    std::swap(typo_[at], typo_[at + 1]);
  else if (!IsContinuation(typo_[at]) && static_cast<unsigned char>(typo_[at]) < 0x80)
    typo_.insert(at, 1, typo_[at]);
  else
    typo_ += "x";
  return typo_;
}

// The text grows token by token until it reaches a length drawn from kMinTextLength to
// kMaxTextLength. out is cleared first, so one buffer can be reused across calls.
void CzechLikeText::Text(std::string& out) {
  const std::size_t length = random_.Between(kMinTextLength, kMaxTextLength);
  out.clear();
  bool sentenceStart = true;
  while (out.size() < length) {
    // Separators go only between tokens; 2% of them are LF, which WriteCzechLikeXml later writes
    // as an escaped BRR tag.
    if (!out.empty()) out.push_back(random_.Percent(2) ? '\n' : ' ');
    // 1% of tokens are placeholders and 1% are bold words; the rest are plain words.
    const std::uint32_t kind = random_.Below(100);
    if (kind == 0) {
      out += random_.Percent(50) ? "%s" : "{0}";
    } else if (kind == 1) {
      out += "<b>" + Word() + "</b>";
    } else {
      const std::size_t start = out.size();
      out += Word();
      // Only an ASCII lowercase first byte is capitalized, by subtracting 32; a word starting with
      // a multibyte letter, such as "že", stays as it is.
      if (sentenceStart && out[start] >= 'a' && out[start] <= 'z')
        out[start] = static_cast<char>(out[start] - 32);
    }
    sentenceStart = false;
    // After each token, one draw in 12 ends the sentence with a period and one in 12 adds a comma.
    switch (random_.Below(12)) {
      case 0:
        out.push_back('.');
        sentenceStart = true;
        break;
      case 1:
        out.push_back(',');
        break;
      default:
        break;
    }
  }
  if (out.back() == ' ' || out.back() == '\n') out.back() = '.';
}

std::vector<std::string> ReadDicWords(const std::string& path, std::size_t vocabulary) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> words;
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    // When a line has no "/", find returns npos and substr keeps the whole line.
    std::string word = line.substr(0, line.find('/'));
    // Trailing CR, blanks and tabs are removed, so a file with CR LF line endings gives the same
    // words.
    while (!word.empty() && (word.back() == '\r' || word.back() == ' ' || word.back() == '\t'))
      word.pop_back();
    if (word.size() < 1 || word.find_first_of("0123456789.") != std::string::npos) continue;
    words.push_back(std::move(word));
  }
  // The dictionary is sorted by letters, not by frequency; a fixed shuffle spreads common and
  // rare stems over the ranks as a frequency list would, the same on every machine.
  Random shuffle(0xD1C7ull);
  // Fisher-Yates shuffle from the last index down, where Below(i) picks a partner in [0, i).
  for (std::size_t i = words.size(); i > 1; --i)
    std::swap(words[i - 1], words[shuffle.Below(static_cast<std::uint32_t>(i))]);
  // Cutting after the shuffle keeps a sample spread across the whole alphabet, not the first
  // entries in sorted order. A vocabulary of 0 leaves no words, and CzechLikeText then throws.
  if (words.size() > vocabulary) words.resize(vocabulary);
  return words;
}

// The file is built in a string and flushed in pieces once the string passes 1 MiB, so memory
// stays bounded however large count is.
void WriteCzechLikeXml(std::uint64_t count, const std::vector<std::string>& words, std::uint64_t seed,
                       const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  CzechLikeText text(words, seed);
  std::string chunk = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<strings>\r\n";
  std::string translation;
  bool ok = true;
  // Once a write comes up short, ok ends the loop and no more blocks are generated.
  for (std::uint64_t i = 0; i < count && ok; ++i) {
    text.Text(translation);
    chunk += "  <block ID=\"" + std::to_string(i) + "\">\r\n    <Translation>";
    std::string escaped;
    AppendEscaped(translation, escaped);
    // LFs are replaced after escaping, since escaping afterwards would turn the replacement's &
    // into &amp;. The search resumes at at, which now holds that &.
    for (std::size_t at = escaped.find('\n'); at != std::string::npos; at = escaped.find('\n', at))
      escaped.replace(at, 1, "&lt;BRR&gt;");
    chunk += escaped + "</Translation>\r\n  </block>\r\n";
    if (chunk.size() > (1 << 20)) {
      ok = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
      chunk.clear();
    }
  }
  chunk += "</strings>\r\n";
  ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
  // fclose runs even after a failed write, so the handle is released before the throw. A count of
  // zero still writes an empty strings element.
  if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace quorvel::bench
