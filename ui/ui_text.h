// Small text rules of the editor that do not need a window: the error box's full stop, the
// parts of a path the dialogs are preset with, and how a list cell shows a text.
#pragma once

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace quorvel {

// Adds a full stop when the message's last character sorts above ".".
QString WithFullStop(const QString& message);
// The message of the innermost nested error, unless that one is empty.
QString InnermostMessage(const std::exception& error);

// The text after the last "/" (the whole path when there is none).
QString FileNamePart(const QString& path);
// The text before the last "/" (empty when there is none).
QString FolderPart(const QString& path);
// A name without an extension gets "." and `extension` appended, as the file dialogs do.
QString WithDefaultExtension(const QString& path, const QString& extension);
// `path` made absolute against the current folder, as a file dialog would give it.
QString AbsoluteFilePath(const QString& path);
// For an open dialog: a file that exists is taken as named, any other name as the dialog would
// complete it.
QString ExistingOrWithExtension(const QString& path, const QString& extension);
// The name "Save as" proposes: the path with `suffix` put before its extension.
QString ProposedSaveName(const QString& path, const QString& suffix);

// One list cell is one line high: every line break (CR LF, LF or CR) is shown as "↵".
QString OneLine(std::string_view utf8);
// At most `bytes` bytes of the start of `utf8`, never cutting a character in two.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t bytes);
// The memos show LF, CR and CR LF alike as a line break.
QString MemoText(std::string_view utf8);

// A count worded by the translation in `context`, whose plural forms Qt takes from it. English,
// the source language, has none loaded: for one, `englishSingular` stands in for the plural.
QString CountedText(const char* context, const char* plural, const char* englishSingular, std::size_t count);

// "Version: a.b.c" from a version text such as "1.0.0.34"; empty when there is none.
QString VersionLine(const QString& fileVersion);

// A font size of `pixels` at `percent` (zoom), never below one pixel.
inline int ZoomedPixels(int pixels, int percent) {
  return std::max(1, static_cast<int>(std::lround(pixels * percent / 100.0)));
}

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// Paths go to the core in the file system's own encoding.
std::string ToPath(const QString& path);
QString FromPath(const std::string& path);

}  // namespace quorvel
