#include "exchange/xml_reader.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "exchange/declared_encoding.h"
#include "exchange/source_line.h"
#include "exchange/xml_exchange.h"
#include "model/model_errors.h"

namespace quorvel {

namespace {

// Nothing a document names is ever fetched: not a DTD, not an entity, not over the network.
xmlParserInputPtr RefuseExternalResource(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

void SilenceGenericErrors(void*, const char*, ...) {}

void SetUpLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalResource);
  });
  // Per thread in the library: errors are reported through the reader, never printed.
  xmlSetGenericErrorFunc(nullptr, SilenceGenericErrors);
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// The parser's reason in the user's terms: a limit is described, not the option that lifts it
// (the import never sets it).
std::string UserReason(std::string reason) {
  constexpr std::string_view kDepth = "Excessive depth in document: ";
  if (reason.rfind(kDepth, 0) == 0) {
    const std::size_t digits = reason.find_first_not_of("0123456789", kDepth.size());
    return "Elements are nested too deeply (more than " +
           reason.substr(kDepth.size(), digits - kDepth.size()) + " levels)";
  }
  for (std::string_view option :
       {std::string_view(", use XML_PARSE_HUGE option"), std::string_view(" use XML_PARSE_HUGE option"),
        std::string_view(", use XML_PARSE_HUGE"), std::string_view(" use XML_PARSE_HUGE")})
    if (const std::size_t at = reason.find(option); at != std::string::npos) reason.erase(at, option.size());
  return reason;
}

// Whether the first bytes of a document could start XML: after a byte order mark and blanks,
// a "<", in one byte or in two (UTF-16). Blanks alone could be an empty XML file.
bool CouldBeXml(std::string_view start) {
  if (start.size() >= 2) {
    const auto a = static_cast<unsigned char>(start[0]), b = static_cast<unsigned char>(start[1]);
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || (a == 0 && b == '<')) return true;
  }
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos || start[first] == '<';
}

}  // namespace

XmlFileSource::XmlFileSource(const std::string& path) : path_(path) {
  fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd_.valid()) throw FileError::CannotOpen(path, errno);
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) throw FileError::CannotOpen(path, errno);
  // Only a regular file has an end: a FIFO or a device could keep the import waiting forever.
  if (!S_ISREG(st.st_mode)) throw FileError::CannotOpen(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  size_ = static_cast<std::uint64_t>(st.st_size);
}

XmlFileSource::~XmlFileSource() = default;

std::size_t XmlFileSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw FileError::CannotRead(path_, errno);
  }
}

namespace {

// The value of one attribute of the library's five pointers (local name, prefix, URI, value, end
// of value). The library leaves an ampersand in attribute values as a character reference. The
// value is built by appending, not by replace() in place: with -O2, GCC 12 reports that replace
// as an overlapping copy (a false -Wrestrict warning inside std::string).
void ResolveValue(const xmlChar* const* attribute, std::string& out) {
  std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                         static_cast<std::size_t>(attribute[4] - attribute[3]));
  out.clear();
  for (std::size_t at; (at = value.find("&#38;")) != std::string_view::npos;) {
    out.append(value.substr(0, at)).push_back('&');
    value.remove_prefix(at + 5);
  }
  out.append(value);
}

}  // namespace

const std::string* XmlAttributes::Find(std::string_view name) const {
  const auto* all = reinterpret_cast<const xmlChar* const*>(attributes_);
  // Five pointers per attribute: local name, prefix, URI, value, end of value.
  for (int i = 0; i < count_; ++i) {
    const xmlChar* const* a = all + static_cast<std::ptrdiff_t>(5) * i;
    if (a[1] || name != reinterpret_cast<const char*>(a[0])) continue;
    ResolveValue(a, value_);
    return &value_;
  }
  return nullptr;
}

void XmlAttributes::ForEach(const std::function<void(std::string_view, std::string_view)>& visit) const {
  const auto* all = reinterpret_cast<const xmlChar* const*>(attributes_);
  std::string name;
  for (int i = 0; i < count_; ++i) {
    const xmlChar* const* a = all + static_cast<std::ptrdiff_t>(5) * i;
    name.clear();
    if (a[1]) name.append(reinterpret_cast<const char*>(a[1])).push_back(':');
    name.append(reinterpret_cast<const char*>(a[0]));
    ResolveValue(a, value_);
    visit(name, value_);
  }
}

std::size_t XmlMemorySource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

