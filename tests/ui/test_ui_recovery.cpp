// Autosave and recovery in the window, and the safe default of the discard question.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "recovery/recovery.h"
#include "support/table_builder.h"
#include "ui/messages.h"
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

  std::vector<recovery::FileInfo> Files() const { return recovery::FindEverywhere(table_.toStdString()); }

  // Sets an environment variable until the test function ends.
  void SetEnv(const char* name, const QString& value) {
    if (!savedEnv_.contains(QString::fromLatin1(name)))
      savedEnv_.insert(QString::fromLatin1(name),
                       qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    qputenv(name, value.toLocal8Bit());
  }
  QMap<QString, QByteArray> savedEnv_;

  // An editor with the first two entries (or those given) translated and a recovery file
  // written; the editor is then dropped without closing, as a crash would leave it.
  QString CrashAfterEdits(std::initializer_list<std::pair<int, QString>> edits = {{0, u"jedna"_s},
                                                                                  {1, u"dv\u011b"_s}}) {
    Editor e;
    e.Open(table_);
    for (const auto& [row, text] : edits) {
      e.Select(row);
      e.Type(text);
    }
    const QString file = WaitForWrite(e);
    return file;
  }

  // Opens the table, types and lets one autosave fail (no place takes the file: a regular file
  // stands where each folder should be, a folder where the file beside the table would go);
  // returns the status bar's autosave panel.
  QLabel* FailOneAutosave() {
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    auto* panel = editor_->window().findChild<QLabel*>(u"StatusBar_Autosave"_s);
    if (!panel || !panel->isHidden()) return nullptr;
    QFile blocker(sandbox_->Path("blocker"));
    if (!blocker.open(QIODevice::WriteOnly)) return nullptr;
    blocker.close();
    const QString beside = sandbox_->Path(".en.std.quorvel-recovery.xml");
    if (!QDir().mkpath(beside)) return nullptr;
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    for (const char* name : {"XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) SetEnv(name, blocker.fileName());
    QSignalSpy failed(&editor_->window().Recovery(), &RecoveryKeeper::Failed);
    editor_->window().Recovery().WriteSoon();
    const bool reported = !failed.isEmpty() || failed.wait(10000);
    qputenv("XDG_STATE_HOME", state);
    QDir(beside).removeRecursively();
    return reported ? panel : nullptr;
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() {
    StartEditor();
    table_ = sandbox_->Table("en.std", {"one", "two", "three"});
  }
  void cleanup() {
    FinishEditor();
    for (auto it = savedEnv_.cbegin(); it != savedEnv_.cend(); ++it) {
      if (it.value().isNull())
        qunsetenv(it.key().toLatin1().constData());
      else
        qputenv(it.key().toLatin1().constData(), it.value());
    }
    savedEnv_.clear();
  }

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

  // A control character pasted into a translation (copied from an original) stops no autosave:
  // the entries after it are kept too.
  void aControlCharacterInATranslationIsKeptWithEveryEntry() {
    {
      Editor e;
      e.Open(table_);
      e.Select(0);
      e.window().memo_new->insertPlainText(u"bold \u0002on\u0002 \u001b[0m"_s);
      e.Select(2);
      e.Type(u"later"_s);
      QSignalSpy failed(&e.window().Recovery(), &RecoveryKeeper::Failed);
      QVERIFY(!WaitForWrite(e).isEmpty());
      QVERIFY(failed.isEmpty());
    }
    editor_->prompts().chooseAnswers.push_back(u"Restore"_s);
    editor_->Open(table_);
    QCOMPARE(editor_->Stored(0), u"bold \u0002on\u0002 \u001b[0m"_s);
    QCOMPARE(editor_->Stored(2), u"later"_s);
  }

  // "Discard" before a batch run, then the folder dialog cancelled: the translations stay on
  // screen, and so does their recovery file, which autosave keeps writing.
  void discardThenCancelKeepsTheRecoveryFile() {
    {
      Editor e;
      e.Open(table_);
      e.Type(u"first"_s);
      const QString file = WaitForWrite(e);
      QVERIFY(QFile::exists(file));
      e.prompts().confirmAnswers.push_back(QMessageBox::Yes);
      e.prompts().folderAnswers.push_back(QString());
      e.Action("act_batch_process_out")->trigger();
      QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).size(), std::size_t(1));
      QVERIFY(e.window().MainFile->Modified());
      QVERIFY(QFile::exists(file));
      e.Select(1);
      e.Type(u"second"_s);
      QCOMPARE(WaitForWrite(e), file);
    }  // killed here
    editor_->prompts().chooseAnswers.push_back(u"Restore"_s);
    editor_->Open(table_);
    QCOMPARE(editor_->Stored(0), u"first"_s);
    QCOMPARE(editor_->Stored(1), u"second"_s);
  }

  // A discard that really closes the table takes the recovery file with it.
  void discardBeforeABatchRunThatRunsRemovesTheFile() {
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    const QString file = WaitForWrite(*editor_);
    QVERIFY(QFile::exists(file));
    const QString folder = sandbox_->Path("batch");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(table_, folder + u"/t.std"_s));
    editor_->prompts().confirmAnswers.push_back(QMessageBox::Yes);
    editor_->prompts().folderAnswers.push_back(folder);
    editor_->Action("act_batch_process_out")->trigger();
    QVERIFY(!QFile::exists(file));
  }

  // After a game patch removed the first entry, a restore puts each translation on the entry it
  // was made for, keeps what fits nowhere in the recovery file, and asks by default to decide
  // later.
  void restoreOntoAPatchedTable() {
    const QString crashed = CrashAfterEdits({{0, u"jedna"_s}, {2, u"t\u0159i"_s}});
    QFile patched(table_);
    QVERIFY(patched.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string bytes = test::TableBuilder().Text("two", 1001).Text("three", 1002).Build();
    patched.write(bytes.data(), static_cast<qint64>(bytes.size()));
    patched.close();

    editor_->prompts().chooseAnswers.push_back(u"Restore"_s);
    editor_->Open(table_);
    const auto asked = editor_->prompts().BoxesOf(u"choose"_s);
    QCOMPARE(asked.size(), std::size_t(1));
    QVERIFY2(asked[0].text.contains(u"The table has changed since then."_s), qPrintable(asked[0].text));
    QCOMPARE(asked[0].defaultChoice, 2);
    QVERIFY(!editor_->window().MainFile->HasFakeString(0));
    QCOMPARE(editor_->Stored(1), u"t\u0159i"_s);
    const auto told = editor_->prompts().BoxesOf(u"information"_s);
    QCOMPARE(told.size(), std::size_t(1));
    QVERIFY2(told[0].text.startsWith(
                 u"Translations that fit no entry of this table: 1. They stay in the recovery file "_s),
             qPrintable(told[0].text));
    // Once this run has written its own file, the old one keeps only what fit nowhere.
    QSignalSpy written(&editor_->window().Recovery(), &RecoveryKeeper::Written);
    QVERIFY(written.wait(10000) || !written.isEmpty());
    QCOMPARE(recovery::ReadInfo(crashed.toStdString()).entries, std::size_t(1));
  }

  // Killed with entries to review and unsaved edits (a game patch reworded one English text
  // after the translations were saved): the restore shows the same entries to review, with the
  // English each translation was made for.
  void restoreKeepsTheEntriesToReview() {
    table_ = sandbox_->Table("en.std", {"Sword", "Shield", "Bow", "Arrow"});
    {
      Editor first;
      first.Open(table_);
      const QString czech[] = {u"Meč"_s, u"Štít"_s, u"Luk"_s};
      for (int row = 0; row < 3; ++row) {
        first.Select(row);
        first.Type(czech[row]);
      }
      first.Action("act_save_file")->trigger();
      QVERIFY(first.prompts().Errors().isEmpty());
    }
    sandbox_->Table("en.std", {"Sword", "Round buckler", "Bow", "Arrow"});
    {
      Editor killed;
      killed.Open(table_);
      QCOMPARE(killed.window().MainFile->ReviewCount(), std::size_t(1));
      QVERIFY(killed.window().MainFile->NeedsReview(1));
      killed.Select(3);
      killed.Type(u"Šíp"_s);
      QVERIFY(!WaitForWrite(killed).isEmpty());
    }
    editor_->prompts().chooseAnswers.push_back(u"Restore"_s);
    editor_->Open(table_);
    QCOMPARE(editor_->prompts().BoxesOf(u"choose"_s).size(), std::size_t(1));
    const TMainFile& file = *editor_->window().MainFile;
    QCOMPARE(editor_->Stored(3), u"Šíp"_s);
    QCOMPARE(editor_->Stored(1), u"Štít"_s);
    QCOMPARE(file.ReviewCount(), std::size_t(1));
    QVERIFY(file.NeedsReview(1));
    QCOMPARE(QString::fromStdString(std::string(file.ReviewOriginal(1))), u"Shield"_s);
    QVERIFY(file.Modified());
  }

  // A recovery file of another editor that still runs is neither offered nor removed.
  void anotherRunningEditorsFileIsLeftAlone() {
    const pid_t other = ::fork();
    if (other == 0) {
      ::pause();
      ::_exit(0);
    }
    const std::optional<recovery::Owner> owner = recovery::RunningProcess(other);
    QVERIFY(owner);
    const std::string table = table_.toStdString();
    recovery::Snapshot snapshot;
    TMainFile translated(table);
    translated.SetString(0, "live work");
    snapshot.CopyAll(translated);
    const std::string file = recovery::Directory() + "/" +
                             recovery::FileNameFor(table, QDateTime::currentMSecsSinceEpoch(), other);
    recovery::Write(snapshot, recovery::StampOf(table), *owner, file, std::time(nullptr));

    editor_->Open(table_);
    QVERIFY(editor_->prompts().BoxesOf(u"choose"_s).empty());
    editor_->Type(u"x"_s);
    editor_->prompts().confirmAnswers.push_back(QMessageBox::Yes);
    editor_->Action("act_close_file")->trigger();
    QVERIFY(QFile::exists(QString::fromStdString(file)));

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    editor_->prompts().chooseAnswers.push_back(u"Discard"_s);
    editor_->Open(table_);
    QCOMPARE(editor_->prompts().BoxesOf(u"choose"_s).size(), std::size_t(1));
    QVERIFY(!QFile::exists(QString::fromStdString(file)));
  }

  // Only when no place at all takes the recovery file does a quit signal leave the editor open,
  // saying so; otherwise the work goes to the next place.
  void aQuitSignalKeepsTheWorkSomewhereOrStaysOpen() {
    const QString blocker = sandbox_->Path("blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    SetEnv("XDG_STATE_HOME", blocker);
    SetEnv("XDG_RUNTIME_DIR", blocker);
    SetEnv("TMPDIR", blocker);
    const QString beside = sandbox_->Path(".en.std.quorvel-recovery.xml");
    QVERIFY(QDir().mkpath(beside));
    editor_->Open(table_);
    editor_->Type(u"x"_s);
    editor_->window().QuitKeepingWork();
    auto* panel = editor_->window().findChild<QLabel*>(u"StatusBar_Autosave"_s);
    QVERIFY(panel && !panel->isHidden());
    QCOMPARE(panel->text(), u"Quitting would lose the unsaved translations"_s);
    QVERIFY(editor_->window().MainFile);

    QVERIFY(QDir(beside).removeRecursively());
    editor_->window().QuitKeepingWork();
    QVERIFY(QFile::exists(beside));
    const std::vector<recovery::FileInfo> found = Files();
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(found[0].file), beside);
  }

  void autosaveSecondsAreHeldToADay_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("intervalMs");
    QTest::newRow("default") << u"30"_s << 30000;
    QTest::newRow("off") << u"0"_s << 0;
    QTest::newRow("a day") << u"86400"_s << 86400000;
    QTest::newRow("past INT_MAX ms") << u"2147484"_s << 86400000;
    QTest::newRow("past UINT_MAX ms") << u"4294968"_s << 86400000;
    QTest::newRow("past 64 bits") << u"99999999999999999999999"_s << 86400000;
    QTest::newRow("negative") << u"-5"_s << 30000;
  }
  void autosaveSecondsAreHeldToADay() {
    QFETCH(QString, setting);
    QFETCH(int, intervalMs);
    {
      QSettings settings(QString::fromUtf8(msg::kOrganisation), QString::fromUtf8(msg::kApplicationTitle));
      settings.setValue(u"General/AutosaveSeconds"_s, setting);
    }
    Editor e;
    QCOMPARE(e.window().Recovery().IntervalMs(), intervalMs);
  }

  // The temporary file of an autosave killed part-way goes at the next start.
  void leftoversOfKilledAutosavesAreSweptAtStart() {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString folder = QString::fromStdString(recovery::Directory());
    QVERIFY(QDir().mkpath(folder));
    const QString leftover =
        folder + u"/."_s + QString::fromStdString(recovery::FileNameFor(table_.toStdString(), 1000, ended)) +
        u".Ab12Cd"_s;
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml");
    file.close();
    Editor e;
    QVERIFY(!QFile::exists(leftover));
  }
};

QTEST_MAIN(RecoveryTest)
#include "test_ui_recovery.moc"
