#include "working/translation_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "exchange/po_file.h"
#include "model/atomic_file.h"
#include "model/model_errors.h"

namespace quorvel::working {

namespace {

// What stood at a path before a save replaced it, kept so that a save that fails half-way can
// put it back. A hard link keeps it without copying a byte; where the file system has none, its
// bytes are kept in memory.
class PreviousFile {
 public:
  explicit PreviousFile(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
      if (errno != ENOENT) throw FileError::CannotOpen(path_, errno);
      return;
    }
    existed_ = true;
    const std::size_t slash = path_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path_.substr(0, slash);
    const std::string name = path_.substr(slash == std::string::npos ? 0 : slash + 1);
    for (int attempt = 0; attempt < 100 && kept_.empty(); ++attempt) {
      std::string candidate =
          folder + "/." + name + ".previous-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      // Without AT_SYMLINK_FOLLOW a link is kept as the link it is.
      if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, candidate.c_str(), 0) == 0) {
        kept_ = std::move(candidate);
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (kept_.empty()) {
      if (S_ISLNK(st.st_mode)) throw FileError::CannotCreate(path_, errno);
      bytes_ = FileBuffer::ReadFile(path_, std::size_t{1} << 40).view();
    }
  }
  ~PreviousFile() {
    if (!kept_.empty()) ::unlink(kept_.c_str());
  }
  PreviousFile(const PreviousFile&) = delete;
  PreviousFile& operator=(const PreviousFile&) = delete;

  // Puts back what stood there; best effort, since it runs while another error is on its way.
  void Restore() noexcept {
    try {
      if (!existed_) {
        ::unlink(path_.c_str());
      } else if (!kept_.empty()) {
        if (::rename(kept_.c_str(), path_.c_str()) == 0) kept_.clear();
      } else {
        AtomicFile file(path_, FileAccess::ReplaceLink);
        file.Write(bytes_);
        file.Commit();
      }
    } catch (...) {
    }
  }

 private:
  std::string path_;
  bool existed_ = false;
  std::string kept_;   // the hard link holding the previous file
  std::string bytes_;  // its bytes, where no link could be made
};

// The table's bytes as a save writes them, its failures worded as a save's.
template <typename Fn>
void AsTableSave(const std::string& target, Fn&& fn) {
  try {
    fn();
  } catch (const FileError&) {
    throw;
  } catch (const MyException&) {
    throw;
  } catch (const std::system_error& e) {
    throw MyException(target, e.code().value(), e.code().message());
  } catch (const std::exception& e) {
    throw MyException(target, 0, e.what());
  }
}

}  // namespace

WorkingFileUnreadable::WorkingFileUnreadable(std::string path, std::exception_ptr cause)
    : std::runtime_error("The working file " + path + " cannot be read; saving would overwrite it"),
      path_(std::move(path)),
      cause_(std::move(cause)) {}

TranslationDocument TranslationDocument::Open(const std::string& tablePath, const DocumentOptions& options) {
  return Adopt(std::make_unique<TMainFile>(tablePath, options.onMessage), options);
}

TranslationDocument TranslationDocument::Adopt(std::unique_ptr<TMainFile> table,
                                               const DocumentOptions& options) {
  WorkingFileState state;
  if (!table->FileName().empty()) state.path = WorkingFilePath(table->FileName());
  if (options.workingFile && !state.path.empty()) {
    OpenOptions open;
    open.codePage = options.codePage;
    open.progress = options.progress;
    try {
      if (std::optional<WorkingFileCounts> counts = ApplyWorkingFileBeside(*table, open)) {
        state.status = WorkingFileStatus::Applied;
        state.counts = *counts;
        state.tableUnchanged = counts->tableUnchanged;
      }
    } catch (const FileError&) {
      state.status = WorkingFileStatus::Unreadable;
      state.error = std::current_exception();
    } catch (const PoError&) {
      state.status = WorkingFileStatus::Unreadable;
      state.error = std::current_exception();
    }
  }
  return TranslationDocument(std::move(table), std::move(state));
}

void TranslationDocument::Save(const std::string& target, const DocumentSaveOptions& options) const {
  if (state_.status == WorkingFileStatus::Unreadable && options.workingFile && !options.tableOnly)
    throw WorkingFileUnreadable(state_.path, state_.error);
  if (!options.workingFile || options.tableOnly) {
    table_->SaveFile(target, options.toASCII, options.save);
    return;
  }
  WriteOptions write;
  write.language = options.language;
  write.progress = options.workingFileProgress;
  SaveWithWorkingFile(*table_, target, options.toASCII, options.save, write);
}

void SaveWithWorkingFile(const TMainFile& file, const std::string& target, bool toASCII,
                         const TSaveOptions& save, const WriteOptions& options) {
  // The table is laid out first, since the working file records its fingerprint, and written to
  // its temporary file; then the working file is replaced, and only then the table. What can
  // fail mostly fails before either file changes, and a table that fails at the last step gets
  // the previous working file back. A table that never arrives (a kill in between) differs from
  // the fingerprint, which the next open sees.
  AtomicFile tableFile(target);
  std::string bytes;
  AsTableSave(target, [&] {
    bytes = file.SaveToBytes(toASCII, save);
    tableFile.Write(bytes);
  });
  const std::string poPath = WorkingFilePath(target);
  PreviousFile previous(poPath);
  WriteOptions write = options;
  write.tableFingerprint = TableFingerprint(bytes);
  std::string().swap(bytes);
  WriteWorkingFile(file, poPath, write);
  try {
    AsTableSave(target, [&] { tableFile.Commit(); });
  } catch (...) {
    previous.Restore();
    throw;
  }
}

bool NamesWorkingFile(const std::string& tablePath, const std::string& path) {
  std::error_code error;
  const std::filesystem::path a = std::filesystem::weakly_canonical(WorkingFilePath(tablePath), error);
  if (error) return WorkingFilePath(tablePath) == path;
  const std::filesystem::path b = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  return a == b;
}

}  // namespace quorvel::working
