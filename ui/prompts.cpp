#include "ui/prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>

namespace quorvel {

namespace {

void Preset(QFileDialog& dialog, const FileDialogSetup& setup) {
  dialog.setNameFilter(setup.filter);
  dialog.setDefaultSuffix(setup.defaultSuffix);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setSizeGripEnabled(true);
  if (!setup.initialDir.isEmpty()) dialog.setDirectory(setup.initialDir);
  if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
}

class QtPrompts final : public Prompts {
 public:
  QStringList OpenFiles(QWidget* parent, const FileDialogSetup& setup) override {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    Preset(dialog, setup);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
  }

  QString SaveFile(QWidget* parent, const FileDialogSetup& setup) override {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Preset(dialog, setup);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
  }

  QMessageBox::StandardButton Confirm(QWidget* parent, const QString& caption, const QString& text,
                                      QMessageBox::StandardButtons buttons) override {
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }

  int Choose(QWidget* parent, const QString& caption, const QString& text, const QStringList& buttons,
             int defaultButton, int escapeButton) override {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
      const QMessageBox::ButtonRole role = i == escapeButton    ? QMessageBox::RejectRole
                                           : i == defaultButton ? QMessageBox::AcceptRole
                                                                : QMessageBox::ActionRole;
      added.append(box.addButton(buttons[i], role));
    }
    if (defaultButton >= 0 && defaultButton < added.size())
      box.setDefaultButton(static_cast<QPushButton*>(added[defaultButton]));
    if (escapeButton >= 0 && escapeButton < added.size()) box.setEscapeButton(added[escapeButton]);
    box.exec();
    const int chosen = static_cast<int>(added.indexOf(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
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

std::shared_ptr<Prompts> MakeQtPrompts() {
  return std::make_shared<QtPrompts>();
}

}  // namespace quorvel
