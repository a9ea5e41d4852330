// The working file beside a table: every save writes it, every open reads it back, so a saved
// table opens with its English originals and its translations known as translations.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include "ui/messages.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

void SetWorkingFiles(bool on) {
  QSettings ini(QString::fromUtf8(msg::kOrganisation), QString::fromUtf8(msg::kApplicationTitle));
  ini.setValue(u"General/WorkingFiles"_s, on);
}

QString Progress(Editor& e) {
  return e.window().findChild<QLabel*>(u"StatusBar_Panel2"_s)->text();
}

QString Notice(Editor& e) {
  return e.window().statusBar()->currentMessage();
}

// Translates the first three entries and saves with `action`.
void TranslateThreeAndSave(Editor& e, const char* action) {
  const QString czech[] = {u"Meč"_s, u"Štít"_s, u"Luk"_s};
  for (int row = 0; row < 3; ++row) {
    e.Select(row);
    e.Type(czech[row]);
  }
  e.Action(action)->trigger();
}

}  // namespace

class WorkingFileTest : public EditorTest {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void aSavedTableOpensWithItsEnglishAndItsTranslations_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");  // the file the save writes, in the sandbox
    QTest::newRow("save") << u"act_save_file"_s << u"en.std"_s;
    QTest::newRow("save ASCII") << u"act_save_file_ascii"_s << u"en.std"_s;
    QTest::newRow("save as") << u"act_save_as_file"_s << u"cz.std"_s;
    QTest::newRow("save as ASCII") << u"act_save_as_file_ascii"_s << u"cz.std"_s;
  }
  void aSavedTableOpensWithItsEnglishAndItsTranslations() {
    QFETCH(QString, action);
    QFETCH(QString, target);
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow", "Arrow"});
    const QString saved = sandbox_->Path(target.toStdString());
    {
      Editor& e = *editor_;
      e.Open(path);
      if (saved != path) e.prompts().saveAnswers = {saved};
      // The ASCII forms lose the accents: the question about it is answered.
      if (action.endsWith(u"_ascii"_s)) e.prompts().chooseAnswers = {u"Save anyway"_s};
      TranslateThreeAndSave(e, action.toLatin1().constData());
      QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
      QVERIFY(!e.window().MainFile->Modified());
    }
    const QString po = QFileInfo(saved).path() + u"/"_s + QFileInfo(saved).completeBaseName() + u".po"_s;
    QVERIFY(QFile::exists(po));

    Editor again;
    again.Open(saved);
    QVERIFY(again.prompts().Errors().isEmpty());
    const QString english[] = {u"Sword"_s, u"Shield"_s, u"Bow"_s, u"Arrow"_s};
    const QString czech[] = {u"Meč"_s, u"Štít"_s, u"Luk"_s, QString()};
    for (int row = 0; row < 4; ++row) {
      again.Select(row);
      QCOMPARE(again.Original(), english[row]);
      // The ASCII forms write the Czech without its accents; the working file keeps them.
      QCOMPARE(again.Stored(row), czech[row]);
    }
    QCOMPARE(Progress(again), u"Translated 3 of 4 (75 %)"_s);
    QCOMPARE(Notice(again), u"Working file: 3 translations, 0 to review"_s);
    QVERIFY(!again.window().MainFile->Modified());
  }

  void withTheSettingOffNothingIsWrittenOrRead() {
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow", "Arrow"});
    // A working file from an earlier save stands beside the table: it is left alone.
    editor_->Open(path);
    TranslateThreeAndSave(*editor_, "act_save_file");
    const std::string earlierPo = ReadFile(sandbox_->Path("en.po"));
    SetWorkingFiles(false);
    {
      Editor e;
      e.Open(path);
      e.Select(0);
      QCOMPARE(e.Original(), u"Meč"_s);  // the table's own text: the working file was not read
      QVERIFY(Notice(e).isEmpty());
      e.Select(3);
      e.Type(u"Šíp"_s);
      e.prompts().saveAnswers = {sandbox_->Path("other.std")};
      e.Action("act_save_as_file")->trigger();
      e.Action("act_save_file")->trigger();
      QVERIFY(e.prompts().Errors().isEmpty());
    }
    QVERIFY(QFile::exists(sandbox_->Path("other.std")));
    QVERIFY(!QFile::exists(sandbox_->Path("other.po")));
    QCOMPARE(ReadFile(sandbox_->Path("en.po")), earlierPo);
  }

  void anUnreadableWorkingFileIsNoticedAndTheTableOpensAsRead() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Meč", "Shield"});
    QFile po(sandbox_->Path("en.po"));
    QVERIFY(po.open(QIODevice::WriteOnly));
    po.write("msgid \"unterminated\nmsgstr \"\"\n");
    po.close();
    e.Open(path);
    QVERIFY(e.prompts().boxes.empty());
    QVERIFY2(Notice(e).startsWith(u"The working file could not be read: "_s), qPrintable(Notice(e)));
    QVERIFY2(Notice(e).contains(u"en.po"_s), qPrintable(Notice(e)));
    QCOMPARE(e.RowCount(), 2);
    e.Select(0);
    QCOMPARE(e.Original(), u"Meč"_s);
    QCOMPARE(Progress(e), u"Translated 0 of 2 (0 %)"_s);
    QVERIFY(!e.window().MainFile->Modified());
  }

  // The working file is written first: when it cannot be, the save fails and the table is untouched.
  void aWorkingFileThatCannotBeWrittenFailsTheSave() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Sword"});
    const std::string original = ReadFile(path);
    QVERIFY(QDir().mkpath(sandbox_->Path("en.po")));
    e.Open(path);
    e.Type(u"Meč"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().Errors().size(), 1);
    QVERIFY2(e.prompts().Errors()[0].contains(u"en.po"_s), qPrintable(e.prompts().Errors()[0]));
    QCOMPARE(ReadFile(path), original);
    QVERIFY(e.window().MainFile->Modified());
    QVERIFY(!e.window().PROGRESS);
  }
};

QTEST_MAIN(WorkingFileTest)
#include "test_ui_working.moc"
