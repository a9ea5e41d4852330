// Spelling in the editor on a 1,000,000-entry table translated into Czech-like text (words of
// the Czech Hunspell dictionary with a few typos), checked against the real cs_CZ dictionary:
//  - one keystroke in the translation field with spelling on, against the same keystroke with
//    it off (bar: 1.5x): the key event, the store with its checks and the marks of the field;
//  - the context menu of a misspelt word, suggestions included, for a number of different
//    words (bar: the slowest within 300 ms);
//  - for information, the pass that finds every entry's unknown words after the table opens
//    (it runs in slices between events; here it is run to its end at once and timed).
//   bench_ui_spelling [COUNT] [KEYSTROKES] [DIC]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/czech_like.h"
#include "bench/synthetic_table.h"
#include "bench/ui/silent_prompts.h"
#include "ui/spelling_editor.h"
#include "ui/ufrm_main.h"

namespace {

using quorvel::bench::SilentPrompts;

void Key(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

void SetSpelling(bool on) {
  QSettings ini(QStringLiteral("Orvandel"), QStringLiteral("Dungeon Siege 3 Quorvel"));
  ini.beginGroup(QStringLiteral("General"));
  ini.setValue(QStringLiteral("Spelling"), on);
  ini.setValue(QStringLiteral("TranslationLanguage"), QStringLiteral("cs"));
  ini.setValue(QStringLiteral("WorkingFiles"), false);
}

struct Figures {
  double keystrokeNs = -1;
  double passMs = 0;
  double slowestMenuMs = 0;
};

Figures Measure(const QString& table, const QString& xml, bool spelling, int keystrokes) {
  Figures figures;
  SetSpelling(spelling);
  quorvel::Tfrm_main window(std::make_shared<SilentPrompts>(table));
  auto* speller = window.findChild<quorvel::EditorSpelling*>(QStringLiteral("spelling"));
  window.findChild<QAction*>(QStringLiteral("act_open_file"))->trigger();
  if (!window.MainFile) return figures;
  // The dictionary loads once the first table is open.
  while (!speller->Settled()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (spelling && !speller->Ready()) {
    std::fprintf(stderr, "bench_ui_spelling: the cs_CZ dictionary did not load\n");
    return figures;
  }
  window.Session().ImportTranslations(xml.toStdString(), true, {});
  QElapsedTimer pass;
  pass.start();
  window.Session().FinishWarnings();
  figures.passMs = static_cast<double>(pass.nsecsElapsed()) / 1e6;

  window.ListView_ID->resize(400, 600);
  const int row = static_cast<int>(window.MainFile->ViewCount() / 2) + 1;
  window.ListView_ID->selectionModel()->setCurrentIndex(
      window.ListView_ID->model()->index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QPlainTextEdit* memo = window.memo_new;
  memo->moveCursor(QTextCursor::End);
  const std::string before(window.MainFile->GetFakeString(window.MainFile->ViewItemAt(row).ID));
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < keystrokes; ++i) {
    if (i % 2 == 0)
      Key(memo, Qt::Key_X, QStringLiteral("x"));
    else
      Key(memo, Qt::Key_Backspace, QString());
  }
  figures.keystrokeNs = static_cast<double>(clock.nsecsElapsed()) / keystrokes;
  if (window.MainFile->GetFakeString(window.MainFile->ViewItemAt(row).ID) != before) figures.keystrokeNs = -1;

  if (spelling) {
    // Typos as a translator makes them: letters without their accents, one letter swapped.
    const char* const kTypos[] = {"prekladatel", "zeleznice", "kralovstvi", "vecernice",     "mesicni",
                                  "obcanstvi",   "nepritel",  "bojovnikum", "dobrodruzstvi", "caroděj"};
    for (const char* typo : kTypos) {
      window.findChild<EntryEditor*>()->PutTranslation(QString::fromUtf8(typo));
      QTextCursor cursor(memo->document());
      cursor.setPosition(2);
      const QPoint at = memo->cursorRect(cursor).center();
      QElapsedTimer menu;
      menu.start();
      std::unique_ptr<QMenu> shown(speller->ContextMenuAt(at));
      const double ms = static_cast<double>(menu.nsecsElapsed()) / 1e6;
      if (!shown) {
        std::fprintf(stderr, "bench_ui_spelling: no menu for '%s'\n", typo);
        figures.slowestMenuMs = 1e9;
      }
      figures.slowestMenuMs = std::max(figures.slowestMenuMs, ms);
    }
  }
  return figures;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::uint64_t count = argc > 1 ? std::stoull(argv[1]) : 1000000;
  const int keystrokes = argc > 2 ? std::stoi(argv[2]) : 4000;
  const std::string dic = argc > 3 ? argv[3] : "/usr/share/hunspell/cs_CZ.dic";
  QTemporaryDir folder;
  // The settings of the runs stay here, not in the user's own.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     folder.path() + QStringLiteral("/config"));
  const QString table = folder.path() + QStringLiteral("/t.std");
  const QString xml = folder.path() + QStringLiteral("/cs.xml");
  quorvel::bench::WriteSyntheticTable({count, 1}, table.toStdString(), {});
  quorvel::bench::WriteCzechLikeXml(count, quorvel::bench::ReadDicWords(dic, 50000), 1, xml.toStdString());

  // Off and on take turns, twice; the better of each counts, so a busy moment does not decide.
  Figures off, on;
  off.keystrokeNs = on.keystrokeNs = 1e300;
  for (int round = 0; round < 2; ++round) {
    const Figures a = Measure(table, xml, false, keystrokes);
    const Figures b = Measure(table, xml, true, keystrokes);
    if (a.keystrokeNs <= 0 || b.keystrokeNs <= 0) {
      std::fprintf(stderr, "bench_ui_spelling: the keystrokes were not stored as typed\n");
      return 1;
    }
    off.keystrokeNs = std::min(off.keystrokeNs, a.keystrokeNs);
    on.keystrokeNs = std::min(on.keystrokeNs, b.keystrokeNs);
    on.passMs = round == 0 ? b.passMs : std::min(on.passMs, b.passMs);
    on.slowestMenuMs = round == 0 ? b.slowestMenuMs : std::min(on.slowestMenuMs, b.slowestMenuMs);
  }
  const double ratio = on.keystrokeNs / off.keystrokeNs;
  std::printf("keystroke, spelling off: %.0f ns\n", off.keystrokeNs);
  std::printf("keystroke, spelling on: %.0f ns\n", on.keystrokeNs);
  std::printf("ratio: %.2f (bar: 1.50)\n", ratio);
  std::printf("suggestions menu, slowest of 10 words: %.1f ms (bar: 300 ms)\n", on.slowestMenuMs);
  std::printf("unknown words of every entry, one pass: %.0f ms (in slices between events)\n", on.passMs);
  return ratio <= 1.5 && on.slowestMenuMs <= 300 ? 0 : 1;
}
