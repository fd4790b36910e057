// corvel library settings | systems ... | scenarios ...: the online catalogues
// of systems and scenarios on the service named by section SERVICE of the
// settings file, as the systems tab and the scenario library panel reach them.
// Commands that change the data folder (settings, downloaded systems, the
// current scenario) take the folder lock first; a confirmation the desktop
// program asks for is given by running the command.
#include <algorithm>
#include <climits>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/LibraryService.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::cli {
namespace {

// The three-letter name of a language identifier.
std::string LanguageName(int id) {
    // 1049 gives "RUS" and 1033 gives "ENU". Any other id is printed as its number, so 1031 gives
    // "1031".
    switch (id) {
        case 1049:
            return "RUS";
        case 1033:
            return "ENU";
        default:
            return std::to_string(id);
    }
}

// Every subcommand made here gets -h,--help with the translated help text.
CLI::App* Sub(CLI::App* parent, const char* name, const i18n::TextId& help) {
    auto* sub = parent->add_subcommand(name, help.Str());
    sub->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
    return sub;
}

class LibraryCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("library", texts::kCliLibraryCommand.Str());
        // Exactly one of settings, systems or scenarios must be given. Run relies on this when it
        // falls through to the scenarios branch.
        cmd->require_subcommand(1);

        settings_ = Sub(cmd, "settings", texts::kCliLibrarySettingsCommand);
        settings_->add_option("--url", url_, texts::kCliLibraryUrlOption.Str());
        settings_->add_option("--ca-file", caFile_, texts::kCliLibraryCaFileOption.Str());
        settings_->add_option("--name", name_, texts::kCliLibraryNameOption.Str());
        settings_->add_option("--mail", mail_, texts::kCliLibraryMailOption.Str());

        auto* systems = Sub(cmd, "systems", texts::kCliLibrarySystemsCommand);
        systems->require_subcommand(1);
        sysList_ = Sub(systems, "list", texts::kCliLibraryListCommand);
        sysDownload_ = Sub(systems, "download", texts::kCliLibrarySystemsDownloadCommand);
        sysDownload_->add_option("ID", ids_, texts::kCliLibraryIdArg.Str())->required();
        sysPublish_ = Sub(systems, "publish", texts::kCliLibrarySystemsPublishCommand);
        sysPublish_->add_option("FILE", file_, texts::kCliLibrarySystemFileArg.Str())->required();
        sysPublish_->add_option("--title", title_, texts::kCliLibraryTitleOption.Str())->required();
        sysPublish_->add_option("--description", description_, texts::kCliLibraryDescriptionOption.Str())->required();
        sysPublish_->add_option("--author", author_, texts::kCliLibraryAuthorOption.Str());
        // Publishing accepts 7 to 48 numbers and a block value from 0 to 5. When --numbers is
        // absent, the count is derived from the file.
        sysPublish_->add_option("--numbers", numbers_, texts::kCliLibraryNumbersOption.Str())->check(IntRange(7, 48));
        sysPublish_->add_option("--block", block_, texts::kCliLibraryBlockOption.Str())->check(IntRange(0, 5));
        sysPublish_->add_option("--link", link_, texts::kCliLibraryLinkOption.Str());
        sysPublish_->add_option("--id", replaceId_, texts::kCliLibraryReplaceIdOption.Str())
            ->check(IntRange(1, INT_MAX));
        sysDelete_ = Sub(systems, "delete", texts::kCliLibraryDeleteCommand);
        sysDelete_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();

