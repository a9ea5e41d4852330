// The translation memory in the editor: the index built at start and at every open, the
// suggestions for the entry in view (the panel under the translation, Ctrl+1 to Ctrl+3, a double
// click), "Fill from memory", learning from every save, and the "inconsistent" warning of the
// entries whose original is translated two ways. The memory's work runs on workers
// (MemoryService); this asks and shows.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "ui/language_places.h"

class QAction;

namespace quorvel {

class EditorSettings;
class LoopHost;
class MemoryService;
class TranslatorLoop;

class MemoryFront final : public QObject {
  Q_OBJECT

 public:
  // The actions join `places.window` and its Edit menu; their rules are set through `host`.
  MemoryFront(const LanguagePlaces& places, LoopHost& host, TranslatorLoop& loop,
              const EditorSettings& settings, QObject* parent = nullptr);

  MemoryService& Service() { return *memory_; }
  // From the enabling rules: `ready` is a table open and no command running.
  void UpdateRules(bool ready);

  QAction* act_fill_from_memory = nullptr;
  // Ctrl+1 to Ctrl+3: the memory's suggestions into the field.
  std::array<QAction*, 3> act_use_suggestion{};

 Q_SIGNALS:
  // Warnings of other entries than the one typed in changed (the list shows them again).
  void WarningsRechecked();

 private:
  void CreateActions();
  void ConnectInconsistentWarnings();
  // Asks the memory about the entry shown (-1: none); the panel fills once it answers.
  void ShowSuggestions(std::int32_t id);
  void ShowAnswer();
  // Puts suggestion `n` (0 for the first) in the translation field, as if typed.
  void UseSuggestion(int n);
  // Removes suggestion `n`'s pair from the memory; the entry is asked about again once the
  // index is built without it.
  void ForgetSuggestion(int n);
  void act_fill_from_memoryExecute();
  // After a save to `path`: the memory learns the table's pairs (setting "LearnOnSave").
  void LearnFromSave(const std::string& path);

  LanguagePlaces places_;
  LoopHost& host_;
  TranslatorLoop& loop_;
  const EditorSettings& settings_;
  MemoryService* memory_ = nullptr;
  // The entry the memory was asked about, -1 for none.
  std::int32_t suggestedId_ = -1;
};

}  // namespace quorvel
