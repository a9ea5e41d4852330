/*
 * Turns the core's UTF-8 and file-system byte strings into Qt strings and back, and applies small
 * text rules for messages, paths and list cells. The path helpers split only at the last "/", and
 * a dot starts an extension only when it comes after that slash; ProposedSaveName and
 * WithDefaultExtension both rely on this test.
 */
#include "ui/ui_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <climits>

namespace quorvel {

QString CountedText(const char* context, const char* plural, const char* englishSingular, std::size_t count) {
  // translate takes an int, so counts above INT_MAX are clamped.
  const int n = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
  QString text = QCoreApplication::translate(context, plural, nullptr, n);
  // With no translation loaded the plural source comes back with %n filled in, e.g. "1 entries",
  // so the English singular is used instead.
  if (n == 1 && text == QString::fromUtf8(plural).replace(QStringLiteral("%n"), QStringLiteral("1")))
    return QString::fromUtf8(englishSingular);
  return text;
}

QString WithFullStop(const QString& message) {
  // Letters and digits sort above ".", so "Failed" becomes "Failed."; "!" and "." itself sort at
  // or below it and are kept as they are.
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

QString InnermostMessage(const std::exception& error) {
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& inner) {
    QString innerMessage = InnermostMessage(inner);
    // An empty innermost message, or a nested error that is not a std::exception (caught below),
    // falls back to this level's what().
    if (!innerMessage.isEmpty()) return innerMessage;
  } catch (...) {
  }
  return QString::fromUtf8(error.what());
}

QString FileNamePart(const QString& path) {
  return path.mid(path.lastIndexOf(u'/') + 1);
}

QString FolderPart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash);
}

namespace {
// Where the extension starts: the last dot of the file name part, or -1.
qsizetype ExtensionStart(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  // In "dir.v2/name" the last dot comes before the slash, so there is no extension and the result
  // is -1.
  return dot > path.lastIndexOf(u'/') ? dot : -1;
}
}  // namespace

QString WithDefaultExtension(const QString& path, const QString& extension) {
  if (path.isEmpty() || ExtensionStart(path) >= 0 || path.endsWith(u'/')) return path;
  return path + u'.' + extension;
}

QString ExistingOrWithExtension(const QString& path, const QString& extension) {
  return QFileInfo(path).isFile() ? path : WithDefaultExtension(path, extension);
}

QString ProposedSaveName(const QString& path, const QString& suffix) {
  const qsizetype dot = ExtensionStart(path);
  // For example, "a/b.std" with "_NEW" gives "a/b_NEW.std".
  if (dot < 0) return path + suffix;
  return path.left(dot) + suffix + path.mid(dot);
}

QString OneLine(std::string_view utf8) {
  QString text = FromUtf8(utf8);
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  // CR LF is replaced first so that the pair becomes one arrow, not two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\u21B5"));
  text.replace(u'\n', u'\u21B5');
  text.replace(u'\r', u'\u21B5');
  return text;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t bytes) {
  if (utf8.size() <= bytes) return utf8;
  std::size_t end = bytes;
  // Back over continuation bytes to the start of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

QString MemoText(std::string_view utf8) {
  QString text = FromUtf8(utf8);
  if (!text.contains(u'\r')) return text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

QString VersionLine(const QString& fileVersion) {
  QString normalised = fileVersion;
  normalised.replace(u',', u'.');
  QStringList parts = normalised.split(u'.');
  for (QString& part : parts) part = part.trimmed();
  // A blank text gives an empty line; "1,0" gives "Version: 1.0.0".
  if (fileVersion.trimmed().isEmpty()) return {};
  // A shorter version text counts its missing parts as 0.
  while (parts.size() < 3) parts.append(QStringLiteral("0"));
  return QCoreApplication::translate("quorvel::Tfrm_about", "Version: %1.%2.%3")
      .arg(parts[0], parts[1], parts[2]);
}

QString AbsoluteFilePath(const QString& path) {
  return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

std::string ToPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace quorvel
