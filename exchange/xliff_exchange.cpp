// A table as an XLIFF 1.2 document and back. The writer is our own, as the XML export's is (the
// layout is fixed); the reader is the one safe streaming parser every XML import goes through.
#include <exception>
#include <optional>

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
  out.Raw("\" datatype=\"messagefile\">\n    <body>\n");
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
      for (std::string_view text : {e.ItemText, translation})
        if (const std::optional<char32_t> bad = ForbiddenXmlCharacter(text))
          throw ForbiddenCharacterError(e.ID, *bad);
      out.Raw("      <trans-unit id=\"");
      out.Number(e.ID);
      out.Raw("\" resname=\"");
      out.Number(e.ID);
      out.Raw("\" xml:space=\"preserve\">\n        <source>");
      out.Text(e.ItemText, kText);
      if (translation.empty()) {
        out.Raw("</source>\n        <target state=\"needs-translation\"/>\n");
      } else {
        out.Raw("</source>\n        <target state=\"translated\">");
        out.Text(translation, kText);
        out.Raw("</target>\n");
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
    return std::move(result_);
  }

  void StartElement(std::string_view name, const XmlAttributes& attributes) override {
    if (const std::string* value = attributes.Find("resname")) {
      resname_.assign(*value);
      hasResname_ = true;
    }
    if (const std::string* value = attributes.Find("id")) {
      id_.assign(*value);
      hasId_ = true;
    }
    if (const std::string* value = attributes.Find("state")) {
      state_.assign(*value);
      hasState_ = true;
    }
    const int depth = depth_++;
    if (depth == 0) {
      sawRoot_ = NameIs(name, "xliff");
      if (!sawRoot_) Fail(NoXliffRoot());
    } else if (unitDepth_ < 0 && NameIs(name, "trans-unit")) {
      unitDepth_ = depth;
      unitLine_ = parser_->Line();
      unitKey_ = hasResname_ ? resname_ : hasId_ ? id_ : std::string();
      unitHasKey_ = hasResname_ || hasId_;
      hasTarget_ = false;
      sourceText_.clear();
      target_.clear();
      targetState_.clear();
    } else if (unitDepth_ >= 0 && depth == unitDepth_ + 1 &&
               (NameIs(name, "source") || NameIs(name, "target"))) {
      const bool isTarget = NameIs(name, "target");
      // Only the first of each counts.
      if (isTarget && !hasTarget_) {
        hasTarget_ = true;
        targetState_ = hasState_ ? state_ : std::string();
        collect_ = &target_;
        collectDepth_ = depth;
      } else if (!isTarget && !hasSource_) {
        hasSource_ = true;
        collect_ = &sourceText_;
        collectDepth_ = depth;
      }
    }
    hasResname_ = hasId_ = hasState_ = false;
  }

  void EndElement() override {
    const int depth = --depth_;
    if (collect_ && depth == collectDepth_) collect_ = nullptr;
    if (depth == unitDepth_) {
      unitDepth_ = -1;
      EndUnit();
      hasSource_ = false;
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

  void EndUnit() {
    if (!unitHasKey_) return Fail({.kind = XmlErrorKind::NoUnitKey, .line = unitLine_});
    const std::optional<std::int32_t> id = rules::ParseEntryId(unitKey_);
    if (!id) return Fail({.kind = XmlErrorKind::NotEntryId, .text = unitKey_, .line = unitLine_});
    if (*id < 0 || static_cast<std::size_t>(*id) >= file_.EntriesHeld())
      return Fail({.kind = XmlErrorKind::NoSuchEntry,
                   .line = unitLine_,
                   .number = *id,
                   .count = static_cast<std::int64_t>(file_.EntriesHeld())});
    if (!hasTarget_ || target_.empty() || targetState_ == "new" || targetState_ == "needs-translation")
      return;
    if (targetState_.rfind("needs-", 0) == 0 && !options_.fuzzy) {
      ++result_.skippedFuzzy;
      return;
    }
    const std::string_view original = file_.EntryAt(*id).ItemText;
    if (hasSource_ && OriginalDiffers(file_, *id, sourceText_, target_)) {
      result_.changedOriginals.push_back(*id);
      marks_.Note(staged_.Count(), sourceText_);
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
  std::string scratch_;

  int depth_ = 0;
  bool sawRoot_ = false;
  // The attributes of the element about to start.
  std::string resname_, id_, state_;
  bool hasResname_ = false, hasId_ = false, hasState_ = false;
  // The trans-unit being read.
  int unitDepth_ = -1;
  int unitLine_ = 0;
  std::string unitKey_;
  bool unitHasKey_ = false;
  bool hasSource_ = false, hasTarget_ = false;
  std::string sourceText_, target_, targetState_;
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
