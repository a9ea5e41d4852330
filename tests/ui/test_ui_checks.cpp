// The checks in the editor: lost characters underlined as the user types, the warning strip,
// and the question a save asks when it would lose characters.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "model/unt_translation.h"
#include "ui/core_texts.h"
#include "ui/entry_editor.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

using Ranges = QList<int>;

// The positions (UTF-16 units) with a wavy underline in one block of the translation memo.
Ranges Underlined(Tfrm_main& window, int block = 0) {
  // Gathers every position covered by a wave-underlined range in the block's layout and sorts
  // them, so the result does not depend on the order of the ranges; a range starting at 2 with
  // length 1 gives {2}.
  Ranges positions;
  const QTextBlock b = window.memo_new->document()->findBlockByNumber(block);
  for (const QTextLayout::FormatRange& range : b.layout()->formats())
    if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
      for (int i = range.start; i < range.start + range.length; ++i) positions.append(i);
  std::sort(positions.begin(), positions.end());
  return positions;
}

QString ToolTipAt(Tfrm_main& window, int position) {
  // When the marks object is missing, the text "no marks" comes back, so a comparison fails
  // visibly instead of dereferencing null.
  auto* marks = window.findChild<EntryMarks*>(QStringLiteral("entry_marks"));
  return marks ? marks->ToolTipAt(position) : QStringLiteral("no marks");
}

QString Strip(Tfrm_main& window) {
  return window.findChild<QLabel*>(QStringLiteral("lbl_warnings"))->text();
}

void SetCodePage(const char* name) {
  // Writes to the same organization and application settings the editor reads; the tests that use
  // it call it before building their own Editor.
  QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
  ini.beginGroup("General");
  ini.setValue("CodePage", QString::fromLatin1(name));
}

QComboBox* States(Editor& e) {
  return e.window().findChild<QComboBox*>(QStringLiteral("cmb_state"));
}

void ChooseState(Editor& e, const QString& caption) {
  const int index = States(e)->findText(caption);
  QVERIFY(index >= 0);
  States(e)->setCurrentIndex(index);
  // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so it
  // is emitted by hand to act like a choice made in the tool bar.
  Q_EMIT States(e)->activated(index);
}

QList<int> ListedIds(Editor& e) {
  QList<int> ids;
  // Column 0 holds the entry ID, so this gives the IDs in view order, for example {3, 4} after
  // filtering.
  for (int row = 0; row < e.RowCount(); ++row) ids.append(e.Row(row)[0].toInt());
  return ids;
}

// The text the question must show for LossyTable: ñ in entry 1's original plus the two CJK
// characters typed into entry 2 make three characters in two entries, and the first is entry 1's
// ñ.
const QString kLossQuestion = QString::fromUtf8(
    "3 characters in 2 entries cannot be written in windows-1250 and will be replaced (first: entry 1, 'ñ' → "
    "'n').");

}  // namespace

