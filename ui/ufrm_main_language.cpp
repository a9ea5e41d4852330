// Spelling and the game's terms in the window: the translation field's checker and the glossary
// panel, wired to the session, the Edit menu and the status bar.
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "ui/glossary_panel.h"
#include "ui/spelling_editor.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::CreateLanguageTools() {
  // A notice over the status bar for a while: its panels keep the counts and the file.
  constexpr int kNoticeMs = 15000;
  const auto notice = [this](const QString& text) { statusBar()->showMessage(text, kNoticeMs); };
  const auto run = [this](const std::function<void()>& command) { Invoke(nullptr, command); };
  QMenu* edit = menuBar()->findChild<QMenu*>(QStringLiteral("mnu_edit"));
  const LanguagePlaces places{this, edit, entryEditor_, session_, prompts_.get(), notice, run};
  auto* spelling = new EditorSpelling(places, this);
  auto* glossary = new GlossaryPanel(places, this);
  glossary->Start();
  spelling->Start();
}

}  // namespace quorvel
