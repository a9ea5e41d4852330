// The XML translation file: writing a table's translations out and reading them back in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unt_translation.h"

namespace quorvel {

// Every CR LF becomes "<BR>", then every LF becomes "<BRR>".
std::string LineBreaksToTags(std::string_view text);
// Every "<BRR>" becomes LF, then every "<BR>" becomes CR LF.
std::string TagsToLineBreaks(std::string_view text);

// Writes the XML translation file for `file` to `fileName` (atomically): every entry when
// `all`, else only the entries with a translation and an original text that is not blank.
// `progress` is called once per written block with (blocks so far, file.Count()).
// Throws FileError when the target cannot be created. When building fails part-way (a count
// beyond the entries held), the blocks built so far are written and the error is then thrown.
void SavePatchesXML(const TMainFile& file, const std::string& fileName, bool all,
                    const ProgressFn& progress = {});

// Reads an XML translation file and stores each block's text into `file` through SetString.
// Nothing is stored unless the whole document is well-formed and has a top-level `strings`
// element; a bad block stops the import there, keeping what the blocks before it stored.
// `progress` is called once per block with (blocks so far, child nodes of `strings`).
// Throws FileError when the file cannot be read and XmlError for a bad document.
// Returns 0, as its callers expect.
int LoadPatchesXML(TMainFile& file, const std::string& fileName, const ProgressFn& progress = {});

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The path without its extension, to propose file names: up to the last "." when that comes
// after the last "/" (and ":" and "\"), else the whole path.
std::string PathWithoutExtension(const std::string& path);
// The XML file that belongs to a table: its path with the extension replaced by ".xml".
std::string PairedXmlPath(const std::string& tablePath);

}  // namespace quorvel
