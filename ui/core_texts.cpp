/*
 * Turns the model's errors, check warnings and counts into messages for the user, each looked up
 * in the one "quorvel::core" translation context. Every text is marked with QT_TRANSLATE_NOOP or
 * QT_TRANSLATE_N_NOOP so it can be extracted, and is then translated at run time by Tr or Counted
 * under that same context. ErrorText picks the message by the error's dynamic type. It first
 * unwraps a nested cause, and it recurses for errors that carry another error inside them: batch,
 * working-file and no-place errors. The warning texts build one phrase per warning kind, and
 * WarningsLine joins them into the single strip shown for an entry.
 */
#include "ui/core_texts.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstring>

#include "exchange/batch.h"
#include "exchange/xml_exchange.h"
#include "model/model_errors.h"
#include "recovery/recovery.h"
#include "spelling/dictionaries.h"
#include "ui/ui_text.h"
#include "working/translation_document.h"

namespace quorvel {

namespace {

// The texts of this file share one context in the translations.
QString Tr(const char* text, int n = -1) {
  // n = -1 asks for no plural form, so only the Counted and %n texts pass a real count here.
  return QCoreApplication::translate("quorvel::core", text, nullptr, n);
}

// A count in words, with the English singular beside the plural.
QString Counted(const char* plural, const char* englishSingular, std::size_t count) {
  return CountedText("quorvel::core", plural, englishSingular, count);
}

// Wraps the text in single quotes, so "x" becomes 'x'; the quotes are not translated.
QString Quoted(const std::string& text) {
  return u'\'' + QString::fromStdString(text) + u'\'';
}

// Joins the quoted items with ", ": {"%d", "%s"} gives '%d', '%s', and an empty list gives an
// empty string.
QString QuotedList(const std::vector<std::string>& items) {
  QStringList parts;
  for (const std::string& item : items) parts.append(Quoted(item));
  return parts.join(QStringLiteral(", "));
}

// Only the first pair carries the full phrase and later pairs take the short form, e.g. "'A' will
// be saved as 'B', 'C' as 'D'".
QString LostText(const checks::Warning& w) {
  QStringList parts;
  for (const checks::LostCharacter& c : checks::EachCharacterOnce(w.lost)) {
    const QString from = Quoted(checks::CharText(c.from));
    const QString to = Quoted(checks::CharText(c.to));
    parts.append(parts.isEmpty()
                     ? Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 will be saved as %2")).arg(from, to)
                     : Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 as %2")).arg(from, to));
  }
  return parts.join(QStringLiteral(", "));
}

// A part appears only for a non-empty list; with both lists filled they are joined by "; " after
// the "Placeholders:" prefix.
QString PlaceholdersText(const checks::Warning& w) {
  QStringList parts;
  if (!w.missing.empty())
    parts.append(Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 missing here")).arg(QuotedList(w.missing)));
  if (!w.extra.empty())
    parts.append(Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 not in the original")).arg(QuotedList(w.extra)));
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Placeholders: %1")).arg(parts.join(QStringLiteral("; ")));
}

QString MarkupText(const checks::Warning& w) {
  QStringList parts;
  if (!w.missing.empty())
    parts.append(Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 missing")).arg(QuotedList(w.missing)));
  if (!w.extra.empty())
    parts.append(Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 added")).arg(QuotedList(w.extra)));
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "markup differs: %1")).arg(parts.join(QStringLiteral("; ")));
}

// Any change other than Added is worded as white space the original has and the translation lacks;
// SpacingText calls this only for ends that are not Same.
QString SpaceText(checks::SpaceChange change, bool start) {
  if (change == checks::SpaceChange::Added)
    return start ? Tr(QT_TRANSLATE_NOOP("quorvel::core", "starts with white space, the original does not"))
                 : Tr(QT_TRANSLATE_NOOP("quorvel::core", "ends with white space, the original does not"));
  return start ? Tr(QT_TRANSLATE_NOOP("quorvel::core", "does not start with white space, the original does"))
               : Tr(QT_TRANSLATE_NOOP("quorvel::core", "does not end with white space, the original does"));
}

QString SpacingText(const checks::Warning& w) {
  QStringList parts;
  if (w.atStart != checks::SpaceChange::Same) parts.append(SpaceText(w.atStart, true));
  if (w.atEnd != checks::SpaceChange::Same) parts.append(SpaceText(w.atEnd, false));
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Spacing: %1")).arg(parts.join(QStringLiteral("; ")));
}

// The four named reasons get the editor's own wording, and System falls through to the C library's
// text for errnum. TooLarge also quotes the byte limit it was refused against.
QString ReasonText(const FileFailure& failure) {
  switch (failure.reason) {
    case FileReason::NotRegularFile:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Not a regular file"));
    case FileReason::TooLarge:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                  "It holds more than %1 bytes, more than a string table can hold"))
          .arg(static_cast<qulonglong>(failure.limit));
    case FileReason::SymbolicLink:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "A symbolic link, not a folder of the user's own"));
    case FileReason::OtherOwner:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "The folder belongs to another user"));
    case FileReason::System:
      break;
  }
  // The system's own words, in the language the C library was set to.
  return QString::fromLocal8Bit(std::strerror(failure.errnum));
}