class ChecksTest : public EditorTest {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void lostCharactersAreUnderlinedAsTheUserTypes() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Sir"}));
    e.Type(QString::fromUtf8("Señ"));
    // In "Señ" only ñ, at position 2, is missing from windows-1250. After the rest is typed, S0 e1
    // ñ2 o3 r4 _5 →6 _7 Ø8 marks 2, 6 and 8, while ň and ů stay plain.
    QCOMPARE(Underlined(e.window()), Ranges({2}));
    e.Type(QString::fromUtf8("or → Øl kůň"));
    QCOMPARE(Underlined(e.window()), Ranges({2, 6, 8}));
    QCOMPARE(ToolTipAt(e.window(), 2), QString::fromUtf8("'ñ' will be saved as 'n'"));
    QCOMPARE(ToolTipAt(e.window(), 8), QString::fromUtf8("'Ø' will be saved as '?'"));
    QCOMPARE(ToolTipAt(e.window(), 0), QString());
    QCOMPARE(ToolTipAt(e.window(), 12), QString());  // ů is held by windows-1250
    // Deleting the character takes its mark away.
    e.Key(Qt::Key_Home);
    e.Key(Qt::Key_Right);
    e.Key(Qt::Key_Right);
    e.Key(Qt::Key_Delete);
    QCOMPARE(Underlined(e.window()), Ranges({5, 7}));
  }

  void underlinesCountUtf16UnitsOnEveryLine() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"a\r\nb"}));
    e.Type(u"x"_s);
    e.Key(Qt::Key_Return);
    e.Type(QString::fromUtf8("ñ"));
    e.window().memo_new->appendPlainText(QString::fromUtf8("😀日ñ"));
    QCOMPARE(Underlined(e.window(), 0), Ranges());
    QCOMPARE(Underlined(e.window(), 1), Ranges({0}));
    // The emoji is a surrogate pair and takes units 0 and 1, 日 takes 2 and ñ takes 3; block 0
    // holds only "x" and block 1 only ñ at 0.
    QCOMPARE(Underlined(e.window(), 2), Ranges({0, 1, 2, 3}));
    const int third = e.window().memo_new->document()->findBlockByNumber(2).position();
    // Position third + 1 is the second half of the surrogate pair, and it still names the whole
    // emoji.
    QCOMPARE(ToolTipAt(e.window(), third + 1), QString::fromUtf8("'😀' will be saved as '?'"));
    QCOMPARE(ToolTipAt(e.window(), third + 2), QString::fromUtf8("'日' will be saved as '?'"));
  }

  void theCodePageSettingDecides() {
    SetCodePage("windows-1252");
    Editor e;
    e.Open(sandbox_->Table("en.std", {"Sir"}));
    e.Type(QString::fromUtf8("Señor Řehoř"));
    // With windows-1252, ñ is kept; Ř at 6 and ř at 10 are marked instead (S0 e1 ñ2 o3 r4 _5 Ř6 e7
    // h8 o9 ř10).
    QCOMPARE(Underlined(e.window()), Ranges({6, 10}));
    QCOMPARE(ToolTipAt(e.window(), 6), QString::fromUtf8("'Ř' will be saved as 'R'"));
  }

  void theStripNamesTheSelectedEntrysWarnings() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Gold: %d", "Line one\r\nline two", "Sir"}));
    // An untranslated entry shows no warnings, even though its original holds a placeholder.
    QCOMPARE(Strip(e.window()), QString());  // nothing translated yet
    e.Type(u"Zlato: %s"_s);
    QCOMPARE(Strip(e.window()), u"⚠ Placeholders: '%d' missing here; '%s' not in the original"_s);
    e.Select(1);
    QCOMPARE(Strip(e.window()), QString());
    e.Type(u"Jedna dva"_s);
    QCOMPARE(Strip(e.window()), u"⚠ Line breaks: 1 in the original, 0 here"_s);
    e.Select(2);
    e.Type(QString::fromUtf8("Señor "));
    // Several warnings for one entry are joined on one line, separated by a middle dot, after a
    // single ⚠.
    QCOMPARE(Strip(e.window()), QString::fromUtf8("⚠ 'ñ' will be saved as 'n'  ·  Spacing: ends with white "
                                                  "space, the original does not"));
    // Coming back to an entry shows its warnings again; a clean one shows none.
    e.Select(0);
    QCOMPARE(Strip(e.window()), u"⚠ Placeholders: '%d' missing here; '%s' not in the original"_s);
    // Ctrl+A selects the memo's text so that typing replaces it; the entry is then stored exactly
    // as typed, and its warning disappears.
    e.Key(Qt::Key_A, Qt::ControlModifier);
    e.Type(u"Zlato: %d"_s);
    QCOMPARE(e.Stored(0), u"Zlato: %d"_s);
    QCOMPARE(Strip(e.window()), QString());
  }

  void theListMarksEntriesWithWarnings() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Gold: %d", "Sir"}));
    QAbstractItemModel* list = e.window().ListView_ID->model();
    QCOMPARE(list->columnCount(), 9);  // with the review columns after the warning sign
    QCOMPARE(list->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), u"⚠"_s);
    // Column 4 carries the sign as display text and the warning as tooltip, which is the same text
    // the strip shows without its ⚠ prefix.
    const auto sign = [list](int row) { return list->data(list->index(row, 4), Qt::DisplayRole).toString(); };
    const auto tip = [list](int row) { return list->data(list->index(row, 4), Qt::ToolTipRole).toString(); };
    QCOMPARE(sign(0), QString());
    e.Type(u"Zlato: %s"_s);
    QCOMPARE(sign(0), u"⚠"_s);
    QCOMPARE(tip(0), u"Placeholders: '%d' missing here; '%s' not in the original"_s);
    QCOMPARE(sign(1), QString());
    e.Select(1);
    e.Type(u"Pane"_s);
    QCOMPARE(sign(1), QString());
    QCOMPARE(e.Row(1), (QStringList{u"1"_s, u"*"_s, u"0"_s, u"Sir"_s}));
  }

  // A table whose save loses three characters in two entries: an original and a translation.
  QString LossyTable(Editor& e) {
    // Entry 1's original holds ñ and entry 2 gets two CJK characters, so a save would lose three
    // characters in two entries; entry 0 is clean.
    const QString path = sandbox_->Table("en.std", {"ok", "Señor", "plain"});
    e.Open(path);
    e.Select(2);
    e.Type(QString::fromUtf8("日本"));
    return path;
  }

  void saveAnywayWritesAsBefore() {
    Editor& e = *editor_;
    const QString path = LossyTable(e);
    // The expected bytes come from the model itself: the table loaded from disk, with entry 2 set,
    // saved with the flag false. The editor's file must match them exactly.
    TMainFile expected(path.toStdString());
    expected.SetString(2, "日本");
    e.prompts().chooseAnswers.push_back(u"Save anyway"_s);
    e.Action("act_save_file")->trigger();
    // A single box: the loss question, offered with Save anyway preselected at index 0.
    QCOMPARE(e.prompts().boxes.size(), size_t(1));
    const ScriptedPrompts::Box& box = e.prompts().boxes[0];
    QCOMPARE(box.kind, u"choose"_s);
    QCOMPARE(box.text, kLossQuestion);
    QCOMPARE(box.buttons, QStringList({u"Save anyway"_s, u"Show entries"_s, u"Cancel"_s}));
    QCOMPARE(box.defaultChoice, 0);
    QCOMPARE(ReadFile(path), expected.SaveToBytes(false));
    QVERIFY(!e.window().MainFile->Modified());
  }

  void cancelWritesNothing_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // Eight rows: every save action crossed with both answers that do not save.
    for (const char* action :
         {"act_save_file", "act_save_file_ascii", "act_save_as_file", "act_save_as_file_ascii"})
      for (const char* answer : {"Cancel", "Show entries"})
        QTest::addRow("%s %s", action, answer) << QString::fromLatin1(action) << QString::fromLatin1(answer);
  }
  void cancelWritesNothing() {
    QFETCH(QString, action);
    QFETCH(QString, answer);
    Editor& e = *editor_;
    const QString path = LossyTable(e);
    const std::string before = ReadFile(path);
    e.prompts().chooseAnswers.push_back(answer);
    e.Action(action.toLatin1().constData())->trigger();
    // Asked once, first: no "No data changed" question, no save dialog.
    QCOMPARE(e.prompts().boxes.size(), size_t(1));
    QCOMPARE(e.prompts().boxes[0].text, kLossQuestion);
    // For the save-as actions, no file chooser was even opened: the loss question comes before it.
    QVERIFY(e.prompts().saveSetups.empty());
    QCOMPARE(ReadFile(path), before);
    QVERIFY(e.window().MainFile->Modified());
    QVERIFY(!e.window().PROGRESS);
    // Show entries switches the state filter to warnings and selects the first listed entry;
    // Cancel leaves the filter as it was and the selection on entry 2.
    if (answer == u"Show entries"_s) {
      // Only the translation warns: the untranslated original that loses 'ñ' is not listed.
      QCOMPARE(States(e)->currentText(), u"With warnings"_s);
      QCOMPARE(ListedIds(e), QList<int>({2}));
      QCOMPARE(e.Original(), u"plain"_s);
    } else {
      QCOMPARE(States(e)->currentText(), u"All entries"_s);
      QCOMPARE(e.RowCount(), 3);
      QCOMPARE(e.window().SelectedRow(), 2);
    }
  }

  void showEntriesListsExactlyTheEntriesWithWarnings() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Gold: %d", "Sir", "Señor", "One\r\ntwo", "plain", "x "});
    e.Open(path);
    // Worked out: entry 0 mismatches its placeholder, entry 3 drops a line break and entry 4 loses
    // 日本. Entry 2 stays untranslated, so its lost ñ is not listed. Entry 5 ends with a blank like
    // its original, so it stays clean, giving {0, 3, 4}.
    const QStringList translations = {u"Zlato: %s"_s, u"Pane"_s, u""_s, u"Jedna dva"_s, u"日本"_s, u"y "_s};
    for (int id = 0; id < translations.size(); ++id) {
      if (translations[id].isEmpty()) continue;
      e.Select(id);
      e.Type(translations[id]);
    }
    e.Select(1);
    e.prompts().chooseAnswers.push_back(u"Show entries"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(1));
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(States(e)->currentText(), u"With warnings"_s);
    QCOMPARE(ListedIds(e), QList<int>({0, 3, 4}));
    QCOMPARE(e.window().SelectedRow(), 0);  // entry 1 left the view: the first row
    QAbstractItemModel* list = e.window().ListView_ID->model();
    for (int row = 0; row < e.RowCount(); ++row)
      QCOMPARE(list->data(list->index(row, 4), Qt::DisplayRole).toString(), u"⚠"_s);
    // The counter shows the rows in view against all entries, 3 of 6.
    QCOMPARE(e.window().StatusText(0), u"3/6"_s);

    // A fixed entry stays while it is being worked on and leaves with the selection.
    e.Key(Qt::Key_A, Qt::ControlModifier);
    e.Type(u"Zlato: %d"_s);
    // The fixed entry 0 stays listed while it is selected. Select takes a row, so row 2 is entry 4
    // ("plain"), and leaving entry 0 filters the list again without it.
    QCOMPARE(ListedIds(e), QList<int>({0, 3, 4}));
    e.Select(2);
    QCOMPARE(ListedIds(e), QList<int>({3, 4}));
    QCOMPARE(e.Original(), u"plain"_s);

    // Chosen in the tool bar, the filter is the same one.
    ChooseState(e, u"All entries"_s);
    QCOMPARE(e.RowCount(), 6);
    ChooseState(e, u"With warnings"_s);
    QCOMPARE(ListedIds(e), QList<int>({3, 4}));
  }

  void theQuestionCountsInTheSingularToo() {
    // Counts set by hand: one character in one entry gives both singular forms, and raising the
    // characters to two changes only that noun.
    checks::SaveLosses losses;
    losses.characters = 1;
    losses.entries = 1;
    losses.firstEntry = 7;
    losses.firstFrom = U'ñ';
    losses.firstTo = U'n';
    QCOMPARE(
        SaveLossQuestion(losses, *CodePage::Default()),
        QString::fromUtf8("1 character in 1 entry cannot be written in windows-1250 and will be replaced "
                          "(first: entry 7, 'ñ' → 'n')."));
    losses.characters = 2;
    QVERIFY(SaveLossQuestion(losses, *CodePage::Default()).startsWith(u"2 characters in 1 entry cannot"_s));
  }

  void theSameLossesAreAskedOnlyOnce() {
    Editor& e = *editor_;
    LossyTable(e);
    e.prompts().chooseAnswers.push_back(u"Save anyway"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(1));

    // The same characters of the same entries again: saved without a second question.
    e.Key(Qt::Key_Backspace);
    e.Type(QString::fromUtf8("本"));
    QVERIFY(e.window().MainFile->Modified());
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(1));
    QVERIFY(!e.window().MainFile->Modified());

    // Another lost character (the totals grow) or the same count elsewhere asks again.
    e.Type(QString::fromUtf8("語"));
    e.prompts().chooseAnswers.push_back(u"Cancel"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(2));
    // Two Backspaces leave 日, and 中 brings the totals back to three characters in two entries; the
    // question is still asked, so matching totals alone do not skip it.
    e.Key(Qt::Key_Backspace);
    e.Key(Qt::Key_Backspace);
    e.Type(QString::fromUtf8("中"));
    e.prompts().chooseAnswers.push_back(u"Cancel"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(3));
    QVERIFY(e.window().MainFile->Modified());
  }

  void theStateFilterOffersWarnings() {
    Editor& e = *editor_;
    QStringList items;
    for (int i = 0; i < States(e)->count(); ++i) items.append(States(e)->itemText(i));
    // The six filter items in order, with "With warnings" between Edited and "Needs review".
    QCOMPARE(items, QStringList({u"All entries"_s, u"Untranslated"_s, u"Translated"_s, u"Edited"_s,
                                 u"With warnings"_s, u"Needs review"_s}));
  }

  void cleanTextAsksNothing() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Yellow horse"});
    e.Open(path);
    // Every Czech letter here exists in windows-1250, so the save asks nothing and writes at once.
    e.Type(QString::fromUtf8("Příliš žluťoučký kůň"));
    e.Action("act_save_file")->trigger();
    QVERIFY(e.prompts().boxes.empty());
    QVERIFY(!e.window().MainFile->Modified());
  }

  // In ASCII mode the folding of Czech letters is intended: it is no loss to ask about.
  void asciiSaveAsksOnlyAboutOtherLosses() {
    SetCodePage("windows-1252");
    Editor e;
    const QString path = sandbox_->Table("en.std", {"Yellow horse", "x"});
    e.Open(path);
    // The ASCII save folds Ž, ť, č and the other accented letters without a question, as
    // "Zlutoucky kun" in the file shows.
    e.Type(QString::fromUtf8("Žluťoučký kůň"));
    e.Action("act_save_file_ascii")->trigger();
    QVERIFY(e.prompts().boxes.empty());
    QVERIFY(ReadFile(path).find("Zlutoucky kun") != std::string::npos);
    e.Select(1);
    // ľ falls outside the folding the ASCII save treats as intended, so it is asked about, with l
    // named as its replacement.
    e.Type(QString::fromUtf8("ľ"));
    e.prompts().chooseAnswers.push_back(u"Cancel"_s);
    e.Action("act_save_file_ascii")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(1));
    QCOMPARE(
        e.prompts().boxes[0].text,
        QString::fromUtf8("1 character in 1 entry cannot be written in windows-1252 and will be replaced "
                          "(first: entry 1, 'ľ' → 'l')."));
    // No prompt went unanswered, so the Cancel answer was used by this very question.
    QVERIFY(e.prompts().unexpected.isEmpty());
  }
};

QTEST_MAIN(ChecksTest)
#include "test_ui_checks.moc"
