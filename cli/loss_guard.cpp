#include "cli/loss_guard.h"

#include <iostream>
#include <stdexcept>

#include "checks/checks.h"

namespace quorvel::cli {

void GuardSaveLosses(const TMainFile& file, const std::string& target, bool toASCII, const TSaveOptions& options,
                     bool strict) {
  const std::shared_ptr<const CodePage> page = options.codePage ? options.codePage : CodePage::Default();
  const checks::SaveLosses losses = checks::MeasureSaveLosses(file, {page, toASCII});
  if (!losses.Any()) return;
  const std::string message = checks::SaveLossMessage(losses, *page);
  if (strict) throw std::runtime_error(target + ": error: " + message + " Nothing written (--strict).");
  std::cerr << target << ": warning: " << message << '\n';
}

}  // namespace quorvel::cli
