// The entry in view: which entry the editing area shows, and everything that follows from it.
// It loads the entry into the EntryEditor, stores the user's edits through the session, keeps
// the warning strip, the review line and the original's marks true when the session says the
// entry changed, and announces every entry it shows (EntryShown). The glossary, the memory's
// suggestions and the translator's loop listen to that one announcement.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace quorvel {

class EntryEditor;
class OriginalMarks;
class TableSession;

class EntryView final : public QObject {
  Q_OBJECT

 public:
  // Runs a command as the window runs its own (an error ends in the error box).
  using Runner = std::function<void(const std::function<void()>&)>;

  EntryView(TableSession& session, EntryEditor& editor, Runner run, QObject* parent = nullptr);

  // The entry shown, -1 for none.
  std::int32_t Id() const { return id_; }
  EntryEditor& Editor() { return editor_; }

  // Shows entry `id` of the open table (-1, or no table: nothing), read afresh from the table.
  void Show(std::int32_t id);
  // Shows the same entry again, as the table now has it.
  void Reload() { Show(id_); }
  // Puts `text` over the whole translation field as if the user typed it: stored at once, and
  // Ctrl+Z takes it back.
  void TypeTranslation(const QString& text);
  // The same for the note field.
  void TypeNote(const QString& text);

 Q_SIGNALS:
  // Entry `id` is shown now (-1: none); sent after its texts and warnings are in place.
  void EntryShown(std::int32_t id);

 private:
  void Store(const QString& text);
  void StoreNote(const QString& text);
  // The warning strip and the review line of the entry shown.
  void RefreshWarnings();
  void RefreshReview();

  TableSession& session_;
  EntryEditor& editor_;
  Runner run_;
  OriginalMarks* originalMarks_ = nullptr;
  std::int32_t id_ = -1;
};

}  // namespace quorvel
