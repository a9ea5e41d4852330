// The window's settings (read when it is made, written when it closes) and its close handling.
#include <QCloseEvent>
#include <QSettings>

#include "recovery/recovery.h"
#include "ui/messages.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

QString Tfrm_main::ReadString(const char* name) {
  const QVariant value = Ini->value(QLatin1String(name));
  if (!value.isValid()) return {};
  if (value.typeId() != QMetaType::QString)
    throw std::runtime_error(tr("Invalid data type for '%1'").arg(QLatin1String(name)).toStdString());
  return value.toString();
}

std::int32_t Tfrm_main::ReadLastEntry() {
  const QVariant value = Ini->value(QStringLiteral("LastEntry"));
  if (!value.isValid()) return 0;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return static_cast<std::int32_t>(value.toLongLong());
    case QMetaType::QString: {
      // A text that is not a number reads as 0.
      lastEntryIsText_ = true;
      bool ok = false;
      const int number = value.toString().trimmed().toInt(&ok, 10);
      return ok ? number : 0;
    }
    default:
      throw std::runtime_error(
          tr("Invalid data type for '%1'").arg(QStringLiteral("LastEntry")).toStdString());
  }
}

int Tfrm_main::AutosaveSecondsSetting() const {
  if (!Ini) return recovery::kDefaultAutosaveSeconds;
  const QVariant value = Ini->value(QStringLiteral("AutosaveSeconds"));
  // Read as text whatever its type, so that no number is ever narrowed on the way in.
  return value.isValid() ? recovery::AutosaveSeconds(value.toString().toStdString())
                         : recovery::kDefaultAutosaveSeconds;
}

void Tfrm_main::OpenSettings() {
  Ini = std::make_unique<QSettings>(QString::fromUtf8(msg::kOrganisation),
                                    QString::fromUtf8(msg::kApplicationTitle));
  Ini->beginGroup(QStringLiteral("General"));
}

void Tfrm_main::FormCreate() {
  OpenSettings();
  reg_LastFile = ReadString("LastFile");
  reg_XorTable = ReadString("XorTable");
  reg_LastEntry = ReadLastEntry();
  SetStatus(1, msg::Tr(msg::kNoFile));
  SetStatus(0, QString::fromUtf8(msg::kNoCounts));
  Opened = false;
  PROGRESS = false;
  codePageName_ = Ini->value(QStringLiteral("CodePage")).toString();
  // On unless switched off: the working file keeps the English a saved table no longer holds.
  session_->SetWorkingFiles(Ini->value(QStringLiteral("WorkingFiles"), true).toBool());
  RestoreListColumns();
}

void Tfrm_main::FormClose() {
  if (!Ini) OpenSettings();
  Ini->setValue(QStringLiteral("LastFile"), reg_LastFile);
  Ini->setValue(QStringLiteral("XorTable"), reg_XorTable);
  if (lastEntryIsText_)
    Ini->setValue(QStringLiteral("LastEntry"), QString::number(reg_LastEntry));
  else
    Ini->setValue(QStringLiteral("LastEntry"), reg_LastEntry);
  Ini->sync();
  if (Ini->status() != QSettings::NoError) {
    const QString where = Ini->fileName();
    // The next attempt needs a store made afresh: a failed one keeps reporting its first error.
    Ini.reset();
    throw std::runtime_error(tr("Unable to write the settings to %1").arg(where).toStdString());
  }
  Ini.reset();
}

void Tfrm_main::closeEvent(QCloseEvent* event) {
  if (closeApproved_ && !closePending_) {
    DiscardOnClose();
    event->accept();
    return;
  }
  event->ignore();
  if (closePending_ || !FormCloseQuery()) return;
  try {
    FormClose();
  } catch (const std::exception& error) {
    ShowError(error);
    return;
  }
  closeApproved_ = true;
  // A command is still running (its loop let this close in): the window stays until it returns.
  if (commandDepth_ > 0) {
    closePending_ = true;
    return;
  }
  DiscardOnClose();
  event->accept();
}

}  // namespace quorvel
