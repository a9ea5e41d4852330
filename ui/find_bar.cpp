#include "ui/find_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace quorvel {

namespace {

// The choices of where to look, in the order the combo shows them.
constexpr search::Field kFields[] = {search::Field::Original, search::Field::Translation,
                                     search::Field::Both};

// Return finds forward and Shift+Return backward, with no other key taken from the text.
class FindEdit final : public QLineEdit {
 public:
  FindEdit(TFindBar* bar, QWidget* parent) : QLineEdit(parent), bar_(bar) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      Q_EMIT bar_->FindRequested(!(event->modifiers() & Qt::ShiftModifier));
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  TFindBar* bar_;
};

}  // namespace

TFindBar::TFindBar(QWidget* parent) : QToolBar(tr("Find"), parent) {
  setObjectName(QStringLiteral("find_bar"));
  setMovable(false);
  setFloatable(false);
  setContextMenuPolicy(Qt::PreventContextMenu);

  addWidget(new QLabel(tr("Find:"), this));
  edt_find = new FindEdit(this, this);
  edt_find->setObjectName(QStringLiteral("edt_find"));
  edt_find->setClearButtonEnabled(true);
  edt_find->setMinimumWidth(200);
  addWidget(edt_find);

  cmb_find_in = new QComboBox(this);
  cmb_find_in->setObjectName(QStringLiteral("cmb_find_in"));
  cmb_find_in->addItems({tr("Original"), tr("Translation"), tr("Both")});
  cmb_find_in->setCurrentIndex(2);
  addWidget(cmb_find_in);

  chk_match_case = new QCheckBox(tr("Match case"), this);
  chk_match_case->setObjectName(QStringLiteral("chk_match_case"));
  addWidget(chk_match_case);
  chk_notes = new QCheckBox(tr("Notes"), this);
  chk_notes->setObjectName(QStringLiteral("chk_notes"));
  chk_notes->setToolTip(tr("Search the translators' notes too"));
  addWidget(chk_notes);
  chk_only_matches = new QCheckBox(tr("Show only matches"), this);
  chk_only_matches->setObjectName(QStringLiteral("chk_only_matches"));
  addWidget(chk_only_matches);
  // Keys for the keyboard's user, wherever the focus is in the window while the bar is open; the
  // tool tip names them.
  const auto toggleKey = [this](QCheckBox* box, QKeyCombination key) {
    auto* toggle = new QAction(this);
    toggle->setShortcut(QKeySequence(key));
    toggle->setShortcutContext(Qt::WindowShortcut);
    addAction(toggle);
    // An action of a tool bar shows as a button; this one is only a key.
    widgetForAction(toggle)->hide();
    connect(toggle, &QAction::triggered, box, [box] { box->setChecked(!box->isChecked()); });
    box->setToolTip(toggle->shortcut().toString(QKeySequence::NativeText));
  };
  toggleKey(chk_match_case, Qt::ALT | Qt::Key_C);
  toggleKey(chk_only_matches, Qt::ALT | Qt::Key_O);

  QAction* close = addAction(tr("Close"));
  close->setObjectName(QStringLiteral("act_find_close"));
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  // Wherever the focus is in the window, as long as the bar is open (a hidden bar's shortcut is off).
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, &TFindBar::CloseRequested);

  connect(edt_find, &QLineEdit::textChanged, this, &TFindBar::QueryChanged);
  connect(cmb_find_in, &QComboBox::currentIndexChanged, this, &TFindBar::QueryChanged);
  connect(chk_match_case, &QCheckBox::toggled, this, &TFindBar::QueryChanged);
  connect(chk_notes, &QCheckBox::toggled, this, &TFindBar::QueryChanged);
  connect(chk_only_matches, &QCheckBox::toggled, this, &TFindBar::QueryChanged);
  hide();
}

search::Query TFindBar::Query() const {
  search::Query query;
  query.text = edt_find->text().toStdString();
  query.in = kFields[std::clamp(cmb_find_in->currentIndex(), 0, 2)];
  query.matchCase = chk_match_case->isChecked();
  query.notes = chk_notes->isChecked();
  return query;
}

bool TFindBar::OnlyMatches() const {
  return chk_only_matches->isChecked();
}

void TFindBar::Open() {
  show();
  edt_find->setFocus(Qt::ShortcutFocusReason);
  edt_find->selectAll();
}

}  // namespace quorvel
