// Reviewing in the editor: entries whose English changed under their translation, the list's
// columns made for a review, the original's placeholders, and imports that do not fake progress.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

#include "ui/entry_view.h"
#include "ui/list_columns.h"
#include "ui/list_model.h"
#include "ui/messages.h"
#include "ui/original_marks.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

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

QLabel* ReviewLabel(Editor& e) {
  return e.window().findChild<QLabel*>(u"lbl_review"_s);
}

int SelectedId(Editor& e) {
  const int r = e.window().SelectedRow();
  return r < 0 ? -1 : e.window().MainFile->ViewItemAt(r).ID;
}

QVariant Cell(Editor& e, int row, ListColumn column, int role = Qt::DisplayRole) {
  QAbstractItemModel* model = e.window().ListView_ID->model();
  return model->data(model->index(row, SectionOf(column)), role);
}

// The stretches of the original field's first line that carry a background: the new words.
QList<std::pair<int, int>> NewWordMarks(Editor& e) {
  QList<std::pair<int, int>> marks;
  const QTextBlock block = e.window().memo_org->document()->firstBlock();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (range.format.hasProperty(QTextFormat::BackgroundBrush)) marks.append({range.start, range.length});
  return marks;
}

bool MarkedToReview(Editor& e, int row) {
  return Cell(e, row, ListColumn::Review, Qt::DecorationRole).isValid();
}

// Shows the window, active, so that its shortcuts answer.
void Activate(Editor& e) {
  e.window().show();
  e.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&e.window()));
}

void DoneAndNext(Editor& e) {
  e.window().memo_new->setFocus();
  QTest::keyClick(e.window().memo_new, Qt::Key_Return, Qt::ControlModifier);
}

}  // namespace

class ReviewTest : public EditorTest {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  // Translate three entries, save, quit; open again; then open the game's patched English table.
  void aPatchedEnglishTextNeedsReviewUntilDoneAndNext() {
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow", "Arrow"});
    {
      Editor& e = *editor_;
      e.Open(path);
      const QString czech[] = {u"Meč"_s, u"Štít"_s, u"Luk"_s};
      for (int row = 0; row < 3; ++row) {
        e.Select(row);
        e.Type(czech[row]);
      }
      e.Action("act_save_file")->trigger();
      QVERIFY(e.prompts().Errors().isEmpty());
    }
    editor_.reset();
    {
      Editor again;
      again.Open(path);
      const QString english[] = {u"Sword"_s, u"Shield"_s, u"Bow"_s, u"Arrow"_s};
      for (int row = 0; row < 4; ++row) {
        again.Select(row);
        QCOMPARE(again.Original(), english[row]);
        QVERIFY(!MarkedToReview(again, row));
      }
      QCOMPARE(Progress(again), u"Translated 3 of 4 (75 %)"_s);
      QVERIFY(ReviewLabel(again)->isHidden());
    }

    // The game's patch: the English table again, one text changed; the working file stays.
    sandbox_->Table("en.std", {"Sword", "Round buckler", "Bow", "Arrow"});
    editor_ = std::make_unique<Editor>();
    Editor& e = *editor_;
    e.Open(path);
    Activate(e);
    QCOMPARE(Message(e), u"Working file: 3 translations, 1 to review"_s);
    QCOMPARE(e.Stored(0), u"Meč"_s);
    QCOMPARE(e.Stored(1), u"Štít"_s);
    QCOMPARE(e.Stored(2), u"Luk"_s);
    QVERIFY(!MarkedToReview(e, 0));
    QVERIFY(MarkedToReview(e, 1));
    QVERIFY(!MarkedToReview(e, 2));
    QCOMPARE(Cell(e, 1, ListColumn::Review, Qt::ToolTipRole).toString(), u"Needs review"_s);
    QCOMPARE(Progress(e), u"Translated 3 of 4 (75 %), 1 to review"_s);

    e.Select(1);
    // The table holds a third text: the English stays until the translator takes that text.
    QCOMPARE(e.Original(), u"Shield"_s);
    QVERIFY2(ReviewLabel(e)->text().contains(u"The table holds: Round buckler"_s),
             qPrintable(ReviewLabel(e)->text()));
    QVERIFY(!e.window().MainFile->Modified());
    e.Action("act_take_table_text")->trigger();
    QCOMPARE(e.Original(), u"Round buckler"_s);
    // In the original field, the words the English gained.
    QCOMPARE(NewWordMarks(e), (QList<std::pair<int, int>>{{0, 5}, {6, 7}}));
    QVERIFY(!ReviewLabel(e)->isHidden());
    const QString line = ReviewLabel(e)->text();
    QVERIFY2(line.startsWith(u"The English has changed; it was: "_s), qPrintable(line));
    // The old English's word that the new one lacks is marked.
    QVERIFY2(line.contains(u">Shield</span>"_s), qPrintable(line));
    QCOMPARE(ReviewLabel(e)->toolTip(), u"Shield"_s);
    // Taking the table's text is work to keep.
    QVERIFY(e.window().MainFile->Modified());

    // Next untranslated stops at it, coming from entry 0.
    e.Select(0);
    e.Action("act_next_untranslated")->trigger();
    QCOMPARE(SelectedId(e), 1);

    DoneAndNext(e);
    QVERIFY(!e.window().MainFile->NeedsReview(1));
    QVERIFY(!MarkedToReview(e, 1));
    QCOMPARE(e.Stored(1), u"Štít"_s);
    QCOMPARE(SelectedId(e), 3);  // the next entry with work left
    QVERIFY(ReviewLabel(e)->isHidden());
    QCOMPARE(Progress(e), u"Translated 3 of 4 (75 %)"_s);
    // The review done is work to keep: the working file must hear of it.
    QVERIFY(e.window().MainFile->Modified());
  }

