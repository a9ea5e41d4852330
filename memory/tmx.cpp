/*
 * Reads and writes TMX translation memories. Reading is driven by the parser's callbacks:
 * TmxReader follows the element path with flags for the current unit, segment and origin property,
 * and collects each tu's variants. When a tu ends, it hands the caller one pair per target
 * language. Writing streams the filtered pairs into an AtomicFile, one tu each with the origin as
 * a private prop, and commits only once the whole document is out. TmxDate and ParseTmxDate
 * convert times both ways.
 */
#include "memory/tmx.h"

#include <charconv>
#include <ctime>
#include <system_error>
#include <vector>

#include "exchange/xml_exchange.h"
#include "exchange/xml_reader.h"
#include "exchange/xml_writer.h"
#include "model/atomic_file.h"
#include "model/model_errors.h"
#include "quorvel_version.h"

namespace quorvel::memory {

namespace {

// The unit's origin as this program writes it, so that a memory survives a round trip.
constexpr std::string_view kOriginProp = "x-quorvel-origin";

// One tuv: its language as written and the segment text gathered from character data.
struct Variant {
  std::string lang;
  std::string text;
};

class TmxReader : public XmlHandler {
 public:
  TmxReader(std::string_view originFile, const std::function<void(const MemoryPair&)>& onPair)
      : originFile_(originFile), onPair_(onPair) {}

  void Run(XmlSource& source) {
    XmlParser parser(source, *this, XmlDoctype::SkipExternal);
    parser.Parse();
    if (!sawTmx_) throw XmlError("The file is not a TMX document: its root element is not \"tmx\"");
  }

  void StartElement(std::string_view name, const XmlAttributes& all) override {
    all.ForEach(
        [this](std::string_view key, std::string_view value) { attributes_.emplace_back(key, value); });
    // This element's attributes; the next element's start afresh.
    const std::vector<std::pair<std::string, std::string>> attributes = std::move(attributes_);
    // A moved-from vector is in an unspecified state; clearing it makes sure the next element
    // starts empty.
    attributes_.clear();
    path_.emplace_back(name);
    const std::size_t depth = path_.size();
    // The root decides everything below it: if it is not tmx, nothing further is read, and Run
    // throws once parsing ends.
    if (depth == 1) {
      sawTmx_ = name == "tmx";
      return;
    }
    if (!sawTmx_) return;
    if (depth == 2 && name == "header") {
      headerSource_ = ValueOf(attributes, "srclang");
    } else if (depth == 3 && name == "tu" && path_[1] == "body") {
      inUnit_ = true;
      variants_.clear();
      unitSource_ = ValueOf(attributes, "srclang");
      const std::int64_t changed = ParseTmxDate(ValueOf(attributes, "changedate"));
      unitTime_ = changed ? changed : ParseTmxDate(ValueOf(attributes, "creationdate"));
      unitOrigin_.clear();
    } else if (inUnit_ && depth == 4 && name == "tuv") {
      std::string lang = ValueOf(attributes, "xml:lang");
      // Falls back to a plain lang attribute when xml:lang is missing.
      if (lang.empty()) lang = ValueOf(attributes, "lang");
      variants_.push_back({std::move(lang), {}});
      inSeg_ = false;
    } else if (inUnit_ && depth == 4 && name == "prop" && ValueOf(attributes, "type") == kOriginProp) {
      inOriginProp_ = true;
    } else if (inUnit_ && depth == 5 && name == "seg" && path_[3] == "tuv") {
      inSeg_ = true;
    }
  }

  void EndElement() override {
    const std::size_t depth = path_.size();
    // Depth is taken before the pop. So 3 ends a tu while inUnit_ holds, 5 ends a seg, and 4 ends
    // a tuv or prop; deeper inline elements leave inSeg_ set.
    if (inUnit_ && depth == 3) {
      inUnit_ = false;
      EndUnit();
    } else if (depth == 5) {
      inSeg_ = false;
    } else if (depth == 4) {
      inOriginProp_ = false;
    }
    path_.pop_back();
  }