struct XmlParser::Impl {
  XmlParser* owner = nullptr;
  xmlParserCtxtPtr context = nullptr;
  std::exception_ptr stopped;  // why the handler or this parser stopped the parse
  bool finished = false;       // the handler stopped it, having read all it needs
  bool failed = false;         // the library reported an error
  int code = 0;                // the library's number for it
  bool undefinedByte = false;  // the converter had met a byte the declared encoding lacks
  std::string reason;
  int line = 0;
  XmlDoctype doctype = XmlDoctype::Refuse;

  ~Impl() {
    if (context) xmlFreeParserCtxt(context);
  }

  static Impl& Of(void* context) { return *static_cast<Impl*>(context); }

  // Every callback shields the library from C++ exceptions: a failure is kept and the parse
  // stopped.
  template <typename Fn>
  void Guard(Fn&& fn) {
    if (stopped) return;
    try {
      fn();
    } catch (...) {
      Stop(std::current_exception());
    }
  }

  void Stop(std::exception_ptr error) {
    if (!stopped) stopped = std::move(error);
    if (context) xmlStopParser(context);
  }

  static void OnError(void* data, xmlErrorPtr error) {
    Impl& self = Of(data);
    if (!error || error->level < XML_ERR_ERROR || self.failed || self.stopped) return;
    self.failed = true;
    self.code = error->code;
    // Seen now: stopping the parser frees the input buffer that records it.
    const xmlParserCtxtPtr context = self.context;
    self.undefinedByte =
        context && context->input && context->input->buf && context->input->buf->error == XML_IO_ENCODER;
    self.reason = error->message ? TrimEnd(error->message) : std::string();
    self.line = error->line;
    // Errors the library could recover from (a namespace error, say) still fail the document.
    if (self.context) xmlStopParser(self.context);
  }

  static void OnInternalSubset(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    Impl& self = Of(data);
    // The library calls this before it reads a "[" that opens declarations of the document's
    // own; they are refused before they are read.
    const xmlParserCtxtPtr context = self.context;
    const bool ownDeclarations =
        !context || !context->input || !context->input->cur || *context->input->cur == '[';
    if (self.doctype == XmlDoctype::SkipExternal && !ownDeclarations) return;
    XmlErrorDetails details;
    details.kind =
        self.doctype == XmlDoctype::SkipExternal ? XmlErrorKind::DoctypeDeclarations : XmlErrorKind::Doctype;
    self.Stop(std::make_exception_ptr(XmlError(std::move(details))));
  }

  // Reached only for an entity the document does not declare (nothing but the predefined ones
  // is ever declared): its text is unknown, so the document cannot be read faithfully.
  static void OnReference(void* data, const xmlChar* name) {
    Impl& self = Of(data);
    XmlErrorDetails details;
    details.kind = XmlErrorKind::UndefinedEntity;
    details.name = reinterpret_cast<const char*>(name);
    self.Stop(std::make_exception_ptr(XmlError(std::move(details))));
  }

  static void OnStartElement(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                             int namespaces, const xmlChar**, int attributeCount, int,
                             const xmlChar** attributes) {
    Impl& self = Of(data);
    self.Guard([&] {
      const std::string_view local(reinterpret_cast<const char*>(localName));
      std::string qualified;
      std::string_view name = local;
      if (prefix) {
        qualified.append(reinterpret_cast<const char*>(prefix)).append(":").append(local);
        name = qualified;
      }
      const XmlAttributes all(reinterpret_cast<const void* const*>(attributes), attributeCount, namespaces);
      self.owner->handler_.StartElement(name, all);
    });
  }

  static void OnEndElement(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    Impl& self = Of(data);
    self.Guard([&] { self.owner->handler_.EndElement(); });
  }

