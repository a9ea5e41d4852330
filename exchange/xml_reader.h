// A forward-only XML reader over the system's XML library, set up the one safe way the import
// reads documents: no network, no external resources, no entity substitution, no DTD loading,
// every error the parser reports is a failure, and the document's own declaration decides the
// encoding. Only this reader's source includes the library's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Where a document's bytes come from. It is read from the start again to quote the line a
// parse error is on.
class XmlSource {
 public:
  virtual ~XmlSource() = default;
  // Reads up to `size` bytes at `offset`; returns how many, 0 at the end. Throws on failure.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // The size, or 0 when unknown.
  virtual std::uint64_t Size() const = 0;
};

// A file, opened at once. Throws FileError when it cannot be opened or is not a regular file.
class XmlFileSource : public XmlSource {
 public:
  explicit XmlFileSource(const std::string& path);
  ~XmlFileSource() override;
  XmlFileSource(const XmlFileSource&) = delete;
  XmlFileSource& operator=(const XmlFileSource&) = delete;
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t Size() const override { return size_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

class XmlMemorySource : public XmlSource {
 public:
  explicit XmlMemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

enum class XmlNode {
  kElement,
  kEndElement,
  kText,
  kCData,
  kWhitespace,  // a text node of white space only
  kComment,
  kProcessingInstruction,
  kDocumentType,
  kEntityReference,
  kOther,
};

class XmlReader {
 public:
  // Throws XmlError when the reader cannot be set up.
  explicit XmlReader(XmlSource& source);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Moves to the next node; false at the end of the document. Throws XmlError for a document
  // that is not well-formed ("reason", "Line: N", the start of that line, on three lines), and
  // the source's own error when reading it failed.
  bool Next();

  XmlNode Kind() const { return kind_; }
  int Depth() const;
  // The qualified name of an element.
  std::string_view Name() const;
  // The content of a text, CDATA or comment node, as UTF-8.
  std::string_view Value() const;
  // An element written as `<x/>`, which has no end element.
  bool IsEmptyElement() const;
  int AttributeCount() const;
  // The value of an element's attribute, or nothing.
  std::optional<std::string> Attribute(const char* name) const;
  // The line the reader has reached.
  int Line() const;
  // Bytes taken from the source so far.
  std::uint64_t BytesRead() const { return offset_; }

 private:
  static int ReadCallback(void* context, char* buffer, int size);
  [[noreturn]] void Fail();

  XmlSource& source_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  XmlNode kind_ = XmlNode::kOther;
  std::uint64_t offset_ = 0;
  std::exception_ptr sourceError_;
};

}  // namespace quorvel
