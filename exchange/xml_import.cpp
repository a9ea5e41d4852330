// Reading an XML translation file into a table. The document is read once, front to back, and
// each block's text is staged; the table is touched only after the whole document has proved
// well-formed, so a fault near the end of a file cannot leave half of it imported.
#include <charconv>
#include <cstring>
#include <exception>
#include <string>

#include "exchange/line_break_tags.h"
#include "exchange/review_marks.h"
#include "exchange/staged_blocks.h"
#include "exchange/xml_exchange.h"
#include "exchange/xml_reader.h"

namespace quorvel {

namespace {

constexpr int kBlockDepth = 1;
constexpr int kFieldDepth = 2;

// The ID attribute as a decimal integer; blanks around the digits are allowed.
bool ParseId(std::string_view text, std::int32_t& id) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  auto result = std::from_chars(text.data(), text.data() + text.size(), id, 10);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool IsWhiteSpace(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// An `Original` or `Translation` element of the block being read.
struct Field {
  explicit Field(const char* fieldName) : name(fieldName) {}
  const char* name;
  bool seen = false;  // only the first element of that name counts
  int children = 0;   // child nodes, white-space-only text not counted
  bool onlyText = true;
  std::string text;  // reused from block to block

  void Reset() {
    seen = false;
    children = 0;
    onlyText = true;
    text.clear();
  }
  bool Bad() const { return children > 1 || !onlyText; }
};

// Reads the blocks of a document in order, handing each on as it ends; a bad block ends the
// reading of blocks (the rest of the document is still read, to be sure it is well-formed).
class BlockReader : public XmlHandler {
 public:
  BlockReader(XmlSource& source, const ProgressFn& progress, const XmlBlockFn& onBlock)
      : source_(source), progress_(progress), onBlock_(onBlock) {}

  // Throws what the parser throws, and XmlError for a document without a `strings` root.
  void Run() {
    XmlParser parser(source_, *this);
    parser_ = &parser;
    parser.Parse();
    parser_ = nullptr;
    if (!sawStrings_)
      throw XmlError(XmlErrorDetails{.kind = XmlErrorKind::NoRootElement, .name = "strings", .text = "XML"});
  }

  // Why the blocks stopped early, or null.
  std::exception_ptr BlockError() const { return blockError_; }

  void StartElement(std::string_view name, const XmlAttributes& attributes) override {
    EndText();
    const int depth = depth_++;
    if (depth == 0) {
      rootIsStrings_ = name == "strings";
      sawStrings_ = sawStrings_ || rootIsStrings_;
      return;
    }
    if (!Staging()) return;
    if (depth == kBlockDepth) {
      inBlock_ = true;
      blockLine_ = parser_->Line();
      blockName_ = name;
      original_.Reset();
      translation_.Reset();
      hasAttributes_ = attributes.Count() > 0;
      const std::string* id = attributes.Find("ID");
      hasId_ = id != nullptr;
      if (id) idValue_ = *id;
    } else if (depth == kFieldDepth && inBlock_) {
      for (Field* candidate : {&original_, &translation_}) {
        if (!candidate->seen && name == candidate->name) {
          candidate->seen = true;
          field_ = candidate;
          break;
        }
      }
    } else if (depth == kFieldDepth + 1 && field_) {
      ++field_->children;
      field_->onlyText = false;
    }
  }

  void EndElement() override {
    EndText();
    const int depth = --depth_;
    if (!Staging()) return;
    if (depth == kFieldDepth) {
      field_ = nullptr;
    } else if (depth == kBlockDepth && inBlock_) {
      inBlock_ = false;
      EndBlock();
    }
  }

  void Characters(std::string_view text) override {
    if (!InField()) return;
    textOpen_ = true;
    nodeText_.append(text);
  }

  void CData(std::string_view text) override {
    if (!InField()) return;
    EndText();
    if (++field_->children == 1) AppendTagsAsLineBreaks(text, field_->text);
  }

  void OtherNode() override {
    if (!InField()) return;
    EndText();
    ++field_->children;
    field_->onlyText = false;
  }

 private:
  // Nothing is staged outside a `strings` root or after a bad block; the rest of the document
  // is still read, to be sure it is well-formed.
  bool Staging() const { return rootIsStrings_ && !blockError_; }
  bool InField() const { return field_ && depth_ == kFieldDepth + 1 && Staging(); }

  // A text node ends at the next event of any other kind; one of white space only does not
  // count, as if it were not there.
  void EndText() {
    if (!textOpen_) return;
    textOpen_ = false;
    if (field_ && !IsWhiteSpace(nodeText_) && ++field_->children == 1)
      AppendTagsAsLineBreaks(nodeText_, field_->text);
    nodeText_.clear();
  }

  void EndBlock() {
    const int line = blockLine_;
    try {
      for (const Field* field : {&original_, &translation_})
        if (field->Bad())
          throw XmlError(
              XmlErrorDetails{.kind = XmlErrorKind::NotSingleText, .name = field->name, .line = line});
      if (hasAttributes_) {
        if (!hasId_)
          throw XmlError(
              XmlErrorDetails{.kind = XmlErrorKind::NoIdAttribute, .name = blockName_, .line = line});
        if (!ParseId(idValue_, currentId_))
          throw XmlError(XmlErrorDetails{.kind = XmlErrorKind::BadId, .text = idValue_, .line = line});
      }
    } catch (const XmlError&) {
      blockError_ = std::current_exception();
      return;
    }
    onBlock_(currentId_, original_.text, translation_.text);
    if (progress_) progress_(parser_->BytesRead(), source_.Size());
  }

  XmlSource& source_;
  const ProgressFn& progress_;
  const XmlBlockFn& onBlock_;
  XmlParser* parser_ = nullptr;

  int depth_ = 0;
  bool sawStrings_ = false;
  bool rootIsStrings_ = false;
  bool inBlock_ = false;
  int blockLine_ = 0;
  std::string blockName_;
  bool hasAttributes_ = false;
  bool hasId_ = false;
  std::string idValue_;
  std::int32_t currentId_ = 0;
  Field original_{"Original"};
  Field translation_{"Translation"};
  Field* field_ = nullptr;  // the field whose content is being read
  bool textOpen_ = false;
  std::string nodeText_;
  std::exception_ptr blockError_;
};

void Import(TMainFile& file, XmlSource& source, const ProgressFn& progress, ImportReport* report) {
  StagedBlocks staged;
  ReviewMarks marks;
  const XmlBlockFn stage = [&](std::int32_t id, std::string_view original, std::string_view translation) {
    if (OriginalDiffers(file, id, original, translation)) marks.Note(staged.Count(), original);
    // The original stands in for a missing translation, so that a save writes it, but the
    // entry is not translated by it.
    const bool standIn = translation.empty() && !original.empty();
    staged.Add(id, standIn ? original : translation, standIn);
  };
  BlockReader reader(source, progress, stage);
  reader.Run();
  // Counted however the storing ends, so that a caller hears of the marks already made.
  struct Count {
    ~Count() {
      if (report) marks.Report(file, *report);
    }
    ImportReport* report;
    ReviewMarks& marks;
    const TMainFile& file;
  } count{report, marks, file};
  staged.StoreInto(file, marks, progress);
  if (reader.BlockError()) std::rethrow_exception(reader.BlockError());
}

}  // namespace

int LoadPatchesXML(TMainFile& file, const std::string& fileName, const ProgressFn& progress,
                   ImportReport* report) {
  XmlFileSource source(fileName);
  Import(file, source, progress, report);
  return 0;
}

int LoadPatchesXMLFromMemory(TMainFile& file, std::string_view xml, const ProgressFn& progress,
                             ImportReport* report) {
  XmlMemorySource source(xml);
  Import(file, source, progress, report);
  return 0;
}

void ReadPatchBlocks(const std::string& fileName, const XmlBlockFn& onBlock, const ProgressFn& progress) {
  XmlFileSource source(fileName);
  BlockReader reader(source, progress, onBlock);
  reader.Run();
  if (reader.BlockError()) std::rethrow_exception(reader.BlockError());
}

}  // namespace quorvel
