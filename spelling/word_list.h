// Word lists: plain UTF-8, one word a line. The personal list of a dictionary holds the words
// the translator added ("Add to dictionary"); the editor and the command line both read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::spelling {

// $XDG_DATA_HOME/quorvel/words/<dictionary>.txt ($XDG_DATA_HOME defaults to ~/.local/share;
// a relative one is ignored, as the XDG rules say). Empty when neither it nor $HOME is set.
// `dictionary` must be a dictionary name (IsDictionaryName).
std::string PersonalWordListPath(std::string_view dictionary);

// The words of a list: lines without their line break, blank lines skipped. A missing file is
// an empty list when `missingIsEmpty`. Throws FileError when the file cannot be read and
// std::runtime_error ("FILE:LINE: ...") for a line that is not UTF-8.
std::vector<std::string> ReadWordList(const std::string& path, bool missingIsEmpty);

// Whether `word` can stand on a line of a list: not empty, valid UTF-8, no line break.
bool IsListableWord(std::string_view word);

// Appends `word` to the list at `path` unless it is there already, creating the file and its
// folders as needed. The list is replaced whole (atomically), so a failure leaves it as it
// was. Throws std::invalid_argument for a word that cannot stand on a line, FileError or
// std::system_error when writing fails.
void AddToWordList(const std::string& path, std::string_view word);

}  // namespace quorvel::spelling