  static void OnCharacters(void* data, const xmlChar* text, int length) {
    Impl& self = Of(data);
    self.Guard([&] {
      self.owner->handler_.Characters(
          std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
    });
  }

  static void OnCData(void* data, const xmlChar* text, int length) {
    Impl& self = Of(data);
    self.Guard([&] {
      self.owner->handler_.CData(
          std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
    });
  }

  static void OnComment(void* data, const xmlChar*) {
    Impl& self = Of(data);
    self.Guard([&] { self.owner->handler_.OtherNode(); });
  }

  static void OnProcessingInstruction(void* data, const xmlChar*, const xmlChar*) {
    Impl& self = Of(data);
    self.Guard([&] { self.owner->handler_.OtherNode(); });
  }
};

XmlParser::XmlParser(XmlSource& source, XmlHandler& handler, XmlDoctype doctype)
    : source_(source), handler_(handler), impl_(std::make_unique<Impl>()) {
  SetUpLibraryOnce();
  impl_->owner = this;
  impl_->doctype = doctype;
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.internalSubset = &Impl::OnInternalSubset;
  sax.startElementNs = &Impl::OnStartElement;
  sax.endElementNs = &Impl::OnEndElement;
  sax.characters = &Impl::OnCharacters;
  sax.ignorableWhitespace = &Impl::OnCharacters;
  sax.cdataBlock = &Impl::OnCData;
  sax.comment = &Impl::OnComment;
  sax.processingInstruction = &Impl::OnProcessingInstruction;
  sax.reference = &Impl::OnReference;
  sax.serror = &Impl::OnError;
  impl_->context = xmlCreateIOParserCtxt(&sax, impl_.get(), &XmlParser::ReadCallback, nullptr, this,
                                         XML_CHAR_ENCODING_NONE);
  if (!impl_->context) throw XmlError(XmlErrorDetails{.kind = XmlErrorKind::ParserSetup});
  xmlCtxtUseOptions(impl_->context, XML_PARSE_NONET);
}

XmlParser::~XmlParser() = default;

int XmlParser::ReadCallback(void* context, char* buffer, int size) {
  auto* self = static_cast<XmlParser*>(context);
  if (self->sourceError_) return -1;
  try {
    const std::size_t n = self->source_.ReadAt(self->offset_, buffer, static_cast<std::size_t>(size));
    self->offset_ += n;
    self->utf8_.Feed(std::string_view(buffer, n));
    return static_cast<int>(n);
  } catch (...) {
    self->sourceError_ = std::current_exception();
    return -1;
  }
}

void XmlParser::Stop(std::exception_ptr error) {
  impl_->Stop(std::move(error));
}

void XmlParser::Finish() {
  if (impl_->stopped || impl_->failed) return;
  impl_->finished = true;
  xmlStopParser(impl_->context);
}

int XmlParser::Line() const {
  return xmlSAX2GetLineNumber(impl_->context);
}

void XmlParser::Parse() {
  xmlParserCtxtPtr context = impl_->context;
  xmlParseDocument(context);
  if (sourceError_) std::rethrow_exception(sourceError_);
  // What was read up to the handler's finish was well-formed; the rest was never looked at.
  if (impl_->finished && !impl_->stopped && !impl_->failed) return;
  const xmlChar* declaredName =
      context->input && context->input->encoding ? context->input->encoding : context->encoding;
  const std::string declared = declaredName ? reinterpret_cast<const char*>(declaredName) : "";
  const bool singleByte = IsSingleByteEncoding(declared);
  if (singleByte) CheckNotUtf8(declared);
  if (impl_->stopped) std::rethrow_exception(impl_->stopped);
  if (!impl_->failed && context->wellFormed) return;

  // The converter stopped at a byte the declared code page does not define.
  if (singleByte && impl_->undefinedByte) {
    if (const std::optional<UndefinedByte> bad = FirstUndefinedByte(source_, declared)) {
      XmlErrorDetails details;
      details.kind = XmlErrorKind::UndefinedByte;
      details.number = bad->byte;
      details.line = bad->line;
      details.name = ShownEncodingName(declared);
      throw XmlError(std::move(details));
    }
  }
  if (impl_->failed && impl_->code == XML_ERR_DOCUMENT_EMPTY) {
    char start[64];
    std::size_t n = 0;
    try {
      n = source_.ReadAt(0, start, sizeof start);
    } catch (...) {
    }
    if (!CouldBeXml(std::string_view(start, n)))
      throw XmlError(XmlErrorDetails{.kind = XmlErrorKind::NotXml});
  }

  XmlErrorDetails details;
  details.kind = XmlErrorKind::NotWellFormed;
  // Without a reason of the parser's own, the front ends say only that it is not well-formed.
  details.text = impl_->failed ? UserReason(impl_->reason) : std::string();
  int line = impl_->line > 0 ? impl_->line : Line();
  if (line < 1) line = 1;
  details.line = line;
  details.lineText = SourceLineStart(source_, line, declared, 40);
  throw XmlError(std::move(details));
}

void XmlParser::CheckNotUtf8(const std::string& declared) {
  // The parser may have stopped early; the verdict needs every byte.
  std::vector<char> rest(1u << 16);
  for (std::uint64_t offset = offset_; utf8_.Possible();) {
    const std::size_t n = source_.ReadAt(offset, rest.data(), rest.size());
    if (n == 0) break;
    utf8_.Feed(std::string_view(rest.data(), n));
    offset += n;
  }
  utf8_.End();
  if (const std::optional<int> line = utf8_.Line()) {
    const std::string name = ShownEncodingName(declared);
    XmlErrorDetails details;
    details.kind = XmlErrorKind::DeclaredButUtf8;
    details.name = name;
    details.line = *line;
    throw XmlError(std::move(details));
  }
}

}  // namespace quorvel