  void Characters(std::string_view text) override {
    // The text of inline codes (<ph>, <bpt> …) is the original's own markup: it belongs to the
    // text, as the tool that wrote it had it.
    if (inSeg_ && !variants_.empty()) variants_.back().text.append(text);
    // The origin property's text may come in several pieces and is gathered whole.
    if (inOriginProp_) unitOrigin_.append(text);
  }
  // CDATA content is taken as ordinary text.
  void CData(std::string_view text) override { Characters(text); }
  void OtherNode() override {}

 private:
  static std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& attributes,
                             std::string_view name) {
    for (const auto& [key, value] : attributes)
      if (key == name) return value;
    return {};
  }

  void EndUnit() {
    // A unit with fewer than two variants has nothing to pair and yields nothing.
    if (variants_.size() < 2) return;
    const std::string& wanted = unitSource_.empty() ? headerSource_ : unitSource_;
    std::size_t source = 0;
    // LanguageMatches is tried both ways round, and the first matching variant wins. With no
    // wanted language, "*all*", or no match, variant 0 stays the source.
    if (!wanted.empty() && wanted != "*all*") {
      for (std::size_t i = 0; i < variants_.size(); ++i)
        if (LanguageMatches(variants_[i].lang, wanted) || LanguageMatches(wanted, variants_[i].lang)) {
          source = i;
          break;
        }
    }
    const std::string sourceLang = NormalizeLanguage(variants_[source].lang);
    MemoryPair pair;
    pair.sourceLang = sourceLang;
    pair.original = variants_[source].text;
    pair.time = unitTime_;
    pair.originFile = originFile_;
    std::string origin;
    if (!unitOrigin_.empty()) {
      origin = unitOrigin_;
      // The origin is written as file:id. The text after the last colon becomes the ID only if it
      // parses in full as a non-negative number; an overflowing number leaves id at -1. So
      // "a/b.unt:12" gives file "a/b.unt" and ID 12, while "C:notes" stays whole as the file.
      const std::size_t colon = origin.rfind(':');
      std::int32_t id = -1;
      if (colon != std::string::npos &&
          std::from_chars(origin.data() + colon + 1, origin.data() + origin.size(), id).ptr ==
              origin.data() + origin.size() &&
          id >= 0) {
        pair.originId = id;
        origin.resize(colon);
      }
      pair.originFile = origin;
    }
    for (std::size_t i = 0; i < variants_.size(); ++i) {
      if (i == source) continue;
      const std::string targetLang = NormalizeLanguage(variants_[i].lang);
      // A variant in the source's own language is not a translation and is skipped.
      if (targetLang == sourceLang) continue;
      // Translations are kept as a table keeps them, with LF line breaks.
      const std::string translation = NormalizeLineBreaks(variants_[i].text);
      pair.targetLang = targetLang;
      pair.translation = translation;
      // The same pair object is reused, and only its target fields change between calls, so the
      // callback must copy whatever it keeps.
      onPair_(pair);
    }
  }

  std::string_view originFile_;
  // Both members refer to the caller's data and are valid only during the ReadTmx call.
  const std::function<void(const MemoryPair&)>& onPair_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::string> path_;
  bool sawTmx_ = false;
  std::string headerSource_;
  bool inUnit_ = false;
  std::string unitSource_;
  std::int64_t unitTime_ = 0;
  std::string unitOrigin_;
  bool inOriginProp_ = false;
  bool inSeg_ = false;
  std::vector<Variant> variants_;
};

// A segment's or property's text: markup characters as references, a CR as "&#13;" so that a
// reader's line-end handling cannot change it, line feeds and tabs as they are.
constexpr XmlEscape kText(XmlTextRules{});
// An attribute's value, between double quotes.
constexpr XmlEscape kAttribute({.lineBreaks = XmlLineBreaks::References, .quote = true, .tab = true});

}  // namespace

// Milliseconds become whole UTC seconds, dropping the fraction; for example, 1500 ms gives
// 19700101T000001Z.
std::string TmxDate(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
  return buffer;
}

std::int64_t ParseTmxDate(std::string_view text) {
  // Only the compact form of exactly 16 characters is accepted, and each field must parse in full
  // as a number of its fixed width.
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return 0;
  int parts[6];
  const int at[6] = {0, 4, 6, 9, 11, 13}, size[6] = {4, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    const char* first = text.data() + at[i];
    if (std::from_chars(first, first + size[i], parts[i]).ptr != first + size[i]) return 0;
  }
  std::tm tm{};
  tm.tm_year = parts[0] - 1900;
  tm.tm_mon = parts[1] - 1;
  tm.tm_mday = parts[2];
  tm.tm_hour = parts[3];
  tm.tm_min = parts[4];
  tm.tm_sec = parts[5];
  // timegm reads tm as UTC. A result at or before the epoch, including its -1 error value, gives
  // 0, the same as an unreadable date.
  const std::time_t seconds = timegm(&tm);
  return seconds <= 0 ? 0 : static_cast<std::int64_t>(seconds) * 1000;
}

