/*
 * Loads the glossary files, shows the terms that the selected original holds in a line under the
 * warning strip, lets Alt+1 to Alt+9 insert a term's target, and supplies the terminology warning
 * to the session. Start reads the files the settings list on a QThread, and when that thread
 * finishes, hands the result to Use, unless UseFiles has run meanwhile. UseFiles reads on the
 * spot, for the Glossaries dialog. Use swaps the glossary both here and in the Warnings source,
 * then has the session recheck warnings and redraws the line. ShowTerms runs on every EntryShown
 * and rebuilds offers_, the list that InsertTarget indexes into.
 */
#include "ui/glossary_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextCursor>
#include <QThread>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "ui/behind_window.h"
#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/entry_view.h"
#include "ui/messages.h"
#include "ui/panels.h"
#include "ui/prompts.h"
#include "ui/table_session.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

// How many offers get a number and an Alt+digit action; any offer past the ninth is listed without
// either.
constexpr int kShortcutTerms = 9;

// The small dialog of "Glossaries…": the files, with buttons to add and remove them.
class GlossaryFiles final : public QDialog {
 public:
  // The list widget is the dialog's only state: Add and Remove edit its rows, and the caller reads
  // them back through Files once the dialog is accepted.
  GlossaryFiles(QWidget* parent, Prompts& prompts, const QStringList& files)
      : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("dlg_glossaries"));
    setWindowTitle(GlossaryPanel::tr("Glossaries"));
    auto* column = new QVBoxLayout(this);
    auto* hint =
        new QLabel(GlossaryPanel::tr(
                       "Glossary files: UTF-8 text, one term a line: the English, a tab, the translation."),
                   this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* row = new QHBoxLayout;
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lst_glossaries"));
    list->addItems(files);
    row->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    auto* add = new QPushButton(GlossaryPanel::tr("Add…"), this);
    add->setObjectName(QStringLiteral("btn_add_glossary"));
    auto* remove = new QPushButton(GlossaryPanel::tr("Remove"), this);
    remove->setObjectName(QStringLiteral("btn_remove_glossary"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    row->addLayout(buttons);
    column->addLayout(row, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &GlossaryFiles::AddFiles);
    connect(remove, &QPushButton::clicked, this, [this] {
      // Deleting a QListWidgetItem takes it out of the list; with the extended selection set
      // below, several rows go at once.
      for (QListWidgetItem* item : list->selectedItems()) delete item;
    });
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    resize(520, 260);
  }

  // Rows come back in list order, which is the order the files are then read in.
  QStringList Files() const {
    QStringList files;
    for (int i = 0; i < list->count(); ++i) files.append(list->item(i)->text());
    return files;
  }

  QListWidget* list = nullptr;

 private:
  void AddFiles() {
    FileDialogSetup setup;
    setup.filter = GlossaryPanel::tr("Glossaries (*.txt *.tab *.utf8)") + QStringLiteral(";;") +
                   GlossaryPanel::tr("All files (*)");
    // Files() is rebuilt for every pick, so a path that is already listed, or picked twice in one
    // go, is added only once.
    for (const QString& file : prompts_.OpenFiles(this, setup))
      if (Files().indexOf(file) < 0) list->addItem(file);
  }

  Prompts& prompts_;
};

}  // namespace

// The "terminology" warning of each entry.
class GlossaryPanel::Warnings final : public WarningSource {
 public:
  // With no checker (no glossary, or an empty one) nothing is reported. Each missing term becomes
  // one Terminology warning whose texts are the source followed by every target. missing_ is kept
  // across calls and refilled by MissingTerms.
  void Check(const TMainFile& file, std::int32_t id, std::vector<ExtraWarning>& out) override {
    if (!checker_) return;
    checker_->MissingTerms(file.EntryAt(id).ItemText, file.GetFakeString(id), missing_);
    for (glossary::MissingTerm& term : missing_) {
      ExtraWarning warning;
      warning.kind = ExtraKind::Terminology;
      warning.texts.push_back(std::move(term.source));
      for (std::string& target : term.targets) warning.texts.push_back(std::move(target));
      out.push_back(std::move(warning));
    }
  }
  // The old checker is dropped before glossary_ is replaced, so it is gone before the glossary it
  // was made from can be released. The shared_ptr keeps the glossary alive for the warnings
  // whatever the panel does later.
  void Use(std::shared_ptr<const glossary::Glossary> glossary) {
    checker_.reset();
    glossary_ = std::move(glossary);
    if (glossary_ && !glossary_->Empty()) checker_ = std::make_unique<glossary::TermChecker>(*glossary_);
  }

