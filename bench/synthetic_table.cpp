/*
 * Writes synthetic .std tables that are the same for the same seed. TextGenerator builds
 * Windows-1250 texts from fixed English and Czech word lists, using Random, a xoshiro256**
 * generator seeded through SplitMix. WriteSyntheticTable lays out a 10-byte header, one 20-byte
 * record per entry and a 4-byte separator, followed by the texts converted to UTF-8, each
 * NUL-terminated, and the separator again. Each record points at its text by absolute file offset.
 * The table is built whole in memory and written at the end through Output, while the optional XML
 * file, holding each original and a Czech translation in Windows-1250, is streamed out in chunks.
 */
#include "bench/synthetic_table.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quorvel::bench {

namespace {

// Each call adds the fixed increment to state and returns a mixed copy of it; Random's constructor
// calls it four times to fill its state from one seed.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k is 7 or 45 here, so both shifts stay between 1 and 63.
std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// The characters beyond ASCII that the word lists use, as (Windows-1250 byte, code point).
constexpr std::pair<unsigned char, char32_t> kCp1250[] = {
    {0xE1, U'á'}, {0xE9, U'é'}, {0xED, U'í'}, {0xF3, U'ó'}, {0xFA, U'ú'}, {0xFD, U'ý'}, {0xC1, U'Á'},
    {0xC9, U'É'}, {0xCD, U'Í'}, {0xD3, U'Ó'}, {0xDA, U'Ú'}, {0xDD, U'Ý'}, {0xE8, U'č'}, {0xC8, U'Č'},
    {0xEF, U'ď'}, {0xCF, U'Ď'}, {0xEC, U'ě'}, {0xCC, U'Ě'}, {0xF2, U'ň'}, {0xD2, U'Ň'}, {0xF8, U'ř'},
    {0xD8, U'Ř'}, {0x9A, U'š'}, {0x8A, U'Š'}, {0x9D, U'ť'}, {0x8D, U'Ť'}, {0xF9, U'ů'}, {0xD9, U'Ů'},
    {0x9E, U'ž'}, {0x8E, U'Ž'}, {0x84, U'„'}, {0x93, U'“'}, {0x85, U'…'}, {0x96, U'–'},
};

// Repeated entries such as "the" are drawn more often, since Text picks an index uniformly.
constexpr const char* kEnglish[] = {
    "the",        "the",        "the",       "of",          "of",       "and",         "and",
    "to",         "a",          "in",        "your",        "you",      "is",          "for",
    "with",       "from",       "Legion",    "legionnaire", "Ebonwald", "Stonebridge", "Rachel",
    "Montbarron", "Jeyne",      "Kassynder", "Lucas",       "Anjali",   "Reinhart",    "Katarina",
    "sword",      "shield",     "armor",     "ring",        "amulet",   "quest",       "reward",
    "gold",       "experience", "level",     "health",      "focus",    "power",       "talent",
    "ability",    "deed",       "influence", "attack",      "defense",  "critical",    "chance",
    "damage",     "fire",       "ice",       "lightning",   "poison",   "bleed",       "stun",
    "chapel",     "tower",      "castle",    "village",     "forest",   "bridge",      "mine",
    "crypt",      "merchant",   "companion", "enemy",       "boss",     "dark",        "ancient",
    "cursed",     "holy",       "broken",    "mighty",      "rare",     "epic",        "travel",
    "speak",      "find",       "defeat",    "return",      "collect",  "protect",     "destroy",
    "open",       "equip",      "sell",      "buy",         "don't",    "Legion's",    "Salt",
    "&",          "%s",         "%d",        "[PLAYER]",    "\"Odin\"", "(optional)",  "+5%",
};

// Repeats raise a word's chance here too. Every character beyond ASCII in this list must appear in
// kCp1250, or ToCp1250 throws.
constexpr const char* kCzech[] = {
    "a",          "a",
    "a",          "v",
    "na",         "se",
    "je",         "to",
    "že",         "s",
    "z",          "do",
    "pro",        "když",
    "tvůj",       "Legie",
    "legionář",   "Ebonwald",
    "Kamenný",    "most",
    "Ráchel",     "Montbarronová",
    "Jeyne",      "Kassynderová",
    "Lukáš",      "Anjali",
    "Reinhart",   "Kateřina",
    "meč",        "štít",
    "zbroj",      "prsten",
    "amulet",     "úkol",
    "odměna",     "zlato",
    "zkušenosti", "úroveň",
    "zdraví",     "soustředění",
    "síla",       "talent",
    "schopnost",  "čin",
    "vliv",       "útok",
    "obrana",     "kritický",
    "šance",      "poškození",
    "oheň",       "led",
    "blesk",      "jed",
    "krvácení",   "omráčení",
    "kaple",      "věž",
    "hrad",       "vesnice",
    "les",        "důl",
    "krypta",     "obchodník",
    "společník",  "nepřítel",
    "temný",      "prastarý",
    "prokletý",   "svatý",
    "zlomený",    "mocný",
    "vzácný",     "cestuj",
    "promluv",    "najdi",
    "poraz",      "vrať",
    "sesbírej",   "chraň",
    "znič",       "otevři",
    "vybav",      "prodej",
    "kup",        "příliš",
    "žluťoučký",  "kůň",
    "úpěl",       "ďábelské",
    "ódy",        "Řád",
    "Ďáblův",     "Šťastný",
    "Žalář",      "Úsvit",
    "Ústí",       "Čaroděj",
    "Ňadra",      "„Legie“",
    "–",          "…",
    "%s",         "%d",
    "[PLAYER]",   "(nepovinné)",
    "+5%",
};

// A word list in Windows-1250, one byte per character.
struct WordList {
  std::vector<std::string> words;

