// Commands that exchange translations through XML files: export, import and the batch runs.
#include <iostream>
#include <optional>

#include "cli/cli_common.h"
#include "cli/loss_guard.h"
#include "cli/messages.h"
#include "exchange/batch.h"
#include "exchange/xml_exchange.h"

namespace quorvel::cli {

void ImportAll(TMainFile& file, const std::vector<std::string>& xmlFiles, Progress& progress) {
  for (const std::string& xml : xmlFiles) {
    progress.SetLabel("Importing " + xml);
    LoadPatchesXML(file, xml, progress.Callback());
  }
}

namespace {

// Prints the count, then the error that stopped the run, as the editor shows them.
int FinishRun(const BatchResult& result) {
  std::cout << DoneMessage(result.files) << std::endl;
  if (!result.error) return kOk;
  try {
    std::rethrow_exception(result.error);
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
  } catch (...) {
    std::cerr << "Unknown error\n";
  }
  return kFailure;
}

struct TableSlot {
  std::optional<TMainFile> table;
  BatchHooks Hooks(Progress& progress) {
    BatchHooks hooks;
    hooks.open = [this](const std::string& path) -> TMainFile& { return table.emplace(LoadTable(path)); };
    hooks.close = [this] { table.reset(); };
    hooks.progress = progress.Callback();
    hooks.table = [&progress](std::size_t index, std::size_t total, const std::string& path) {
      // Built by appending rather than as "[" + a + "/" + b + "] " + path: with -O2 and
      // -Werror, GCC 12 reports that chain of temporaries as an overlapping copy (a false
      // -Wrestrict warning inside std::string), which stops the release build.
      std::string label = "[";
      label.append(std::to_string(index + 1))
          .append("/")
          .append(std::to_string(total))
          .append("] ")
          .append(path);
      progress.SetLabel(std::move(label));
    };
    return hooks;
  }
};

}  // namespace

int RunExport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {{"-o", true}, {"--all", false}, {"--from", true}});
  if (args.positional.size() != 1) throw UsageError("export needs exactly one TABLE");
  const std::string& tablePath = args.positional[0];
  TMainFile table = LoadTable(tablePath);
  Progress progress(args, "Exporting");
  ImportAll(table, args.Values("--from"), progress);
  progress.SetLabel("Exporting");
  SavePatchesXML(table, args.Value("-o", PairedXmlPath(tablePath)), args.Has("--all"), progress.Callback());
  return kOk;
}

int RunImport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {{"-o", true}, {"--ascii", false}, {"--codepage", true}, {"--strict", false}});
  if (args.positional.size() < 2) throw UsageError("import needs a TABLE and at least one XML file");
  TSaveOptions options;
  options.codePage = CodePageOption(args);
  const std::string& tablePath = args.positional[0];
  TMainFile table = LoadTable(tablePath);
  Progress progress(args, "Importing");
  // An import that fails throws before anything is saved.
  ImportAll(table, std::vector<std::string>(args.positional.begin() + 1, args.positional.end()), progress);
  const std::string target = args.Value("-o", tablePath);
  LossGuard guard(args, options);
  guard.Before(table, target);
  guard.Attach(options);
  progress.SetLabel("Saving");
  options.progress = progress.Callback();
  table.SaveFile(target, args.Has("--ascii"), options);
  progress.Clear();
  guard.After();
  return kOk;
}

int RunBatchExport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {});
  if (args.positional.size() != 1) throw UsageError("batch-export needs exactly one FOLDER");
  BatchResult result;
  {
    // The progress line is gone before the count is printed.
    Progress progress(args, "Exporting");
    TableSlot slot;
    result = BatchExport(args.positional[0], slot.Hooks(progress));
  }
  return FinishRun(result);
}

int RunBatchImport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {{"--ascii", false}, {"--codepage", true}, {"--strict", false}});
  if (args.positional.size() != 1) throw UsageError("batch-import needs exactly one FOLDER");
  const std::shared_ptr<const CodePage> codePage = CodePageOption(args);
  BatchResult result;
  {
    Progress progress(args, "Importing");
    TableSlot slot;
    BatchHooks hooks = slot.Hooks(progress);
    hooks.save.codePage = codePage;
    LossGuard guard(args, hooks.save);
    guard.Attach(hooks.save);
    hooks.beforeSave = [&guard](const TMainFile& table, const std::string& path) {
      guard.Before(table, path);
    };
    // A table is closed once its work is done: its warning, if any, comes then.
    hooks.close = [&guard, &progress, close = hooks.close] {
      close();
      progress.Clear();
      guard.After();
    };
    result = BatchImport(args.positional[0], args.Has("--ascii"), hooks);
  }
  return FinishRun(result);
}

}  // namespace quorvel::cli
