// The editor under a pseudo-translation: every text that goes through the translations comes
// back wrapped as ⟦…⟧. A session that shows every window, menu, tool tip, status text, question
// and error of the editor then proves that the user sees no text the translations never reach:
// every visible text is wrapped, or is an entry's text, a path, a name or a number. A wrapped text
// is matched against the source text it came from, and what was put into its markers (%1, %n)
// is held to the same rule, so an English reason inside a translated frame is caught too.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <cstring>
#include <map>

#include "exchange/xml_exchange.h"
#include "model/unt_translation.h"
#include "spelling/dictionaries.h"
#include "support/table_builder.h"
#include "ui/about_contacts.h"
#include "ui/find_bar.h"
#include "ui/messages.h"
#include "ui/recovery_keeper.h"
#include "ui/spelling_editor.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using namespace quorvel;
using namespace quorvel::test;

namespace {

const QString kOpen = u"\u27E6"_s;
const QString kClose = u"\u27E7"_s;

// Wraps every text asked of the translations and remembers its source.
class PseudoTranslator final : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(context);
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (!source || !*source) return {};
    const QString text = QString::fromUtf8(source);
    sources_.insert(text);
    return kOpen + text + kClose;
  }
  bool isEmpty() const override { return false; }
  const QSet<QString>& Sources() const { return sources_; }

 private:
  mutable QSet<QString> sources_;
};

// What the user sees of a text either way: mnemonics and the dots that tool tips and tool
// buttons leave out.
QString Shown(QString text) {
  return text.remove(u"&"_s).remove(u"..."_s).remove(u"\u2026"_s);
}

// Holds texts to the rule: wrapped, or made only of what may stay as it is.
class TextCheck {
 public:
  explicit TextCheck(const PseudoTranslator& translator) : translator_(translator) {}

  // Texts that are not the program's words: entry texts, paths, names, the system's reasons.
  void Allow(const QString& text) {
    if (!text.isEmpty()) allowed_.append(text);
  }

  // Every failure so far, with where the text was seen.
  QStringList failures;

  void Check(const QString& where, const QString& text) {
    if (text.isEmpty()) return;
    QString why;
    if (!Passes(text, why)) failures.append(where + u": "_s + text + u"  ["_s + why + u"]"_s);
  }

  bool Passes(const QString& text, QString& why) {
    // Split at the top level into wrapped parts and the text between them.
    QString between;
    QStringList wrapped;
    int depth = 0;
    QString inner;
    for (const QChar c : text) {
      if (c == kOpen.front()) {
        if (depth++ > 0) inner += c;
        continue;
      }
      if (c == kClose.front() && depth > 0) {
        if (--depth == 0) {
          wrapped.append(inner);
          inner.clear();
          between += u'\x01';
        } else {
          inner += c;
        }
        continue;
      }
      (depth > 0 ? inner : between) += c;
    }
    if (depth != 0) {
      why = u"unbalanced markers"_s;
      return false;
    }
    if (!LeafPasses(between, why)) return false;
    for (const QString& part : wrapped)
      if (!WrappedPasses(part, why)) return false;
    return true;
  }

 private:
  // A wrapped text must be one of the sources, with its markers filled by texts that pass.
  bool WrappedPasses(const QString& part, QString& why) {
    // The wrapped texts inside stand for one character each while the source is matched, so
    // that a marker takes a whole wrapped text or none of it.
    QStringList inner;
    QString flat;
    int depth = 0;
    for (const QChar c : part) {
      if (c == kOpen.front() && depth++ == 0) {
        inner.append(QString());
        flat += QChar(char16_t(0xE000 + inner.size() - 1));
      }
      if (depth > 0)
        inner.last() += c;
      else
        flat += c;
      if (c == kClose.front() && depth > 0) --depth;
    }
    const auto expand = [&inner](QString text) {
      for (qsizetype i = 0; i < inner.size(); ++i) text.replace(QChar(char16_t(0xE000 + i)), inner[i]);
      return text;
    };
    const QString shown = Shown(flat);
    for (const QString& source : translator_.Sources()) {
      const QRegularExpressionMatch match = PatternOf(source).match(shown);
      if (!match.hasMatch()) continue;
      bool argsPass = true;
      QString argWhy;
      for (int i = 1; i <= match.lastCapturedIndex() && argsPass; ++i)
        argsPass = Passes(expand(match.captured(i)), argWhy);
      if (argsPass) return true;
      why = argWhy;
    }
    if (why.isEmpty()) why = u"wrapped, but no source text has this form"_s;
    return false;
  }

