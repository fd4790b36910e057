// corvel update --check | --install [--url URL] [--ca-file FILE]: the
// self-update of the desktop program's commands CheckUpdate and its dialog.
// --check says whether a newer release is announced (with its note);
// --install also installs it into this portable install, without asking,
// and the next start runs it. A refused or failed installation changes
// nothing and exits 1.
#include <ostream>

#include "CliCommon.h"
#include "app/UpdateService.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

class UpdateCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("update", texts::kCliUpdateCommand.Str());
        auto* check = cmd->add_flag("--check", check_, texts::kCliUpdateCheckOption.Str());
        auto* install = cmd->add_flag("--install", install_, texts::kCliUpdateInstallOption.Str());
        check->excludes(install);
        cmd->add_option("--url", source_.Address, texts::kCliUpdateUrlOption.Str());
        caFile_ = cmd->add_option("--ca-file", caFileValue_, texts::kCliUpdateCaFileOption.Str());
        return cmd;
    }

    int Run(Context& ctx) override {
        if (!check_ && !install_)
            throw CliFailure{kExitUsage, Format(texts::kCliCommandLineError, {texts::kCliUpdateModeMissing})};
        if (caFile_->count() > 0) source_.CAFile = caFileValue_;
        app::UpdateService service(ctx.Files, ctx.Hooks());
        const app::TUpdateCheck found = service.Check(source_, false);
        if (found.Result == app::EUpdateCheck::Failed) return kExitDataError;
        std::ostream& out = ctx.io.Out;
        out << texts::kUpdateCurrentVersion.Str() << ' ' << service.CurrentVersion() << '\n';
        if (found.Result == app::EUpdateCheck::NoUpdate) {
            out << texts::kUpdateNoneFound.Str() << '\n';
            return kExitOk;
        }
        const app::TUpdateOffer& offer = *found.Offer;
        std::string note = TerminalText(offer.Note);
        while (!note.empty() && note.back() == '\n') note.pop_back();
        out << texts::kUpdateNewVersion.Str() << ' ' << offer.Release.Description << " (" << offer.Release.VerId
            << ")\n"
            << texts::kUpdateDescription.Str() << '\n'
            << note << '\n';
        if (!service.CanInstall()) {
            // Only an installation needs a portable install; a check just tells.
            if (check_) return kExitOk;
            ctx.io.Err << TerminalText(Format(texts::kUpdateInstallFailed, {service.CannotInstallText()})) << '\n';
            return kExitDataError;
        }
        if (check_) return kExitOk;
        return service.Install(offer) ? kExitOk : kExitDataError;
    }

  private:
    bool check_ = false;
    bool install_ = false;
    app::TUpdateSource source_;
    CLI::Option* caFile_ = nullptr;
    std::string caFileValue_;
};

}  // namespace

std::unique_ptr<Command> MakeUpdateCommand() { return std::make_unique<UpdateCommand>(); }

}  // namespace corvel::cli
