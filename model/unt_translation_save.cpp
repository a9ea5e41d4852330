// Saving a table: into a file, atomically, or into memory. Kept apart from loading so that a
// program that only reads tables does not link the code pages saving needs.
#include <system_error>

#include "model/atomic_file.h"
#include "model/table_writer.h"
#include "model/unt_translation.h"

namespace quorvel {

std::string TMainFile::SaveToBytes(bool toASCII, const TSaveOptions& options) const {
  std::string out;
  StringSink sink(out);
  WriteTable(*this, toASCII, options, sink);
  return out;
}

void TMainFile::SaveFile(const std::string& fileName, bool toASCII, const TSaveOptions& options) const {
  AtomicFile file(fileName);  // a target that cannot be created is reported as such
  try {
    WriteTable(*this, toASCII, options, file);
    file.Commit();
  } catch (const std::system_error& e) {
    throw MyException(fileName, e.code().value(), e.code().message());
  } catch (const std::exception& e) {
    // Not the system's refusal (a table only partly loaded, one too large for the format):
    // its own text is the reason.
    throw MyException(fileName, 0, e.what());
  } catch (...) {
    throw MyException(fileName, 0, "Unknown error");
  }
}

}  // namespace quorvel
