// The editor's dialogs for the benchmarks: the open dialog answers with one file, questions are
// answered "Yes" (a choice of the editor's own buttons with its escape button), errors go to
// stderr, and nothing waits for a user.
#pragma once

#include <QString>
#include <cstdio>
#include <utility>

#include "ui/prompts.h"

namespace quorvel::bench {

class SilentPrompts final : public Prompts {
 public:
  explicit SilentPrompts(QString file) : file_(std::move(file)) {}
  QStringList OpenFiles(QWidget*, const FileDialogSetup&) override { return {file_}; }
  QString SaveFile(QWidget*, const FileDialogSetup&) override { return {}; }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QMessageBox::StandardButton Confirm(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                      QMessageBox::StandardButton) override {
    return QMessageBox::Yes;
  }
  int Choose(QWidget*, const QString&, const QString&, const QStringList&, int, int escape) override {
    return escape;
  }
  void Error(QWidget*, const QString&, const QString& text) override {
    std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
  }
  void Information(QWidget*, const QString&, const QString&) override {}
  void Exec(QDialog&) override {}
  void OpenUrl(const QUrl&) override {}

 private:
  QString file_;
};

}  // namespace quorvel::bench
