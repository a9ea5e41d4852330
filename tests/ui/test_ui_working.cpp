// The working file beside a table: every save writes it, every open reads it back, so a saved
// table opens with its English originals and its translations known as translations.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <array>
#include <initializer_list>
#include <string>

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

// What the message panel beside the progress says (what the open found in the working file).
QString Message(Editor& e) {
  return e.window().findChild<QLabel*>(u"StatusBar_Message"_s)->text();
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

// The question a save asked, or "" when none was asked.
QString Question(Editor& e) {
  const auto asked = e.prompts().BoxesOf(u"choose"_s);
  return asked.empty() ? QString() : asked.back().text;
}

// A working file broken as a merge, a second copy of an entry or a cut-off write leaves it.
std::string Broken(const std::string& po, const QString& how) {
  std::string broken = po;
  const std::size_t meč = broken.find("msgstr \"Meč\"");
  if (meč == std::string::npos) return {};
  if (how == u"conflict markers"_s) {
    broken.replace(meč, std::string("msgstr \"Meč\"").size(),
                   "<<<<<<< HEAD\nmsgstr \"Meč\"\n=======\nmsgstr \"Mečík\"\n>>>>>>> theirs");
  } else if (how == u"duplicated entry"_s) {
    // The first entry after the header, once more at the end.
    const std::size_t first = broken.find("\n\n") + 2;
    const std::size_t end = broken.find("\n\n", first);
    broken += "\n" + broken.substr(first, end - first) + "\n";
  } else {
    broken.resize(meč + std::string("msgstr \"Me").size());
  }
  return broken;
}

// Runs quorvel-cli with `arguments`; its output when it fails.
QString RunCli(const QStringList& arguments) {
  QProcess cli;
  cli.setProcessChannelMode(QProcess::MergedChannels);
  cli.start(QStringLiteral(QUORVEL_CLI), arguments);
  if (!cli.waitForFinished(60000)) return u"quorvel-cli did not finish"_s;
  if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
    return u"quorvel-cli failed: "_s + QString::fromUtf8(cli.readAll());
  return QString();
}

// An XML translation file with these blocks (entry, English, translation).
std::string TranslationXml(std::initializer_list<std::array<const char*, 3>> blocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n";
  for (const auto& [id, original, translation] : blocks)
    xml += std::string("  <block ID=\"") + id + "\"><Original>" + original + "</Original><Translation>" +
           translation + "</Translation></block>\n";
  return xml + "</strings>\n";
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
    QCOMPARE(Message(again), u"Working file: 3 translations, 0 to review"_s);
    // It covers none of the status panels, and goes with the first change, whose counts are the
    // progress panel's to tell.
    QVERIFY(Notice(again).isEmpty());
    QVERIFY(!again.window().MainFile->Modified());
    again.Select(3);
    again.Type(u"Šíp"_s);
    QCOMPARE(Message(again), QString());
    QCOMPARE(Progress(again), u"Translated 4 of 4 (100 %)"_s);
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

  void aWorkingFileThatCannotBeReadIsNeverSavedOver_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("conflict markers") << u"conflict markers"_s;
    QTest::newRow("duplicated entry") << u"duplicated entry"_s;
    QTest::newRow("truncated") << u"truncated"_s;
  }
  void aWorkingFileThatCannotBeReadIsNeverSavedOver() {
    QFETCH(QString, how);
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow"});
    editor_->Open(path);
    TranslateThreeAndSave(*editor_, "act_save_file");
    const std::string broken = Broken(ReadFile(sandbox_->Path("en.po")), how);
    QVERIFY(!broken.empty());
    sandbox_->dir().Write("en.po", broken);
    const std::string savedTable = ReadFile(path);

    Editor e;
    e.Open(path);
    QVERIFY2(Notice(e).startsWith(u"The working file could not be read: "_s), qPrintable(Notice(e)));
    e.Select(2);
    e.Type(u"ový"_s);
    // Cancelled: neither file is touched, the work stays unsaved.
    e.prompts().chooseAnswers = {u"Cancel"_s};
    e.Action("act_save_file")->trigger();
    QVERIFY2(Question(e).contains(sandbox_->Path("en.po")), qPrintable(Question(e)));
    QVERIFY2(Question(e).contains(u"Save the table only"_s), qPrintable(Question(e)));
    QCOMPARE(e.prompts().BoxesOf(u"choose"_s).back().buttons,
             QStringList({u"Save the table only"_s, u"Cancel"_s}));
    QCOMPARE(ReadFile(path), savedTable);
    QVERIFY(e.window().MainFile->Modified());
    // The table alone: the working file keeps what the user may still mend.
    e.prompts().chooseAnswers = {u"Save the table only"_s};
    e.Action("act_save_file")->trigger();
    QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
    QCOMPARE(ReadFile(sandbox_->Path("en.po")), broken);
    QVERIFY(ReadFile(path) != savedTable);
    QVERIFY(!e.window().MainFile->Modified());
    QVERIFY(e.prompts().unexpected.isEmpty());
  }

  void aWorkingFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo_data() {
    QTest::addColumn<bool>("madeSince");  // none stood there at the open
    QTest::newRow("edited by another program") << false;
    QTest::newRow("made by another program") << true;
  }
  void aWorkingFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo() {
    QFETCH(bool, madeSince);
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow"});
    editor_->Open(path);
    TranslateThreeAndSave(*editor_, "act_save_file");
    std::string theirs = ReadFile(sandbox_->Path("en.po"));
    theirs.replace(theirs.find("\"Štít\""), std::string("\"Štít\"").size(), "\"Pavéza\"");
    if (madeSince) QVERIFY(QFile::remove(sandbox_->Path("en.po")));

    Editor e;
    e.Open(path);
    if (!madeSince) {
      // Nothing changed yet: a save asks nothing.
      e.Select(2);
      e.Type(u"!"_s);
      e.Action("act_save_file")->trigger();
      QVERIFY(e.prompts().BoxesOf(u"choose"_s).empty());
    }
    sandbox_->dir().Write("en.po", theirs);
    e.Select(0);
    e.Type(u"!"_s);
    e.prompts().chooseAnswers = {u"Cancel"_s};
    e.Action("act_save_file")->trigger();
    QCOMPARE(Question(e),
             u"The working file %1 was changed on disk since it was read. Save anyway and replace it?"_s.arg(
                 sandbox_->Path("en.po")));
    QCOMPARE(ReadFile(sandbox_->Path("en.po")), theirs);
    QVERIFY(e.window().MainFile->Modified());
    e.prompts().chooseAnswers = {u"Save anyway"_s};
    e.Action("act_save_file")->trigger();
    QVERIFY(ReadFile(sandbox_->Path("en.po")) != theirs);
    QVERIFY(!e.window().MainFile->Modified());
    // What this editor wrote is its own: the next save asks nothing.
    const std::size_t asked = e.prompts().BoxesOf(u"choose"_s).size();
    e.Type(u"!"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().BoxesOf(u"choose"_s).size(), asked);
    QVERIFY(e.prompts().unexpected.isEmpty());
  }

  void aWorkingFileThatIsALinkIsReplacedNotWrittenThrough() {
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow"});
    editor_->Open(path);
    TranslateThreeAndSave(*editor_, "act_save_file");
    // The working file is a link to a file elsewhere (another checkout's, a shared folder's).
    const std::string elsewhereBytes = ReadFile(sandbox_->Path("en.po"));
    const std::string elsewhere = sandbox_->dir().Write("elsewhere/en.po", elsewhereBytes);
    QVERIFY(QFile::remove(sandbox_->Path("en.po")));
    QVERIFY(QFile::link(QString::fromStdString(elsewhere), sandbox_->Path("en.po")));

    Editor e;
    e.Open(path);
    e.Select(1);
    e.Type(u"!"_s);
    e.Action("act_save_file")->trigger();
    QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
    QVERIFY(!QFileInfo(sandbox_->Path("en.po")).isSymLink());
    QVERIFY(QFileInfo(sandbox_->Path("en.po")).isFile());
    QCOMPARE(ReadFile(QString::fromStdString(elsewhere)), elsewhereBytes);
    QVERIFY(e.prompts().unexpected.isEmpty());
  }

  // The editor and the tool take turns on one table: whoever wrote last, every translation
  // stays with its English, and nothing is asked to be reviewed that the game did not change.
  void theEditorAndTheToolKeepOneTruthBetweenThem() {
    const QString path = sandbox_->Table("game/en.std", {"Sword", "Shield", "Bow", "Arrow", "Helmet"});
    Editor& e = *editor_;
    e.Open(path);
    e.Select(0);
    e.Type(u"Meč"_s);
    e.Select(1);
    e.Type(u"Štít"_s);
    e.Action("act_save_file")->trigger();
    QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
    e.Action("act_close_file")->trigger();

    // The tool without flags: a new translation, and one changed.
    const std::string xml =
        sandbox_->dir().Write("cli.xml", TranslationXml({{"0", "Sword", "Meček"}, {"2", "Bow", "Luk"}}));
    const QString failed = RunCli({u"import"_s, path, QString::fromStdString(xml)});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // The editor's batch import, from the XML file beside the table.
    sandbox_->dir().Write("game/en.xml", TranslationXml({{"3", "Arrow", "Šíp"}}));
    e.prompts().folderAnswers.push_back(QString::fromStdString(sandbox_->dir().File("game")));
    e.Action("act_batch_process_in")->trigger();
    QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
    QCOMPARE(e.prompts().BoxesOf(u"information"_s).back().text, u"Done : 1 files"_s);

    Editor again;
    again.Open(path);
    QVERIFY(again.prompts().boxes.empty());
    const QString english[] = {u"Sword"_s, u"Shield"_s, u"Bow"_s, u"Arrow"_s, u"Helmet"_s};
    const QString czech[] = {u"Meček"_s, u"Štít"_s, u"Luk"_s, u"Šíp"_s, QString()};
    for (int row = 0; row < 5; ++row) {
      again.Select(row);
      QCOMPARE(again.Original(), english[row]);
      QCOMPARE(again.Stored(row), czech[row]);
      QVERIFY(!again.window().MainFile->NeedsReview(row));
    }
    QCOMPARE(Progress(again), u"Translated 4 of 5 (80 %)"_s);
    QCOMPARE(Message(again), u"Working file: 4 translations, 0 to review"_s);
  }

  void aBatchExportOfASavedTableGivesItsEnglishAndItsTranslations() {
    const QString path = sandbox_->Table("game/en.std", {"Sword", "Shield"});
    Editor& e = *editor_;
    e.Open(path);
    e.Type(u"Mec"_s);
    e.Action("act_save_file")->trigger();
    e.Action("act_close_file")->trigger();
    e.prompts().folderAnswers.push_back(QString::fromStdString(sandbox_->dir().File("game")));
    e.Action("act_batch_process_out")->trigger();
    QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
    const std::string xml = ReadFile(sandbox_->Path("game/en.xml"));
    QVERIFY2(
        xml.find("<Original>Sword</Original>\r\n    <Translation>Mec</Translation>") != std::string::npos,
        xml.c_str());
    QVERIFY(xml.find("<Original>Mec</Original>") == std::string::npos);
  }

  // The game changed an English text after the translation was saved: the entry keeps the
  // English it was translated from and its translation; the strip shows what the table holds,
  // and one key makes that the English.
  void aTextTheGameChangedIsShownAndTakenOnlyWhenAsked() {
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield"});
    editor_->Open(path);
    editor_->Type(u"Meč"_s);
    editor_->Action("act_save_file")->trigger();
    editor_->Action("act_close_file")->trigger();
    sandbox_->Table("en.std", {"Long sword", "Shield"});  // the game's patch

    Editor e;
    e.Open(path);
    QVERIFY(e.prompts().boxes.empty());
    e.Select(0);
    QCOMPARE(e.Original(), u"Sword"_s);
    QCOMPARE(e.Stored(0), u"Meč"_s);
    QVERIFY(e.window().MainFile->NeedsReview(0));
    QLabel* strip = e.window().findChild<QLabel*>(u"lbl_review"_s);
    QVERIFY(strip->isVisibleTo(&e.window()));
    QVERIFY2(strip->text().contains(u"The table holds: Long sword (Ctrl+Shift+T takes it as the English)"_s),
             qPrintable(strip->text()));
    QAction* take = e.Action("act_take_table_text");
    QCOMPARE(take->shortcut().toString(), u"Ctrl+Shift+T"_s);
    take->trigger();
    QCOMPARE(e.Original(), u"Long sword"_s);
    QCOMPARE(e.Translation(), u"Meč"_s);
    QVERIFY(e.window().MainFile->NeedsReview(0));
    QVERIFY2(!strip->text().contains(u"The table holds"_s), qPrintable(strip->text()));
    QVERIFY2(strip->text().contains(u"Sword"_s), qPrintable(strip->text()));
    QVERIFY(e.window().MainFile->Modified());
    // An entry without such a text: the key says so and changes nothing.
    e.Select(1);
    take->trigger();
    QCOMPARE(e.Original(), u"Shield"_s);

    e.Action("act_save_file")->trigger();
    QVERIFY2(e.prompts().Errors().isEmpty(), qPrintable(e.prompts().Errors().join(u"; "_s)));
    Editor again;
    again.Open(path);
    again.Select(0);
    QCOMPARE(again.Original(), u"Long sword"_s);
    QCOMPARE(again.Stored(0), u"Meč"_s);
    QVERIFY(again.window().MainFile->NeedsReview(0));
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