 private:
  std::shared_ptr<const glossary::Glossary> glossary_;
  std::unique_ptr<glossary::TermChecker> checker_;
  std::vector<glossary::MissingTerm> missing_;
};

// The panel starts with an empty glossary, so Terms and ShowTerms work before Start's read ends.
GlossaryPanel::GlossaryPanel(const Places& places, QObject* parent)
    : QObject(parent),
      places_(places),
      glossary_(std::make_shared<glossary::Glossary>()),
      warnings_(std::make_shared<Warnings>()) {
  setObjectName(QStringLiteral("glossary"));
  // Under the warning strip, in the translation's column.
  QWidget* column = places_.editor->pnl_mod_text;
  pnl_glossary = new ElidedLine(column);
  pnl_glossary->setObjectName(QStringLiteral("pnl_glossary"));
  pnl_glossary->setTextFormat(Qt::PlainText);
  // One text line plus 4 pixels of room.
  pnl_glossary->setFixedHeight(pnl_glossary->fontMetrics().height() + 4);
  pnl_glossary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  pnl_glossary->setStyleSheet(QStringLiteral("QLabel { color: #205080; }"));
  pnl_glossary->hide();
  // The line goes right after lbl_warnings. If that label is not in the layout, indexOf gives -1
  // and the line goes first. If the column has no box layout, the line is not placed at all.
  if (auto* layout = qobject_cast<QBoxLayout*>(column->layout()))
    layout->insertWidget(layout->indexOf(places_.editor->lbl_warnings) + 1, pnl_glossary);

  places_.session->AddWarningSource(warnings_);
  connect(places_.view, &EntryView::EntryShown, this, &GlossaryPanel::ShowTerms);

  act_glossaries = places_.editMenu->addAction(tr("Glossaries…"));
  act_glossaries->setObjectName(QStringLiteral("act_glossaries"));
  // Going through places_.run means an error thrown by UseFiles ends in the window's error box.
  connect(act_glossaries, &QAction::triggered, this,
          [this] { places_.run([this] { act_glossariesExecute(); }); });

  for (int n = 1; n <= kShortcutTerms; ++n) {
    auto* insert = new QAction(tr("Insert term %1").arg(n), places_.window);
    insert->setObjectName(QStringLiteral("act_insert_term_%1").arg(n));
    // Key_0 to Key_9 are consecutive, so for n = 3 this gives Alt+3, which inserts offer 2.
    insert->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + n)));
    insert->setShortcutContext(Qt::WindowShortcut);
    places_.window->addAction(insert);
    connect(insert, &QAction::triggered, this, [this, n] { InsertTarget(static_cast<std::size_t>(n - 1)); });
  }
}

// The disconnect comes first so that the finished handler, which uses this, cannot run afterwards.
// Waiting keeps the thread from outliving the object. The thread has no parent, so it is deleted
// here.
GlossaryPanel::~GlossaryPanel() {
  if (reader_) {
    reader_->disconnect(this);
    reader_->wait();
    delete reader_;
  }
}

// With no files listed, an empty glossary is used at once and no thread starts.
void GlossaryPanel::Start() {
  const QStringList files =
      EditorSettings::OpenGeneral()->value(QLatin1String(EditorSettings::kGlossaries)).toStringList();
  if (files.isEmpty()) {
    Use(std::make_shared<glossary::Glossary>(), files);
    return;
  }
  struct Result {
    std::shared_ptr<glossary::Glossary> glossary = std::make_shared<glossary::Glossary>();
    std::vector<std::exception_ptr> errors;
  };
  // Shared by the thread and the finished handler, so it lives until the later of the two is done
  // with it.
  auto result = std::make_shared<Result>();
  std::vector<std::string> paths;
  // Paths are converted here, before the thread starts, so the thread touches no QString.
  for (const QString& file : files) paths.push_back(ToPath(file));
  reader_ = QThread::create([result, paths = std::move(paths)] {
    PutThisThreadBehindWindow();
    // Each file on its own, so that one gone missing does not take the others with it.
    for (const std::string& path : paths) {
      try {
        result->glossary->AddFile(path);
      } catch (...) {
        result->errors.push_back(std::current_exception());
      }
    }
  });
  // The receiver is this, so the handler runs on this object's thread. It clears reader_, which
  // makes Reading() false.
  connect(reader_, &QThread::finished, this, [this, result, files] {
    // deleteLater, because this runs inside the thread's own finished signal.
    reader_->deleteLater();
    reader_ = nullptr;
    // Files chosen in the dialog since Start win: this read's glossary and errors are dropped.
    if (chosen_) return;
    for (const std::exception_ptr& error : result->errors)
      places_.notice(tr("A glossary was left out: %1").arg(ErrorText(error)));
    // The files that were read are used even if others failed. Note that files_ still lists every
    // file, failed ones included.
    Use(std::move(result->glossary), files);
  });
  reader_->start();
}

