// corvel import | export: the draws file of the draws tab's import and
// export actions (kDrawsTabImport, kDrawsTabExport). The import appends the new draws under
// the folder lock and checks the stakes that waited for them; the export
// writes the draws numbered from..to through a temporary file.
#include <climits>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/DataFolder.h"
#include "i18n/Texts.h"

namespace corvel::cli {
namespace {

class ImportCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("import", texts::kCliImportCommand.Str());
        cmd->add_option("FILE", file_, texts::kCliDrawsFileArg.Str())->required();
        return cmd;
    }

    int Run(Context& ctx) override {
        LoadArchiveForChange(ctx);
        // The stakes waiting for the new draws are checked once they are
        // saved, as after a draw typed in.
        ctx.Workspace().OpenSettingsAndRegistry();
        ctx.Workspace().Stakes().Open();
        const auto outcome = ctx.Workspace().Archive().ImportCsv(file_);
        if (!outcome) return kExitDataError;
        ctx.io.Out << TerminalText(app::DrawsImportText(*outcome)) << '\n';
        return kExitOk;
    }

  private:
    std::string file_;
};

class ExportCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("export", texts::kCliExportCommand.Str());
        cmd->add_option("FILE", file_, texts::kCliDrawsFileArg.Str())->required();
        cmd->add_option("--from", from_, texts::kCliExportFromOption.Str());
        cmd->add_option("--to", to_, texts::kCliExportToOption.Str());
        return cmd;
    }

    int Run(Context& ctx) override {
        // A file written into the data folder waits for the other writers.
        if (app::InDataFolder(ctx.Files, file_)) LockDataFolder(ctx);
        if (!LoadArchive(ctx, false)) return kExitDataError;
        return ctx.Workspace().Archive().ExportCsv(file_, from_, to_) ? kExitOk : kExitDataError;
    }

  private:
    std::string file_;
    std::int64_t from_ = INT64_MIN;
    std::int64_t to_ = INT64_MAX;
};

}  // namespace

std::unique_ptr<Command> MakeImportCommand() { return std::make_unique<ImportCommand>(); }
std::unique_ptr<Command> MakeExportCommand() { return std::make_unique<ExportCommand>(); }

}  // namespace corvel::cli
