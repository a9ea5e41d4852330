// Loads arbitrary bytes as a string table and checks what must hold for any input: the loader
// never reads outside the bytes, every text is valid UTF-8 and is the text at its record's
// offset, and a complete table saves in the packed layout and loads back with the same texts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "model/unt_translation.h"

using quorvel::ModelMessage;
using quorvel::TMainFile;

namespace {

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

std::int32_t Int32At(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return static_cast<std::int32_t>(v);
}

// Length of the well-formed UTF-8 sequence at `pos` (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when it is malformed.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t pos) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[pos + k]); };
  const std::size_t left = s.size() - pos;
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  const auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return k < left && b(k) >= lo && b(k) <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = Utf8SequenceAt(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Valid UTF-8 without zero bytes, made from arbitrary bytes: what a text field could hand over.
std::string TypedText(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t n = Utf8SequenceAt(raw, i);
    if (n == 0 || raw[i] == '\0') {
      out.push_back('?');
      ++i;
    } else {
      out.append(raw.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string WithoutCrLf(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out.push_back(s[i]);
  return out;
}

// The text each entry's record points at, as the file holds it.
std::string_view RawText(std::string_view bytes, std::int32_t offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return {};
  std::string_view rest = bytes.substr(static_cast<std::size_t>(offset));
  return rest.substr(0, rest.find('\0'));
}

void CheckLoaded(const TMainFile& file, std::string_view bytes, const std::vector<std::string>& messages) {
  char header[10] = {};
  for (std::size_t i = 0; i < 10 && i < bytes.size(); ++i) header[i] = bytes[i];
  const std::int32_t count = Int32At(std::string_view(header, 10), 6);
  FUZZ_CHECK(file.Count() == count);
  FUZZ_CHECK(file.Header().ItemCount == count);
  FUZZ_CHECK(file.FileSize() == static_cast<std::int64_t>(bytes.size()));

  // Every record that is wholly in the file is read; the first one that is not is reported.
  const std::size_t available = bytes.size() > 10 ? (bytes.size() - 10) / 20 : 0;
  const std::size_t expected =
      count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), available) : 0;
  FUZZ_CHECK(file.EntriesHeld() == expected);
  // A short item table stops loading before the texts and types are read.
  const bool truncated = count > 0 && static_cast<std::size_t>(count) > available;
  if (truncated) {
    FUZZ_CHECK(messages.size() == 1 && messages[0] == "index = " + std::to_string(available));
  } else {
    FUZZ_CHECK(messages.empty());
  }
  FUZZ_CHECK(!file.Modified());
  FUZZ_CHECK(file.Types().size() == (!truncated && expected > 0 ? 1u : 0u));
  if (!file.Types().empty()) FUZZ_CHECK(file.Types()[0].empty());

  for (std::size_t i = 0; i < file.EntriesHeld(); ++i) {
    const quorvel::TMainEntry& e = file.EntryAt(static_cast<std::int64_t>(i));
    const std::size_t record = 10 + 20 * i;
    FUZZ_CHECK(e.ID == static_cast<std::int32_t>(i));
    FUZZ_CHECK(e.ItemID() == Int32At(bytes, record));
    FUZZ_CHECK(e.ItemLen() == Int32At(bytes, record + 4));
    FUZZ_CHECK(e.ItemValue.LengthBlock == Int32At(bytes, record + 8));
    FUZZ_CHECK(e.ItemOffset() == Int32At(bytes, record + 12));
    FUZZ_CHECK(e.ItemValue.Unk02 == Int32At(bytes, record + 16));
    FUZZ_CHECK(!e.Edited);
    // Texts that are already UTF-8 come through unchanged; others are repaired.
    const std::string_view raw = truncated ? std::string_view() : RawText(bytes, e.ItemOffset());
    FUZZ_CHECK(IsUtf8(e.ItemText));
    if (IsUtf8(raw)) {
      FUZZ_CHECK(e.ItemText == raw);
    } else {
      FUZZ_CHECK(e.ItemText.find("\xEF\xBF\xBD") != std::string_view::npos);
    }
    FUZZ_CHECK(file.GetFakeString(e.ID).empty());
  }
}

void CheckView(TMainFile& file) {
  const std::size_t held = file.EntriesHeld();
  file.BuildView("");
  FUZZ_CHECK(file.ViewCount() == held);
  if (held > 0)
    FUZZ_CHECK(&file.ViewItemAt(static_cast<std::int64_t>(held) - 1) ==
               &file.EntryAt(static_cast<std::int64_t>(held) - 1));
  bool threw = false;
  try {
    file.ViewItemAt(static_cast<std::int64_t>(held));
  } catch (const quorvel::ListIndexError&) {
    threw = true;
  }
  FUZZ_CHECK(threw);
  // Entries of a string table carry no name, so no type but the empty one matches.
  file.BuildView("Quest");
  FUZZ_CHECK(file.ViewCount() == 0);
  file.BuildView("");
}

// Parses saved bytes independently and returns the texts, checking the packed layout.
std::vector<std::string_view> CheckPackedLayout(std::string_view saved, const TMainFile& file) {
  const std::size_t n = file.EntriesHeld();
  const std::size_t textStart = 10 + 20 * n + 4;
  FUZZ_CHECK(saved.size() >= textStart + 4);
  FUZZ_CHECK(Int32At(saved, 0) == file.Header().Version);
  FUZZ_CHECK(static_cast<std::uint16_t>(static_cast<unsigned char>(saved[4]) |
                                        static_cast<unsigned char>(saved[5]) << 8) == file.Header().Unk01);
  FUZZ_CHECK(Int32At(saved, 6) == file.Count());
  FUZZ_CHECK(saved.substr(textStart - 4, 4) == std::string_view("\x0D\x0C\x0B\x0A", 4));
  FUZZ_CHECK(saved.substr(saved.size() - 4) == std::string_view("\x0D\x0C\x0B\x0A", 4));
  std::vector<std::string_view> texts;
  std::size_t at = textStart;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t record = 10 + 20 * i;
    const quorvel::TMainEntry& e = file.EntryAt(static_cast<std::int64_t>(i));
    FUZZ_CHECK(Int32At(saved, record) == e.ItemID());
    FUZZ_CHECK(Int32At(saved, record + 16) == e.ItemValue.Unk02);
    FUZZ_CHECK(Int32At(saved, record + 12) == static_cast<std::int32_t>(at));
    const std::int32_t length = Int32At(saved, record + 4);
    FUZZ_CHECK(length >= 0 && Int32At(saved, record + 8) == length);
    FUZZ_CHECK(at + static_cast<std::size_t>(length) < saved.size() - 4);
    std::string_view text = saved.substr(at, static_cast<std::size_t>(length));
    FUZZ_CHECK(text.find('\0') == std::string_view::npos && saved[at + text.size()] == '\0');
    texts.push_back(text);
    at += text.size() + 1;
  }
  FUZZ_CHECK(at + 4 == saved.size());
  return texts;
}

bool HasFoldableLetter(std::string_view utf8) {
  // The folded letters all lie in U+00C0..U+017F; a table there keeps this check cheap.
  static const std::vector<bool> kFoldable = [] {
    std::vector<bool> t(0x180, false);
    for (char32_t c : std::u32string_view(U"ÁÉÍÓÚÝáéíóúýČčĎďĚěŇňŘřŠšŤťŮůŽž")) t[c] = true;
    return t;
  }();
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = Utf8SequenceAt(utf8, i);
    FUZZ_CHECK(n > 0);
    char32_t cp = static_cast<unsigned char>(utf8[i]);
    if (n > 1) {
      cp &= 0x3Fu >> (n - 1);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    if (cp < kFoldable.size() && kFoldable[cp]) return true;
    i += n;
  }
  return false;
}

void CheckSaves(const TMainFile& file) {
  // Without narrowing, every text comes back exactly: the translation where there is a
  // non-empty one, else the original.
  quorvel::TSaveOptions exact;
  exact.codePage = quorvel::CodePage::ForName("utf-8");
  const std::string saved = file.SaveToBytes(false, exact);
  const std::vector<std::string_view> texts = CheckPackedLayout(saved, file);
  std::vector<std::string> messages;
  TMainFile reloaded = TMainFile::FromBytes(std::string_view(saved), {},
                                            [&](const ModelMessage& m) { messages.push_back(m.Text()); });
  FUZZ_CHECK(messages.empty());
  FUZZ_CHECK(reloaded.EntriesHeld() == file.EntriesHeld());
  for (std::size_t i = 0; i < file.EntriesHeld(); ++i) {
    const auto id = static_cast<std::int32_t>(i);
    std::string_view expected = file.GetFakeString(id);
    if (expected.empty()) expected = file.EntryAt(id).ItemText;
    FUZZ_CHECK(texts[i] == expected);
    FUZZ_CHECK(reloaded.EntryAt(id).ItemText == expected);
  }
  // Saving the reloaded table again gives the same bytes.
  FUZZ_CHECK(reloaded.SaveToBytes(false, exact) == saved);

  // Through the default code page: narrowing is settled after one trip, so a table saved,
  // loaded and saved again keeps its bytes.
  const std::string narrowed = file.SaveToBytes(false);
  CheckPackedLayout(narrowed, file);
  TMainFile again = TMainFile::FromBytes(std::string_view(narrowed));
  FUZZ_CHECK(again.SaveToBytes(false) == narrowed);

  // ASCII mode leaves none of the letters it folds.
  const std::string folded = file.SaveToBytes(true);
  for (std::string_view text : CheckPackedLayout(folded, file)) FUZZ_CHECK(!HasFoldableLetter(text));
}

void CheckTranslations(TMainFile& file, std::string_view bytes) {
  const std::size_t held = file.EntriesHeld();
  for (std::int64_t bad : {static_cast<std::int64_t>(-1), static_cast<std::int64_t>(held)}) {
    bool threw = false;
    try {
      file.SetString(static_cast<std::int32_t>(bad), "x");
    } catch (const quorvel::ListIndexError& e) {
      threw = std::string(e.what()) == "List index out of bounds (" + std::to_string(bad) + ")";
    }
    FUZZ_CHECK(threw);
    FUZZ_CHECK(file.Modified());
  }
  if (held == 0) return;

  // A translation made from the input's last bytes, with both kinds of line break.
  const auto id = static_cast<std::int32_t>(bytes.size() % held);
  const std::string typed = TypedText(bytes.substr(bytes.size() > 48 ? bytes.size() - 48 : 0)) + "\r\nend\n";
  file.SetString(id, "replaced soon");
  file.SetString(id, typed);
  FUZZ_CHECK(file.GetFakeString(id) == WithoutCrLf(typed));
  FUZZ_CHECK(file.HasFakeString(id) && file.EntryAt(id).Edited);
  // An empty translation is kept as such; saving then writes the original.
  const auto other = static_cast<std::int32_t>((static_cast<std::size_t>(id) + 1) % held);
  if (other != id) {
    file.SetString(other, "");
    FUZZ_CHECK(file.HasFakeString(other) && file.GetFakeString(other).empty() && file.EntryAt(other).Edited);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> messages;
  TMainFile file =
      TMainFile::FromBytes(bytes, "fuzz.std", [&](const ModelMessage& m) { messages.push_back(m.Text()); });
  CheckLoaded(file, bytes, messages);
  CheckView(file);
  // A negative count reads no records and saves none.
  const bool complete =
      static_cast<std::int64_t>(file.EntriesHeld()) == std::max<std::int64_t>(file.Count(), 0);
  if (complete) {
    CheckSaves(file);
  } else {
    // Fewer entries than the count: saving refuses rather than reading past them.
    bool threw = false;
    try {
      file.SaveToBytes(false);
    } catch (const std::exception&) {
      threw = true;
    }
    FUZZ_CHECK(threw);
  }
  CheckTranslations(file, bytes);
  if (complete) CheckSaves(file);
  return 0;
}