  template <std::size_t N>
  explicit WordList(const char* const (&utf8)[N]) {
    // Each word is converted once, at construction, to one byte per character.
    for (const char* w : utf8) words.push_back(ToCp1250(w));
  }

  static std::string ToCp1250(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
      unsigned char b = static_cast<unsigned char>(utf8[i]);
      if (b < 0x80) {
        out.push_back(static_cast<char>(b));
        ++i;
        continue;
      }
      // The lead byte gives the count of continuation bytes, and 0x3F >> extra keeps its payload
      // bits: 0x1F, 0x0F or 0x07. For "á", the bytes C3 A1 give 0x03, then (0x03 << 6) | 0x21 =
      // 0xE1.
      int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      char32_t cp = b & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      i += static_cast<std::size_t>(extra) + 1;
      bool found = false;
      // A linear search of the short table; a code point missing from it is a logic_error, because
      // the word lists are fixed in the source.
      for (auto [byte, c] : kCp1250)
        if (c == cp) {
          out.push_back(static_cast<char>(byte));
          found = true;
        }
      if (!found) throw std::logic_error("word list character missing from the code page table");
    }
    return out;
  }
};

// Function-local statics build each list on first use and share it afterwards.
const WordList& English() {
  static const WordList list(kEnglish);
  return list;
}

const WordList& Czech() {
  static const WordList list(kCzech);
  return list;
}

// UTF-8 of every Windows-1250 byte the generator can produce.
const std::array<std::string, 256>& Utf8Table() {
  // Only ASCII bytes and the bytes listed in kCp1250 get an encoding. A code point below 0x800
  // takes two bytes and the others take three: U+00E1 gives C3 A1.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 0x80; ++b) t[b] = std::string(1, static_cast<char>(b));
    for (auto [byte, cp] : kCp1250) {
      std::string& s = t[byte];
      if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      } else {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      }
      s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return t;
  }();
  return table;
}

class Output {
 public:
  // A failed open throws from the constructor; the 1 MiB buffer batches the many small writes.
  explicit Output(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) Fail();
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  }
  // Closes the file only if Close has not already taken it, without checking the result, as on the
  // exception path.
  ~Output() {
    if (file_) std::fclose(file_);
  }
  void Write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail();
  }
  // file_ is cleared before fclose, so a throwing Fail leaves nothing for the destructor to close
  // a second time.
  void Close() {
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) Fail();
  }

 private:
  // The message adds the system's text for errno to the path.
  [[noreturn]] void Fail() const {
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  }
  std::string path_;
  std::FILE* file_;
};

