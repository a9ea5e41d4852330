/*
 * Implements the Prompts interface with real Qt dialogs and message boxes, each built on the stack
 * and run modally with exec, so every call blocks until the user answers. The open and save
 * dialogs are both preset from a FileDialogSetup through Preset. The open dialog is a subclass
 * that also lets through a typed name that does not exist. The save dialog changes its default
 * suffix whenever the user picks another file type. MakeQtPrompts returns an instance behind the
 * interface.
 */
#include "ui/prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace quorvel {

namespace {

// The folder is set before the file name, so a bare name is taken within that folder; an empty
// folder or name leaves the dialog's own default.
void Preset(QFileDialog& dialog, const FileDialogSetup& setup) {
  dialog.setNameFilter(setup.filter);
  dialog.setDefaultSuffix(setup.defaultSuffix);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setSizeGripEnabled(true);
  if (!setup.initialDir.isEmpty()) dialog.setDirectory(setup.initialDir);
  if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
}

// Several files may be chosen, and a typed name need not exist: opening it then fails with the
// editor's own message, as for any file that cannot be read.
class OpenDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // A single chosen name that does not exist sends the whole selection through unchecked; only
  // when every name exists does the base class make its usual checks.
  void accept() override {
    const QStringList chosen = selectedFiles();
    for (const QString& file : chosen) {
      if (!QFileInfo::exists(file)) {
        // Past QFileDialog::accept, which refuses a name that does not exist.
        QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
        return;
      }
    }
    QFileDialog::accept();
  }
};

class QtPrompts final : public Prompts {
 public:
  QStringList OpenFiles(QWidget* parent, const FileDialogSetup& setup) override {
    OpenDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles lets several files be chosen, and the OpenDialog override is what admits a
    // name that does not exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    Preset(dialog, setup);
    // Cancelling gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
  }

  QString SaveFile(QWidget* parent, const FileDialogSetup& setup) override {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Preset(dialog, setup);
    // With several file types, a name typed without an extension gets the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
      // Takes the letters and digits after the first "*." of the chosen filter as the suffix: for
      // "Tables (*.std *.txt)" star is 8, end stops at the space at 13, and "std" becomes the
      // default. A filter with no "*." keeps the previous suffix.
      const qsizetype star = filter.indexOf(QLatin1String("*."));
      if (star < 0) return;
      qsizetype end = star + 2;
      while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
      dialog.setDefaultSuffix(filter.mid(star + 2, end - star - 2));
    });
    // A dialog accepted with nothing selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
  }

  QMessageBox::StandardButton Confirm(QWidget* parent, const QString& caption, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override {
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    // NoButton leaves the choice of default to QMessageBox.
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }

  int Choose(QWidget* parent, const QString& caption, const QString& text, const QStringList& buttons,
             int defaultButton, int escapeButton) override {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> made;
    // Buttons are added in order, so made[i] is the button captioned buttons[i]. Only the escape
    // index gets the reject role.
    for (qsizetype i = 0; i < buttons.size(); ++i)
      made.append(
          box.addButton(buttons[i], i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    // An index outside the list, such as -1, sets no default and no escape button.
    if (defaultButton >= 0 && defaultButton < made.size()) box.setDefaultButton(made[defaultButton]);
    if (escapeButton >= 0 && escapeButton < made.size()) box.setEscapeButton(made[escapeButton]);
    box.exec();
    // A box closed without clicking one of these buttons gives index -1, and escapeButton is
    // returned instead, even when it is itself -1.
    const qsizetype chosen = made.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? static_cast<int>(chosen) : escapeButton;
  }

  void Error(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
  }

  void Information(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.exec();
  }

  void Exec(QDialog& dialog) override { dialog.exec(); }

  void OpenUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

}  // namespace

// QtPrompts has no fields, so each instance behaves the same as any other.
std::shared_ptr<Prompts> MakeQtPrompts() {
  return std::make_shared<QtPrompts>();
}

}  // namespace quorvel
