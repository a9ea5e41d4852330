// A stand-in for every dialog and message box: answers come from a script, and every box shown
// is recorded so that a test can check its caption and text.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

#include "ui/prompts.h"

namespace quorvel::test {

class ScriptedPrompts final : public Prompts {
 public:
  struct Box {
    QString kind;  // "confirm", "choose", "error" or "information"
    QString caption;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;  // of a "confirm"
    QStringList buttons;                                                // of a "choose"
    int defaultChoice = -1;                                             // of a "choose"
  };

  // Answers, used in order. A prompt without a scripted answer is recorded in `unexpected` and
  // answered as if the user had cancelled.
  std::deque<QStringList> openAnswers;
  std::deque<QString> saveAnswers;
  std::deque<QString> folderAnswers;
  std::deque<QMessageBox::StandardButton> confirmAnswers;
  // Captions of the buttons to press in a Choose box.
  std::deque<QString> chooseAnswers;
  // Runs when the editor shows a dialog of its own (instead of waiting on it).
  std::function<void(QDialog&)> onExec;

  std::vector<FileDialogSetup> openSetups;
  std::vector<FileDialogSetup> saveSetups;
  std::vector<QString> folderTitles;
  std::vector<Box> boxes;
  std::vector<QUrl> urls;
  int dialogsShown = 0;
  QStringList unexpected;

  std::vector<Box> BoxesOf(const QString& kind) const;
  // Anything shown with the error icon, for tests that expect none.
  QStringList Errors() const;

  QStringList OpenFiles(QWidget* parent, const FileDialogSetup& setup) override;
  QString SaveFile(QWidget* parent, const FileDialogSetup& setup) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
  QMessageBox::StandardButton Confirm(QWidget* parent, const QString& caption, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override;
  int Choose(QWidget* parent, const QString& caption, const QString& text, const QStringList& buttons,
             int defaultButton, int escapeButton) override;
  void Error(QWidget* parent, const QString& caption, const QString& text) override;
  void Information(QWidget* parent, const QString& caption, const QString& text) override;
  void Exec(QDialog& dialog) override;
  void OpenUrl(const QUrl& url) override;
};

}  // namespace quorvel::test
