// A folder of tables open as a project: its overview, the open table's live row and the way
// through the project's untranslated entries.
#include <QCheckBox>
#include <QDockWidget>
#include <QFont>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <algorithm>

#include "project/project_counts.h"
#include "project/project_fixture.h"
#include "ui/editor_settings.h"
#include "ui/project_front.h"
#include "ui/project_overview.h"
#include "ui/translations.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The tree's row of `name` under `parent`, as the view shows it.
QModelIndex RowNamed(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, ProjectOverview::kTable, parent);
    if (index.data().toString() == name) return index;
  }
  return {};
}

QString Cell(const QModelIndex& first, int column) {
  return first.siblingAtColumn(column).data().toString();
}

}  // namespace

class ProjectTest : public EditorTest {
  Q_OBJECT

 private:
  ProjectFront& Front() { return editor_->window().Project(); }
  QString Root() const { return sandbox_->Path("game"); }

  void WriteProject() {
    // The fixture lies in its own folder, beside the sandbox's settings and caches.
    const TempDir& dir = sandbox_->dir();
    for (const FixtureTable& table : FixtureTables()) {
      FixtureTable inGame = table;
      inGame.path = "game/" + table.path;
      WriteFixtureTable(dir, inGame);
    }
  }

  void OpenProject() {
    editor_->prompts().folderAnswers.push_back(Root());
    editor_->Action("act_open_folder")->trigger();
    QTRY_VERIFY(!Front().Reading());
  }

  QString Table(std::string_view relative) const { return sandbox_->Path("game/" + std::string(relative)); }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void theOverviewCountsAsTheCoreAndSumsFolders() {
    WriteProject();
    // A file that is no string table is a row saying so; the others are counted all the same.
    sandbox_->dir().Write("game/sub/notes.std", "hi");
    OpenProject();
    ProjectOverview& overview = Front().Overview();
    QVERIFY(!Front().Dock()->isHidden());
    QCOMPARE(overview.TableCount(), std::size_t{4});

    project::TableCounts total;
    const std::vector<FixtureTable> fixture = FixtureTables();
    for (std::size_t i = 0; i < overview.TableCount(); ++i) {
      const std::string& path = overview.TablePath(i);
      if (path.ends_with("notes.std")) {
        QVERIFY(overview.Failed(i));
        continue;
      }
      const project::TableCounts core = project::CountTableFiles(path, {});
      QCOMPARE(overview.CountsOf(i), std::optional(core));
      const auto want = std::find_if(fixture.begin(), fixture.end(),
                                     [&](const FixtureTable& t) { return path.ends_with(t.path); });
      QVERIFY(want != fixture.end());
      QCOMPARE(core.translated, want->translated);
      QCOMPARE(core.untranslated, want->untranslated);
      total += core;
    }

    const QAbstractItemModel& model = *overview.Tree()->model();
    const QModelIndex root = model.index(0, 0);
    QCOMPARE(Cell(root, ProjectOverview::kEntries), QString::number(total.entries));
    QCOMPARE(Cell(root, ProjectOverview::kUntranslated), QString::number(total.untranslated));
    QCOMPARE(Cell(root, ProjectOverview::kWarnings), QString::number(total.Warnings()));
    QCOMPARE(Cell(root, ProjectOverview::kWords), QString::number(total.words));
    const QModelIndex sub = RowNamed(model, root, u"sub"_s);
    QVERIFY(sub.isValid());
    QCOMPARE(Cell(sub, ProjectOverview::kEntries), u"5"_s);  // b's 2 and c's 3
    QCOMPARE(Cell(sub, ProjectOverview::kToReview), u"1"_s);
    QCOMPARE(Cell(RowNamed(model, sub, u"b.std"_s), ProjectOverview::kTranslated), u"100 %"_s);
    // The damaged file's row says why, in words.
    const QString reason = Cell(RowNamed(model, sub, u"notes.std"_s), ProjectOverview::kEntries);
    QVERIFY2(reason.contains(u"string table"_s), qPrintable(reason));

    // Finished tables hide on request; the table with an error stays.
    overview.HideFinishedBox()->setChecked(true);
    QVERIFY(!RowNamed(model, sub, u"b.std"_s).isValid());
    QVERIFY(RowNamed(model, sub, u"c.std"_s).isValid());
    QVERIFY(RowNamed(model, sub, u"notes.std"_s).isValid());

    // Sorting by a column orders by its number: most untranslated first, the unreadable last.
    overview.Tree()->sortByColumn(ProjectOverview::kUntranslated, Qt::DescendingOrder);
    overview.HideFinishedBox()->setChecked(false);
    const QModelIndex sorted = RowNamed(model, model.index(0, 0), u"sub"_s);
    QCOMPARE(Cell(model.index(0, 0, sorted), ProjectOverview::kTable), u"c.std"_s);
    QCOMPARE(Cell(model.index(1, 0, sorted), ProjectOverview::kTable), u"b.std"_s);
    QCOMPARE(Cell(model.index(2, 0, sorted), ProjectOverview::kTable), u"notes.std"_s);
  }