QString FileErrorText(const FileError& error) {
  const QString path = FromPath(error.Path());
  const QString reason = ReasonText(error.Failure());
  // One arg() call for both parts, so a "%2" inside a file name is not taken for a marker.
  switch (error.Kind()) {
    case FileErrorKind::CannotOpen:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Cannot open file \"%1\". %2")).arg(path, reason);
    case FileErrorKind::CannotRead:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Cannot read file \"%1\". %2")).arg(path, reason);
    case FileErrorKind::CannotCreate:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Cannot create file \"%1\". %2")).arg(path, reason);
    case FileErrorKind::CannotWrite:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Cannot write file \"%1\". %2")).arg(path, reason);
    case FileErrorKind::CannotRemove:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Cannot remove file \"%1\". %2")).arg(path, reason);
  }
  // Reached only for a kind outside the switch; the exception's own English text is shown then.
  return QString::fromStdString(error.what());
}

// A nonzero errno wins over the stored reason, so a system failure is told in the system's words.
QString SaveErrorText(const MyException& error) {
  const QString reason = error.Errnum() != 0 ? QString::fromLocal8Bit(std::strerror(error.Errnum()))
                                             : QString::fromStdString(error.Reason());
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Unable to save file \"%1\": %2"))
      .arg(FromPath(error.Path()), reason);
}

QString AtLine(const QString& text, std::int64_t line) {
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1 (line %2)")).arg(text).arg(static_cast<qlonglong>(line));
}

