// A streaming XML parser over the system's XML library, set up the one safe way the import
// reads documents: no network, no external resources, no entity substitution, no DTD loading
// (a DOCTYPE is refused as soon as it starts), every error the parser reports is a failure,
// and the document's own declaration decides the encoding. It builds no tree: each node is
// handed on as it is read. Only this parser's source includes the library's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/declared_encoding.h"
#include "model/unique_fd.h"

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
  UniqueFd fd_;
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

// The attributes of one start tag, valid while the handler's StartElement runs. Values arrive
// as UTF-8 with every reference resolved.
class XmlAttributes {
 public:
  XmlAttributes(const void* const* libraryAttributes, int attributes, int namespaces)
      : attributes_(libraryAttributes), count_(attributes), namespaces_(namespaces) {}
  // How many, namespace declarations included.
  int Count() const { return count_ + namespaces_; }
  // The value of the unprefixed attribute `name`, or null; valid until the next call.
  const std::string* Find(std::string_view name) const;
  // Each attribute in document order, with its name as written ("resname", "xml:lang") and its
  // value; both valid during the call only.
  void ForEach(const std::function<void(std::string_view name, std::string_view value)>& visit) const;

 private:
  const void* const* attributes_;
  int count_;
  int namespaces_;
  mutable std::string value_;
};

// What the parser reports, in document order. Text arrives as UTF-8, whatever the document's
// encoding. A handler must not throw: it records its failure and asks the parser to stop.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void StartElement(std::string_view qualifiedName, const XmlAttributes& attributes) = 0;
  virtual void EndElement() = 0;
  // Character data; one text node may come in several pieces, ended by any other event.
  virtual void Characters(std::string_view text) = 0;
  virtual void CData(std::string_view text) = 0;
  // A comment or a processing instruction.
  virtual void OtherNode() = 0;
};

// What becomes of a document type declaration.
enum class XmlDoctype {
  Refuse,
  // Formats such as TMX name their DTD in every file: a DOCTYPE that only names an external DTD
  // is read past, the DTD never loaded. One with declarations of its own is still refused, and
  // so is a reference to any entity but the five XML predefines.
  SkipExternal,
};

// Parses a whole document, front to back, with the parser's events going to `handler`.
// The document must be well-formed and have no DOCTYPE (but see XmlDoctype). Throws XmlError for a
// document that is not well-formed ("reason", "Line: N", the start of that line, on three lines) or
// has a DOCTYPE, the source's own error when reading it failed, and what `handler` asked to stop
// with. A document declared in a single-byte code page whose bytes are all UTF-8 (with a character
// beyond ASCII) is refused, well-formed or not (unless the handler finished early); a byte the
// declared code page does not define, and bytes that are not XML at all, are named as such.
class XmlParser {
 public:
  XmlParser(XmlSource& source, XmlHandler& handler, XmlDoctype doctype = XmlDoctype::Refuse);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  void Parse();
  // Stops the parse after the current event; Parse then throws `error`.
  void Stop(std::exception_ptr error);
  // Stops the parse after the current event as a success: the handler has read all it needs
  // from the start of the document. Parse then returns unless an error came before.
  void Finish();
  // The line the parser has reached.
  int Line() const;
  // Bytes taken from the source so far.
  std::uint64_t BytesRead() const { return offset_; }

 private:
  struct Impl;
  static int ReadCallback(void* context, char* buffer, int size);
  // Throws when a document declared in a single-byte code page is UTF-8 through and through.
  void CheckNotUtf8(const std::string& declared);

  XmlSource& source_;
  XmlHandler& handler_;
  std::unique_ptr<Impl> impl_;
  std::uint64_t offset_ = 0;
  std::exception_ptr sourceError_;
  Utf8Evidence utf8_;
};

}  // namespace quorvel
