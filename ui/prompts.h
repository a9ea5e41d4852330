// Every dialog and message box of the editor goes through this one interface, so that the
// window's commands can be driven by a script (no test ever waits on a modal dialog).
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QDialog;
class QWidget;

namespace quorvel {

// What a file dialog is preset with. The window keeps one per dialog, so the open dialog
// remembers its file name and folder from one use to the next.
struct FileDialogSetup {
  QString fileName;  // a bare name (shown in `initialDir`) or a whole path
  QString initialDir;
  QString filter;  // file types separated by ";;", e.g. "STD soubory (*.std)"
  QString defaultSuffix;
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // The chosen files (several may be chosen); empty when the user cancels.
  virtual QStringList OpenFiles(QWidget* parent, const FileDialogSetup& setup) = 0;
  // The chosen file; empty when the user cancels. Asks before replacing an existing file.
  virtual QString SaveFile(QWidget* parent, const FileDialogSetup& setup) = 0;
  // The chosen folder; empty when nothing usable was chosen.
  virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;
  // A question with a question icon; closing the box answers with the escape button. Return
  // presses `defaultButton` (when given).
  virtual QMessageBox::StandardButton Confirm(
      QWidget* parent, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
  // A question with buttons of the editor's own, captioned `buttons`: the index of the button
  // chosen. Return presses `defaultButton`; closing the box chooses `escapeButton`.
  virtual int Choose(QWidget* parent, const QString& caption, const QString& text, const QStringList& buttons,
                     int defaultButton, int escapeButton) = 0;
  // A message with the error icon and one OK button.
  virtual void Error(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A message with the information icon and one OK button.
  virtual void Information(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Shows a dialog of the editor's own (the about box) modally.
  virtual void Exec(QDialog& dialog) = 0;
  // Hands an address to the desktop; a failure is not reported.
  virtual void OpenUrl(const QUrl& url) = 0;
};

// The real dialogs and boxes.
std::shared_ptr<Prompts> MakeQtPrompts();

}  // namespace quorvel
