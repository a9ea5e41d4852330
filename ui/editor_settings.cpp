/*
 * Keeps the editor's settings in a QSettings store named by the organisation and the application
 * title, nearly all of them in the group General. The instance methods share one store that
 * Store() opens lazily and Write() drops, so values set through KeepLayout or General() reach the
 * file with the next Write. Read must run before lastFile, xorTable and lastEntry hold what was
 * kept. The zoom, note, project, language and recent-file accessors each open a fresh store with a
 * full key such as "General/Zoom", apart from the shared one.
 */
#include "ui/editor_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <stdexcept>

#include "exchange/translation_files.h"
#include "recovery/recovery.h"
#include "ui/messages.h"

namespace quorvel {

namespace {

// The language the translations are in when the settings name none: the editor was made for
// Czech translators.
constexpr char kDefaultTranslationLanguage[] = "cs";

// The only group opened by name; the keys below carry their group in them because OpenStore opens
// none.
const QString kGeneral = QStringLiteral("General");
const QString kRecentFiles = QStringLiteral("RecentFiles/Files");
const QString kZoom = QStringLiteral("General/Zoom");
const QString kNoteOpen = QStringLiteral("General/NoteOpen");
const QString kLastProject = QStringLiteral("General/LastProject");
const QString kProjectOverview = QStringLiteral("General/ProjectOverview");

// Each call makes a new store over the same settings file, with no group open.
std::unique_ptr<QSettings> OpenStore() {
  return std::make_unique<QSettings>(QString::fromUtf8(msg::kOrganisation),
                                     QString::fromUtf8(msg::kApplicationTitle));
}

// Worded in the main window's translation context, so the message is shown in the user's language.
QString InvalidType(const QString& name) {
  return QCoreApplication::translate("quorvel::Tfrm_main", "Invalid data type for '%1'").arg(name);
}

}  // namespace

EditorSettings::EditorSettings() = default;
EditorSettings::~EditorSettings() = default;

std::unique_ptr<QSettings> EditorSettings::OpenGeneral() {
  std::unique_ptr<QSettings> ini = OpenStore();
  ini->beginGroup(kGeneral);
  return ini;
}

// Opens the group General on first use; ini_ is mutable so that const readers can open it too.
QSettings& EditorSettings::Store() const {
  if (!ini_) ini_ = OpenGeneral();
  return *ini_;
}

QSettings& EditorSettings::General() {
  return Store();
}

// A missing key reads as an empty text; a value held as any other type throws rather than being
// converted.
QString EditorSettings::ReadString(const char* name) const {
  const QVariant value = Store().value(QLatin1String(name));
  if (!value.isValid()) return {};
  if (value.typeId() != QMetaType::QString)
    throw std::runtime_error(InvalidType(QLatin1String(name)).toStdString());
  return value.toString();
}

// A missing key reads as 0. Integer types are narrowed to 32 bits.
std::int32_t EditorSettings::ReadLastEntry() {
  const QVariant value = Store().value(QStringLiteral("LastEntry"));
  if (!value.isValid()) return 0;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return static_cast<std::int32_t>(value.toLongLong());
    case QMetaType::QString: {
      // A text that is not a number reads as 0.
      lastEntryIsText_ = true;
      // Trimmed and read in base 10, so " 12 " gives 12.
      bool ok = false;
      const int number = value.toString().trimmed().toInt(&ok, 10);
      return ok ? number : 0;
    }
    default:
      throw std::runtime_error(InvalidType(QStringLiteral("LastEntry")).toStdString());
  }
}

// Reopens the store so that values changed since the last use are read. The order matters: when
// LastFile throws, xorTable and lastEntry keep what they held before.
void EditorSettings::Read() {
  ini_ = OpenGeneral();
  lastFile = ReadString("LastFile");
  xorTable = ReadString("XorTable");
  lastEntry = ReadLastEntry();
}

void EditorSettings::Write() {
  QSettings& ini = Store();
  ini.setValue(QStringLiteral("LastFile"), lastFile);
  ini.setValue(QStringLiteral("XorTable"), xorTable);
  // Keeps the type the value had, so a text stays a text in the file.
  if (lastEntryIsText_)
    ini.setValue(QStringLiteral("LastEntry"), QString::number(lastEntry));
  else
    ini.setValue(QStringLiteral("LastEntry"), lastEntry);
  // Forces the write now, so that status() reports a failure here rather than later.
  ini.sync();
  const bool failed = ini.status() != QSettings::NoError;
  const QString where = ini.fileName();
  // The next attempt needs a store made afresh: a failed one keeps reporting its first error.
  ini_.reset();
  if (failed)
    throw std::runtime_error(
        QCoreApplication::translate("quorvel::Tfrm_main", "Unable to write the settings to %1")
            .arg(where)
            .toStdString());
}

