// Reading an XML translation file into a table. The document is read once, front to back, and
// each block's text is staged; the table is touched only after the whole document has proved
// well-formed, so a fault near the end of a file cannot leave half of it imported.
#include <charconv>
#include <cstring>
#include <exception>
#include <string>

#include "text_arena.h"
#include "xml_exchange.h"
#include "xml_reader.h"

namespace quorvel {

namespace {

constexpr int kBlockDepth = 1;
constexpr int kFieldDepth = 2;

// Appends `text` to `out` with the line-break markers turned back into line breaks. One pass
// gives the same result as replacing every "<BRR>" first and every "<BR>" afterwards: neither
// marker can overlap the other, and an inserted line break cannot form a marker.
void AppendWithLineBreaks(std::string_view text, std::string& out) {
  std::size_t start = 0;
  for (std::size_t hit; (hit = text.find("<BR", start)) != std::string_view::npos;) {
    const std::string_view rest = text.substr(hit);
    if (rest.substr(0, 5) == "<BRR>") {
      out.append(text, start, hit - start).push_back('\n');
      start = hit + 5;
    } else if (rest.substr(0, 4) == "<BR>") {
      out.append(text, start, hit - start).append("\r\n");
      start = hit + 4;
    } else {
      out.append(text, start, hit + 3 - start);
      start = hit + 3;
    }
  }
  out.append(text, start);
}

// The blocks read so far, in document order, kept in one arena: each record holds the address
// of the next, its ID, its length and its text.
class StagedBlocks {
 public:
  void Add(std::int32_t id, std::string_view text) {
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    char* record = arena_.Allocate(kHeader + text.size());
    char* none = nullptr;
    std::memcpy(record, &none, sizeof none);
    std::memcpy(record + 8, &id, 4);
    std::memcpy(record + 12, &length, 4);
    if (!text.empty()) std::memcpy(record + kHeader, text.data(), text.size());
    if (last_) std::memcpy(last_, &record, sizeof record);
    else first_ = record;
    last_ = record;
    ++count_;
  }

  std::size_t Count() const { return count_; }

  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (const char* record = first_; record;) {
      std::int32_t id;
      std::uint32_t length;
      std::memcpy(&id, record + 8, 4);
      std::memcpy(&length, record + 12, 4);
      fn(id, std::string_view(record + kHeader, length));
      const char* next;
      std::memcpy(&next, record, sizeof next);
      record = next;
    }
  }

 private:
  static constexpr std::size_t kHeader = 16;
  TextArena arena_;
  char* first_ = nullptr;
  char* last_ = nullptr;
  std::size_t count_ = 0;
};

std::string AtLine(const std::string& message, int line) {
  return message + " (line " + std::to_string(line) + ")";
}

// The ID attribute as a decimal integer; blanks around the digits are allowed.
bool ParseId(std::string_view text, std::int32_t& id) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  auto result = std::from_chars(text.data(), text.data() + text.size(), id, 10);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// An `Original` or `Translation` element of the block being read.
struct Field {
  explicit Field(const char* fieldName) : name(fieldName) {}
  const char* name;
  bool seen = false;    // only the first element of that name counts
  bool inside = false;
  int children = 0;     // child nodes, white-space-only text not counted
  bool onlyText = true;
  std::string text;     // reused from block to block

  void Reset() {
    seen = inside = false;
    children = 0;
    onlyText = true;
    text.clear();
  }
  bool Bad() const { return children > 1 || !onlyText; }
};

class Importer {
 public:
  Importer(TMainFile& file, XmlSource& source, const ProgressFn& progress)
      : file_(file), source_(source), progress_(progress) {}

  void Run() {
    XmlReader reader(source_);
    while (reader.Next()) Visit(reader);
    if (!sawStrings_) throw XmlError("The XML file has no top-level \"strings\" element");

    const std::size_t total = staged_.Count();
    std::size_t done = 0;
    staged_.ForEach([&](std::int32_t id, std::string_view text) {
      file_.SetString(id, text);
      ++done;
      if (progress_) progress_(done, total);
    });
    if (blockError_) std::rethrow_exception(blockError_);
  }