// Each kind fills its own fields of the details; Other has no wording of its own and falls to
// what() after the switch.
QString XmlErrorText(const XmlError& error) {
  const XmlErrorDetails& d = error.Details();
  const QString name = QString::fromStdString(d.name);
  const QString text = QString::fromStdString(d.text);
  switch (d.kind) {
    case XmlErrorKind::Other:
      break;
    case XmlErrorKind::NotWellFormed: {
      // The parser's own reason stays in its words, as the system's reasons do.
      const QString reason =
          text.isEmpty() ? Tr(QT_TRANSLATE_NOOP("quorvel::core", "The XML file is not well-formed")) : text;
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "%1\nLine: %2\n%3"))
          .arg(reason, QString::number(d.line), QString::fromStdString(d.lineText));
    }
    case XmlErrorKind::NotXml:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "The file is not an XML file"));
    case XmlErrorKind::UndefinedByte:
      // Only the low byte is shown, as two uppercase hex digits: 0x1A9 gives "A9", and 7 gives
      // "07".
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Byte 0x%1 on line %2 is not %3 text"))
          .arg(QStringLiteral("%1").arg(d.number & 0xFF, 2, 16, QLatin1Char('0')).toUpper(),
               QString::number(d.line), name);
    case XmlErrorKind::DeclaredButUtf8:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                  "The file declares %1 but is written in UTF-8 (line %2). Save it as %1, "
                                  "or change its declaration to UTF-8."))
          .arg(name, QString::number(d.line));
    case XmlErrorKind::Doctype:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                  "The XML file holds a document type declaration (DOCTYPE), which "
                                  "translation files must not have"));
    case XmlErrorKind::DoctypeDeclarations:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                  "The XML file's document type declaration (DOCTYPE) declares things of "
                                  "its own, which is not read"));
    case XmlErrorKind::UndefinedEntity:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                  "The XML file refers to the entity \"&%1;\", which is not defined"))
          .arg(name);
    case XmlErrorKind::ParserSetup:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "The XML parser could not be set up"));
    case XmlErrorKind::NoRootElement:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "The file has no top-level \"%1\" element")).arg(name);
    case XmlErrorKind::NotSingleText:
      return AtLine(
          Tr(QT_TRANSLATE_NOOP("quorvel::core", "Element \"%1\" does not contain a single text node"))
              .arg(name),
          d.line);
    case XmlErrorKind::NoIdAttribute:
      return AtLine(
          Tr(QT_TRANSLATE_NOOP("quorvel::core", "Element \"%1\" has attributes but no \"ID\" attribute"))
              .arg(name),
          d.line);
    case XmlErrorKind::BadId:
      return AtLine(Tr(QT_TRANSLATE_NOOP("quorvel::core", "'%1' is not a valid integer value")).arg(text),
                    d.line);
    // The code point is padded to at least four uppercase hex digits, so 0x1 shows as U+0001.
    case XmlErrorKind::ForbiddenCharacter:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                  "Entry %1 holds the character U+%2, which an XML file cannot carry"))
          .arg(QString::number(d.number),
               QStringLiteral("%1").arg(static_cast<uint>(d.character), 4, 16, QLatin1Char('0')).toUpper());
    case XmlErrorKind::NoUnitKey:
      return AtLine(Tr(QT_TRANSLATE_NOOP("quorvel::core", "A trans-unit has neither \"resname\" nor \"id\"")),
                    d.line);
    case XmlErrorKind::NotEntryId:
      return AtLine(Tr(QT_TRANSLATE_NOOP("quorvel::core", "'%1' is not an entry ID (a number)")).arg(text),
                    d.line);
    // The entry count feeds %n, which takes an int, so it is clamped to INT_MAX; the missing ID
    // itself goes in %1 at full width.
    case XmlErrorKind::NoSuchEntry:
      return AtLine(
          Tr(QT_TRANSLATE_N_NOOP("quorvel::core", "The table has no entry with ID %1 (it has %n entries)"),
             static_cast<int>(std::min<std::int64_t>(d.count, INT_MAX)))
              .arg(static_cast<qlonglong>(d.number)),
          d.line);
    case XmlErrorKind::UnitNotPlaced:
      return AtLine(Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                         "The trans-unit \"%1\" has no resname, gettext context or table "
                                         "reference, and its id names an entry only in a file Quorvel wrote"))
                        .arg(text),
                    d.line);
    case XmlErrorKind::NoSuchItemId:
      return AtLine(Tr(QT_TRANSLATE_NOOP("quorvel::core", "The table has no entry with ItemID %1")).arg(text),
                    d.line);
    // The line is added only when it is known, i.e. greater than zero.
    case XmlErrorKind::NotRecoveryFile: {
      const QString file = FromPath(d.name);
      return d.line > 0
                 ? AtLine(Tr(QT_TRANSLATE_NOOP("quorvel::core", "\"%1\" is not a recovery file")).arg(file),
                          d.line)
                 : Tr(QT_TRANSLATE_NOOP("quorvel::core", "\"%1\" is not a recovery file")).arg(file);
    }
  }
  return QString::fromStdString(error.what());
}