EditorSettings::Layout EditorSettings::ReadLayout() const {
  const QSettings& ini = Store();
  Layout layout;
  layout.window = ini.value(QStringLiteral("WindowGeometry")).toByteArray();
  layout.listSplitter = ini.value(QStringLiteral("ListSplitter")).toByteArray();
  layout.textSplitter = ini.value(QStringLiteral("TextSplitter")).toByteArray();
  // Each width a number; a list with anything else in it is not used at all.
  for (const QVariant& width : ini.value(QStringLiteral("ColumnWidths")).toList()) {
    bool ok = false;
    const int pixels = width.toInt(&ok);
    // One bad width drops every width but keeps the geometry and splitters: [120, "x", 80] or
    // [120, -5] both give no column widths.
    if (!ok || pixels < 0) return {layout.window, layout.listSplitter, layout.textSplitter, {}};
    layout.columnWidths.append(pixels);
  }
  return layout;
}

void EditorSettings::KeepLayout(const Layout& layout) {
  QSettings& ini = Store();
  ini.setValue(QStringLiteral("WindowGeometry"), layout.window);
  ini.setValue(QStringLiteral("ListSplitter"), layout.listSplitter);
  ini.setValue(QStringLiteral("TextSplitter"), layout.textSplitter);
  QVariantList widths;
  for (const int width : layout.columnWidths) widths.append(width);
  ini.setValue(QStringLiteral("ColumnWidths"), widths);
}

QString EditorSettings::CodePageName() const {
  return Store().value(QStringLiteral("CodePage")).toString();
}

bool EditorSettings::WorkingFiles() const {
  // On unless switched off: the working file keeps the English a saved table no longer holds.
  return Store().value(QStringLiteral("WorkingFiles"), true).toBool();
}

bool EditorSettings::LearnOnSave() const {
  return Store().value(QStringLiteral("LearnOnSave"), true).toBool();
}

int EditorSettings::AutosaveSeconds() const {
  const QVariant value = Store().value(QStringLiteral("AutosaveSeconds"));
  // Read as text whatever its type, so that no number is ever narrowed on the way in.
  return value.isValid() ? recovery::AutosaveSeconds(value.toString().toStdString())
                         : recovery::kDefaultAutosaveSeconds;
}

// Static so that the panels can pass a store of their own.
QString EditorSettings::TranslationLanguageIn(const QSettings& general) {
  return general.value(QStringLiteral("TranslationLanguage"), QLatin1String(kDefaultTranslationLanguage))
      .toString();
}

std::string EditorSettings::TranslationLanguage() const {
  // A value that is no language tag is not written into a file's header.
  const std::string language = TranslationLanguageIn(Store()).toStdString();
  // Anything that is no language tag falls back to "cs".
  return IsLanguageTag(language) ? language : kDefaultTranslationLanguage;
}

int EditorSettings::Zoom() const {
  bool ok = false;
  // A value that is not a number reads as 100; the percentage is not bounded here.
  const int stored = OpenStore()->value(kZoom).toInt(&ok);
  return ok ? stored : 100;
}

void EditorSettings::SetZoom(int percent) {
  // A store of its own, so the zoom is written when it closes and waits for no Write.
  OpenStore()->setValue(kZoom, percent);
}

bool EditorSettings::NoteOpen() const {
  return OpenStore()->value(kNoteOpen, true).toBool();
}

void EditorSettings::SetNoteOpen(bool open) {
  OpenStore()->setValue(kNoteOpen, open);
}

QString EditorSettings::LastProject() const {
  return OpenStore()->value(kLastProject).toString();
}

void EditorSettings::SetLastProject(const QString& folder) {
  OpenStore()->setValue(kLastProject, folder);
}

bool EditorSettings::ProjectOverviewShown() const {
  return OpenStore()->value(kProjectOverview, true).toBool();
}

void EditorSettings::SetProjectOverviewShown(bool shown) {
  OpenStore()->setValue(kProjectOverview, shown);
}

QString EditorSettings::InterfaceLanguage() {
  // Trimmed, so " cs " gives "cs".
  return OpenStore()->value(QStringLiteral("General/Language")).toString().trimmed();
}

QStringList EditorSettings::StoredRecentFiles() {
  // Returned as kept; stale or duplicate paths are left for the caller to clean.
  return OpenStore()->value(kRecentFiles).toStringList();
}

void EditorSettings::StoreRecentFiles(const QStringList& files) {
  OpenStore()->setValue(kRecentFiles, files);
}

}  // namespace quorvel