// Little-endian whatever the host's byte order: -1 gives FF FF FF FF.
void PutInt32(std::string& out, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// Written after the records and again after the text area.
constexpr std::string_view kSeparator("\x0D\x0C\x0B\x0A", 4);

}  // namespace

// seed is a copy that each SplitMix call advances, so the four state words differ.
Random::Random(std::uint64_t seed) {
  for (auto& s : s_) s = SplitMix(seed);
}

// The result is taken from s_[1] before the state advances.
std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// Multiplies the top 32 bits by n and keeps the high 32 bits of the product, which maps to [0, n)
// without a division. For n = 4 and top bits 0x80000000, the result is 2.
std::uint32_t Random::Below(std::uint32_t n) {
  return static_cast<std::uint32_t>(((Next() >> 32) * n) >> 32);
}

// Half the originals are Czech and half English.
void TextGenerator::Original(std::string& out) {
  Text(random_.Percent(50), out);
}

void TextGenerator::Translation(std::string& out) {
  Text(true, out);
}

// Words are appended until the text reaches length, and it is then cut to exactly length bytes,
// which may end mid-word. In Windows-1250, bytes and characters count the same.
void TextGenerator::Text(bool czech, std::string& out) {
  const std::vector<std::string>& words = (czech ? Czech() : English()).words;
  const std::size_t length = random_.Between(kMinTextLength, kMaxTextLength);
  out.clear();
  bool sentenceStart = true;
  while (out.size() < length) {
    if (!out.empty()) out.push_back(' ');
    std::size_t start = out.size();
    out += words[random_.Below(static_cast<std::uint32_t>(words.size()))];
    // Capitalizes only ASCII a to z; a Czech word beginning with a letter beyond ASCII keeps its
    // case.
    if (sentenceStart && out[start] >= 'a' && out[start] <= 'z')
      out[start] = static_cast<char>(out[start] - 32);
    sentenceStart = false;
    // After each word, there is a 1 in 16 chance of a period, 1 in 16 of a comma, and 1 in 16
    // times 30% of an exclamation or question mark. The period and the marks start a new sentence.
    switch (random_.Below(16)) {
      case 0:
        out.push_back('.');
        sentenceStart = true;
        break;
      case 1:
        out.push_back(',');
        break;
      case 2:
        if (random_.Percent(30)) {
          out.push_back(random_.Percent(50) ? '!' : '?');
          sentenceStart = true;
        }
        break;
      default:
        break;
    }
  }
  out.resize(length);

  // Line breaks replace blanks inside the text. A CR LF is one character longer than the
  // blank it replaces, so the text then gives up its last character to keep its length.
  if (random_.Percent(10)) {
    // One to three breaks are tried. A try whose search finds no blank, or finds one within 5
    // bytes of the end, is skipped, so fewer breaks may appear.
    const std::uint32_t breaks = random_.Between(1, 3);
    for (std::uint32_t b = 0; b < breaks && out.size() > 3; ++b) {
      // The search starts at a random position below size - 3 and takes the next blank from there.
      std::size_t at = out.find(' ', random_.Below(static_cast<std::uint32_t>(out.size() - 3)));
      // Far enough from the end that later breaks, each taking a character off the end,
      // never reach this one.
      if (at == std::string::npos || at + 5 >= out.size()) continue;
      if (random_.Percent(50)) {
        out[at] = '\n';
      } else {
        // For CR LF, the inserted LF lengthens the text by one, and pop_back restores its length.
        out[at] = '\r';
        out.insert(at + 1, 1, '\n');
        out.pop_back();
      }
    }
  }
  // The cut to length can leave a trailing blank, which becomes a period.
  if (out.back() == ' ') out.back() = '.';
}

// Each byte maps through Utf8Table, so one byte in gives one to three bytes out.
void AppendUtf8(std::string_view cp1250, std::string& out) {
  const auto& table = Utf8Table();
  for (char c : cp1250) out += table[static_cast<unsigned char>(c)];
}

