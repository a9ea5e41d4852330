#include "recovery/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "exchange/xml_reader.h"
#include "model/model_errors.h"
#include "model/unique_fd.h"
#include "model/utf8.h"

namespace quorvel::recovery {

namespace {

// Reads the root element's attributes and stops: the blocks after it are not needed to tell
// what a recovery file is about.
struct RootReader : XmlHandler {
  XmlParser* parser = nullptr;
  bool seen = false;
  std::string name;
  std::map<std::string, std::string, std::less<>> attributes;

  void StartElement(std::string_view qualifiedName, const XmlAttributes& all) override {
    seen = true;
    name = qualifiedName;
    for (std::string_view key : {"table", "table-size", "table-mtime-ns", "written", "entries"})
      if (const std::string* value = all.Find(key)) attributes.emplace(key, *value);
    parser->Finish();
  }
  void EndElement() override {}
  void Characters(std::string_view) override {}
  void CData(std::string_view) override {}
  void OtherNode() override {}
};

std::string Hash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// The start of every recovery file name of one table: its name, kept to safe characters, and a
// hash of its whole path.
std::string NamePrefix(const std::string& absolutePath) {
  std::string base = absolutePath.substr(absolutePath.find_last_of('/') + 1);
  if (base.size() > 40) base.resize(40);
  for (char& c : base) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '+';
    if (!safe) c = '_';
  }
  return base + "-" + Hash(absolutePath) + "-";
}

// An attribute value in ASCII alone: markup characters and everything beyond ASCII as
// character references, so that the value survives whatever the file's encoding.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  for (std::size_t pos = 0; pos < value.size();) {
    const char32_t cp = utf8::DecodeNext(value, pos);
    if (cp >= 0x20 && cp < 0x7F && cp != '"' && cp != '&' && cp != '<' && cp != '>') {
      out += static_cast<char>(cp);
    } else {
      out += "&#";
      out += std::to_string(static_cast<std::uint32_t>(cp));
      out += ';';
    }
  }
  out += '"';
}

std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

bool ParseIsoTime(const std::string& text, std::int64_t& seconds) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
  if (!end || *end != '\0') return false;
  seconds = static_cast<std::int64_t>(timegm(&tm));
  return true;
}

bool ParseNumber(const std::string& text, std::int64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

void MakeFolders(const std::string& folder) {
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) throw FileError::CannotCreate(part, errno);
  }
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

constexpr std::size_t kChunkSize = 1u << 20;

void Snapshot::Begin() {
  items_.clear();
  chunks_.clear();
  next_ = 0;
}

bool Snapshot::CopySome(const TMainFile& file, std::size_t maxEntries) {
  const auto held = static_cast<std::int64_t>(file.EntriesHeld());
  const std::int64_t end = std::min<std::int64_t>(held, next_ + static_cast<std::int64_t>(maxEntries));
  for (; next_ < end; ++next_) {
    const TMainEntry& entry = file.EntryAt(next_);
    if (!file.HasFakeString(entry.ID)) continue;
    const std::string_view text = file.GetFakeString(entry.ID);
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < text.size()) {
      chunks_.emplace_back();
      chunks_.back().reserve(std::max(kChunkSize, text.size()));
    }
    std::string& chunk = chunks_.back();
    items_.push_back({entry.ID, entry.ItemID(), static_cast<std::uint32_t>(chunks_.size() - 1),
                      static_cast<std::uint32_t>(chunk.size()), static_cast<std::uint32_t>(text.size())});
    chunk.append(text);
  }
  return next_ >= held;
}

void Snapshot::CopyAll(const TMainFile& file) {
  Begin();
  CopySome(file, file.EntriesHeld());
}

Stamp StampOf(const std::string& absolutePath) {
  Stamp stamp;
  stamp.table = absolutePath;
  struct stat st {};
  if (::stat(absolutePath.c_str(), &st) == 0) {
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return stamp;
}

std::string Directory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string base = state && *state == '/' ? std::string(state) : HomeFolder() + "/.local/state";
  return base + "/quorvel/recovery";
}

std::string FileNameFor(const std::string& absolutePath, std::int64_t startedAtMs, long pid) {
  const std::time_t seconds = static_cast<std::time_t>(startedAtMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char start[40];
  std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d%02d%03dZ-%ld", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(startedAtMs % 1000), pid);
  return NamePrefix(absolutePath) + start + ".xml";
}

void Write(const Snapshot& snapshot, const Stamp& stamp, const std::string& file, std::int64_t writtenAt) {
  MakeFolders(file.substr(0, file.find_last_of('/')));
  std::string attributes;
  AppendAttribute(attributes, "table", stamp.table);
  AppendAttribute(attributes, "table-size", std::to_string(stamp.size));
  AppendAttribute(attributes, "table-mtime-ns", std::to_string(stamp.mtimeNs));
  AppendAttribute(attributes, "written", IsoTime(writtenAt));
  AppendAttribute(attributes, "entries", std::to_string(snapshot.Entries()));
  SaveTranslationBlocksXML(file, attributes, snapshot.Entries(),
                           [&snapshot](std::size_t i) { return snapshot.Block(i); });
}

FileInfo ReadInfo(const std::string& file) {
  XmlFileSource source(file);
  RootReader root;
  XmlParser parser(source, root);
  root.parser = &parser;
  parser.Parse();
  const XmlError notRecovery("\"" + file + "\" is not a recovery file");
  if (!root.seen || root.name != "strings") throw notRecovery;

  FileInfo info;
  info.file = file;
  const auto value = [&root](std::string_view name) -> const std::string* {
    const auto found = root.attributes.find(std::string(name));
    return found == root.attributes.end() ? nullptr : &found->second;
  };
  const std::string* table = value("table");
  const std::string* written = value("written");
  if (!table || !written || !ParseIsoTime(*written, info.writtenAt)) throw notRecovery;
  info.stamp.table = *table;
  std::int64_t number = 0;
  if (const std::string* size = value("table-size"); size && ParseNumber(*size, number))
    info.stamp.size = number;
  if (const std::string* mtime = value("table-mtime-ns"); mtime && ParseNumber(*mtime, number))
    info.stamp.mtimeNs = number;
  if (const std::string* entries = value("entries"); entries && ParseNumber(*entries, number) && number >= 0)
    info.entries = static_cast<std::size_t>(number);
  return info;
}

std::vector<FileInfo> Find(const std::string& directory, const std::string& absolutePath) {
  std::vector<FileInfo> found;
  const std::string prefix = NamePrefix(absolutePath);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return found;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    // Hidden names are the temporary files of writes still running (or killed).
    if (name.substr(0, prefix.size()) != prefix || name.size() < 4 || name.substr(name.size() - 4) != ".xml")
      continue;
    try {
      FileInfo info = ReadInfo(directory + "/" + std::string(name));
      found.push_back(std::move(info));
    } catch (const std::exception&) {
      // Not one of ours after all, or unreadable: not offered, not touched.
    }
  }
  std::sort(found.begin(), found.end(), [](const FileInfo& a, const FileInfo& b) {
    return a.writtenAt != b.writtenAt ? a.writtenAt > b.writtenAt : a.file > b.file;
  });
  return found;
}

std::size_t Restore(TMainFile& file, const std::string& recoveryFile, const ProgressFn& progress) {
  const FileInfo info = ReadInfo(recoveryFile);
  LoadPatchesXML(file, recoveryFile, progress);
  return info.entries;
}

bool Remove(const std::string& file) {
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

}  // namespace quorvel::recovery
