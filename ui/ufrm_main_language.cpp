// The fronts beside the window: spelling and the glossary of the translation field, and the
// recovery of unsaved work. Each is handed the places it joins and the window's ways of speaking
// and of running commands; the memory's front is made with the translator's loop it works with.
#include <QMenu>
#include <QStatusBar>

#include "ui/editor_settings.h"
#include "ui/entry_view.h"
#include "ui/glossary_panel.h"
#include "ui/memory_front.h"
#include "ui/memory_service.h"
#include "ui/recovery_front.h"
#include "ui/recovery_keeper.h"
#include "ui/spelling_editor.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"

namespace quorvel {

LanguagePlaces Tfrm_main::LanguageTools() {
  LanguagePlaces places;
  places.window = this;
  places.editMenu = loop_->EditMenu();
  places.editor = entryEditor_;
  places.view = entryView_;
  places.session = session_;
  places.prompts = prompts_.get();
  places.notice = [this](const QString& text) { Notice(text); };
  places.run = [this](const std::function<void()>& command) { Invoke(nullptr, command); };
  return places;
}

void Tfrm_main::CreateFronts() {
  const LanguagePlaces places = LanguageTools();
  auto* spelling = new EditorSpelling(places, this);
  auto* glossary = new GlossaryPanel(places, this);
  glossary->Start();
  spelling->Start();

  RecoveryFront::Places keep;
  keep.window = this;
  keep.statusBar = StatusBar;
  keep.prompts = prompts_.get();
  keep.view = entryView_;
  keep.longCommand = [this](const std::function<void(const ProgressFn&)>& work) { LongCommand(work); };
  recovery_ = new RecoveryFront(*session_, *settings_, keep, this);
}

MemoryService& Tfrm_main::Memory() {
  return memory_->Service();
}

RecoveryKeeper& Tfrm_main::Recovery() {
  return recovery_->Keeper();
}

}  // namespace quorvel
