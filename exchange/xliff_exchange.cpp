// A table as an XLIFF 1.2 document and back. The writer is our own, as the XML export's is (the
// layout is fixed); the reader is the one safe streaming parser every XML import goes through.
#include <cctype>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "exchange/entry_keys.h"
#include "exchange/review_marks.h"
#include "exchange/staged_blocks.h"
#include "exchange/translation_files.h"
#include "exchange/translation_rules.h"
#include "exchange/xml_exchange.h"
#include "exchange/xml_reader.h"
#include "exchange/xml_writer.h"
#include "model/atomic_file.h"
#include "model/model_errors.h"

namespace quorvel {

namespace rules = exchange_rules;

namespace {

// Element content: the markup characters as references, line breaks as LF.
constexpr XmlEscape kText({.lineBreaks = XmlLineBreaks::Lf});
// An attribute's value, between double quotes.
constexpr XmlEscape kAttribute(
    {.lineBreaks = XmlLineBreaks::References, .quote = true, .greaterThan = false, .tab = true});

// How our exports name themselves in the <file> element and its header.
constexpr std::string_view kToolId = "quorvel";

XmlErrorDetails NoXliffRoot() {
  return {.kind = XmlErrorKind::NoRootElement, .name = "xliff", .text = "XLIFF"};
}

// Writes the whole document. A text no XML file can carry ends the document after the units
// already written, so the file is complete; the failure is returned to be raised once it is.
std::exception_ptr WriteXliff(const TMainFile& file, const XliffExportOptions& options, ByteSink& sink) {
  XmlWriter out(sink);
  out.Raw(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
      "  <file original=\"");
  out.Text(rules::TableName(file), kAttribute);
  out.Raw("\" source-language=\"en\" target-language=\"");
  // XML's language codes are BCP 47: gettext's "pt_BR" is "pt-BR" here.
  std::string language = options.language;
  for (char& c : language)
    if (c == '_') c = '-';
  out.Text(language, kAttribute);
  out.Raw("\" datatype=\"messagefile\" tool-id=\"");
  out.Raw(kToolId);
  out.Raw("\">\n    <header>\n      <tool tool-id=\"");
  out.Raw(kToolId);
  out.Raw("\" tool-name=\"Quorvel\"/>\n    </header>\n    <body>\n");
  std::exception_ptr failure;
  const std::int64_t count = file.Count();
  const std::int64_t held = static_cast<std::int64_t>(file.EntriesHeld());
  const auto total = static_cast<std::size_t>(count > 0 ? count : 0);
  std::size_t written = 0;
  try {
    for (std::int64_t i = 0; i < count && i < held; ++i) {
      const TMainEntry& e = file.EntryAt(i);
      const std::string_view translation = file.TranslationOf(e.ID);
      if (!rules::Writes(e.ItemText, translation, options.all)) continue;
      for (std::string_view text : {e.ItemText, translation, file.Note(e.ID)})
        if (const std::optional<char32_t> bad = ForbiddenXmlCharacter(text))
          throw ForbiddenCharacterError(e.ID, *bad);
      const bool review = !translation.empty() && file.NeedsReview(e.ID);
      out.Raw("      <trans-unit id=\"");
      out.Number(e.ID);
      out.Raw("\" resname=\"");
      out.Number(e.ID);
      // Translate Toolkit takes a translation that is not approved as fuzzy.
      out.Raw(translation.empty() || review
                  ? "\" xml:space=\"preserve\">\n        <source>"
                  : "\" approved=\"yes\" xml:space=\"preserve\">\n        <source>");
      out.Text(e.ItemText, kText);
      if (translation.empty()) {
        out.Raw("</source>\n        <target state=\"needs-translation\"/>\n");
      } else {
        out.Raw(review ? "</source>\n        <target state=\"needs-review-translation\">"
                       : "</source>\n        <target state=\"translated\">");
        out.Text(translation, kText);
        out.Raw("</target>\n");
      }
      if (file.HasNote(e.ID)) {
        out.Raw("        <note from=\"translator\">");
        out.Text(file.Note(e.ID), kText);
        out.Raw("</note>\n");
      }
      out.Raw("        <note from=\"developer\">type: ");
      out.Number(e.ItemType);
      out.Raw("</note>\n      </trans-unit>\n");
      ++written;
      if (options.progress) options.progress(written, total);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  out.Raw("    </body>\n  </file>\n</xliff>\n");
  out.Flush();
  return failure;
}

bool NameIs(std::string_view qualified, std::string_view local) {
  const std::size_t colon = qualified.find(':');
  if (colon != std::string_view::npos) qualified.remove_prefix(colon + 1);
  return qualified == local;
}

bool EndsWithStd(std::string_view name) {
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".std";
}

// What a trans-unit says of the translation its target holds. "approved" decides where it is
// given; Translate Toolkit takes a translation that is not approved as fuzzy.
enum class TargetState { Final, NeedsReview, Untranslated };

TargetState StateOf(std::string_view state, std::string_view approved) {
  if (approved == "yes") return TargetState::Final;
  if (approved == "no" || (state.rfind("needs-", 0) == 0 && state != "needs-translation"))
    return TargetState::NeedsReview;
  if (state == "new" || state == "needs-translation") return TargetState::Untranslated;
  return TargetState::Final;
}

class XliffImporter : public XmlHandler {
 public:
  XliffImporter(TMainFile& file, XmlSource& source, const TranslationImportOptions& options)
      : file_(file), source_(source), options_(options) {}

  TranslationImportResult Run() {
    XmlParser parser(source_, *this);
    parser_ = &parser;
    parser.Parse();
    parser_ = nullptr;
    if (!sawRoot_) throw NoXliffRoot();
    result_.imported = staged_.StoreInto(file_, marks_, options_.progress);
    for (const auto& [id, note] : notes_) {
      if (file_.Note(id) == note) continue;
      file_.SetNote(id, note);
      ++result_.notes;
    }
    return std::move(result_);
  }

  void StartElement(std::string_view name, const XmlAttributes& attributes) override {
    const int depth = depth_++;
    if (depth == 0) {
      sawRoot_ = NameIs(name, "xliff");
      if (!sawRoot_) Fail(NoXliffRoot());
      return;
    }
    if (unitDepth_ < 0) {
      if (NameIs(name, "file")) {
        // Our exports name themselves; older ones said only "messagefile", which no translators'
        // tool writes for a table of ours.
        const std::string* tool = attributes.Find("tool-id");
        ownFile_ = tool && *tool == kToolId;
        const std::string* datatype = attributes.Find("datatype");
        ownFile_ = ownFile_ || (datatype && *datatype == "messagefile");
      } else if (NameIs(name, "trans-unit")) {
        StartUnit(attributes);
      }
      return;
    }
    if (collect_) return;  // inline markup inside a text being collected
    if (depth == unitDepth_ + 1 && NameIs(name, "source") && !hasSource_) {
      hasSource_ = true;
      Collect(sourceText_, depth);
    } else if (depth == unitDepth_ + 1 && NameIs(name, "target") && !hasTarget_) {
      hasTarget_ = true;
      if (const std::string* state = attributes.Find("state")) targetState_ = *state;
      Collect(target_, depth);
    } else if (depth == unitDepth_ + 1 && NameIs(name, "note")) {
      // Translate Toolkit writes a PO file's translator comments as "po-translator".
      const std::string* from = attributes.Find("from");
      if (from && (*from == "translator" || *from == "po-translator")) {
        if (hasNote_) note_.push_back('\n');
        hasNote_ = true;
        Collect(note_, depth);
      }
    } else if (NameIs(name, "context-group")) {
      const std::string* group = attributes.Find("name");
      contextGroup_ = group ? *group : std::string();
      contextGroupDepth_ = depth;
      groupFile_.clear();
      groupLine_.clear();
    } else if (NameIs(name, "context") && contextGroupDepth_ >= 0) {
      const std::string* type = attributes.Find("context-type");
      if (!type) return;
      if (*type == "x-gettext-msgctxt" && !hasContext_) {
        hasContext_ = true;
        Collect(context_, depth);
      } else if (contextGroup_ == "po-reference" && *type == "sourcefile") {
        Collect(groupFile_, depth);
      } else if (contextGroup_ == "po-reference" && *type == "linenumber") {
        Collect(groupLine_, depth);
      }
    }
  }

  void EndElement() override {
    const int depth = --depth_;
    if (collect_ && depth == collectDepth_) collect_ = nullptr;
    if (depth == contextGroupDepth_) {
      contextGroupDepth_ = -1;
      // The first reference into a table: the PO file's "#: NAME.std:ID".
      if (!reference_ && EndsWithStd(groupFile_)) reference_ = rules::ParseEntryId(groupLine_);
    }
    if (depth == unitDepth_) {
      unitDepth_ = -1;
      EndUnit();
    }
  }

  // The text of inline elements inside a source or target counts as its text.
  void Characters(std::string_view text) override {
    if (collect_) collect_->append(text);
  }
  void CData(std::string_view text) override { Characters(text); }
  void OtherNode() override {}

 private:
  void Fail(XmlErrorDetails details) { parser_->Stop(std::make_exception_ptr(XmlError(std::move(details)))); }

  void Collect(std::string& text, int depth) {
    collect_ = &text;
    collectDepth_ = depth;
  }

  void StartUnit(const XmlAttributes& attributes) {
    unitDepth_ = depth_ - 1;
    unitLine_ = parser_->Line();
    // Each value found is valid until the next look-up.
    const std::string* value = attributes.Find("resname");
    hasResname_ = value != nullptr;
    resname_ = value ? *value : std::string();
    value = attributes.Find("id");
    hasId_ = value != nullptr;
    id_ = value ? *value : std::string();
    value = attributes.Find("restype");
    header_ = value && *value == "x-gettext-domain-header";
    value = attributes.Find("approved");
    approved_ = value ? *value : std::string();
    hasSource_ = hasTarget_ = hasNote_ = hasContext_ = false;
    sourceText_.clear();
    target_.clear();
    targetState_.clear();
    note_.clear();
    context_.clear();
    reference_.reset();
    contextGroupDepth_ = -1;
  }

  // The entry a unit belongs to: by its resname, else by its gettext context (an ItemID when the
  // PO file it came from said so, else an entry ID), else by the reference to the table the PO
  // file gave it, else by its id in a file of ours; other tools number their units as they like.
  std::optional<std::int32_t> PlaceUnit() {
    std::string_view key;
    if (hasResname_) {
      key = resname_;
    } else if (hasContext_ && keys_) {
      bool malformed = false;
      const std::optional<std::int32_t> found = keys_->Find(
          context_,
          [&](std::int32_t candidate) {
            const std::string_view text = file_.EntryAt(candidate).ItemText;
            return rules::SameAsOriginal(sourceText_, text) || rules::SameAsOriginal(target_, text);
          },
          [&](std::int32_t candidate) { return claimed_[static_cast<std::size_t>(candidate)]; }, malformed);
      if (malformed) {
        Fail({.kind = XmlErrorKind::NotEntryId, .text = context_, .line = unitLine_});
        return std::nullopt;
      }
      if (!found) {
        Fail({.kind = XmlErrorKind::NoSuchItemId, .text = context_, .line = unitLine_});
        return std::nullopt;
      }
      claimed_[static_cast<std::size_t>(*found)] = true;
      return found;
    } else if (hasContext_) {
      key = context_;
    } else if (reference_) {
      return CheckedId(*reference_);
    } else if (hasId_ && ownFile_) {
      key = id_;
    } else {
      Fail({.kind = hasId_ ? XmlErrorKind::UnitNotPlaced : XmlErrorKind::NoUnitKey,
            .text = id_,
            .line = unitLine_});
      return std::nullopt;
    }
    const std::optional<std::int32_t> id = rules::ParseEntryId(key);
    if (!id) {
      Fail({.kind = XmlErrorKind::NotEntryId, .text = std::string(key), .line = unitLine_});
      return std::nullopt;
    }
    return CheckedId(*id);
  }

  std::optional<std::int32_t> CheckedId(std::int32_t id) {
    if (id >= 0 && static_cast<std::size_t>(id) < file_.EntriesHeld()) return id;
    Fail({.kind = XmlErrorKind::NoSuchEntry,
          .line = unitLine_,
          .number = id,
          .count = static_cast<std::int64_t>(file_.EntriesHeld())});
    return std::nullopt;
  }

  void EndUnit() {
    if (header_) {
      // A PO file's header, never a translation; it tells how its contexts name the entries.
      if ((KeyedByItemId(target_) || KeyedByItemId(sourceText_)) && !keys_) {
        keys_.emplace(file_);
        claimed_.assign(file_.EntriesHeld(), false);
      }
      return;
    }
    const std::optional<std::int32_t> id = PlaceUnit();
    if (!id) return;
    if (hasNote_) notes_.emplace_back(*id, note_);
    if (!hasTarget_ || target_.empty()) return;
    const TargetState state = StateOf(targetState_, approved_);
    if (state == TargetState::NeedsReview && !options_.fuzzy) return void(++result_.skippedFuzzy);
    if (state == TargetState::Untranslated) {
      // A tool that filled the target but left the state as it was: a translation all the same,
      // never dropped unheard of.
      result_.untranslatedState.push_back(*id);
      if (!options_.fuzzy) return;
    }
    const bool toReview = state != TargetState::Final;
    const std::string_view original = file_.EntryAt(*id).ItemText;
    if (hasSource_ && OriginalDiffers(file_, *id, sourceText_, target_)) {
      result_.changedOriginals.push_back(*id);
      marks_.Note(staged_.Count(), sourceText_);
    } else if (toReview) {
      marks_.Note(staged_.Count(), {});
      // Those of an untranslated state are named on their own.
      if (state == TargetState::NeedsReview) ++result_.fuzzyToReview;
    }
    staged_.Add(*id, rules::WithOriginalBreaks(target_, original, scratch_));
    if (options_.progress) options_.progress(parser_->BytesRead(), source_.Size());
  }

  TMainFile& file_;
  XmlSource& source_;
  const TranslationImportOptions& options_;
  XmlParser* parser_ = nullptr;
  TranslationImportResult result_;
  StagedBlocks staged_;
  ReviewMarks marks_;
  std::vector<std::pair<std::int32_t, std::string>> notes_;
  std::string scratch_;

  int depth_ = 0;
  bool sawRoot_ = false;
  bool ownFile_ = false;  // the current <file> was written by us
  // Set by a PO header that says its contexts are ItemIDs.
  std::optional<EntryKeys> keys_;
  std::vector<bool> claimed_;
  // The trans-unit being read.
  int unitDepth_ = -1;
  int unitLine_ = 0;
  std::string resname_, id_, approved_;
  bool hasResname_ = false, hasId_ = false, header_ = false;
  bool hasSource_ = false, hasTarget_ = false, hasNote_ = false, hasContext_ = false;
  std::string sourceText_, target_, targetState_, note_, context_;
  std::optional<std::int32_t> reference_;
  int contextGroupDepth_ = -1;
  std::string contextGroup_, groupFile_, groupLine_;
  std::string* collect_ = nullptr;
  int collectDepth_ = -1;
};

}  // namespace

void SavePatchesXLIFF(const TMainFile& file, const std::string& fileName, const XliffExportOptions& options) {
  AtomicFile target(fileName);
  std::exception_ptr failure;
  try {
    failure = WriteXliff(file, options, target);
    target.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(fileName, e.code().value());
  }
  if (failure) std::rethrow_exception(failure);
}

std::string PatchesXLIFFBytes(const TMainFile& file, const XliffExportOptions& options) {
  std::string out;
  StringSink sink(out);
  if (std::exception_ptr failure = WriteXliff(file, options, sink)) std::rethrow_exception(failure);
  return out;
}

TranslationImportResult LoadPatchesXLIFF(TMainFile& file, const std::string& fileName,
                                         const TranslationImportOptions& options) {
  XmlFileSource source(fileName);
  return XliffImporter(file, source, options).Run();
}

TranslationImportResult LoadPatchesXLIFFFromMemory(TMainFile& file, std::string_view bytes,
                                                   const TranslationImportOptions& options) {
  XmlMemorySource source(bytes);
  return XliffImporter(file, source, options).Run();
}

}  // namespace quorvel