  void typingClearsTheMarkAndTheFilterListsWhatNeedsReview() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow"});
    e.Open(path);
    {
      // The table as its working file could leave it, handed to the session as an open does.
      auto reviewed = std::make_unique<TMainFile>(path.toStdString());
      reviewed->SetString(0, "Meč");
      reviewed->SetString(2, "Luk");
      reviewed->MarkForReview(0, "Short sword");
      reviewed->MarkForReview(2, "");  // the English it was made for is not known
      e.window().Session().Open(std::move(reviewed));
    }
    const TMainFile& file = *e.window().MainFile;
    e.window().EntryInView().Reload();
    auto* states = e.window().findChild<QComboBox*>(u"cmb_state"_s);
    const int index = states->findText(u"Needs review"_s);
    QVERIFY(index >= 0);
    QVERIFY(!states->itemIcon(index).isNull());
    states->setCurrentIndex(index);
    Q_EMIT states->activated(index);
    QCOMPARE(e.RowCount(), 2);

    e.Select(1);
    QCOMPARE(SelectedId(e), 2);
    QCOMPARE(ReviewLabel(e)->text(), u"The English has changed since the translation was made"_s);
    e.Select(0);
    QVERIFY(ReviewLabel(e)->text().contains(u">Short</span>"_s));
    QCOMPARE(NewWordMarks(e), (QList<std::pair<int, int>>{{0, 5}}));  // "Sword" was "sword"
    e.Type(u"!"_s);
    QVERIFY(!file.NeedsReview(0));
    QVERIFY(ReviewLabel(e)->isHidden());
    QVERIFY(NewWordMarks(e).isEmpty());
    QCOMPARE(Progress(e), u"Translated 2 of 3 (66 %), 1 to review"_s);
  }

  void anImportMadeForAnotherOriginalIsMarkedAndSaysSo() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Sword", "Shield", "Bow"}));
    const QString xml = QString::fromStdString(sandbox_->dir().Write(
        "cs.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>"
        "<block ID=\"0\"><Original>Sword</Original><Translation>Meč</Translation></block>"
        "<block ID=\"1\"><Original>Old shield</Original><Translation>Starý štít</Translation></block>"
        "<block ID=\"2\"><Original>Long Bow</Original><Translation>Dlouhý luk</Translation></block>"
        "</strings>"));
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    QVERIFY(e.prompts().Errors().isEmpty());
    QCOMPARE(Notice(e), u"2 entries need review: their original differs from the table's"_s);
    QVERIFY(!MarkedToReview(e, 0));
    QVERIFY(MarkedToReview(e, 1));
    QVERIFY(MarkedToReview(e, 2));
    e.Select(2);
    const QString line = ReviewLabel(e)->text();
    QVERIFY2(line.contains(u">Long</span> Bow"_s), qPrintable(line));
  }

  // An "export everything" file brings the originals of what it does not translate: they are
  // stored (the save writes them), but the entries stay untranslated, also after a save and an
  // open through the working file.
  void anImportDoesNotFakeProgress() {
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield", "Bow"});
    const QString xml = QString::fromStdString(sandbox_->dir().Write(
        "all.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>"
        "<block ID=\"0\"><Original>Sword</Original><Translation></Translation></block>"
        "<block ID=\"1\"><Original>Shield</Original><Translation>Štít</Translation></block>"
        "<block ID=\"2\"><Original>Bow</Original><Translation></Translation></block>"
        "</strings>"));
    {
      Editor& e = *editor_;
      e.Open(path);
      Activate(e);
      e.prompts().openAnswers = {{xml}};
      e.Action("act_import_xml")->trigger();
      QVERIFY(e.prompts().Errors().isEmpty());
      QCOMPARE(Progress(e), u"Translated 1 of 3 (33 %)"_s);
      QCOMPARE(e.Row(0)[1], u"*"_s);  // stored: the save writes it
      QCOMPARE(Cell(e, 0, ListColumn::Translation).toString(), QString());
      e.Select(1);
      DoneAndNext(e);
      QCOMPARE(SelectedId(e), 2);
      auto* states = e.window().findChild<QComboBox*>(u"cmb_state"_s);
      const int untranslated = states->findText(u"Untranslated"_s);
      states->setCurrentIndex(untranslated);
      Q_EMIT states->activated(untranslated);
      QCOMPARE(e.RowCount(), 2);
      e.Action("act_save_file")->trigger();
      QVERIFY(e.prompts().Errors().isEmpty());
    }
    editor_ = std::make_unique<Editor>();
    editor_->Open(path);
    QCOMPARE(Progress(*editor_), u"Translated 1 of 3 (33 %)"_s);
    editor_->Select(0);
    QCOMPARE(editor_->Original(), u"Sword"_s);
  }

  void theReviewColumnsAreSwitchedFromTheHeaderAndRemembered() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Sword", "Shield", "%d gold"}));
    e.Select(0);
    e.Type(u"Meč"_s);
    e.Select(1);
    e.Type(u"Velký těžký štít"_s);
    QHeaderView* header = e.window().ListView_ID->horizontalHeader();
    for (const ListColumn column : ListColumns::kSwitchable)
      QVERIFY(header->isSectionHidden(SectionOf(column)));
    QCOMPARE(header->model()->headerData(SectionOf(ListColumn::Length), Qt::Horizontal).toString(),
             u"Length"_s);

    auto* columns = e.window().findChild<ListColumns*>(u"list_columns"_s);
    QVERIFY(columns);
    std::unique_ptr<QMenu> menu(columns->MakeMenu(nullptr));
    QCOMPARE(menu->actions().size(), 3);
    for (QAction* action : menu->actions()) {
      QVERIFY(!action->isChecked());
      if (action->objectName() != u"act_column_ItemID"_s) action->trigger();
    }
    QVERIFY(!header->isSectionHidden(SectionOf(ListColumn::Translation)));
    QVERIFY(header->isSectionHidden(SectionOf(ListColumn::ItemId)));
    QVERIFY(!header->isSectionHidden(SectionOf(ListColumn::Length)));

    QCOMPARE(Cell(e, 0, ListColumn::Translation).toString(), u"Meč"_s);
    QCOMPARE(Cell(e, 2, ListColumn::Translation).toString(), QString());
    QCOMPARE(Cell(e, 0, ListColumn::ItemId).toString(), u"1000"_s);
    QCOMPARE(Cell(e, 2, ListColumn::ItemId).toString(), u"1002"_s);
    QCOMPARE(Cell(e, 0, ListColumn::Length).toString(), u"3/5"_s);
    QVERIFY(!Cell(e, 0, ListColumn::Length, Qt::BackgroundRole).isValid());
    QCOMPARE(Cell(e, 1, ListColumn::Length).toString(), u"16/6"_s);
    QVERIFY(Cell(e, 1, ListColumn::Length, Qt::BackgroundRole).isValid());
    QVERIFY(!Cell(e, 1, ListColumn::Length, Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(Cell(e, 2, ListColumn::Length).toString(), QString());

    // A new editor shows what the last one showed.
    editor_ = std::make_unique<Editor>();
    QHeaderView* again = editor_->window().ListView_ID->horizontalHeader();
    QVERIFY(!again->isSectionHidden(SectionOf(ListColumn::Translation)));
    QVERIFY(again->isSectionHidden(SectionOf(ListColumn::ItemId)));
    QVERIFY(!again->isSectionHidden(SectionOf(ListColumn::Length)));
  }

  void theOriginalsPlaceholdersHaveAColourOfTheirOwn() {
    struct Case {
      QString text;
      QList<std::pair<int, int>> marks;
    } cases[] = {
        {u"You have %d gold"_s, {{9, 2}}},
        {u"Žluťoučký %s a {0} 😀 {name}"_s, {{10, 2}, {15, 3}, {22, 6}}},
        {u"100% sure, %% and {{ no }}"_s, {}},
    };
    for (const Case& c : cases) {
      QList<std::pair<int, int>> found;
      for (const OriginalMark& mark : PlaceholderMarksIn(c.text)) found.append({mark.start, mark.length});
      QCOMPARE(found, c.marks);
    }
    // The new words are found in UTF-16 positions too.
    QList<std::pair<int, int>> added;
    for (const OriginalMark& mark : NewWordsIn(u"Žluťoučký 😀 kůň běží"_s, u"Žluťoučký kůň"_s))
      added.append({mark.start, mark.length});
    QCOMPARE(added, (QList<std::pair<int, int>>{{10, 2}, {17, 4}}));

    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"You have %d gold"}));
    e.Select(0);
    const QTextBlock block = e.window().memo_org->document()->firstBlock();
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats[0].start, 9);
    QCOMPARE(formats[0].length, 2);
    QVERIFY(formats[0].format.foreground().color() != e.window().memo_org->palette().text().color());
  }
};

QTEST_MAIN(ReviewTest)
#include "test_ui_review.moc"