  const QRegularExpression& PatternOf(const QString& source) {
    auto it = patterns_.find(source);
    if (it != patterns_.end()) return it->second;
    static const QRegularExpression marker(u"%L?(\\d+|n)"_s);
    const QString shown = Shown(source);
    QString pattern = u"^"_s;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator m = marker.globalMatch(shown); m.hasNext();) {
      const QRegularExpressionMatch next = m.next();
      pattern += QRegularExpression::escape(shown.mid(at, next.capturedStart() - at)) + u"(.*)"_s;
      at = next.capturedEnd();
    }
    pattern += QRegularExpression::escape(shown.mid(at)) + u"$"_s;
    return patterns_
        .emplace(source, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption))
        .first->second;
  }

  // Outside the markers: nothing but allowed texts, numbers, marks and single letters (a lost
  // character, its stand-in).
  bool LeafPasses(QString text, QString& why) {
    std::sort(allowed_.begin(), allowed_.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& allowed : allowed_) text.replace(allowed, u"\x01"_s);
    // Paths are the user's names, whatever folders they pass through.
    static const QRegularExpression path(u"/[^\\s\"'\u201C\u201D]+"_s);
    text.replace(path, u"\x01"_s);
    static const QRegularExpression word(u"\\p{L}{2,}"_s);
    const QRegularExpressionMatch match = word.match(text);
    if (!match.hasMatch()) return true;
    why = u"unwrapped \""_s + match.captured() + u"\""_s;
    return false;
  }

  const PseudoTranslator& translator_;
  QStringList allowed_;
  std::map<QString, QRegularExpression> patterns_;
};

// Every text a widget shows, with where it is.
void Collect(QWidget* widget, const QString& where, std::vector<std::pair<QString, QString>>& out) {
  const auto add = [&](const QString& what, const QString& text) {
    if (!text.isEmpty()) out.emplace_back(where + u"/"_s + widget->objectName() + u" "_s + what, text);
  };
  add(u"tool tip"_s, widget->toolTip());
  add(u"status tip"_s, widget->statusTip());
  add(u"what's this"_s, widget->whatsThis());
  if (widget->isWindow()) add(u"title"_s, widget->windowTitle());
  // A rich label shows its text, not its markup.
  if (auto* label = qobject_cast<QLabel*>(widget))
    add(u"label"_s, label->textFormat() == Qt::RichText
                        ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                        : label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(u"button"_s, button->text());
  if (auto* group = qobject_cast<QGroupBox*>(widget)) add(u"group"_s, group->title());
  if (auto* line = qobject_cast<QLineEdit*>(widget)) add(u"placeholder"_s, line->placeholderText());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) add(u"placeholder"_s, memo->placeholderText());
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) add(u"spin box"_s, spin->prefix() + spin->suffix());
  if (auto* bar = qobject_cast<QStatusBar*>(widget)) add(u"message"_s, bar->currentMessage());
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    for (int i = 0; i < combo->count(); ++i) add(u"item"_s, combo->itemText(i));
  if (auto* view = qobject_cast<QTableView*>(widget)) {
    QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
      add(u"header"_s, model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
      add(u"header tip"_s, model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString());
      for (int row = 0; row < std::min(model->rowCount(), 40); ++row) {
        const QModelIndex index = model->index(row, column);
        add(u"cell"_s, model->data(index, Qt::DisplayRole).toString());
        add(u"cell tip"_s, model->data(index, Qt::ToolTipRole).toString());
      }
    }
  }
}

// Every text a window shows now: its own, its visible widgets', and every action's and menu's
// that the user can reach (a menu's texts are seen once it opens; a hidden action, or one that
// stands in no menu or bar, never is).
std::vector<std::pair<QString, QString>> VisibleTexts(QWidget* window, const QString& where) {
  std::vector<std::pair<QString, QString>> out;
  Collect(window, where, out);
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (widget->isVisibleTo(window) && !qobject_cast<QMenu*>(widget)) Collect(widget, where, out);
  for (QMenu* menu : window->findChildren<QMenu*>())
    if (!menu->title().isEmpty()) out.emplace_back(where + u"/menu "_s + menu->objectName(), menu->title());
  for (QAction* action : window->findChildren<QAction*>()) {
    // An action in no menu, bar or window is never seen.
    if (action->isSeparator() || action->text().isEmpty() || !action->isVisible() ||
        action->associatedObjects().isEmpty())
      continue;
    const QString name = where + u"/action "_s + action->objectName();
    out.emplace_back(name + u" text"_s, action->text());
    out.emplace_back(name + u" tool tip"_s, action->toolTip());
    if (!action->statusTip().isEmpty()) out.emplace_back(name + u" status tip"_s, action->statusTip());
    if (!action->iconText().isEmpty()) out.emplace_back(name + u" icon text"_s, action->iconText());
  }
  return out;
}

