// The editor as a desktop program: recent files, files dropped on the window, zoom, the
// window's first size and its layout kept from one start to the next.
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The file header declares Windows-1250 and uses CRLF line ends, and XmlFor repeats them for the
// body.
const char kXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings>\r\n";

// Builds a one-block file whose ItemID is 1000 plus the ID, with type 0 and original "x". For
// example, XmlFor(1, "druhy") gives ID="1", ItemID 1001 and the translation "druhy".
std::string XmlFor(int id, const char* translation) {
  return std::string(kXmlHead) + "  <block ID=\"" + std::to_string(id) + "\"><ItemID>" +
         std::to_string(1000 + id) + "</ItemID><ItemType>0</ItemType><Original>x</Original><Translation>" +
         translation + "</Translation></block>\r\n</strings>\r\n";
}

// Names each entry of a menu: "-" for a separator, the submenu's objectName for a submenu,
// otherwise the action's objectName. This lets the layout be checked without depending on the
// language.
QStringList Entries(const QMenu* menu) {
  QStringList names;
  for (const QAction* action : menu->actions())
    names.append(action->isSeparator() ? QStringLiteral("-")
                 : action->menu()      ? action->menu()->objectName()
                                       : action->objectName());
  return names;
}

// Reads the list exactly as the window persisted it under RecentFiles/Files.
QStringList StoredRecent() {
  return QSettings().value(QStringLiteral("RecentFiles/Files")).toStringList();
}

// Drops carry URLs, so local paths become file URLs.
QUrl File(const QString& path) {
  return QUrl::fromLocalFile(path);
}

}  // namespace

// The EditorTest base provides editor_ and sandbox_, which init and cleanup set up and tear down
// for each test function.
class DesktopTest : public EditorTest {
  Q_OBJECT

  QMenu* Recent() { return editor_->window().mnu_recent; }

