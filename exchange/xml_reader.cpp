#include "xml_reader.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "model_errors.h"
#include "source_line.h"
#include "xml_exchange.h"

namespace quorvel {

namespace {

// Nothing a document names is ever fetched: not a DTD, not an entity, not over the network.
xmlParserInputPtr RefuseExternalResource(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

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

}  // namespace

XmlFileSource::XmlFileSource(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw FileError::CannotOpen(path, errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    ::close(fd_);
    throw FileError::CannotOpen(path, err);
  }
  // Only a regular file has an end: a FIFO or a device could keep the import waiting forever.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw FileError::CannotOpen(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

XmlFileSource::~XmlFileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t XmlFileSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw FileError("Cannot read file \"" + path_ + "\". " + std::strerror(errno));
  }
}

std::size_t XmlMemorySource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

struct XmlReader::Impl {
  xmlTextReaderPtr reader = nullptr;
  bool failed = false;
  std::string reason;
  int line = 0;

  ~Impl() {
    if (reader) xmlFreeTextReader(reader);
  }

  static void OnError(void* context, xmlErrorPtr error) {
    auto* impl = static_cast<Impl*>(context);
    if (!error || error->level < XML_ERR_ERROR || impl->failed) return;
    impl->failed = true;
    impl->reason = TrimEnd(error->message ? error->message : "The XML file is not well-formed");
    impl->line = error->line;
  }
};

XmlReader::XmlReader(XmlSource& source) : source_(source), impl_(std::make_unique<Impl>()) {
  SetUpLibraryOnce();
  impl_->reader = xmlReaderForIO(&XmlReader::ReadCallback, nullptr, this, nullptr, nullptr, XML_PARSE_NONET);
  if (!impl_->reader) throw XmlError("The XML reader could not be set up");
  xmlTextReaderSetStructuredErrorHandler(impl_->reader, &Impl::OnError, impl_.get());
}

XmlReader::~XmlReader() = default;

int XmlReader::ReadCallback(void* context, char* buffer, int size) {
  auto* self = static_cast<XmlReader*>(context);
  if (self->sourceError_) return -1;
  try {
    const std::size_t n = self->source_.ReadAt(self->offset_, buffer, static_cast<std::size_t>(size));
    self->offset_ += n;
    return static_cast<int>(n);
  } catch (...) {
    self->sourceError_ = std::current_exception();
    return -1;
  }
}

void XmlReader::Fail() {
  if (sourceError_) std::rethrow_exception(sourceError_);
  std::string reason = impl_->failed ? impl_->reason : "The XML file could not be read";
  int line = impl_->line > 0 ? impl_->line : xmlTextReaderGetParserLineNumber(impl_->reader);
  if (line < 1) line = 1;
  const xmlChar* encoding = xmlTextReaderConstEncoding(impl_->reader);
  const std::string quoted =
      SourceLineStart(source_, line, encoding ? reinterpret_cast<const char*>(encoding) : "", 40);
  throw XmlError(reason + "\nLine: " + std::to_string(line) + "\n" + quoted);
}

bool XmlReader::Next() {
  const int result = xmlTextReaderRead(impl_->reader);
  if (result < 0 || impl_->failed || sourceError_) Fail();
  if (result == 0) return false;
  switch (xmlTextReaderNodeType(impl_->reader)) {
    case XML_READER_TYPE_ELEMENT: kind_ = XmlNode::kElement; break;
    case XML_READER_TYPE_END_ELEMENT: kind_ = XmlNode::kEndElement; break;
    case XML_READER_TYPE_TEXT: kind_ = XmlNode::kText; break;
    case XML_READER_TYPE_CDATA: kind_ = XmlNode::kCData; break;
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: kind_ = XmlNode::kWhitespace; break;
    case XML_READER_TYPE_COMMENT: kind_ = XmlNode::kComment; break;
    case XML_READER_TYPE_PROCESSING_INSTRUCTION: kind_ = XmlNode::kProcessingInstruction; break;
    case XML_READER_TYPE_DOCUMENT_TYPE: kind_ = XmlNode::kDocumentType; break;
    case XML_READER_TYPE_ENTITY_REFERENCE: kind_ = XmlNode::kEntityReference; break;
    default: kind_ = XmlNode::kOther; break;
  }
  return true;
}

int XmlReader::Depth() const { return xmlTextReaderDepth(impl_->reader); }

std::string_view XmlReader::Name() const {
  const xmlChar* name = xmlTextReaderConstName(impl_->reader);
  return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

std::string_view XmlReader::Value() const {
  const xmlChar* value = xmlTextReaderConstValue(impl_->reader);
  return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

bool XmlReader::IsEmptyElement() const { return xmlTextReaderIsEmptyElement(impl_->reader) == 1; }

int XmlReader::AttributeCount() const { return xmlTextReaderAttributeCount(impl_->reader); }

std::optional<std::string> XmlReader::Attribute(const char* name) const {
  xmlTextReaderPtr reader = impl_->reader;
  if (xmlTextReaderMoveToAttribute(reader, reinterpret_cast<const xmlChar*>(name)) != 1) return std::nullopt;
  const xmlChar* value = xmlTextReaderConstValue(reader);
  std::string result = value ? reinterpret_cast<const char*>(value) : "";
  xmlTextReaderMoveToElement(reader);
  return result;
}

int XmlReader::Line() const { return xmlTextReaderGetParserLineNumber(impl_->reader); }

}  // namespace quorvel
