/*
 * Picks the language of the command line's texts before the parser exists, by a light scan of the
 * global options that stand before the command. A language given with --language is either loaded
 * or refused with a usage error. Otherwise the language stored in the data folder's view settings
 * is used, and when there is none the default texts load.
 */
#include "CliLanguage.h"

#include <optional>
#include <ostream>

#include "app/DataFolder.h"
#include "app/Language.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

struct LanguageArgs {
    std::optional<std::string> Language;
    std::optional<std::filesystem::path> DataDir;
};

// The global options stand before the command (the first argument that is
// no option); only --data-dir and --lock-wait take a value there.
LanguageArgs ScanGlobalOptions(const std::vector<std::string>& args) {
    LanguageArgs found;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The scan stops at the first word that is empty or is not an option, which is the
        // command.
        if (a.empty() || a.front() != '-') break;
        const bool hasValue = i + 1 < args.size();
        // A later occurrence overrides an earlier one.
        if (a == "--language" && hasValue)
            found.Language = args[++i];
        else if (a.starts_with("--language="))
            found.Language = a.substr(11);
        else if (a == "--data-dir" && hasValue)
            found.DataDir = args[++i];
        else if (a.starts_with("--data-dir="))
            found.DataDir = a.substr(11);
        else if (a == "--lock-wait" && hasValue)
            ++i;
    }
    return found;
}

}  // namespace

int UseCliLanguage(const std::vector<std::string>& args, Io& io) {
    const LanguageArgs given = ScanGlobalOptions(args);
    const auto folders = app::LanguageFolders(io.ProgramFolder);
    app::LanguageLoad load;
    if (given.Language) {
        const auto language = app::FindLanguage(folders, *given.Language);
        if (!language) {
            // The default texts load first so that the error below is written in them.
            app::LoadLanguage(app::LanguageInfo{});
            const auto file =
                app::LanguageModuleFile(folders.empty() ? std::filesystem::path() : folders.front(), *given.Language);
            io.Err << Format(texts::kCliCommandLineError, {Format(texts::kLanguageModuleNotFound, {file.string()})})
                   << '\n';
            return kExitUsage;
        }
        load = app::LoadLanguage(*language);
    } else {
        // The command line speaks Russian unless a language was chosen in the
        // program (or asked for here): scripts read its output.
        std::optional<int> stored;
        // An empty --data-dir, which RunCli refuses later, skips the lookup of a stored language.
        if (!given.DataDir || !given.DataDir->empty())
            stored = app::StoredLanguage(
                app::DataFiles{app::ResolveDataFolder(given.DataDir, io.ProgramFolder)}.ViewSettings());
        load = stored ? app::UseLanguage(*stored, app::AvailableLanguages(folders))
                      : app::LoadLanguage(app::LanguageInfo{});
    }
    if (load.HasReport()) io.Err << TerminalText(app::LanguageReportText(load)) << '\n';
    return kExitOk;
}

}  // namespace corvel::cli