void ReadTmx(const std::string& path, std::string_view originFile,
             const std::function<void(const MemoryPair&)>& onPair) {
  XmlFileSource source(path);
  TmxReader(originFile, onPair).Run(source);
}

TmxExport WriteTmx(const MemoryStore& store, const std::string& path, const LanguageFilter& filter) {
  TmxExport result;
  // The header names one source language; a memory of several says so with "*all*".
  std::string sourceLang = NormalizeLanguage(filter.source);
  if (sourceLang.empty()) {
    // Without a source filter, the header's language comes from the pairs the target filter takes.
    // It is their one language if all agree; several languages, or no pairs at all, give "*all*".
    bool mixed = false;
    store.ForEach([&](const StoredPair& pair) {
      if (!LanguageMatches(pair.targetLang, filter.target)) return;
      if (sourceLang.empty()) sourceLang = pair.sourceLang;
      mixed = mixed || sourceLang != pair.sourceLang;
    });
    if (mixed || sourceLang.empty()) sourceLang = "*all*";
  }

  // Everything goes to a temporary file that replaces path only at Commit, so an exception before
  // then leaves the old file as it was.
  AtomicFile file(path);
  try {
    XmlWriter out(file);
    out.Raw(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n<tmx "
        "version=\"1.4\">\n");
    // QUORVEL_VERSION is joined into the literal at compile time, so it has to be a string
    // literal.
    out.Raw("  <header creationtool=\"Quorvel\" creationtoolversion=\"" QUORVEL_VERSION
            "\" segtype=\"sentence\" o-tmf=\"Quorvel\" adminlang=\"en\" srclang=\"");
    out.Text(sourceLang, kAttribute);
    out.Raw("\" datatype=\"plaintext\"/>\n  <body>\n");
    store.ForEach([&](const StoredPair& pair) {
      if (!LanguageMatches(pair.sourceLang, filter.source) ||
          !LanguageMatches(pair.targetLang, filter.target))
        return;
      for (std::string_view text :
           {pair.original, pair.translation, pair.originFile, pair.sourceLang, pair.targetLang}) {
        // A pair with a character that XML cannot carry in any of its fields is counted and left
        // out whole, rather than written in part.
        if (ForbiddenXmlCharacter(text)) {
          ++result.unwritable;
          return;
        }
      }
      // The pair has a single time, which serves as both creation date and change date.
      const std::string date = TmxDate(pair.time);
      out.Raw("    <tu srclang=\"");
      out.Text(pair.sourceLang, kAttribute);
      out.Raw("\" creationdate=\"");
      out.Raw(date);
      out.Raw("\" changedate=\"");
      out.Raw(date);
      out.Raw("\">\n      <prop type=\"");
      out.Raw(kOriginProp);
      out.Raw("\">");
      // The origin is written as the file, then ":id" when there is one, the form EndUnit splits
      // at the last colon.
      out.Text(pair.originFile, kText);
      if (pair.originId >= 0) {
        out.Raw(":");
        out.Number(pair.originId);
      }
      out.Raw("</prop>\n      <tuv xml:lang=\"");
      out.Text(pair.sourceLang, kAttribute);
      out.Raw("\"><seg>");
      out.Text(pair.original, kText);
      out.Raw("</seg></tuv>\n      <tuv xml:lang=\"");
      out.Text(pair.targetLang, kAttribute);
      out.Raw("\"><seg>");
      out.Text(pair.translation, kText);
      out.Raw("</seg></tuv>\n    </tu>\n");
      ++result.written;
    });
    out.Raw("  </body>\n</tmx>\n");
    // The writer is flushed before Commit so nothing it still holds is missing from the file that
    // gets renamed.
    out.Flush();
    file.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(path, e.code().value());
  }
  return result;
}

}  // namespace quorvel::memory