QUrl FileUrl(const QString& path) {
  return QUrl::fromLocalFile(path);
}

std::string XmlFor(int id, const char* original, const char* translation) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n  <block ID=\"") +
         std::to_string(id) + "\">\n    <Original>" + original + "</Original>\n    <Translation>" +
         translation + "</Translation>\n  </block>\n</strings>\n";
}

// What the parser says about a broken document, in its own words: the system's reason.
QString ParserReason(const std::string& xml) {
  TMainFile table = TMainFile::FromBytes(TableBuilder().Text("x").Build(), "t.std");
  try {
    LoadPatchesXMLFromMemory(table, xml);
  } catch (const XmlError& error) {
    return QString::fromStdString(error.Details().text);
  }
  return {};
}

}  // namespace

class PseudoTest : public QObject {
  Q_OBJECT

 private:
  PseudoTranslator translator_;
  std::unique_ptr<TextCheck> check_;
  std::unique_ptr<Sandbox> sandbox_;
  std::unique_ptr<Editor> editor_;
  QString table_;
  std::size_t boxesSeen_ = 0;

  Tfrm_main& w() { return editor_->window(); }
  QAction* Action(const char* name) { return w().findChild<QAction*>(QLatin1String(name)); }

  // Checks what the window shows now and every box and dialog shown since the last look; every
  // answer scripted for the step must have been asked for.
  void Look(const QString& step) {
    ScriptedPrompts& asked = editor_->prompts();
    if (!asked.confirmAnswers.empty() || !asked.chooseAnswers.empty() || !asked.openAnswers.empty() ||
        !asked.saveAnswers.empty() || !asked.folderAnswers.empty())
      check_->failures.append(step + u": a scripted answer was never asked for"_s);
    for (const auto& [where, text] : VisibleTexts(&w(), step)) check_->Check(where, text);
    ScriptedPrompts& p = editor_->prompts();
    for (; boxesSeen_ < p.boxes.size(); ++boxesSeen_) {
      const ScriptedPrompts::Box& box = p.boxes[boxesSeen_];
      check_->Check(step + u"/"_s + box.kind + u" caption"_s, box.caption);
      check_->Check(step + u"/"_s + box.kind + u" text"_s, box.text);
      for (const QString& button : box.buttons)
        check_->Check(step + u"/"_s + box.kind + u" button"_s, button);
    }
    for (const FileDialogSetup& setup : p.openSetups)
      check_->Check(step + u"/open dialog filter"_s, setup.filter);
    for (const FileDialogSetup& setup : p.saveSetups)
      check_->Check(step + u"/save dialog filter"_s, setup.filter);
    for (const QString& title : p.folderTitles) check_->Check(step + u"/folder dialog"_s, title);
  }

  // Runs `trigger`; a dialog the editor shows of its own is checked, then accepted or rejected.
  void WithDialog(const QString& step, const std::function<void()>& trigger, bool accept,
                  const std::function<void(QDialog&)>& fill = {}) {
    bool shown = false;
    editor_->prompts().onExec = [&](QDialog& dialog) {
      shown = true;
      for (const auto& [where, text] : VisibleTexts(&dialog, step)) check_->Check(where, text);
      if (fill) fill(dialog);
      accept ? dialog.accept() : dialog.reject();
    };
    trigger();
    editor_->prompts().onExec = nullptr;
    QVERIFY2(shown, qPrintable(step));
  }

  QString Wrapped(const char* source) { return kOpen + QString::fromUtf8(source) + kClose; }

  // Waits for the editor's next recovery file.
  static QString WaitForWrite(Editor& e) {
    QSignalSpy written(&e.window().Recovery(), &RecoveryKeeper::Written);
    e.window().Recovery().WriteSoon();
    if (written.isEmpty() && !written.wait(10000)) return {};
    return written.takeFirst().at(0).toString();
  }