        auto* scenarios = Sub(cmd, "scenarios", texts::kCliLibraryScenariosCommand);
        scenarios->require_subcommand(1);
        scrList_ = Sub(scenarios, "list", texts::kCliLibraryListCommand);
        scrList_->add_option("--filter", filter_, texts::kCliLibraryFilterOption.Str())->check(IntRange(-1, 6));
        scrDownload_ = Sub(scenarios, "download", texts::kCliLibraryScenarioDownloadCommand);
        scrDownload_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();
        scrPublish_ = Sub(scenarios, "publish", texts::kCliLibraryScenarioPublishCommand);
        scrReplace_ = Sub(scenarios, "replace", texts::kCliLibraryScenarioReplaceCommand);
        scrReplace_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();
        // Publish and replace bind the same members. Only one scenarios subcommand can be parsed
        // in a run. Only publish requires --title.
        for (CLI::App* sub : {scrPublish_, scrReplace_}) {
            auto* title = sub->add_option("--title", title_, texts::kCliLibraryTitleOption.Str());
            if (sub == scrPublish_) title->required();
            sub->add_option("--description", description_, texts::kCliLibraryDescriptionOption.Str());
            sub->add_option("--author", author_, texts::kCliLibraryAuthorOption.Str());
            sub->add_flag("--universal", universal_, texts::kCliLibraryUniversalOption.Str());
            sub->add_flag("--private", private_, texts::kCliLibraryPrivateOption.Str());
            sub->add_option("--language", language_, texts::kCliLibraryLanguageOption.Str())->check(IntRange(1, 65535));
        }
        scrDelete_ = Sub(scenarios, "delete", texts::kCliLibraryDeleteCommand);
        scrDelete_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();
        scrRate_ = Sub(scenarios, "rate", texts::kCliLibraryRateCommand);
        scrRate_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();
        scrRate_->add_option("VALUE", rate_, texts::kCliLibraryRateValueArg.Str())->required()->check(IntRange(0, 5));
        scrRate_->add_option("--comment", comment_, texts::kCliLibraryCommentOption.Str());
        scrHide_ = Sub(scenarios, "hide", texts::kCliLibraryHideCommand);
        scrHide_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();
        scrRates_ = Sub(scenarios, "rates", texts::kCliLibraryRatesCommand);
        scrRates_->add_option("ID", id_, texts::kCliLibraryIdArg.Str())->required();
        return cmd;
    }

    int Run(Context& ctx) override {
        app::LibraryService& library = ctx.Workspace().Library();
        // Settings are checked first, then any of the four systems subcommands. Every other case
        // is a scenarios subcommand.
        if (settings_->parsed()) return RunSettings(ctx, library);
        if (sysList_->parsed() || sysDownload_->parsed() || sysPublish_->parsed() || sysDelete_->parsed())
            return RunSystems(ctx, library);
        return RunScenarios(ctx, library);
    }

  private:
    int RunSettings(Context& ctx, app::LibraryService& library) {
        // Showing the settings needs no lock, so this first read is made without one.
        TServiceSettings s = library.Settings();
        if (url_ || caFile_ || name_ || mail_) {
            // Once the lock is held, the settings are read again, so the saved values start from
            // what the file holds under the lock.
            LockDataFolder(ctx);
            s = library.Settings();
            // The URL, name and mail are trimmed. The CA file path is kept exactly as typed.
            if (url_) s.Url = std::string(Trim(*url_));
            if (caFile_) s.CAFile = *caFile_;
            if (name_) s.UserName = std::string(Trim(*name_));
            if (mail_) s.UserMail = std::string(Trim(*mail_));
            if (!library.SaveSettings(s)) return kExitDataError;
        }
        // The values shown are those just saved, or the current ones when nothing was changed.
        ctx.io.Out << Format(texts::kCliLibrarySettingsShown, {s.Url, s.CAFile, s.UserName, s.UserMail}) << '\n';
        return kExitOk;
    }

    // The catalogue row of a system; a failure ends the command.
    static app::TCatalogueSystem FindSystem(const std::vector<app::TCatalogueSystem>& rows, int id) {
        // The search is linear over the catalogue and takes the first row with that Id.
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Info.Id == id; });
        if (it == rows.end()) throw CliFailure{kExitDataError, Format(texts::kCliLibraryNotInCatalogue, {id})};
        return *it;
    }

    int RunSystems(Context& ctx, app::LibraryService& library) {
        // A list downloads stale copies again, so every systems command may
        // write the folder Systems.
        LockDataFolder(ctx);
        // Every systems subcommand needs the catalogue, to list it or to look up ids. A failed
        // listing ends the command with a data-error exit.
        const auto rows = library.ListSystems();
        if (!rows) return kExitDataError;
        if (sysList_->parsed()) {
            ctx.io.Out << texts::kCliLibrarySystemsColumns.Str() << '\n';
            for (const app::TCatalogueSystem& r : *rows) {
                const net::TSystemInfo& s = r.Info;
                // "%.2d" pads the count of numbers to two digits, so 7 prints as "07". The last
                // column is 1 for the user's own systems and 0 otherwise.
                ctx.io.Out << s.Id << '\t' << OutputField(s.Title) << '\t' << OutputField(s.Author) << '\t'
                           << Format("%.2d", {s.Nums}) << '\t' << s.Olap << '\t' << s.CSize << '\t'
                           << net::LocalTimeText(s.Created) << '\t'
                           << (r.Downloaded ? texts::kLibSystemDownloaded.Str() : std::string()) << '\t' << s.Downloads
                           << '\t' << net::LocalTimeText(s.LastDownload) << '\t' << OutputField(s.Url) << '\t'
                           << (r.Mine ? "1" : "0") << '\n';
            }
            return kExitOk;
        }
        if (sysDownload_->parsed()) {
            // The ids are handled in the order given. An unknown id throws, and a failed download
            // returns. Either way, systems already downloaded stay on disk: with ids 5 and 9 where
            // 9 is unknown, 5 is downloaded before the error.
            for (int id : ids_) {
                const app::TCatalogueSystem row = FindSystem(*rows, id);
                if (!library.DownloadSystem(row.Info)) return kExitDataError;
                ctx.io.Out << Format(texts::kCliLibraryDownloaded, {library.SystemFile(row.Info).string()}) << '\n';
            }
            return kExitOk;
        }
        if (sysDelete_->parsed()) {
            const app::TCatalogueSystem row = FindSystem(*rows, id_);
            if (!library.DeleteSystem(row.Info, false)) return kExitDataError;
            ctx.io.Out << Format(texts::kCliLibraryDeleted, {id_}) << '\n';
            return kExitOk;
        }
        // publish
        net::TSystemData data;
        // With --id, the entry starts from that catalogue row, so fields without an option keep
        // its values. The id must exist in the catalogue.
        if (replaceId_) data.Info = FindSystem(*rows, *replaceId_).Info;
        data.Combinations = app::ReadSystemTextFile(file_);
        data.Info.Title = title_;
        // Without --description, the description is set to empty, even when an existing system is
        // replaced.
        data.Info.Description = description_ ? *description_ : std::string();
        // Without --author, the user name from the service settings is used.
        data.Info.Author = author_ ? *author_ : library.Settings().UserName;
        if (block_) data.Info.Olap = *block_;
        if (link_) data.Info.Url = *link_;
        // Without --numbers, the count comes from SystemNumbersOf over the file name and the
        // combinations just read.
        data.Info.Nums = numbers_ ? *numbers_ : app::SystemNumbersOf(file_, data.Combinations);
        const auto id = library.StoreSystem(data);
        if (!id) return kExitDataError;
        ctx.io.Out << Format(texts::kCliLibraryStored, {*id}) << '\n';
        return kExitOk;
    }

    int RunScenarios(Context& ctx, app::LibraryService& library) {
        // Publishing needs no catalogue lookup. It starts from empty data with the user name as
        // author.
        if (scrPublish_->parsed()) {
            net::TScriptData data;
            data.AuthorName = library.Settings().UserName;
            return Publish(ctx, library, data);
        }
        // --filter applies only to the list. The other subcommands fetch the full catalogue so
        // that the id lookup can find any entry.
        const auto rows = library.ListScripts(scrList_->parsed() ? filter_ : net::kScriptFilterAll);
        if (!rows) return kExitDataError;
        if (scrList_->parsed()) {
            ctx.io.Out << texts::kCliLibraryScenariosColumns.Str() << '\n';
            for (const net::TScriptInfo& s : *rows) {
                ctx.io.Out << s.Id << '\t' << (s.Mine ? texts::kScriptTypeMine : texts::kScriptTypeShared).Str() << '\t'
                           << OutputField(s.Title) << '\t' << OutputField(s.OwnerName) << '\t'
                           << (s.Universal ? texts::kScriptUniversal.Str() : OutputField(s.AppName)) << '\t'
                           << OutputField(s.AppVersion) << '\t' << LanguageName(s.OwnerLanguage) << '\t'
                           << net::LocalTimeText(s.Created) << '\t' << Format("%.3f", {s.RatingAvg}) << '\t'
                           << s.RatingCount << '\t'
                           << (s.MyRating == -1  ? texts::kScriptHidden.Str()
                               : s.MyRating == 0 ? std::string()
                                                 : std::to_string(s.MyRating))
                           << '\t' << s.Downloads << '\t' << net::LocalTimeText(s.LastDownload) << '\n';
            }
            return kExitOk;
        }
        const auto it = std::find_if(rows->begin(), rows->end(), [&](const auto& r) { return r.Id == id_; });
        // An id missing from the fetched catalogue ends the command with a data-error exit.
        if (it == rows->end()) throw CliFailure{kExitDataError, Format(texts::kCliLibraryNotInCatalogue, {id_})};
        const net::TScriptInfo& entry = *it;
        if (scrDownload_->parsed()) {
            // A download changes the current scenario, so the folder lock is taken first. The
            // message reports the entry's id and the count of the scenario list afterwards.
            LockDataFolder(ctx);
            if (!library.DownloadScript(entry, false)) return kExitDataError;
            ctx.io.Out << Format(texts::kCliLibraryScenarioReplaced,
                                 {entry.Id, ctx.Workspace().Scenario().List().Count()})
                       << '\n';
            return kExitOk;
        }
        if (scrReplace_->parsed()) {
            // Only an entry that reports itself as Editable may be replaced. Its catalogue data is
            // the starting point that the options override.
            if (!entry.Editable()) throw CliFailure{kExitDataError, texts::kLibScriptOnlyOwn.Str()};
            return Publish(ctx, library, net::ScriptDataOf(entry));
        }
        if (scrDelete_->parsed()) {
            if (!library.DeleteScript(entry, false)) return kExitDataError;
            ctx.io.Out << Format(texts::kCliLibraryDeleted, {id_}) << '\n';
            return kExitOk;
        }
        if (scrRates_->parsed()) {
            const auto rates = library.ScriptRatings(entry);
            if (!rates) return kExitDataError;
            ctx.io.Out << texts::kCliLibraryRatesColumns.Str() << '\n';
            for (const net::TScriptRating& r : *rates)
                ctx.io.Out << OutputField(r.Name) << '\t' << r.Rate << '\t' << net::LocalTimeText(r.Created) << '\t'
                           << OutputField(r.AppName) << '\t' << OutputField(r.AppVersion) << '\t'
                           << OutputField(r.Notes) << '\n';
            return kExitOk;
        }
        // hide sends -1, the value that the list shows as hidden. rate sends the given 0..5 value
        // with the optional comment.
        const int value = scrHide_->parsed() ? -1 : rate_;
        if (!library.RateScript(entry, value, comment_)) return kExitDataError;
        ctx.io.Out << texts::kCliLibraryRated.Str() << '\n';
        return kExitOk;
    }

    // Publishing or replacing: the options over the entry's values, the
    // dialog's checks, then the current scenario is stored.
    int Publish(Context& ctx, app::LibraryService& library, net::TScriptData data) {
        // The current scenario is loaded first, because it is what PublishScript stores.
        ctx.Workspace().Scenario().Load();
        // title_ is a plain string, so an empty one counts as not given and the entry's title
        // stays.
        if (!title_.empty()) data.Title = std::string(Trim(title_));
        if (description_) data.Description = *description_;
        if (author_) data.AuthorName = std::string(Trim(*author_));
        if (universal_) data.Universal = true;
        if (private_) data.Public = false;
        if (language_) data.Language = *language_;
        // An empty optional means the check itself failed, and the command returns a data-error
        // exit. An empty text means the data passed. Any other text is shown as the reason for the
        // refusal.
        const auto problem = library.CheckScript(data);
        if (!problem) return kExitDataError;
        if (!problem->empty()) throw CliFailure{kExitDataError, TerminalText(*problem)};
        const auto id = library.PublishScript(data);
        if (!id) return kExitDataError;
        ctx.io.Out << Format(texts::kCliLibraryStored, {*id}) << '\n';
        return kExitOk;
    }

    CLI::App* settings_ = nullptr;
    CLI::App *sysList_ = nullptr, *sysDownload_ = nullptr, *sysPublish_ = nullptr, *sysDelete_ = nullptr;
    CLI::App *scrList_ = nullptr, *scrDownload_ = nullptr, *scrPublish_ = nullptr, *scrReplace_ = nullptr;
    CLI::App *scrDelete_ = nullptr, *scrRate_ = nullptr, *scrHide_ = nullptr, *scrRates_ = nullptr;
    std::optional<std::string> url_, caFile_, name_, mail_, description_, author_, link_;
    std::optional<int> numbers_, block_, replaceId_, language_;
    std::vector<int> ids_;
    // One id field serves download, replace, delete, rate, hide and rates for scenarios, and
    // delete for systems. Only one subcommand runs at a time.
    int id_ = 0;
    // The list starts from kScriptFilterDefault unless --filter gives a value from -1 to 6.
    int filter_ = net::kScriptFilterDefault;
    int rate_ = 0;
    std::string file_, title_, comment_;
    bool universal_ = false, private_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeLibraryCommand() { return std::make_unique<LibraryCommand>(); }

}  // namespace corvel::cli
