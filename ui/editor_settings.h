// The editor's settings: every key it keeps, its default and its type, in one place. The window
// holds one EditorSettings for its lifetime; the panels that keep a setting of their own (the
// spelling dictionary, the glossaries) read and write it through the functions below, so that no
// key or default is spelt twice.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>

class QSettings;

namespace quorvel {

class EditorSettings {
 public:
  EditorSettings();
  ~EditorSettings();

  // Opens the store and reads what the window keeps between runs. A value of the wrong type
  // throws (std::runtime_error, in the user's words); what was read before it stays.
  void Read();
  // Writes what the window keeps between runs and closes the store; throws when the store
  // cannot be written. The next call opens it afresh.
  void Write();

  // Kept between runs, written by Write.
  QString lastFile;
  QString xorTable;
  std::int32_t lastEntry = 0;

  // Read where they are used, so that a change in the store counts from the next use on.
  // The code page named for saving; empty for the default.
  QString CodePageName() const;
  // Saves also write the working file beside the table, and opens read the one there.
  bool WorkingFiles() const;
  // Every save teaches the translation memory the table's pairs.
  bool LearnOnSave() const;
  // The autosave's interval, held between 0 (off) and a day.
  int AutosaveSeconds() const;
  // The language of the translations (a language tag), as PO and XLIFF files declare it.
  std::string TranslationLanguage() const;

  // The fonts' scale in percent as kept (100 when none is); written at once.
  int Zoom() const;
  void SetZoom(int percent);
  // Whether the entry editor's note field is open (open when never said); written at once.
  bool NoteOpen() const;
  void SetNoteOpen(bool open);

  // The folder open as a project when the editor last ended (empty: none); written at once, so
  // a folder still open at quit is opened again at the next start.
  QString LastProject() const;
  void SetLastProject(const QString& folder);
  // Whether the project's overview is shown; written at once.
  bool ProjectOverviewShown() const;
  void SetProjectOverviewShown(bool shown);

  // The window's layout as the user left it; empty parts were never kept.
  struct Layout {
    QByteArray window;        // QWidget::saveGeometry
    QByteArray listSplitter;  // the list beside the editing area
    QByteArray textSplitter;  // the original above the translation
    QList<int> columnWidths;  // the list's resizable columns, left to right (0: hidden)
  };
  Layout ReadLayout() const;
  // Kept with the next Write.
  void KeepLayout(const Layout& layout);

  // The group General, open; for the list's columns, which write their own key at every change.
  QSettings& General();

  // For the panels with settings of their own: the group General, opened afresh.
  static std::unique_ptr<QSettings> OpenGeneral();
  // The translation language as the store names it, the default when it names none.
  static QString TranslationLanguageIn(const QSettings& general);
  // The interface's language ("en", "cs", or empty for the system's).
  static QString InterfaceLanguage();
  // The recent files as kept, newest first, not yet cleaned.
  static QStringList StoredRecentFiles();
  static void StoreRecentFiles(const QStringList& files);

  // Keys of group General kept by the panels.
  static constexpr char kSpelling[] = "Spelling";
  static constexpr char kSpellingDictionary[] = "SpellingDictionary";
  static constexpr char kGlossaries[] = "Glossaries";

 private:
  QSettings& Store() const;
  QString ReadString(const char* name) const;
  std::int32_t ReadLastEntry();

  mutable std::unique_ptr<QSettings> ini_;
  // "LastEntry" was kept as a text: it is written back as one.
  bool lastEntryIsText_ = false;
};

}  // namespace quorvel