 private Q_SLOTS:
  void initTestCase() {
    InitTestApplication();
    QCoreApplication::installTranslator(&translator_);
    // The Czech interface's way of writing dates and numbers.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
  }
  void cleanupTestCase() { QCoreApplication::removeTranslator(&translator_); }

  void init() {
    check_ = std::make_unique<TextCheck>(translator_);
    sandbox_ = std::make_unique<Sandbox>();
    editor_ = std::make_unique<Editor>();
    boxesSeen_ = 0;
    check_->Allow(QString::fromUtf8(msg::kApplicationTitle));
    check_->Allow(u"Quorvel"_s);
    for (const char* contact : {about::kMessenger, about::kEmail, about::kWeb})
      check_->Allow(QString::fromUtf8(contact));
    check_->Allow(QDir(QString::fromStdString(sandbox_->dir().path())).canonicalPath());
    check_->Allow(QString::fromStdString(sandbox_->dir().path()));
    // The code page a save narrows to, and the system's reasons for failed file operations.
    check_->Allow(u"windows-1250"_s);
    for (const char* name : {"en.std", "damaged.std", "missing.std", "good.xml", "broken.xml", "bad_id.xml",
                             "no_root.xml", "out.xml", "batch"})
      check_->Allow(QString::fromUtf8(name));
    for (int error = 1; error < 134; ++error) check_->Allow(QString::fromLocal8Bit(std::strerror(error)));
    // The Spelling menu names the installed dictionaries by their languages' own names (the
    // locale data's, not ours), their tool tips by the dictionaries' names.
    for (const std::string& dictionary : spelling::InstalledDictionaries())
      check_->Allow(QString::fromStdString(dictionary));
    for (const QString& caption : DictionaryCaptions(spelling::InstalledDictionaries()))
      check_->Allow(caption);
  }
  void cleanup() {
    editor_.reset();
    sandbox_.reset();
  }

