/*
 * Sets up one test's world and drives the real main window. The Sandbox points QSettings and the
 * XDG state, data and cache folders at a temporary folder. The Editor builds the window around a
 * shared ScriptedPrompts and works it through its actions, key clicks on the translation memo, and
 * the list's model. EditorTest makes the sandbox before the editor and tears them down in reverse
 * order. Drop plays a drag-enter and a drop on a widget and reports whether each was accepted.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QBrush>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include "support/table_builder.h"
#include "ui/messages.h"
#include "ui/ui_text.h"

namespace quorvel::test {

void InitTestApplication() {
  QCoreApplication::setApplicationName(QString::fromUtf8(msg::kApplicationTitle));
  QCoreApplication::setOrganizationName(QString::fromUtf8(msg::kOrganisation));
}

Sandbox::Sandbox() {
  // The path must be set before any QSettings object is made, or that object would read the user's
  // real settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(dir_.File("config")));
  // Recovery files go to the sandbox too.
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir_.File("state")));
  // And the translation memory, which every save teaches.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir_.File("data")));
  // And the counts of the projects opened.
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir_.File("cache")));
  // Whether a dictionary is installed on the machine must not decide what the tests see; the
  // spelling tests turn it on with a dictionary of their own.
  QSettings ini(QStringLiteral("Orvandel"), QStringLiteral("Dungeon Siege 3 Quorvel"));
  // This write goes through the sandbox path set above, so it lands in the same file
  // SettingsFile() names.
  ini.setValue(QStringLiteral("General/Spelling"), false);
}

QString Sandbox::SettingsFile() const {
  return QString::fromStdString(dir_.File("config")) +
         QStringLiteral("/Orvandel/Dungeon Siege 3 Quorvel.conf");
}

QString Sandbox::Table(std::string_view name, std::initializer_list<std::string_view> texts) const {
  TableBuilder builder;
  // Each text becomes one entry, in the order given.
  for (std::string_view text : texts) builder.Text(text);
  return QString::fromStdString(dir_.Write(name, builder.Build()));
}

Editor::Editor()
    : prompts_(std::make_shared<ScriptedPrompts>()), window_(std::make_unique<Tfrm_main>(prompts_)) {}

Editor::~Editor() = default;

QAction* Editor::Action(const char* name) {
  return window_->findChild<QAction*>(QLatin1String(name));
}

void Editor::Open(const QString& path) {
  // The answer is queued before the trigger so that the open dialog the action raises finds it.
  prompts_->openAnswers.push_back({path});
  Action("act_open_file")->trigger();
}

void Editor::Type(const QString& keys) {
  for (const QChar key : keys) {
    // ASCII goes through keyClick as a character. Anything else, such as "ř" (0x159), is sent as a
    // Key_unknown event that carries the text.
    if (key.unicode() < 0x80)
      QTest::keyClick(window_->memo_new, key.toLatin1());
    else  // letters beyond ASCII arrive as key events that carry their text
      QTest::sendKeyEvent(QTest::Click, window_->memo_new, Qt::Key_unknown, QString(key), Qt::NoModifier);
  }
}

void Editor::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window_->memo_new, key, modifiers);
}

QStringList Editor::Row(int row) {
  QAbstractItemModel* model = window_->ListView_ID->model();
  QStringList texts;
  // The four columns every table has; the warning sign after them is read on its own.
  for (int column = 0; column < 4; ++column)
    texts.append(model->data(model->index(row, column), Qt::DisplayRole).toString());
  return texts;
}

bool Editor::RowIsRed(int row) {
  QAbstractItemModel* model = window_->ListView_ID->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    const QVariant brush = model->data(model->index(row, column), Qt::ForegroundRole);
    // A row counts as red only if every column has a foreground brush of exactly (255, 0, 0). One
    // missing brush makes it false, and a model with no columns returns true.
    if (!brush.isValid() || brush.value<QBrush>().color() != QColor(255, 0, 0)) return false;
  }
  return true;
}

int Editor::RowCount() {
  return window_->ListView_ID->model()->rowCount();
}

void Editor::Select(int row) {
  QTableView* list = window_->ListView_ID;
  // ClearAndSelect with Rows replaces any earlier selection with the whole row and moves the
  // current index to column 0.
  list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString Editor::Original() {
  return window_->memo_org->toPlainText();
}

QString Editor::Translation() {
  return window_->memo_new->toPlainText();
}

QString Editor::Stored(int id) {
  // This reads the window's MainFile rather than the memo, so it shows what the model holds for
  // id.
  return FromUtf8(window_->MainFile->GetFakeString(id));
}

std::string ReadFile(const QString& path) {
  return ReadAll(path.toStdString());
}

void EditorTest::StartEditor() {
  sandbox_ = std::make_unique<Sandbox>();
  editor_ = std::make_unique<Editor>();
}

void EditorTest::FinishEditor() {
  // The list is copied before the reset, because the prompts are reached through the editor being
  // destroyed.
  const QStringList unexpected = editor_->prompts().unexpected;
  editor_.reset();
  sandbox_.reset();
  // The check comes last so that both resets run even when it fails and returns from the function.
  QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1String("; "))));
}

DropResult Drop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  // Both events use the widget's centre, and enter is sent first, as in a real drag.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return {enter.isAccepted(), drop.isAccepted()};
}

}  // namespace quorvel::test