// One heading line, then one line per refused place, each worded through ErrorText on its stored
// exception.
QString NoPlaceText(const recovery::NoPlaceError& error) {
  QStringList lines{Tr(QT_TRANSLATE_NOOP("quorvel::core", "No recovery file could be written:"))};
  for (const std::exception_ptr& refusal : error.Refusals()) lines.append(ErrorText(refusal));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// A kind outside the switch gives an empty text.
QString WarningText(const checks::Warning& warning) {
  switch (warning.kind) {
    case checks::WarningKind::LostCharacters:
      return LostText(warning);
    case checks::WarningKind::LineBreaks:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Line breaks: %1 in the original, %2 here"))
          .arg(static_cast<qulonglong>(warning.originalBreaks))
          .arg(static_cast<qulonglong>(warning.translationBreaks));
    case checks::WarningKind::Placeholders:
      return PlaceholdersText(warning);
    case checks::WarningKind::Spacing:
      return SpacingText(warning);
    case checks::WarningKind::Markup:
      return MarkupText(warning);
  }
  return {};
}

QString ExtraWarningText(const ExtraWarning& warning) {
  switch (warning.kind) {
    // With 5 unknown words the strip reads "5 unknown words: 'a', 'b', 'c', …": the count covers
    // all of them, the list only the first three.
    case ExtraKind::UnknownWords: {
      // The strip has one line: the first few words name the kind of slip well enough.
      constexpr std::size_t kNamed = 3;
      const std::vector<std::string> named(
          warning.texts.begin(),
          warning.texts.begin() + static_cast<std::ptrdiff_t>(std::min(kNamed, warning.texts.size())));
      QString list = QuotedList(named);
      if (warning.texts.size() > kNamed) list += QStringLiteral(", …");
      return Counted(QT_TRANSLATE_N_NOOP("quorvel::core", "%n unknown words: %1"), "1 unknown word: %1",
                     warning.texts.size())
          .arg(list);
    }
    // texts holds the other translation first, and otherId is the entry that has it; with no texts
    // there is nothing to say, so the result is empty.
    case ExtraKind::Inconsistent:
      if (warning.texts.empty()) return {};
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "also translated as %1 in entry %2"))
          .arg(Quoted(warning.texts.front()), QString::number(warning.otherId));
    // texts[0] is the term and every later element is an accepted translation, joined with a
    // translated " or ". A one-element list leaves %2 empty.
    case ExtraKind::Terminology: {
      if (warning.texts.empty()) return {};
      QStringList targets;
      for (std::size_t i = 1; i < warning.texts.size(); ++i) targets.append(Quoted(warning.texts[i]));
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Term %1 is not translated as %2"))
          .arg(Quoted(warning.texts.front()), targets.join(Tr(QT_TRANSLATE_NOOP("quorvel::core", " or "))));
    }
  }
  return {};
}

// Check warnings come before the extra ones, and the parts keep that order on the one line.
QString WarningsLine(const EntryWarnings& warnings) {
  QStringList parts;
  for (const checks::Warning& w : warnings.checks) parts.append(WarningText(w));
  for (const ExtraWarning& w : warnings.extra) parts.append(ExtraWarningText(w));
  return parts.join(QStringLiteral("  ·  "));
}

// The counts carry their own plural forms and the first lost character is named by its entry. For
// example, 3 characters in 2 entries reads "3 characters in 2 entries cannot be written in …".
QString SaveLossQuestion(const checks::SaveLosses& losses, const CodePage& page) {
  const QString characters =
      Counted(QT_TRANSLATE_N_NOOP("quorvel::core", "%n characters"), "1 character", losses.characters);
  // The preposition travels with the count: some languages change it with the number.
  const QString entries =
      Counted(QT_TRANSLATE_N_NOOP("quorvel::core", "in %n entries"), "in 1 entry", losses.entries);
  return Tr(QT_TRANSLATE_NOOP(
                "quorvel::core",
                "%1 %2 cannot be written in %3 and will be replaced (first: entry %4, '%5' → '%6')."))
      .arg(characters, entries, QString::fromStdString(page.Name()), QString::number(losses.firstEntry),
           QString::fromStdString(checks::CharText(losses.firstFrom)),
           QString::fromStdString(checks::CharText(losses.firstTo)));
}

// rethrow_if_nested throws only when the error also derives from std::nested_exception. An inner
// cause that is not a std::exception, or that yields an empty text, drops through to the outer
// error.
QString ErrorText(const std::exception& error) {
  // A nested error is told by its innermost cause, unless that says nothing.
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& inner) {
    QString text = ErrorText(inner);
    if (!text.isEmpty()) return text;
  } catch (...) {
  }
  // The first matching cast wins, so the order of these tests decides which wording an error gets
  // when it matches more than one.
  if (const auto* file = dynamic_cast<const FileError*>(&error)) return FileErrorText(*file);
  if (const auto* save = dynamic_cast<const MyException*>(&error)) return SaveErrorText(*save);
  if (const auto* xml = dynamic_cast<const XmlError*>(&error)) return XmlErrorText(*xml);
  // The XML file's path prefixes the cause's own message, which is worded by the same rules.
  if (const auto* batch = dynamic_cast<const BatchXmlError*>(&error))
    return FromPath(batch->XmlPath()) + QStringLiteral(": ") + ErrorText(batch->Cause());
  if (const auto* none = dynamic_cast<const recovery::NoPlaceError*>(&error)) return NoPlaceText(*none);
  // The cause is worded by the same rules and set after the path of the working file that was left
  // unwritten.
  if (const auto* unreadable = dynamic_cast<const working::WorkingFileUnreadable*>(&error))
    return Tr(QT_TRANSLATE_NOOP("quorvel::core",
                                "The working file %1 could not be read, so it is not saved over: %2"))
        .arg(FromPath(unreadable->Path()), ErrorText(unreadable->Cause()));
  if (const auto* index = dynamic_cast<const ListIndexError*>(&error))
    return Tr(QT_TRANSLATE_NOOP("quorvel::core", "List index out of bounds (%1)")).arg(index->Index());
  if (const auto* dictionary = dynamic_cast<const spelling::UnusableDictionary*>(&error))
    return Tr(QT_TRANSLATE_NOOP(
                  "quorvel::core",
                  "The spelling dictionary %1 cannot be used: \"%2\" is not a Hunspell dictionary"))
        .arg(QString::fromStdString(dictionary->Name()), FromPath(dictionary->Path()));
  return QString::fromStdString(error.what());
}

