#include "cli/loss_guard.h"

#include <iostream>
#include <stdexcept>

#include "cli/messages.h"

namespace quorvel::cli {

namespace {
std::shared_ptr<const CodePage> PageOf(const TSaveOptions& options) {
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
  mismatches_ = checks::MeasurePlaceholderMismatches(file);
  // Only --strict needs the losses before writing; otherwise the save counts them as it goes.
  if (!strict_) return;
  const checks::SaveLosses losses = checks::MeasureSaveLosses(file, {page_, ascii_});
  std::string problems;
  if (losses.Any()) problems = SaveLossText(losses, *page_) + " ";
  if (mismatches_.Any()) problems += checks::PlaceholderMismatchMessage(mismatches_) + " ";
  if (!problems.empty())
    throw std::runtime_error(target + ": error: " + problems + "Nothing written (--strict).");
}

void LossGuard::Attach(TSaveOptions& options) {
  counter_.Attach(options);
}

void LossGuard::After() {
  if (counter_.Losses().Any())
    std::cerr << target_ << ": warning: " << SaveLossText(counter_.Losses(), *page_) << '\n';
  if (mismatches_.Any())
    std::cerr << target_ << ": warning: " << checks::PlaceholderMismatchMessage(mismatches_) << '\n';
  counter_.Reset();
  mismatches_ = {};
}

}  // namespace quorvel::cli