  // Shows the menu's current entries (the menu checks the files each time it opens).
  QList<QAction*> RecentEntries() {
    // Emitting aboutToShow by hand makes the menu rebuild its entries without being shown. Only
    // the act_recent_ actions are kept, which skips "Clear list" and separators.
    Q_EMIT Recent()->aboutToShow();
    QList<QAction*> entries;
    for (QAction* action : Recent()->actions())
      if (action->objectName().startsWith(QLatin1String("act_recent_"))) entries.append(action);
    return entries;
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  // Each test function gets a fresh editor, and tests that build a second Editor use it to stand
  // for the next start.
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void openRecentFollowsOpenFileInTheFileMenu() {
    const QMenu* file = editor_->window().findChild<QMenu*>(QStringLiteral("mnu_file"));
    const QStringList entries = Entries(file);
    // The first three entries must be open, the recent submenu, and close, in that order.
    QCOMPARE(entries.mid(0, 3), (QStringList{u"act_open_file"_s, u"mnu_recent"_s, u"act_close_file"_s}));
    QCOMPARE(Recent()->title(), u"Open recent"_s);
    QCOMPARE(editor_->Action("act_clear_recent")->text(), u"Clear list"_s);
    // Nothing opened yet: an empty, disabled menu.
    QVERIFY(RecentEntries().isEmpty());
    // The empty menu is also disabled, not just left without entries.
    QVERIFY(!Recent()->isEnabled());
  }

  void openedTablesAreListedNewestFirstAndStored() {
    Editor& e = *editor_;
    const QString a = sandbox_->Table("a.std", {"alpha"});
    const QString b = sandbox_->Table("b.std", {"beta"});
    e.Open(a);
    e.Action("act_close_file")->trigger();
    e.Open(b);
    e.Action("act_close_file")->trigger();
    // Reopening a is the case that must not add a second entry.
    e.Open(a);  // opened again: moves to the top, listed once
    QCOMPARE(e.window().RecentFiles(), (QStringList{a, b}));
    QCOMPARE(StoredRecent(), (QStringList{a, b}));
    const QList<QAction*> entries = RecentEntries();
    QCOMPARE(entries.size(), 2);
    // Entries are numbered from 1, with the digit as the mnemonic.
    QCOMPARE(entries[0]->text(), u"&1 "_s + a);
    QCOMPARE(entries[1]->text(), u"&2 "_s + b);
    QVERIFY(entries[0]->isEnabled());

    // The next start reads the list.
    Editor next;
    // A new Editor reads the stored list, which stands for the next program start.
    QCOMPARE(next.window().RecentFiles(), (QStringList{a, b}));
  }

  void theListKeepsTheTenLastAndShowsMissingFilesDisabled() {
    QStringList stored;
    // Twelve tables t0..t11, then insertions make the list [t0, t1, t2, gone, t0, relative, t3,
    // …], 15 entries long.
    for (int i = 0; i < 12; ++i) stored.append(sandbox_->Table("t" + std::to_string(i) + ".std", {"x"}));
    stored.insert(3, sandbox_->Path("gone.std"));
    stored.insert(4, stored[0]);  // a duplicate, as a hand-edited settings file may hold
    stored.insert(5, u"relative/name.std"_s);
    QSettings().setValue(QStringLiteral("RecentFiles/Files"), stored);
    Editor e;
    const QStringList recent = e.window().RecentFiles();
    // On load, the second t0 is dropped and the relative name is made absolute. The result is cut
    // to ten: t0, t1, t2, gone, relative, t3…t7.
    QCOMPARE(recent.size(), 10);
    QCOMPARE(recent[0], stored[0]);
    QCOMPARE(recent[3], sandbox_->Path("gone.std"));
    // QFileInfo resolves the relative name against the current directory, which the expected value
    // copies.
    QCOMPARE(recent[4], QFileInfo(u"relative/name.std"_s).absoluteFilePath());
    // Because the duplicate was removed, stored[6] (t3) ends up at position 5.
    QCOMPARE(recent[5], stored[6]);
    Q_EMIT e.window().mnu_recent->aboutToShow();
    QAction* gone = e.window().findChild<QAction*>(QStringLiteral("act_recent_3"));
    QVERIFY(gone);
    // The missing file keeps its place and number but cannot be chosen.
    QVERIFY(!gone->isEnabled());
    QVERIFY(e.window().findChild<QAction*>(QStringLiteral("act_recent_2"))->isEnabled());
    // The tenth entry is numbered "10", with its mnemonic on the 0.
    QVERIFY(e.window().findChild<QAction*>(QStringLiteral("act_recent_9"))->text().startsWith(u"1&0 "_s));
  }

  void clearListEmptiesMenuAndSettings() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("a.std", {"alpha"}));
    QCOMPARE(RecentEntries().size(), 1);
    // Clearing empties all three places: the menu, the window's list and the settings.
    e.Action("act_clear_recent")->trigger();
    QVERIFY(RecentEntries().isEmpty());
    QVERIFY(e.window().RecentFiles().isEmpty());
    QVERIFY(StoredRecent().isEmpty());
  }

  void choosingARecentTableClosesTheOpenOneFirst() {
    Editor& e = *editor_;
    // Opening b, closing it, then opening a makes the list [a, b], so entry 1 is b.
    const QString a = sandbox_->Table("a.std", {"alpha"});
    const QString b = sandbox_->Table("b.std", {"beta"});
    e.Open(b);
    e.Action("act_close_file")->trigger();
    e.Open(a);
    e.Type(u"x"_s);  // an unsaved translation

    // The user keeps the table: nothing else happens.
    e.prompts().confirmAnswers = {QMessageBox::No};
    RecentEntries()[1]->trigger();
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).size(), std::size_t(1));
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s)[0].text, u"Data changed. Discard changes?"_s);
    QCOMPARE(e.Original(), u"alpha"_s);
    QCOMPARE(e.Stored(0), u"x"_s);

    e.prompts().confirmAnswers = {QMessageBox::Yes};
    // With Yes, b replaces a, becomes the last file and moves to the top of the list. No error is
    // shown.
    RecentEntries()[1]->trigger();
    QCOMPARE(e.Original(), u"beta"_s);
    QCOMPARE(e.window().StatusText(1), u"File - "_s + b);
    QCOMPARE(e.window().LastFile(), b);
    QCOMPARE(e.window().RecentFiles(), (QStringList{b, a}));
    QVERIFY(e.prompts().Errors().isEmpty());
  }

  void batchRunsDoNotCountAsOpenedTables() {
    Editor& e = *editor_;
    sandbox_->Table("batch/one.std", {"one"});
    e.prompts().folderAnswers = {sandbox_->Path("batch")};
    // The batch run on the "batch" folder reports once, through an information box, yet adds
    // nothing to the list or the settings.
    e.Action("act_batch_process_out")->trigger();
    QCOMPARE(e.prompts().BoxesOf(u"information"_s).size(), std::size_t(1));
    QVERIFY(e.window().RecentFiles().isEmpty());
    QVERIFY(StoredRecent().isEmpty());
  }

  void dropsAreAcceptedOnlyForWhatTheyCanDo_data() {
    // Columns: the dropped names, whether a table is open first, and whether the enter and drop
    // events are both accepted.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("tableOpen");
    QTest::addColumn<bool>("accepted");
    // Accepted drops in these rows are one .std in any case, with or without an open table, or
    // XML, PO or XLIFF files of any number over an open table. Mixed kinds, a missing file and a
    // folder are refused.
    QTest::newRow("table") << QStringList{u"a.std"_s} << false << true;
    QTest::newRow("table over an open one") << QStringList{u"a.std"_s} << true << true;
    QTest::newRow("table, upper-case extension") << QStringList{u"A.STD"_s} << false << true;
    QTest::newRow("two tables") << QStringList{u"a.std"_s, u"b.std"_s} << false << false;
    QTest::newRow("xml without a table") << QStringList{u"a.xml"_s} << false << false;
    QTest::newRow("xml with a table") << QStringList{u"a.xml"_s, u"b.xml"_s} << true << true;
    QTest::newRow("table and xml") << QStringList{u"a.std"_s, u"a.xml"_s} << true << false;
    QTest::newRow("po and xliff with a table")
        << QStringList{u"a.po"_s, u"b.xlf"_s, u"c.XLIFF"_s} << true << true;
    QTest::newRow("po without a table") << QStringList{u"a.po"_s} << false << false;
    QTest::newRow("other file") << QStringList{u"notes.txt"_s} << true << false;
    QTest::newRow("missing table") << QStringList{u"missing.std"_s} << false << false;
    QTest::newRow("folder") << QStringList{u"folder.std"_s} << false << false;
  }
  void dropsAreAcceptedOnlyForWhatTheyCanDo() {
    QFETCH(QStringList, names);
    QFETCH(bool, tableOpen);
    QFETCH(bool, accepted);
    Editor& e = *editor_;
    sandbox_->Table("open.std", {"open"});
    if (tableOpen) e.Open(sandbox_->Path("open.std"));
    QList<QUrl> urls;
    for (const QString& name : names) {
      const QString path = sandbox_->Path(name.toStdString());
      // Names starting with "folder" become directories and names starting with "missing" are not
      // created. XML names get a valid file and the rest stay empty.
      if (name.startsWith(u"folder"_s))
        QDir().mkpath(path);
      else if (!name.startsWith(u"missing"_s))
        sandbox_->dir().Write(name.toStdString(),
                              name.endsWith(u"xml"_s, Qt::CaseInsensitive) ? XmlFor(0, "t") : std::string());
      urls.append(File(path));
    }
    // A dragged file that will not be taken leaves the window untouched.
    e.prompts().confirmAnswers = {QMessageBox::No};
    const DropResult result = Drop(&e.window(), urls);
    QCOMPARE(result.enterAccepted, accepted);
    QCOMPARE(result.dropAccepted, accepted);
    if (!accepted) {
      // A refused drop shows no box at all and leaves the open or closed state as it was.
      QVERIFY(e.prompts().boxes.empty());
      QCOMPARE(e.window().MainFile != nullptr, tableOpen);
    }
    // The prompts this row recorded are dropped before cleanup.
    e.prompts().unexpected.clear();
    e.prompts().boxes.clear();
  }

  void aWebAddressIsRefused() {
    // Only local files count, so a web URL is refused at both enter and drop.
    const DropResult result = Drop(&editor_->window(), {QUrl(u"https://quorvel.example/a.std"_s)});
    QVERIFY(!result.enterAccepted);
    QVERIFY(!result.dropAccepted);
  }

  void aDroppedTableOpensAsARecentFileWould() {
    Editor& e = *editor_;
    const QString a = sandbox_->Table("a.std", {"alpha"});
    const QString b = sandbox_->Table("b.std", {"beta"});
    QVERIFY(Drop(&e.window(), {File(a)}).dropAccepted);
    QCOMPARE(e.Original(), u"alpha"_s);
    QCOMPARE(e.window().RecentFiles(), (QStringList{a}));
    e.Type(u"x"_s);
    // Dropped on the translation field: opened, not typed into it as text.
    e.prompts().confirmAnswers = {QMessageBox::Yes};
    // The drop lands on the translation field's viewport. Answering Yes to discarding "x" opens b,
    // with an empty translation and b at the top of the list.
    QVERIFY(Drop(e.window().memo_new->viewport(), {File(b)}).dropAccepted);
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).size(), std::size_t(1));
    QCOMPARE(e.Original(), u"beta"_s);
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.window().RecentFiles(), (QStringList{b, a}));
  }

  void droppedXmlFilesAreImportedAfterOneQuestion() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("a.std", {"alpha", "beta", "gamma"}));
    const QString one = QString::fromStdString(sandbox_->dir().Write("one.xml", XmlFor(1, "druhy")));
    const QString two = QString::fromStdString(sandbox_->dir().Write("two.xml", XmlFor(2, "treti")));

    // The two files are dropped together, so one question names both. Answering No imports nothing
    // and leaves the table unmodified.
    e.prompts().confirmAnswers = {QMessageBox::No};
    QVERIFY(Drop(e.window().ListView_ID->viewport(), {File(one), File(two)}).dropAccepted);
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).at(0).text, u"Import translations from 2 XML files?"_s);
    QCOMPARE(e.Stored(1), QString());
    QVERIFY(!e.window().MainFile->Modified());

    e.prompts().confirmAnswers = {QMessageBox::Yes};
    // The second drop asks a second question. Yes imports IDs 1 and 2 into entries 1 and 2, marks
    // the table changed and enables saving.
    QVERIFY(Drop(&e.window(), {File(one), File(two)}).dropAccepted);
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).size(), std::size_t(2));
    QCOMPARE(e.Stored(1), u"druhy"_s);
    QCOMPARE(e.Stored(2), u"treti"_s);
    QVERIFY(e.window().MainFile->Modified());
    QVERIFY(e.Action("act_save_file")->isEnabled());
    // The progress indicator is gone once the import ends.
    QVERIFY(!e.window().PROGRESS);
    // Column 1 of an entry changed by the import shows "*".
    QCOMPARE(e.Row(1).at(1), u"*"_s);
  }

  void droppedPoFilesAreImportedLikeXmlOnes() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("a.std", {"alpha", "beta"}));
    // The msgctxt "1" points the PO entry at entry 1. The question names "1 file" rather than XML
    // files.
    const QString po = QString::fromStdString(
        sandbox_->dir().Write("a.po", "msgctxt \"1\"\nmsgid \"beta\"\nmsgstr \"druhy\"\n"));
    e.prompts().confirmAnswers = {QMessageBox::Yes};
    QVERIFY(Drop(&e.window(), {File(po)}).dropAccepted);
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).at(0).text, u"Import translations from 1 file?"_s);
    QCOMPARE(e.Stored(1), u"druhy"_s);
    QVERIFY(e.window().MainFile->Modified());
  }

  void aBrokenDroppedXmlFileShowsItsErrorAndKeepsTheFilesBefore() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("a.std", {"alpha", "beta"}));
    const QString good = QString::fromStdString(sandbox_->dir().Write("good.xml", XmlFor(1, "druhy")));
    const QString bad = QString::fromStdString(sandbox_->dir().Write("bad.xml", "<strings><block"));
    e.prompts().confirmAnswers = {QMessageBox::Yes};
    // The good file comes first. Its import stays, while the broken one gives one error and the
    // progress indicator is still cleared.
    Drop(&e.window(), {File(good), File(bad)});
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).at(0).text, u"Import translations from 2 XML files?"_s);
    QCOMPARE(e.prompts().Errors().size(), 1);
    QCOMPARE(e.Stored(1), u"druhy"_s);
    QVERIFY(e.window().MainFile->Modified());
    QVERIFY(!e.window().PROGRESS);
  }

  void zoomKeysScaleTheListAndBothTextFields() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("a.std", {"alpha"}));
    e.window().show();
    // The zoom keys are typed into focused widgets, so the window must be shown and active.
    QVERIFY(QTest::qWaitForWindowActive(&e.window()));
    const int list = e.window().ListView_ID->font().pixelSize();
    const int memo = e.window().memo_new->font().pixelSize();
    QCOMPARE(e.window().Zoom(), 100);

    struct Case {
      QWidget* focus;
      Qt::Key key;
      int zoom;
    };
    // Ctrl with = works like Ctrl with +, and the keys act from each of the three widgets. The
    // sequence passes 100→110→125→150, back to 125, is reset to 100, then goes down to 90.
    const Case cases[] = {
        {e.window().ListView_ID, Qt::Key_Plus, 110}, {e.window().memo_new, Qt::Key_Equal, 125},
        {e.window().memo_org, Qt::Key_Plus, 150},    {e.window().memo_new, Qt::Key_Minus, 125},
        {e.window().ListView_ID, Qt::Key_0, 100},    {e.window().memo_new, Qt::Key_Minus, 90},
    };
    for (const Case& c : cases) {
      c.focus->setFocus();
      QTest::keyClick(c.focus, c.key, Qt::ControlModifier);
      QCOMPARE(e.window().Zoom(), c.zoom);
      // Each font is its starting size scaled and rounded. For example, a 13 px list font at 110
      // gives qRound(14.3) = 14.
      QCOMPARE(e.window().ListView_ID->font().pixelSize(), qRound(list * c.zoom / 100.0));
      QCOMPARE(e.window().memo_new->font().pixelSize(), qRound(memo * c.zoom / 100.0));
      QCOMPARE(e.window().memo_org->font().pixelSize(), qRound(memo * c.zoom / 100.0));
    }
    // Typing Ctrl+- in the translation is a zoom, not text.
    QCOMPARE(e.Translation(), QString());
    // The last zoom, 90, is stored as soon as it is chosen.
    QCOMPARE(QSettings().value("General/Zoom").toInt(), 90);

    // The rows grow with the font, and the next start reads the zoom.
    e.window().SetZoom(200);
    // The check only requires the default row height at 200 to exceed half the zoomed font's line
    // height.
    QVERIFY(e.window().ListView_ID->verticalHeader()->defaultSectionSize() >
            QFontMetrics(e.window().memo_new->font()).height() / 2);
    Editor next;
    QCOMPARE(next.window().Zoom(), 200);
    // At 200 the scaled size is exactly twice the start, with no rounding.
    QCOMPARE(next.window().memo_new->font().pixelSize(), memo * 2);
  }

  void zoomStopsAtItsBoundsAndIgnoresBadSettings_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("zoom");
    // A missing value or text falls back to 100. Out-of-range numbers clamp to 50 and 400, and
    // 133, between steps, is kept.
    QTest::newRow("missing") << QVariant() << 100;
    QTest::newRow("text") << QVariant(u"big"_s) << 100;
    QTest::newRow("too small") << QVariant(5) << 50;
    QTest::newRow("too large") << QVariant(100000) << 400;
    QTest::newRow("between steps") << QVariant(133) << 133;
  }
  void zoomStopsAtItsBoundsAndIgnoresBadSettings() {
    QFETCH(QVariant, stored);
    QFETCH(int, zoom);
    if (stored.isValid()) QSettings().setValue("General/Zoom", stored);
    Editor e;
    QCOMPARE(e.window().Zoom(), zoom);
    // Even at the smallest zoom the font stays at least one pixel.
    QVERIFY(e.window().memo_new->font().pixelSize() >= 1);
    // Zooming on from a value between the steps lands on the next step.
    e.Action("act_zoom_in")->trigger();
    // From 133, zooming in must not go down, and from 400 it stays at 400.
    QVERIFY(e.window().Zoom() >= zoom);
    QVERIFY(e.window().Zoom() <= 400);
  }

  void theFirstSizeFitsTheScreen() {
    // The offscreen screen is 800 x 600, less than the window's own height; a second run uses a
    // 1366 x 768 screen at 1.5 times scale and names the size it expects.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString expected = qEnvironmentVariable("QUORVEL_EXPECT_SCREEN");
    // The check runs only when the variable names the expected size as "WxH".
    if (!expected.isEmpty()) QCOMPARE(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()), expected);
    Tfrm_main& window = editor_->window();
    QVERIFY(window.width() <= area.width());
    QVERIFY(window.height() <= area.height());
    QVERIFY(window.height() >= 350);
    QVERIFY(window.height() <= area.height() - 40);
    // The width is 777 unless the available width minus 16 is smaller. On the 800-wide screen,
    // min(777, 784) = 777.
    QCOMPARE(window.width(), std::min(777, area.width() - 16));
    QVERIFY(area.contains(window.geometry()));
  }

  void theWindowsLayoutIsKeptForTheNextStart() {
    {
      Editor e;
      Tfrm_main& window = e.window();
      window.show();
      window.resize(600, 450);
      // The sizes are read back after they are set, because a splitter may adjust what it is
      // given. The test compares what the splitters actually hold.
      window.Splitter2->setSizes({250, 347});
      window.Splitter1->setSizes({100, 300});
      QHeaderView* header = window.ListView_ID->horizontalHeader();
      header->resizeSection(0, 90);  // the ID
      header->resizeSection(2, 70);  // the type
      const QList<int> listSizes = window.Splitter2->sizes();
      const QList<int> textSizes = window.Splitter1->sizes();
      // The second editor is only built after this close() succeeds. It must come up with the same
      // size, splitter sizes and widths for columns 0 and 2.
      QVERIFY(window.close());

      Editor next;
      Tfrm_main& again = next.window();
      again.show();
      QCOMPARE(again.size(), QSize(600, 450));
      QCOMPARE(again.Splitter2->sizes(), listSizes);
      QCOMPARE(again.Splitter1->sizes(), textSizes);
      QCOMPARE(again.ListView_ID->horizontalHeader()->sectionSize(0), 90);
      QCOMPARE(again.ListView_ID->horizontalHeader()->sectionSize(2), 70);
    }
    // Widths that are not all numbers are left alone: the first layout stands.
    QSettings().setValue("General/ColumnWidths", QVariantList{90, u"wide"_s, 10, 10, 10});
    Editor e;
    QCOMPARE(e.window().ListView_ID->horizontalHeader()->sectionSize(0), 50);
  }
};

// QTEST_MAIN supplies main(), and the .moc include is needed for the Q_OBJECT class defined in
// this file.
QTEST_MAIN(DesktopTest)
#include "test_ui_desktop.moc"