  void theOpenTableIsBoldAndItsRowFollowsEdits() {
    WriteProject();
    OpenProject();
    ProjectOverview& overview = Front().Overview();
    editor_->Open(Table("a.std"));
    const QModelIndex a =
        RowNamed(*overview.Tree()->model(), overview.Tree()->model()->index(0, 0), u"a.std"_s);
    QVERIFY(a.data(Qt::FontRole).value<QFont>().bold());

    editor_->Select(3);  // "Bread", untranslated
    editor_->Type(u"Chleba"_s);
    QTRY_COMPARE(Cell(a, ProjectOverview::kUntranslated), u"1"_s);
    QCOMPARE(Cell(a, ProjectOverview::kTranslated), u"75 %"_s);
    QCOMPARE(Cell(overview.Tree()->model()->index(0, 0), ProjectOverview::kUntranslated), u"3"_s);

    // Enter on another table asks about the unsaved work first: kept, nothing else opens.
    QTreeView& tree = *overview.Tree();
    const QModelIndex b =
        RowNamed(*tree.model(), RowNamed(*tree.model(), tree.model()->index(0, 0), u"sub"_s), u"b.std"_s);
    editor_->prompts().confirmAnswers.push_back(QMessageBox::No);
    Q_EMIT tree.activated(b);
    QCOMPARE(editor_->window().LastFile(), Table("a.std"));
    QCOMPARE(editor_->Translation(), u"Chleba"_s);

    // Given up: the row is what the files hold again, and the other table opens.
    editor_->prompts().confirmAnswers.push_back(QMessageBox::Yes);
    Q_EMIT tree.activated(b);
    QCOMPARE(editor_->window().LastFile(), Table("sub/b.std"));
    QCOMPARE(Cell(a, ProjectOverview::kUntranslated), u"2"_s);
    QVERIFY(!a.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(b.data(Qt::FontRole).value<QFont>().bold());
  }

  void nextInProjectSavesAndSkipsFinishedTables() {
    WriteProject();
    OpenProject();
    editor_->Open(Table("a.std"));
    editor_->Select(3);  // the last entry of the first table
    editor_->Type(u"Chleba"_s);
    editor_->Action("act_next_in_project")->trigger();

    // b.std has nothing left: the third table opens at its first entry with work left.
    Tfrm_main& window = editor_->window();
    QCOMPARE(window.LastFile(), Table("sub/c.std"));
    QCOMPARE(window.SelectedRow(), 0);  // to review
    QCOMPARE(window.statusBar()->currentMessage(), u"Saved a.std, opened c.std"_s);
    // a.std was saved with its working file: read again, the new translation is there.
    QCOMPARE(project::CountTableFiles(Table("a.std").toStdString(), {}).untranslated, std::size_t{1});

    editor_->Action("act_next_in_project")->trigger();
    QCOMPARE(window.SelectedRow(), 1);
    editor_->Action("act_next_in_project")->trigger();
    QCOMPARE(window.SelectedRow(), 2);
    editor_->Action("act_next_in_project")->trigger();
    QCOMPARE(window.LastFile(), Table("sub/c.std"));
    QCOMPARE(window.statusBar()->currentMessage(), u"Nothing left to translate or review in the project"_s);
  }

  void theProjectOpenAtQuitOpensAtStart() {
    WriteProject();
    OpenProject();
    // A table outside the project leaves it open.
    editor_->Open(sandbox_->Table("outside.std", {"Gold"}));
    QCOMPARE(Front().Folder(), Root());
    editor_ = std::make_unique<Editor>();
    QCOMPARE(Front().Folder(), Root());
    QTRY_VERIFY(!Front().Reading());
    QCOMPARE(Front().Overview().TableCount(), std::size_t{3});

    editor_->Action("act_close_folder")->trigger();
    QVERIFY(Front().Dock()->isHidden());
    editor_ = std::make_unique<Editor>();
    QVERIFY(Front().Folder().isEmpty());
  }

  // Not a check: the picture of the overview for the documentation, taken when
  // QUORVEL_PROJECT_PICTURE names the file (QUORVEL_PROJECT_PICTURE_LANGUAGE and
  // QUORVEL_TRANSLATIONS_FOLDER choose the interface's language).
  void pictureOfTheOverview() {
    const QString out = qEnvironmentVariable("QUORVEL_PROJECT_PICTURE");
    if (out.isEmpty()) QSKIP("QUORVEL_PROJECT_PICTURE names no file");
    const QString language = qEnvironmentVariable("QUORVEL_PROJECT_PICTURE_LANGUAGE", u"en"_s);
    InstallTranslations(language, {qEnvironmentVariable("QUORVEL_TRANSLATIONS_FOLDER")});
    editor_ = std::make_unique<Editor>();
    WriteProject();
    sandbox_->dir().Write("game/sub/notes.std", "hi");
    OpenProject();
    editor_->Open(Table("a.std"));
    editor_->Select(3);
    editor_->Type(u"Chleba"_s);
    QTRY_COMPARE(Cell(Front().Overview().Tree()->model()->index(0, 0), ProjectOverview::kUntranslated),
                 u"3"_s);
    Front().Overview().Tree()->expandAll();
    for (int column = 0; column < ProjectOverview::kColumns; ++column)
      Front().Overview().Tree()->resizeColumnToContents(column);
    Front().Overview().Tree()->setColumnWidth(ProjectOverview::kEntries, 90);
    Front().Overview().Tree()->setColumnWidth(ProjectOverview::kTranslated, 110);
    editor_->window().resize(1200, 700);
    editor_->window().show();
    Front().Dock()->resize(1180, 240);
    QTest::qWait(50);
    QVERIFY(Front().Overview().grab().save(out));
    editor_->prompts().confirmAnswers.push_back(QMessageBox::Yes);
    editor_->Action("act_close_file")->trigger();
    InstallTranslations(u"en"_s, {});
  }
};

QTEST_MAIN(ProjectTest)
#include "test_ui_project.moc"
