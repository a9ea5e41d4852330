/*
 * Scripted prompts answer each file or folder dialog from the front of its own queue, after noting
 * the setup or title it was shown with. When a queue is empty, the prompt is noted in `unexpected`
 * and gets an empty answer, as if cancelled. Message boxes are appended to `boxes` before any
 * answer is looked up, so a test sees a box even when its answer was missing or not offered. The
 * editor's own dialogs are never run: they are counted and handed to `onExec`. BoxesOf and Errors
 * filter the recorded boxes afterwards and keep the order they were shown in.
 */
#include "scripted_prompts.h"

namespace quorvel::test {

// Copies every recorded box whose kind matches, in the order shown; a kind that never occurred
// gives an empty vector.
std::vector<ScriptedPrompts::Box> ScriptedPrompts::BoxesOf(const QString& kind) const {
  std::vector<Box> out;
  for (const Box& box : boxes)
    if (box.kind == kind) out.push_back(box);
  return out;
}

// Gives only the texts of error boxes, so a test can compare them as one QStringList; confirm and
// choose boxes are never counted, whatever their text.
QStringList ScriptedPrompts::Errors() const {
  QStringList out;
  for (const Box& box : boxes)
    if (box.kind == QLatin1String("error")) out.append(box.text);
  return out;
}

QStringList ScriptedPrompts::OpenFiles(QWidget*, const FileDialogSetup& setup) {
  openSetups.push_back(setup);
  // An empty queue is answered like a cancelled dialog, with an empty list, and the prompt is left
  // in `unexpected` for the test to check.
  if (openAnswers.empty()) {
    unexpected.append(QStringLiteral("open dialog"));
    return {};
  }
  QStringList answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

QString ScriptedPrompts::SaveFile(QWidget*, const FileDialogSetup& setup) {
  saveSetups.push_back(setup);
  if (saveAnswers.empty()) {
    unexpected.append(QStringLiteral("save dialog"));
    return {};
  }
  QString answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

QString ScriptedPrompts::ChooseFolder(QWidget*, const QString& title, const QString&) {
  folderTitles.push_back(title);
  if (folderAnswers.empty()) {
    unexpected.append(QStringLiteral("folder chooser"));
    return {};
  }
  QString answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

QMessageBox::StandardButton ScriptedPrompts::Confirm(QWidget*, const QString& caption, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
  boxes.push_back({QStringLiteral("confirm"), caption, text, defaultButton, {}, -1});
  if (confirmAnswers.empty()) {
    unexpected.append(QStringLiteral("confirmation: ") + text);
    // With no scripted answer, the box gets Cancel when it offers it and No otherwise; a Yes|No
    // box, for example, gets No.
    return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
  }
  const QMessageBox::StandardButton answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  // An answer the box did not offer is still returned, so the editor acts on it, but it is also
  // noted in `unexpected` so the test can catch it.
  if (!buttons.testFlag(answer)) unexpected.append(QStringLiteral("answer not offered: ") + text);
  return answer;
}

int ScriptedPrompts::Choose(QWidget*, const QString& caption, const QString& text, const QStringList& buttons,
                            int defaultButton, int escapeButton) {
  // Recorded before answering, with the default choice kept so a test can check which button was
  // preselected.
  boxes.push_back({QStringLiteral("choose"), caption, text, QMessageBox::NoButton, buttons, defaultButton});
  if (chooseAnswers.empty()) {
    unexpected.append(QStringLiteral("question: ") + text);
    // With no answer, the escape button's index is returned, the same result as the user pressing
    // Escape.
    return escapeButton;
  }
  const QString answer = chooseAnswers.front();
  chooseAnswers.pop_front();
  // Answers are matched to button captions exactly, and the index is what the editor gets; for
  // example, "Show entries" among {Save anyway, Show entries, Cancel} returns 1.
  const qsizetype index = buttons.indexOf(answer);
  if (index < 0) {
    unexpected.append(QStringLiteral("answer not offered: ") + answer);
    return escapeButton;
  }
  return static_cast<int>(index);
}

void ScriptedPrompts::Error(QWidget*, const QString& caption, const QString& text) {
  // Only recorded: nothing is asked, so an error never lands in `unexpected`; tests read it back
  // through Errors or BoxesOf.
  boxes.push_back({QStringLiteral("error"), caption, text, QMessageBox::NoButton, {}, -1});
}

void ScriptedPrompts::Information(QWidget*, const QString& caption, const QString& text) {
  boxes.push_back({QStringLiteral("information"), caption, text, QMessageBox::NoButton, {}, -1});
}

void ScriptedPrompts::Exec(QDialog& dialog) {
  ++dialogsShown;
  // The dialog is not run modally; a test drives it in `onExec`, and when no callback is set the
  // call returns at once.
  if (onExec) onExec(dialog);
}

void ScriptedPrompts::OpenUrl(const QUrl& url) {
  urls.push_back(url);
}

}  // namespace quorvel::test