  // The check itself finds English: outside the markers and inside what fills them.
  void theCheckFindsUnwrappedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("wrapped") << Wrapped("Open file") << true;
    QTest::newRow("plain English") << u"Cannot open file"_s << false;
    QTest::newRow("English after a wrapped text") << Wrapped("Open file") + u" failed"_s << false;
    QTest::newRow("a number and marks") << u"12\\345 (7 %)"_s << true;
    QTest::newRow("filled with a number") << kOpen + u"Translated 3 of 4 (75 %)"_s + kClose << true;
    QTest::newRow("filled with English") << kOpen + u"Autosave failed: disk gone"_s + kClose << false;
    QTest::newRow("filled with a wrapped text")
        << kOpen + u"Autosave failed: "_s + Wrapped("Open file") + kClose << true;
    QTest::newRow("not a source text") << kOpen + u"Made up"_s + kClose << false;
    QTest::newRow("unbalanced") << kOpen + u"Open file"_s << false;
    QTest::newRow("a name") << QString::fromUtf8(msg::kApplicationTitle) << true;
  }
  void theCheckFindsUnwrappedTexts() {
    QFETCH(QString, text);
    QFETCH(bool, passes);
    // The sources the rows use, as the editor would have asked for them.
    for (const char* source : {"Open file", "Translated %1 of %2 (%3 %)", "Autosave failed: %1"})
      QCoreApplication::translate("quorvel::Tfrm_main", source);
    QString why;
    QCOMPARE(check_->Passes(text, why), passes);
  }

  void everyTextTheEditorShowsIsTranslated() {
    Editor& e = *editor_;
    ScriptedPrompts& p = e.prompts();
    const std::vector<const char*> originals = {"Take %d gold from {0}",
                                                "First line\r\nsecond line",
                                                " Padded ",
                                                "Plain word",
                                                "Another plain",
                                                "Last"};
    TableBuilder builder;
    for (const char* original : originals) builder.Text(original);
    table_ = QString::fromStdString(sandbox_->dir().Write("en.std", builder.Build()));
    const QStringList typed = {u"Vezmi zlato"_s, u"Jeden radek"_s, u"Vyplneno"_s, u"Slovo \u65E5"_s};
    for (const char* original : originals) {
      QString text = QString::fromUtf8(original);
      check_->Allow(text.replace(u"\r\n"_s, u"\n"_s));
      for (const QString& line : text.split(u'\n')) check_->Allow(line.trimmed());
    }
    for (const QString& text : typed) check_->Allow(text);

    w().show();
    Look(u"empty window"_s);

    // Open, and type a translation with each kind of warning.
    e.Open(table_);
    Look(u"open"_s);
    for (int row = 0; row < typed.size(); ++row) {
      e.Select(row);
      e.Type(typed[row]);
      Look(u"typed into entry "_s + QString::number(row));
    }

    // Find: a match, then one that is not there.
    QAction* find = Action("act_find");
    QVERIFY(find);
    find->trigger();
    auto* bar = w().findChild<TFindBar*>();
    QVERIFY(bar && !bar->isHidden());
    QTest::keyClicks(bar->edt_find, u"plain"_s);
    QTest::keyClick(bar->edt_find, Qt::Key_Return);
    QTest::keyClick(bar->edt_find, Qt::Key_Return);
    Look(u"find"_s);
    bar->edt_find->setText(u"zzzz"_s);
    QTest::keyClick(bar->edt_find, Qt::Key_Return);
    Look(u"find, nothing"_s);
    QTest::keyClick(bar->edt_find, Qt::Key_Escape);

    // Every state of the filter.
    auto* states = w().findChild<QComboBox*>(u"cmb_state"_s);
    QVERIFY(states);
    for (int i = 0; i < states->count(); ++i) {
      states->setCurrentIndex(i);
      Q_EMIT states->activated(i);
      Look(u"state filter "_s + QString::number(i));
    }
    states->setCurrentIndex(0);
    Q_EMIT states->activated(0);

    // Go to entry.
    QAction* go = Action("act_goto_entry");
    QVERIFY(go);
    WithDialog(
        u"go to entry"_s, [go] { go->trigger(); }, true,
        [](QDialog& dialog) { dialog.findChild<QSpinBox*>()->setValue(5); });
    Look(u"after go to entry"_s);
    Action("act_done_next")->trigger();
    Look(u"done and next"_s);

    // The save question, answered by showing the entries, then by saving anyway.
    p.chooseAnswers.push_back(Wrapped("Show entries"));
    Action("act_save_file")->trigger();
    Look(u"save question, show entries"_s);
    p.chooseAnswers.push_back(Wrapped("Save anyway"));
    Action("act_save_file")->trigger();
    Look(u"saved"_s);
    // Nothing changed since: the question before saving it elsewhere all the same.
    p.confirmAnswers.push_back(QMessageBox::Cancel);
    Action("act_save_as_file")->trigger();
    Look(u"save without changes"_s);
    // The table changed on disk since it was saved.
    e.Select(4);
    e.Type(u"x"_s);
    sandbox_->dir().Write("en.std", builder.Build());
    p.chooseAnswers.push_back(Wrapped("Cancel"));
    Action("act_save_file")->trigger();
    Look(u"changed on disk"_s);

    // Drops: two XML files, the second broken, then one with a bad ID.
    const QString good =
        QString::fromStdString(sandbox_->dir().Write("good.xml", XmlFor(4, "Another plain", "Jiny")));
    const std::string brokenXml = "<?xml version=\"1.0\"?>\n<strings><block ID=\"1\" <Original>";
    const QString broken = QString::fromStdString(sandbox_->dir().Write("broken.xml", brokenXml));
    check_->Allow(ParserReason(brokenXml));
    check_->Allow(u"<strings><block ID=\"1\" <Original>"_s);
    check_->Allow(u"Jiny"_s);
    p.confirmAnswers.push_back(QMessageBox::Yes);
    Drop(w().ListView_ID->viewport(), {FileUrl(good), FileUrl(broken)});
    Look(u"dropped XML files"_s);
    const QString badId = QString::fromStdString(
        sandbox_->dir().Write("bad_id.xml",
                              "<?xml version=\"1.0\"?>\n<strings>\n  <block ID=\"four\"><Original>x"
                              "</Original><Translation>y</Translation></block>\n</strings>\n"));
    check_->Allow(u"four"_s);
    p.confirmAnswers.push_back(QMessageBox::Yes);
    Drop(&w(), {FileUrl(badId)});
    Look(u"dropped XML file with a bad ID"_s);
    const QString noRoot =
        QString::fromStdString(sandbox_->dir().Write("no_root.xml", "<?xml version=\"1.0\"?>\n<other/>\n"));
    check_->Allow(u"strings"_s);  // the element the file lacks
    p.confirmAnswers.push_back(QMessageBox::Yes);
    Drop(&w(), {FileUrl(noRoot)});
    Look(u"dropped XML file of another kind"_s);

    // Export, then the batch run over the folder.
    p.saveAnswers.push_back(sandbox_->Path("out.xml"));
    Action("act_export_xml")->trigger();
    Look(u"export"_s);
    p.confirmAnswers.push_back(QMessageBox::Yes);  // discard the unsaved translations
    const std::string folder = sandbox_->dir().File("batch");
    QDir().mkpath(QString::fromStdString(folder));
    p.folderAnswers.push_back(QString::fromStdString(folder));
    Action("act_batch_process_out")->trigger();
    Look(u"batch export"_s);

    // Recent files, then an error box: a table that is not there.
    if (w().MainFile && w().MainFile->Modified()) p.confirmAnswers.push_back(QMessageBox::Yes);
    if (w().MainFile) Action("act_close_file")->trigger();
    e.Open(table_);
    Look(u"recent files"_s);
    Action("act_close_file")->trigger();
    p.openAnswers.push_back({sandbox_->Path("missing.std")});
    Action("act_open_file")->trigger();
    Look(u"open a missing table"_s);
    // A table whose item table is cut short.
    const std::string whole = builder.Build();
    const QString damaged =
        QString::fromStdString(sandbox_->dir().Write("damaged.std", whole.substr(0, 10 + 20 + 7)));
    p.openAnswers.push_back({damaged});
    Action("act_open_file")->trigger();
    Look(u"open a damaged table"_s);
    Action("act_close_file")->trigger();

    // The recovery question: another editor's work left behind, the table changed since.
    {
      Editor crashed;
      crashed.Open(table_);
      crashed.Select(0);
      crashed.Type(u"Vezmi"_s);
      crashed.Select(1);
      crashed.Type(u"Radek"_s);
      QVERIFY(!WaitForWrite(crashed).isEmpty());
    }
    check_->Allow(u"Vezmi"_s);
    check_->Allow(u"Radek"_s);
    TableBuilder changed;
    changed.Text("Take %d silver from {0}");
    for (std::size_t i = 1; i < originals.size(); ++i) changed.Text(originals[i]);
    sandbox_->dir().Write("en.std", changed.Build());
    check_->Allow(u"Take %d silver from {0}"_s);
    p.chooseAnswers.push_back(Wrapped("Restore"));
    e.Open(table_);
    Look(u"recovery question"_s);

    // An autosave that no place takes (once the restore's own write is done).
    QVERIFY(!WaitForWrite(e).isEmpty());
    QFile blocker(sandbox_->Path("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString beside = sandbox_->Path(".en.std.quorvel-recovery.xml");
    QVERIFY(QDir().mkpath(beside));
    std::map<QByteArray, QByteArray> saved;
    for (const char* name : {"XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
      saved[name] = qgetenv(name);
      qputenv(name, blocker.fileName().toLocal8Bit());
    }
    e.Select(3);
    e.Type(u"y"_s);
    QSignalSpy failed(&w().Recovery(), &RecoveryKeeper::Failed);
    w().Recovery().WriteSoon();
    QVERIFY(!failed.isEmpty() || failed.wait(10000));
    Look(u"autosave failed"_s);
    w().QuitKeepingWork();
    Look(u"quit with nowhere to keep the work"_s);
    for (const auto& [name, value] : saved) qputenv(name.constData(), value);
    QDir(beside).removeRecursively();

    // The about box, and the question before closing with unsaved translations.
    WithDialog(
        u"about"_s, [this] { Action("act_open_about")->trigger(); }, true);
    p.confirmAnswers.push_back(QMessageBox::No);
    Action("act_close_file")->trigger();
    Look(u"close question"_s);
    p.confirmAnswers.push_back(QMessageBox::Yes);
    Action("act_close_file")->trigger();
    Look(u"closed"_s);

    QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(u"; "_s)));
    QVERIFY2(check_->failures.isEmpty(), qPrintable(u"\n"_s + check_->failures.join(u"\n"_s)));
    // The session reached the boxes it was meant to show (an error that never came would pass).
    QStringList kinds;
    for (const ScriptedPrompts::Box& box : p.boxes) kinds.append(box.kind);
    // Two broken XML files, one of another kind, a missing table and a damaged one.
    QCOMPARE(kinds.count(u"error"_s), 5);
    QCOMPARE(kinds.count(u"choose"_s), 4);  // two losses, the changed file, the recovery question
  }
};

QTEST_MAIN(PseudoTest)
#include "test_ui_pseudo.moc"
