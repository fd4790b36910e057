/*
 * Parses the command line into one subcommand and runs it, turning every failure into an exit
 * status. The language is chosen first, then the parser, the global options and the commands from
 * their factories are built, and each command registers its own subcommand. After parsing, only
 * the parsed subcommand runs, with a Context that holds the streams, the resolved data folder and
 * the lock wait. Parse errors, help requests and exceptions from the command are written to io.Out
 * or io.Err instead of escaping.
 */
#include "Cli.h"

#include <algorithm>
#include <ostream>

#include "CliCommon.h"
#include "CliLanguage.h"
#include "CliParserTexts.h"
#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::cli {

int RunCli(const std::vector<std::string>& args, Io& io) {
    // The parser's help is made of the texts: the language comes first.
    if (const int rc = UseCliLanguage(args, io); rc != kExitOk) return rc;
    CLI::App parser{texts::kCliAbout.Str(), "corvel"};
    // Exactly one subcommand must be given; none or more than one is a parse error.
    parser.require_subcommand(1);
    parser.set_help_flag("-h,--help", texts::kCliHelpOption.Str());
    std::string dataDir;
    CLI::Option* dataDirOption = parser.add_option("--data-dir", dataDir, texts::kCliDataDirOption.Str());
    int lockWait = kDefaultLockWaitSeconds;
    // Accepted waits run from 0 to 3600 seconds, and the help text quotes the default.
    parser.add_option("--lock-wait", lockWait, Format(texts::kCliLockWaitOption, {kDefaultLockWaitSeconds}))
        ->check(IntRange(0, 3600));
    std::string language;  // taken before parsing (UseCliLanguage)
    // Registered even though its value is not used after parsing, so that the parser accepts the
    // option when it sees it.
    parser.add_option("--language", language, texts::kCliLanguageOption.Str());

    // Owns the commands; registered keeps raw pointers into it, so this vector must live until the
    // command has run.
    std::vector<std::unique_ptr<Command>> commands;
    for (auto make : {MakeDrawsCommand,  MakeAddDrawCommand, MakeEditDrawCommand,        MakeDeleteDrawCommand,
                      MakeImportCommand, MakeExportCommand,  MakeDownloadCommand,        MakeMethodsCommand,
                      MakeValuesCommand, MakeStatsCommand,   MakePrefetchCommand,        MakeGenerateCommand,
                      MakeFilterCommand, MakeStakesCommand,  MakeScriptCommand,          MakeRatingsCommand,
                      MakeGraphCommand,  MakeSystemsCommand, MakeLibraryCommand,         MakeSheetCommand,
                      MakeTablesCommand, MakeRepeatsCommand, MakeSumDistributionCommand, MakeDetailsCommand,
                      MakeCardCommand,   MakeLayoutCommand,  MakeFavouritesCommand,      MakeCaptionCommand,
                      MakeUpdateCommand})
        commands.push_back(make());
    std::vector<std::pair<CLI::App*, Command*>> registered;
    for (auto& c : commands) {
        CLI::App* sub = c->Register(parser);
        sub->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
        registered.emplace_back(sub, c.get());
    }
    UseRussianHelp(parser);

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them back to front
        parser.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return parser.exit(e, io.Out, io.Err);
    } catch (const CLI::CallForAllHelp& e) {
        return parser.exit(e, io.Out, io.Err);
    } catch (const CLI::ParseError& e) {
        std::string text = ParseErrorText(e);
        const std::vector<std::string> rest = parser.remaining();
        // When no subcommand matched, the first leftover word is named as an unknown command
        // instead of CLI11's own message.
        if (parser.get_subcommands().empty() && !rest.empty()) text = Format(texts::kCliUnknownCommand, {rest.front()});
        io.Err << Format(texts::kCliCommandLineError, {text}) << '\n' << texts::kCliHelpHint.Str() << '\n';
        return kExitUsage;
    }

    std::optional<std::filesystem::path> switchValue;
    if (dataDirOption->count() > 0) {
        // An empty --data-dir "" is refused here, before any data folder is resolved from it.
        if (dataDir.empty()) {
            io.Err << Format(texts::kCliCommandLineError, {texts::kCliNoDataDirName}) << '\n';
            return kExitUsage;
        }
        switchValue = dataDir;
    }
    Context ctx{io, app::DataFiles{app::ResolveDataFolder(switchValue, io.ProgramFolder)},
                std::chrono::seconds(lockWait)};

    // With require_subcommand(1) only one entry is marked parsed, and its result is the program's
    // status.
    for (auto& [sub, command] : registered) {
        if (!sub->parsed()) continue;
        try {
            return command->Run(ctx);
        } catch (const CliFailure& f) {
            // An empty message: the failure was reported where it happened.
            if (!f.Message.empty()) io.Err << f.Message << '\n';
            return f.ExitCode;
        } catch (const ECorvelError& e) {
            io.Err << TerminalText(e.what()) << '\n';
            return kExitDataError;
        } catch (const std::exception& e) {
            // Whatever else a command meets (a file-system error of the
            // standard library, lack of memory) ends it with a message, never
            // an abort.
            io.Err << TerminalText(app::UnexpectedErrorText(e)) << '\n';
            return kExitDataError;
        }
    }
    // Reached only when no registered subcommand was marked parsed.
    return kExitUsage;
}

}  // namespace corvel::cli
