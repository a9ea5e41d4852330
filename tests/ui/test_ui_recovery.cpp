// Autosave and recovery in the window, and the safe default of the discard question.
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "recovery/recovery.h"
#include "ui/recovery_keeper.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using namespace quorvel;
using namespace quorvel::test;

class RecoveryTest : public EditorTest {
  Q_OBJECT

 private:
  QString table_;

  // Waits for the editor's next recovery file and returns it.
  static QString WaitForWrite(Editor& e) {
    QSignalSpy written(&e.window().Recovery(), &RecoveryKeeper::Written);
    e.window().Recovery().WriteSoon();
    if (written.isEmpty() && !written.wait(10000)) return {};
    return written.takeFirst().at(0).toString();
  }

  std::vector<recovery::FileInfo> Files() const {
    return recovery::Find(recovery::Directory(), table_.toStdString());
  }

  // An editor with the first two entries translated and a recovery file written; the editor is
  // then dropped without closing, as a crash would leave it.
  QString CrashAfterEdits() {
    Editor e;
    e.Open(table_);
    e.Select(0);
    e.Type(u"jedna"_s);
    e.Select(1);
    e.Type(u"dv\u011b"_s);
    const QString file = WaitForWrite(e);
    return file;
  }

  // Opens the table, types and lets one autosave fail (the recovery folder cannot be made under
  // a regular file); returns the status bar's autosave panel.
  QLabel* FailOneAutosave() {
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    auto* panel = editor_->window().findChild<QLabel*>(u"StatusBar_Autosave"_s);
    if (!panel || !panel->isHidden()) return nullptr;
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    QFile blocker(sandbox_->Path("blocker"));
    if (!blocker.open(QIODevice::WriteOnly)) return nullptr;
    blocker.close();
    qputenv("XDG_STATE_HOME", blocker.fileName().toLocal8Bit());
    QSignalSpy failed(&editor_->window().Recovery(), &RecoveryKeeper::Failed);
    editor_->window().Recovery().WriteSoon();
    const bool reported = !failed.isEmpty() || failed.wait(10000);
    qputenv("XDG_STATE_HOME", state);
    return reported ? panel : nullptr;
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() {
    StartEditor();
    table_ = sandbox_->Table("en.std", {"one", "two", "three"});
  }
  void cleanup() { FinishEditor(); }

  void discardQuestionKeepsTheWorkOnReturn() {
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    editor_->prompts().confirmAnswers.push_back(QMessageBox::No);
    editor_->Action("act_close_file")->trigger();
    const auto confirms = editor_->prompts().BoxesOf(u"confirm"_s);
    QCOMPARE(confirms.size(), std::size_t(1));
    QCOMPARE(confirms[0].text, u"Data changed. Discard changes?"_s);
    QCOMPARE(confirms[0].defaultButton, QMessageBox::No);
    QVERIFY(editor_->window().MainFile);
  }

  void autosaveWritesTheEditsAndSavingRemovesTheFile() {
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    const QString file = WaitForWrite(*editor_);
    QVERIFY(!file.isEmpty());
    QCOMPARE(Files().size(), std::size_t(1));
    QCOMPARE(Files()[0].entries, std::size_t(1));
    editor_->Action("act_save_file")->trigger();
    QVERIFY(!QFile::exists(file));
  }

  void answeringDiscardRemovesTheFile() {
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    const QString file = WaitForWrite(*editor_);
    QVERIFY(QFile::exists(file));
    editor_->prompts().confirmAnswers.push_back(QMessageBox::Yes);
    editor_->Action("act_close_file")->trigger();
    QVERIFY(!QFile::exists(file));
  }

  void restoreBringsBackTheTranslations() {
    const QString crashed = CrashAfterEdits();
    editor_->prompts().chooseAnswers.push_back(u"Restore"_s);
    QSignalSpy written(&editor_->window().Recovery(), &RecoveryKeeper::Written);
    editor_->Open(table_);
    const auto asked = editor_->prompts().BoxesOf(u"choose"_s);
    QCOMPARE(asked.size(), std::size_t(1));
    QVERIFY2(asked[0].text.startsWith(u"Unsaved translations of this table from "_s),
             qPrintable(asked[0].text));
    QVERIFY2(asked[0].text.contains(u" were found (2 entries).\nRestore them?"_s), qPrintable(asked[0].text));
    QCOMPARE(asked[0].buttons, (QStringList{u"Restore"_s, u"Discard"_s, u"Decide later"_s}));
    QCOMPARE(asked[0].defaultChoice, 0);
    QCOMPARE(editor_->Stored(0), u"jedna"_s);
    QCOMPARE(editor_->Stored(1), u"dv\u011b"_s);
    QVERIFY(!editor_->window().MainFile->HasFakeString(2));
    QVERIFY(editor_->window().MainFile->Modified());
    // The restored file goes once the editor has written its own.
    QVERIFY(written.wait(10000) || !written.isEmpty());
    QVERIFY(!QFile::exists(crashed));
    QCOMPARE(Files().size(), std::size_t(1));
  }

  void decideLaterKeepsAndDiscardRemovesEveryFile() {
    CrashAfterEdits();
    CrashAfterEdits();
    QCOMPARE(Files().size(), std::size_t(2));
    editor_->prompts().chooseAnswers.push_back(u"Decide later"_s);
    editor_->Open(table_);
    const auto asked = editor_->prompts().BoxesOf(u"choose"_s);
    QCOMPARE(asked.size(), std::size_t(1));
    QVERIFY2(asked[0].text.contains(u"1 older recovery files"_s), qPrintable(asked[0].text));
    QVERIFY(!editor_->window().MainFile->Modified());
    QCOMPARE(Files().size(), std::size_t(2));

    editor_->Action("act_close_file")->trigger();
    editor_->prompts().chooseAnswers.push_back(u"Discard"_s);
    editor_->Open(table_);
    QVERIFY(Files().empty());
    QVERIFY(!editor_->window().MainFile->HasFakeString(0));
  }

  void failedAutosaveShowsInTheStatusBarUntilAWriteSucceeds() {
    QLabel* panel = FailOneAutosave();
    QVERIFY(panel);
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->text(), u"Autosave failed"_s);
    QVERIFY2(panel->toolTip().startsWith(u"Autosave failed: "_s), qPrintable(panel->toolTip()));
    QVERIFY(!WaitForWrite(*editor_).isEmpty());
    QVERIFY(panel->isHidden());
  }

  void savingHidesAFailedAutosave() {
    QLabel* panel = FailOneAutosave();
    QVERIFY(panel);
    QVERIFY(!panel->isHidden());
    editor_->Action("act_save_file")->trigger();
    QVERIFY(!editor_->window().MainFile->Modified());
    QVERIFY(panel->isHidden());
  }

  void questionSaysWhenTheTableChangedSince() {
    CrashAfterEdits();
    {
      // The same bytes, but a new modification time.
      QFile file(table_);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    editor_->prompts().chooseAnswers.push_back(u"Decide later"_s);
    editor_->Open(table_);
    const auto asked = editor_->prompts().BoxesOf(u"choose"_s);
    QCOMPARE(asked.size(), std::size_t(1));
    QVERIFY2(asked[0].text.contains(u"The table has changed since then."_s), qPrintable(asked[0].text));
  }
};

QTEST_MAIN(RecoveryTest)
#include "test_ui_recovery.moc"
