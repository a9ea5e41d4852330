/*
 * Checks a table's save against the code page and --ascii for lost characters. Before resets the
 * counter and, only with --strict, measures the losses up front and throws; Attach hooks the
 * counter into the save options; After warns from what the save counted and resets. The calls go
 * Before, Attach, the save, then After.
 */
#include "cli/loss_guard.h"

#include <iostream>
#include <stdexcept>

#include "cli/messages.h"

namespace quorvel::cli {

namespace {
std::shared_ptr<const CodePage> PageOf(const TSaveOptions& options) {
  // A null code page stands for the default.
  return options.codePage ? options.codePage : CodePage::Default();
}
}  // namespace

LossGuard::LossGuard(const Args& args, const TSaveOptions& options)
    : page_(PageOf(options)),
      ascii_(args.Has("--ascii")),
      strict_(args.Has("--strict")),
      counter_({page_, ascii_}) {}

void LossGuard::Before(const TMainFile& file, const std::string& target) {
  target_ = target;
  counter_.Reset();
  // Only --strict needs the answer before writing; otherwise the save counts as it goes.
  if (!strict_) return;
  const checks::SaveLosses losses = checks::MeasureSaveLosses(file, {page_, ascii_});
  if (losses.Any())
    throw std::runtime_error(target + ": error: " + SaveLossText(losses, *page_) +
                             " Nothing written (--strict).");
}

void LossGuard::Attach(TSaveOptions& options) {
  counter_.Attach(options);
}

void LossGuard::After() {
  if (counter_.Losses().Any())
    std::cerr << target_ << ": warning: " << SaveLossText(counter_.Losses(), *page_) << '\n';
  counter_.Reset();
}

}  // namespace quorvel::cli