 private:
  void Visit(XmlReader& reader) {
    const XmlNode kind = reader.Kind();
    const int depth = reader.Depth();
    if (kind == XmlNode::kDocumentType)
      throw XmlError("The XML file holds a document type declaration (DOCTYPE), which translation files "
                     "must not have");
    if (depth == 0) {
      if (kind == XmlNode::kElement) {
        rootIsStrings_ = reader.Name() == "strings";
        sawStrings_ = sawStrings_ || rootIsStrings_;
      }
      return;
    }
    if (!rootIsStrings_ || blockError_) return;  // nothing more to stage; the rest is only checked

    if (depth == kBlockDepth) {
      if (kind == XmlNode::kElement) {
        StartBlock(reader);
        if (reader.IsEmptyElement()) EndBlock(reader);
      } else if (kind == XmlNode::kEndElement && inBlock_) {
        EndBlock(reader);
      }
      // Text, comments and processing instructions between blocks are not blocks.
      return;
    }
    if (!inBlock_) return;

    if (depth == kFieldDepth) {
      if (kind != XmlNode::kElement && kind != XmlNode::kEndElement) return;
      for (Field* field : {&original_, &translation_}) {
        if (kind == XmlNode::kElement && !field->seen && reader.Name() == field->name) {
          field->seen = true;
          field->inside = !reader.IsEmptyElement();
          return;
        }
        if (kind == XmlNode::kEndElement && field->inside) {
          field->inside = false;
          return;
        }
      }
      return;
    }

    if (depth == kFieldDepth + 1) {
      Field* field = original_.inside ? &original_ : translation_.inside ? &translation_ : nullptr;
      if (!field || kind == XmlNode::kWhitespace || kind == XmlNode::kEndElement) return;
      ++field->children;
      if (kind == XmlNode::kText || kind == XmlNode::kCData) {
        if (field->children == 1) AppendWithLineBreaks(reader.Value(), field->text);
      } else {
        field->onlyText = false;
      }
    }
  }

  void StartBlock(XmlReader& reader) {
    inBlock_ = true;
    blockName_ = reader.Name();
    original_.Reset();
    translation_.Reset();
    hasAttributes_ = reader.AttributeCount() > 0;
    idValue_ = hasAttributes_ ? reader.Attribute("ID") : std::nullopt;
  }

  void EndBlock(XmlReader& reader) {
    inBlock_ = false;
    const int line = reader.Line();
    try {
      for (const Field* field : {&original_, &translation_})
        if (field->Bad())
          throw XmlError(AtLine(std::string("Element \"") + field->name + "\" does not contain a single text node",
                                line));
      if (hasAttributes_) {
        if (!idValue_)
          throw XmlError(AtLine("Element \"" + blockName_ + "\" has attributes but no \"ID\" attribute", line));
        if (!ParseId(*idValue_, currentId_))
          throw XmlError(AtLine("'" + *idValue_ + "' is not a valid integer value", line));
      }
    } catch (const XmlError&) {
      blockError_ = std::current_exception();
      return;
    }
    const std::string& text =
        translation_.text.empty() && !original_.text.empty() ? original_.text : translation_.text;
    staged_.Add(currentId_, text);
    if (progress_) progress_(reader.BytesRead(), source_.Size());
  }

  TMainFile& file_;
  XmlSource& source_;
  const ProgressFn& progress_;

  bool sawStrings_ = false;
  bool rootIsStrings_ = false;
  bool inBlock_ = false;
  std::string blockName_;
  bool hasAttributes_ = false;
  std::optional<std::string> idValue_;
  std::int32_t currentId_ = 0;
  Field original_{"Original"};
  Field translation_{"Translation"};
  StagedBlocks staged_;
  std::exception_ptr blockError_;
};

}  // namespace

int LoadPatchesXML(TMainFile& file, const std::string& fileName, const ProgressFn& progress) {
  XmlFileSource source(fileName);
  Importer(file, source, progress).Run();
  return 0;
}

int LoadPatchesXMLFromMemory(TMainFile& file, std::string_view xml, const ProgressFn& progress) {
  XmlMemorySource source(xml);
  Importer(file, source, progress).Run();
  return 0;
}

}  // namespace quorvel