// A null pointer, or an exception not derived from std::exception, gives "Unknown error".
QString ErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ErrorText(e);
  } catch (...) {
  }
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Unknown error"));
}

// A kind outside the switch falls back to the message's own text.
QString ModelMessageText(const ModelMessage& message) {
  switch (message.kind) {
    case ModelMessage::Kind::EntriesCut:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "index = %1")).arg(static_cast<qlonglong>(message.index));
    case ModelMessage::Kind::IdNotFound:
      return Tr(QT_TRANSLATE_NOOP("quorvel::core", "ID %1 was not found."))
          .arg(QString::fromStdString(message.id));
  }
  return QString::fromStdString(message.Text());
}

QString BatchDoneText(std::size_t files) {
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Done : %1 files")).arg(static_cast<qulonglong>(files));
}

QString WorkingFileText(const working::WorkingFileCounts& counts) {
  // Each count is worded with its own plural form, as some languages inflect the words with it.
  const QString translations =
      Counted(QT_TRANSLATE_N_NOOP("quorvel::core", "%n translations"), "1 translation", counts.translations);
  const QString toReview =
      Counted(QT_TRANSLATE_N_NOOP("quorvel::core", "%n to review"), "1 to review", counts.toReview);
  return Tr(QT_TRANSLATE_NOOP("quorvel::core", "Working file: %1, %2")).arg(translations, toReview);
}

QString NeedsReviewText(std::size_t count) {
  return Counted(
      QT_TRANSLATE_N_NOOP("quorvel::core", "%n entries need review: their original differs from the table's"),
      "1 entry needs review: its original differs from the table's", count);
}

// Names at most five IDs: seven IDs give "1, 2, 3, 4, 5, …" while %n still counts all seven.
// `taken` picks between the wordings for taken in and skipped.
QString UntranslatedStateText(const std::vector<std::int32_t>& ids, bool taken) {
  constexpr std::size_t kNamed = 5;
  QStringList named;
  for (std::size_t i = 0; i < ids.size() && i < kNamed; ++i) named.append(QString::number(ids[i]));
  if (ids.size() > kNamed) named.append(QStringLiteral("…"));
  const QString text =
      taken ? Counted(
                  QT_TRANSLATE_N_NOOP("quorvel::core",
                                      "%n translations whose XLIFF state still says untranslated were taken "
                                      "in, to review: entries %1"),
                  "1 translation whose XLIFF state still says untranslated was taken in, to review: entry %1",
                  ids.size())
            : Counted(QT_TRANSLATE_N_NOOP("quorvel::core",
                                          "%n translations whose XLIFF state still says untranslated were "
                                          "skipped: entries %1"),
                      "1 translation whose XLIFF state still says untranslated was skipped: entry %1",
                      ids.size());
  return text.arg(named.join(QStringLiteral(", ")));
}

// %n is the number of fuzzy translations and %1 the file they are in; the question also covers the
// files that follow.
QString FuzzyQuestionText(std::size_t count, const QString& file) {
  return Counted(QT_TRANSLATE_N_NOOP("quorvel::core",
                                     "%n translations in %1 are marked fuzzy: they need review. Import them, "
                                     "and those of the files that follow, as translations to review?"),
                 "1 translation in %1 is marked fuzzy: it needs review. Import it, and those of the files "
                 "that follow, as a translation to review?",
                 count)
      .arg(file);
}

// Reports the count after the import, worded with its own plural form.
QString FuzzyToReviewText(std::size_t count) {
  return Counted(QT_TRANSLATE_N_NOOP("quorvel::core", "%n translations marked fuzzy were imported to review"),
                 "1 translation marked fuzzy was imported to review", count);
}

}  // namespace quorvel