// A CR followed by LF becomes one BR tag and consumes both bytes. A lone CR becomes a character
// reference, because XML parsers normalize a literal CR.
void AppendXmlText(std::string_view cp1250, std::string& out) {
  for (std::size_t i = 0; i < cp1250.size(); ++i) {
    const char c = cp1250[i];
    switch (c) {
      case '\r':
        if (i + 1 < cp1250.size() && cp1250[i + 1] == '\n') {
          out += "&lt;BR&gt;";
          ++i;
        } else {
          out += "&#13;";
        }
        break;
      case '\n':
        out += "&lt;BRR&gt;";
        break;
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

// kHeader covers the version, two bytes and the count; kRecord covers five int32 fields. textStart
// is where the first text begins: 10 + 20 * 2 + 4 = 54 for two entries.
void WriteSyntheticTable(const TableShape& shape, const std::string& tablePath, const std::string& xmlPath) {
  constexpr std::uint64_t kHeader = 10, kRecord = 20;
  // The cap keeps count within the int32 written to the header.
  if (shape.count > 50'000'000) throw std::runtime_error("too many entries for one table");
  const std::uint64_t textStart = kHeader + kRecord * shape.count + 4;

  // Separate streams for the originals, the translations and the record fields, so the table
  // is the same whether or not the XML file is written.
  TextGenerator originals(shape.seed);
  TextGenerator translations(shape.seed ^ 0x5A17ED7E57ull);
  Random fields(shape.seed * 0x9E3779B97F4A7C15ull + 1);

  std::string front;
  front.reserve(textStart);
  PutInt32(front, 3);  // version
  front.push_back(0);  // unk01
  front.push_back(0);
  PutInt32(front, static_cast<std::int32_t>(shape.count));

  std::string area;
  area.reserve(shape.count * 170);
  std::unique_ptr<Output> xml;
  std::string xmlChunk;
  if (!xmlPath.empty()) {
    xml = std::make_unique<Output>(xmlPath);
    xml->Write("<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n");
    // With no entries, the root element closes itself and the closing tag is left out at the end.
    xml->Write(shape.count ? "<strings>\r\n" : "<strings/>\r\n");
  }

  std::string original, translation;
  for (std::uint64_t i = 0; i < shape.count; ++i) {
    originals.Original(original);
    const std::size_t before = area.size();
    AppendUtf8(original, area);
    // length counts UTF-8 bytes without the NUL, and the same value fills both length fields.
    const auto length = static_cast<std::int32_t>(area.size() - before);
    area.push_back('\0');
    // Offsets are signed 32-bit file positions, so a text starting past 0x7FFFFFFF could not be
    // referenced.
    if (textStart + before > 0x7FFFFFFF) throw std::runtime_error("table larger than 2 GiB");
    // The low 32 bits of Next become a signed id, which can be negative; the XML repeats the same
    // value.
    const auto itemId = static_cast<std::int32_t>(static_cast<std::uint32_t>(fields.Next()));
    PutInt32(front, itemId);
    PutInt32(front, length);
    PutInt32(front, length);
    PutInt32(front, static_cast<std::int32_t>(textStart + before));
    PutInt32(front, static_cast<std::int32_t>(fields.Below(4)));  // unk02

    // Translations are drawn only when the XML file is written.
    if (!xml) continue;
    translations.Translation(translation);
    xmlChunk += "  <block ID=\"" + std::to_string(i) + "\">\r\n    <ItemID>" + std::to_string(itemId) +
                "</ItemID>\r\n    <ItemType>0</ItemType>\r\n    <Original>";
    AppendXmlText(original, xmlChunk);
    xmlChunk += "</Original>\r\n    <Translation>";
    AppendXmlText(translation, xmlChunk);
    xmlChunk += "</Translation>\r\n  </block>\r\n";
    // The chunk is flushed once it passes 1 MiB, so the XML file never sits whole in memory.
    if (xmlChunk.size() > (1 << 20)) {
      xml->Write(xmlChunk);
      xmlChunk.clear();
    }
  }
  front += kSeparator;
  area += kSeparator;

  // The table file is opened only after front and area are complete, so an error thrown while
  // generating stops before it is created.
  Output table(tablePath);
  table.Write(front);
  table.Write(area);
  table.Close();
  // The XML file is finished after the table, and its closing tag is added only when there are
  // entries.
  if (xml) {
    if (shape.count) xmlChunk += "</strings>\r\n";
    xml->Write(xmlChunk);
    xml->Close();
  }
}

}  // namespace quorvel::bench