// The first AddFile that throws ends the read; the partly filled glossary is dropped with the
// exception.
std::shared_ptr<glossary::Glossary> GlossaryPanel::Read(const QStringList& files) {
  auto glossary = std::make_shared<glossary::Glossary>();
  for (const QString& file : files) glossary->AddFile(ToPath(file));
  return glossary;
}

// Reading comes before chosen_ and the setting are touched, so a throw leaves the flag, the
// setting and the glossary in use unchanged.
void GlossaryPanel::UseFiles(const QStringList& files) {
  std::shared_ptr<glossary::Glossary> glossary = Read(files);
  // Makes a Start read that is still running discard its result when it finishes.
  chosen_ = true;
  EditorSettings::OpenGeneral()->setValue(QLatin1String(EditorSettings::kGlossaries), files);
  Use(std::move(glossary), files);
}

// The warning source gets the new glossary before the session rechecks, so the recheck sees the
// new terms.
void GlossaryPanel::Use(std::shared_ptr<glossary::Glossary> glossary, const QStringList& files) {
  glossary_ = std::move(glossary);
  files_ = files;
  warnings_->Use(glossary_);
  places_.session->RecheckWarnings();
  ShowTerms();
}

// scratch_ and matches_ are reused buffers. A match can name several terms, and each of them
// becomes its own offer, so one source can give several offers. With three offers the line reads
// "1. a → b   2. …", and the tooltip lists "Alt+1: …" through "Alt+3: …". With no offers the line
// is hidden.
void GlossaryPanel::ShowTerms() {
  offers_.clear();
  if (!glossary_->Empty()) {
    // The byte array must outlive the string_view that FindTerms receives.
    const QByteArray original = places_.editor->Original().toUtf8();
    glossary_->FindTerms(std::string_view(original.constData(), static_cast<std::size_t>(original.size())),
                         scratch_, matches_);
    for (const glossary::TermMatch& match : matches_)
      for (std::size_t index : match.terms) {
        const glossary::Term& term = glossary_->Terms()[index];
        offers_.push_back({QString::fromStdString(term.source), QString::fromStdString(term.target)});
      }
  }
  QStringList parts, lines;
  for (std::size_t i = 0; i < offers_.size(); ++i) {
    const QString term = tr("%1 → %2").arg(offers_[i].source, offers_[i].target);
    const QString item = i < kShortcutTerms ? QStringLiteral("%1. %2").arg(i + 1).arg(term) : term;
    parts.append(item);
    lines.append(i < kShortcutTerms ? tr("Alt+%1: %2").arg(i + 1).arg(term) : term);
  }
  pnl_glossary->setText(parts.join(QStringLiteral("   ")));
  pnl_glossary->setToolTip(lines.join(u'\n'));
  pnl_glossary->setVisible(!offers_.empty());
}

void GlossaryPanel::InsertTarget(std::size_t index) {
  // An Alt digit with no offer behind it, say Alt+5 with three offers, does nothing.
  if (index >= offers_.size()) return;
  QPlainTextEdit* memo = places_.editor->memo_new;
  if (memo->isReadOnly() || !memo->isEnabled()) return;
  // As typed: stored at once, and undone with Ctrl+Z.
  memo->textCursor().insertText(offers_[index].target);
  memo->setFocus();
}

void GlossaryPanel::act_glossariesExecute() {
  // The dialog opens on the files now in use. Cancel changes nothing; an error from UseFiles goes
  // on up to places_.run.
  GlossaryFiles dialog(places_.window, *places_.prompts, files_);
  places_.prompts->Exec(dialog);
  if (dialog.result() != QDialog::Accepted) return;
  // A file that cannot be read is refused with its reason; the glossaries stay as they were.
  UseFiles(dialog.Files());
}

}  // namespace quorvel
