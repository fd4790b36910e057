// corvel favourites ... and corvel caption ...: the filters manager of the
// desktop program on the command line. The favourite methods, the methods'
// own captions and the options of the method lists live in the names file of
// the data folder; every command that changes them takes the folder lock and
// goes through the favourites service, so a failure leaves the file as it was.
#include <optional>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/FavoritesService.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

// Each subcommand gets its own help flag with the program's help text.
CLI::App* Sub(CLI::App* cmd, const char* name, const i18n::TextId& about) {
    CLI::App* s = cmd->add_subcommand(name, about.Str());
    s->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
    return s;
}

// The registry with the user's names, read as the desktop program reads it
// at start-up; a change is made under the folder lock.
TStatList& OpenRegistry(Context& ctx, bool forChange) {
    // The lock is taken before the registry is read, so a change starts from the state other
    // writers left.
    if (forChange) LockDataFolder(ctx);
    app::Workspace& ws = ctx.Workspace();
    ws.OpenSettingsAndRegistry();
    return ws.Statistics().Registry();
}

// Returns one index per code, in the order given, with duplicates kept.
std::vector<int> RequireMethods(const TStatList& list, const std::vector<std::string>& codes) {
    std::vector<int> indexes;
    for (const std::string& code : codes) indexes.push_back(RequireMethod(list, code));
    return indexes;
}

// An empty message marks the failure with kExitDataError alone; on success, kExitOk is returned
// for the caller to pass on.
int Done(bool ok) {
    if (!ok) throw CliFailure{kExitDataError, ""};
    return kExitOk;
}

class FavouritesCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("favourites", texts::kCliFavouritesCommand.Str());
        // Exactly one of the subcommands below must be given.
        cmd->require_subcommand(1);
        list_ = Sub(cmd, "list", texts::kCliFavouritesListCommand);
        set_ = Sub(cmd, "set", texts::kCliFavouritesSetCommand);
        // set, add and remove share codes_; only one of them can run in a call.
        set_->add_option("CODE", codes_, texts::kCliFavouritesCodesArg.Str())->required();
        add_ = Sub(cmd, "add", texts::kCliFavouritesAddCommand);
        add_->add_option("CODE", codes_, texts::kCliFavouritesCodesArg.Str())->required();
        remove_ = Sub(cmd, "remove", texts::kCliFavouritesRemoveCommand);
        remove_->add_option("CODE", codes_, texts::kCliFavouritesCodesArg.Str())->required();
        reset_ = Sub(cmd, "reset", texts::kCliFavouritesResetCommand);
        options_ = Sub(cmd, "options", texts::kCliFavouritesOptionsCommand);
        // Each option is an optional 0 or 1; one that is left out keeps the stored setting.
        options_->add_option("--ordered", ordered_, texts::kCliFavouritesOrderedOption.Str())->check(IntRange(0, 1));
        options_->add_option("--group-names", groupName_, texts::kCliFavouritesGroupNameOption.Str())
            ->check(IntRange(0, 1));
        options_->add_option("--flags", flags_, texts::kCliFavouritesFlagsOption.Str())->check(IntRange(0, 1));
        import_ = Sub(cmd, "import", texts::kCliFavouritesImportCommand);
        import_->add_option("FILE", file_, texts::kCliNamesFileArg.Str())->required();
        export_ = Sub(cmd, "export", texts::kCliFavouritesExportCommand);
        export_->add_option("FILE", file_, texts::kCliNamesFileArg.Str())->required();
        return cmd;
    }

    int Run(Context& ctx) override {
        // list and options decide on their own whether to lock. Export locks only when writing
        // into the data folder, and every other subcommand locks.
        if (list_->parsed()) return List(ctx);
        if (options_->parsed()) return Options(ctx);
        if (export_->parsed()) {
            // An export into the data folder writes there: it takes the lock too.
            OpenRegistry(ctx, app::InDataFolder(ctx.Files, file_));
            app::FavoritesService favourites(ctx.Workspace());
            if (!favourites.ExportNames(file_)) return Done(false);
            ctx.io.Out << Format(texts::kFavoritesExported, {favourites.Draft().MethodCount(), file_}) << '\n';
            return kExitOk;
        }
        TStatList& list = OpenRegistry(ctx, true);
        app::FavoritesService favourites(ctx.Workspace());
        if (import_->parsed()) {
            if (!favourites.ImportNames(file_)) return Done(false);
            int own = 0;
            // Counts captions of the user's own across the whole registry after the import, not
            // only those the file brought.
            for (int i = 0; i < list.Count(); ++i) own += list.Item(i).UserCaption.empty() ? 0 : 1;
            ctx.io.Out << Format(texts::kFavoritesImported, {file_, own}) << '\n';
            return kExitOk;
        }
        // Taken before the change, so remove can tell whether it removed every favourite.
        const int before = FavouriteCount(list);
        bool ok = false;
        if (reset_->parsed()) ok = favourites.ResetFavorites();
        if (set_->parsed()) ok = favourites.SetFavorites(RequireMethods(list, codes_));
        if (add_->parsed()) ok = favourites.ChangeFavorites(RequireMethods(list, codes_), true);
        if (remove_->parsed()) {
            const std::vector<int> indexes = RequireMethods(list, codes_);
            ok = favourites.ChangeFavorites(indexes, false);
            // Taking out the last favourites leaves none: every method is offered again.
            if (ok && before <= static_cast<int>(indexes.size()) && list.AllFavorites)
                ctx.io.Out << texts::kCliFavouritesAllAgain.Str() << '\n';
        }
        // On failure this throws, so the count below is printed only after a successful change.
        Done(ok);
        ctx.io.Out << Format(texts::kCliFavouritesCount, {FavouriteCount(list), list.Count()}) << '\n';
        return kExitOk;
    }

  private:
    // Counts the methods marked visible, the ones list shows with '+'.
    static int FavouriteCount(const TStatList& list) {
        int count = 0;
        for (int i = 0; i < list.Count(); ++i) count += list.IsVisible(i) ? 1 : 0;
        return count;
    }

    int List(Context& ctx) {
        const TStatList& list = OpenRegistry(ctx, false);
        for (int i = 0; i < list.Count(); ++i)
            ctx.io.Out << list.Item(i).Code() << '\t' << (list.IsVisible(i) ? '+' : '-') << '\t'
                       << OutputField(list.GetMethodCaption(i)) << '\n';
        return kExitOk;
    }

    int Options(Context& ctx) {
        // Without any option this only shows the settings and takes no lock.
        const bool change = ordered_ || groupName_ || flags_;
        OpenRegistry(ctx, change);
        app::FavoritesService favourites(ctx.Workspace());
        app::TListOptions options = favourites.Options();
        if (ordered_) options.Ordered = *ordered_ != 0;
        if (groupName_) options.ShowGroupName = *groupName_ != 0;
        if (flags_) options.ShowMethodFlags = *flags_ != 0;
        if (change) Done(favourites.SetOptions(options));
        // Reread after saving, so the output shows what the service holds rather than what was
        // asked for.
        options = favourites.Options();
        ctx.io.Out << Format(texts::kCliFavouritesOptionsShown,
                             {options.Ordered ? 1 : 0, options.ShowGroupName ? 1 : 0, options.ShowMethodFlags ? 1 : 0})
                   << '\n';
        return kExitOk;
    }

    // Subcommand handles whose parsed() tells Run which subcommand was used.
    CLI::App* list_ = nullptr;
    CLI::App* set_ = nullptr;
    CLI::App* add_ = nullptr;
    CLI::App* remove_ = nullptr;
    CLI::App* reset_ = nullptr;
    CLI::App* options_ = nullptr;
    CLI::App* import_ = nullptr;
    CLI::App* export_ = nullptr;
    std::vector<std::string> codes_;
    std::optional<int> ordered_, groupName_, flags_;
    std::string file_;
};

class CaptionCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("caption", texts::kCliCaptionCommand.Str());
        cmd->require_subcommand(1);
        list_ = Sub(cmd, "list", texts::kCliCaptionListCommand);
        // list and reset share all_, since only one of them runs.
        list_->add_flag("--all", all_, texts::kCliCaptionAllOption.Str());
        set_ = Sub(cmd, "set", texts::kCliCaptionSetCommand);
        set_->add_option("CODE", code_, texts::kCliMethodCodeArg.Str())->required();
        set_->add_option("TEXT", text_, texts::kCliCaptionTextArg.Str())->required();
        reset_ = Sub(cmd, "reset", texts::kCliCaptionResetCommand);
        reset_->add_option("CODE", codes_, texts::kCliFavouritesCodesArg.Str());
        reset_->add_flag("--all", all_, texts::kCliCaptionResetAllOption.Str());
        return cmd;
    }

    int Run(Context& ctx) override {
        if (list_->parsed()) {
            const TStatList& list = OpenRegistry(ctx, false);
            for (int i = 0; i < list.Count(); ++i) {
                const TStatMethod& m = list.Item(i);
                // Without --all, only methods with a caption of the user's own are listed.
                if (m.UserCaption.empty() && !all_) continue;
                ctx.io.Out << m.Code() << '\t' << OutputField(m.UserCaption) << '\t'
                           << OutputField(m.StatClass->CaptionFor(m.Param)) << '\n';
            }
            return kExitOk;
        }
        if (set_->parsed()) {
            // What the text alone tells is a usage error, before the lock.
            if (const TCheck check = app::CheckCaption(text_); !check) throw CliFailure{kExitUsage, check.Error()};
            TStatList& list = OpenRegistry(ctx, true);
            const int index = RequireMethod(list, code_);
            Done(app::FavoritesService(ctx.Workspace()).SetCaption(index, text_));
            const TStatMethod& m = list.Item(index);
            // If no caption of the user's own is stored after the change, the standard caption is
            // reported instead.
            if (m.UserCaption.empty())
                ctx.io.Out << Format(texts::kCliCaptionStandard, {m.Code(), m.StatClass->CaptionFor(m.Param)}) << '\n';
            else
                ctx.io.Out << Format(texts::kCliCaptionSet, {m.Code(), m.UserCaption}) << '\n';
            return kExitOk;
        }
        // Exactly one of CODE and --all is required. Both given make the two sides false, neither
        // given makes both true, and either way it is a usage error.
        if (codes_.empty() == !all_) throw CliFailure{kExitUsage, texts::kCliCaptionCodeOrAll.Str()};
        TStatList& list = OpenRegistry(ctx, true);
        std::vector<int> indexes;
        // --all resets every method in the registry.
        if (all_)
            for (int i = 0; i < list.Count(); ++i) indexes.push_back(i);
        else
            indexes = RequireMethods(list, codes_);
        int reset = 0;
        // Counts, before the reset, only the methods that had a caption of their own, so methods
        // already standard are not reported as reset.
        for (int i : indexes) reset += list.Item(i).UserCaption.empty() ? 0 : 1;
        Done(app::FavoritesService(ctx.Workspace()).ResetCaptions(indexes));
        ctx.io.Out << Format(texts::kCliCaptionsReset, {reset}) << '\n';
        return kExitOk;
    }

  private:
    CLI::App* list_ = nullptr;
    CLI::App* set_ = nullptr;
    CLI::App* reset_ = nullptr;
    bool all_ = false;
    std::string code_, text_;
    std::vector<std::string> codes_;
};

}  // namespace

std::unique_ptr<Command> MakeFavouritesCommand() { return std::make_unique<FavouritesCommand>(); }
std::unique_ptr<Command> MakeCaptionCommand() { return std::make_unique<CaptionCommand>(); }

}  // namespace corvel::cli
