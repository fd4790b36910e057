#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/LanguageModule.h"

// The language of the user interface: Russian is built in, other languages
// come from language modules beside the program ("corvel-lotto_ENU.lng").
// A language is chosen once, at start-up, for the whole process; a change
// from the menu is stored (the view setting Language of the main window) and
// takes effect when the program is started again.
namespace corvel::app {

// Windows language identifiers; their low 10 bits are the primary language.
inline constexpr int kRussianLanguage = 1049;
inline constexpr int kDefaultLanguage = 1033;  // wanted when none is stored
constexpr int PrimaryLanguage(int lcid) { return lcid & 0x3FF; }

// One language the program can show: Russian (no file) or a module.
struct LanguageInfo {
    int Lcid = kRussianLanguage;
    std::string Abbreviation = "RUS";  // three letters, as in the module's file name
    std::string Name;                  // what the language menu shows
    std::filesystem::path File;        // the module; empty for Russian
};

// The module of a language in a folder: corvel-lotto_ENU.lng.
std::filesystem::path LanguageModuleFile(const std::filesystem::path& folder, std::string_view abbreviation);

// Where modules are looked for, in this order: the program's own folder,
// then share/corvel-lotto beside the program's bin folder (an installed
// program). Nothing for an unknown program folder.
std::vector<std::filesystem::path> LanguageFolders(const std::filesystem::path& programFolder);

// Russian first, then every module of the folders whose header names its
// language identifier, by identifier. An abbreviation or an identifier found
// twice is taken from the first folder (and the first file name) only.
std::vector<LanguageInfo> AvailableLanguages(const std::vector<std::filesystem::path>& folders);

// The module of the abbreviation ("ENU", any case) among the folders; "RUS"
// is Russian. Nothing when no folder has it.
std::optional<LanguageInfo> FindLanguage(const std::vector<std::filesystem::path>& folders,
                                         std::string_view abbreviation);

// What came of loading a language.
struct LanguageLoad {
    LanguageInfo Language;                  // the language in effect: Russian when the module could not be read
    std::string Failure;                    // why the whole module was refused; empty when it was read
    std::size_t Applied = 0;                // texts the module gave
    std::vector<i18n::ModuleIssue> Issues;  // its refused lines
    bool HasReport() const { return !Failure.empty() || !Issues.empty(); }
};

// Makes the language's texts the ones in use (its module over Russian, or
// Russian alone). A module that cannot be read at all (missing, not a
// regular file, larger than the limit) leaves Russian in use, with Failure.
LanguageLoad LoadLanguage(const LanguageInfo& language);

// The start-up choice: the wanted identifier among the available languages;
// one without a module leaves Russian, with nothing to report.
LanguageLoad UseLanguage(int wanted, const std::vector<LanguageInfo>& available);

// What to tell the person about the module (empty when it was read whole):
// the heading and at most `maxLines` refused lines, in the language now in use.
std::string LanguageReportText(const LanguageLoad& load, std::size_t maxLines = 20);

// The Language value stored in the view settings file, when there is one
// that reads as a number (an unreadable file counts as none).
std::optional<int> StoredLanguage(const std::filesystem::path& viewSettingsFile);

// The language the desktop program starts in: Russian with the switch
// no-language, else the stored one, else kDefaultLanguage.
int WantedLanguage(bool noLanguage, const std::filesystem::path& viewSettingsFile);

// The language in use (set by LoadLanguage and UseLanguage).
const LanguageInfo& CurrentLanguage();

// The ISO 639-1 code of the language ("ru", "en"), for the toolkit's own
// texts; empty for a language this table does not know.
std::string LanguageIsoCode(int lcid);

// The arguments a restarted program gets: the same ones, without a restart
// or no-language switch, followed by "restart" (which makes it wait for this
// instance to end).
std::vector<std::string> RestartArguments(const std::vector<std::string>& args);

}  // namespace corvel::app
