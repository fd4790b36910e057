// corvel download: the draw download of the desktop program (its action
// kDrawsDownloadAction): the operator's workbook over verified HTTPS,
// its new draws appended under the folder lock and the stakes that waited for
// them checked. A failure is not retried from the command line (the question
// takes its default answer, no) and exits 1.
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "i18n/Texts.h"

namespace corvel::cli {
namespace {

class DownloadCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("download", texts::kCliDownloadCommand.Str());
        cmd->add_option("--url", request_.Url, texts::kCliDownloadUrlOption.Str());
        cmd->add_option("--ca-file", caFile_, texts::kCliCaFileOption.Str());
        cmd->add_option("--proxy-mode", proxyMode_, texts::kCliProxyModeOption.Str())->check(IntRange(0, 2));
        return cmd;
    }

    int Run(Context& ctx) override {
        LoadArchiveForChange(ctx);
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        ws.Stakes().Open();
        if (!caFile_.empty()) request_.CAFile = caFile_;
        if (proxyMode_ >= 0) request_.ProxyMode = proxyMode_;
        const auto outcome = ws.Download().Download(request_);
        if (!outcome) {
            if (gStopRequested) ctx.io.Err << texts::kOperationStopped.Str() << '\n';
            return kExitDataError;
        }
        ctx.io.Out << TerminalText(app::DownloadText(*outcome)) << '\n';
        return kExitOk;
    }

  private:
    app::TDownloadRequest request_;
    std::string caFile_;
    int proxyMode_ = -1;
};

}  // namespace

std::unique_ptr<Command> MakeDownloadCommand() { return std::make_unique<DownloadCommand>(); }

}  // namespace corvel::cli
