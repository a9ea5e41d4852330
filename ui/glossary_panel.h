// The game's terms in the editor: the glossary files the settings list (chosen with
// "Glossaries…"), a panel under the warning strip with the terms the selected original holds,
// Alt+1 … Alt+9 to put term N's target in at the cursor, and the "terminology" warning of every
// entry. Finding terms and the warning are the core's.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "glossary/glossary.h"
#include "ui/entry_editor.h"
#include "ui/entry_warnings.h"
#include "ui/language_places.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QThread;

namespace quorvel {

class Prompts;
class TableSession;

class GlossaryPanel final : public QObject {
  Q_OBJECT

 public:
  using Places = LanguagePlaces;
  explicit GlossaryPanel(const Places& places, QObject* parent = nullptr);
  ~GlossaryPanel() override;

  // Reads the files the setting "Glossaries" lists on a thread of its own, so that a large
  // glossary never holds up the window, and uses them once read; one that cannot be read is
  // named in the status bar and left out.
  void Start();
  bool Reading() const { return reader_ != nullptr; }

  const glossary::Glossary& Terms() const { return *glossary_; }
  // The terms the panel offers, in order: term N is Alt+N.
  struct Offer {
    QString source;
    QString target;
  };
  const std::vector<Offer>& Offers() const { return offers_; }
  // Puts the target of offer `index` (from 0) into the translation at the cursor, as typing it
  // would.
  void InsertTarget(std::size_t index);
  // Uses exactly `files` from now on and keeps them in the settings. Throws the error of the
  // first file that cannot be read; nothing changes then.
  void UseFiles(const QStringList& files);
  const QStringList& Files() const { return files_; }

  QLabel* pnl_glossary = nullptr;
  QAction* act_glossaries = nullptr;

 private:
  class Warnings;

  void ShowTerms();
  void act_glossariesExecute();
  // A glossary of `files`; throws the error of the first that cannot be read.
  static std::shared_ptr<glossary::Glossary> Read(const QStringList& files);
  void Use(std::shared_ptr<glossary::Glossary> glossary, const QStringList& files);

  Places places_;
  std::shared_ptr<glossary::Glossary> glossary_;
  QStringList files_;
  std::shared_ptr<Warnings> warnings_;
  glossary::Glossary::Scratch scratch_;
  std::vector<glossary::TermMatch> matches_;
  std::vector<Offer> offers_;
  QThread* reader_ = nullptr;  // the read of Start's files, while it runs
  bool chosen_ = false;        // files were chosen since: the read's result is not wanted
};

}  // namespace quorvel
