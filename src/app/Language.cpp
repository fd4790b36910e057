/*
 * Finds, loads and reports on language modules named corvel-lotto_<abbreviation>.lng; Russian is
 * built in and needs no file. AvailableLanguages scans the given folders and reads only each
 * module's header. FindLanguage and UseLanguage pick one, and LoadLanguage reads it whole into the
 * active string table and records it as the current language that CurrentLanguage returns.
 * StoredLanguage and WantedLanguage choose the starting identifier from the view settings, and
 * RestartArguments builds the command line for a restart after a language change.
 */
#include "app/Language.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>

#include "app/StartupSwitches.h"
#include "i18n/Texts.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "model/ViewSettings.h"

namespace corvel::app {
namespace {

constexpr std::string_view kStem = "corvel-lotto_";
constexpr std::string_view kExtension = ".lng";
// A header is a few short lines at the top; the language menu reads no more.
constexpr std::size_t kHeaderBytes = 64 * 1024;

// The language in force, shared by LoadLanguage and CurrentLanguage; it starts as Russian with an
// empty name and no file.
LanguageInfo& Current() {
    static LanguageInfo current{kRussianLanguage, "RUS", {}, {}};
    return current;
}

// Russian always has an empty File, which LoadLanguage takes to mean there is no module to read.
LanguageInfo Russian() { return {kRussianLanguage, "RUS", texts::kLanguageRussianName.Str(), {}}; }

// Only ASCII letters are raised; all other bytes pass unchanged.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The abbreviation a module's file name carries: "ENU" of corvel-lotto_ENU.lng.
std::optional<std::string> AbbreviationOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // The name must be longer than stem plus extension, start with the stem exactly and end with
    // the extension in any case: corvel-lotto_enu.LNG gives ENU, while corvel-lotto_.lng gives
    // nothing.
    if (name.size() <= kStem.size() + kExtension.size() || !name.starts_with(kStem) ||
        !EqualsIgnoreCaseAscii(std::string_view(name).substr(name.size() - kExtension.size()), kExtension))
        return std::nullopt;
    return Upper(std::string_view(name).substr(kStem.size(), name.size() - kStem.size() - kExtension.size()));
}

// The module's header, read from the first bytes of the file; nothing for a
// file that cannot be read or names no language identifier.
std::optional<LanguageInfo> ReadHeader(const std::filesystem::path& file, const std::string& abbreviation) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(kHeaderBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // At most 64 KiB are read; gcount trims the buffer to what was actually read, so a shorter
    // file yields just its own bytes.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    const i18n::ParsedModule header = i18n::ParseLanguageModule(bytes, true);
    // A header without an identifier, or one claiming Russian, is not offered, since Russian is
    // always first and built in.
    if (header.Lcid == 0 || header.Lcid == kRussianLanguage) return std::nullopt;
    return LanguageInfo{header.Lcid, abbreviation, header.Name.empty() ? abbreviation : header.Name, file};
}

std::string IssueText(i18n::ModuleIssueKind kind) {
    switch (kind) {
        case i18n::ModuleIssueKind::BadLine:
            return texts::kLanguageIssueBadLine.Str();
        case i18n::ModuleIssueKind::InvalidText:
            return texts::kLanguageIssueInvalidText.Str();
        case i18n::ModuleIssueKind::BadHeader:
            return texts::kLanguageIssueBadHeader.Str();
        case i18n::ModuleIssueKind::UnknownIdentifier:
            return texts::kLanguageIssueUnknown.Str();
        case i18n::ModuleIssueKind::Repeated:
            return texts::kLanguageIssueRepeated.Str();
        case i18n::ModuleIssueKind::EmptyText:
            return texts::kLanguageIssueEmpty.Str();
        case i18n::ModuleIssueKind::Placeholders:
            return texts::kLanguageIssuePlaceholders.Str();
    }
    return {};
}

}  // namespace

std::filesystem::path LanguageModuleFile(const std::filesystem::path& folder, std::string_view abbreviation) {
    return folder / (std::string(kStem) + Upper(abbreviation) + std::string(kExtension));
}

std::vector<std::filesystem::path> LanguageFolders(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) return {};
    return {programFolder, programFolder.parent_path() / "share" / "corvel-lotto"};
}

std::vector<LanguageInfo> AvailableLanguages(const std::vector<std::filesystem::path>& folders) {
    std::vector<LanguageInfo> found;
    std::set<std::string> abbreviations;
    std::set<int> lcids;
    for (const auto& folder : folders) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        // A folder that cannot be listed, or an error while listing, silently ends that folder's
        // scan.
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            files.push_back(it->path());
        // Sorting makes the winner among duplicates stable: within a folder the first name in
        // order wins, and an earlier folder beats a later one.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const auto abbreviation = AbbreviationOf(file);
            // A file whose abbreviation or identifier is already taken is skipped, so each appears
            // once in the result.
            if (!abbreviation || abbreviations.contains(*abbreviation)) continue;
            auto info = ReadHeader(file, *abbreviation);
            if (!info || lcids.contains(info->Lcid)) continue;
            abbreviations.insert(*abbreviation);
            lcids.insert(info->Lcid);
            found.push_back(std::move(*info));
        }
    }
    // Modules are ordered by identifier, and Russian is put in front afterwards.
    std::sort(found.begin(), found.end(), [](const LanguageInfo& a, const LanguageInfo& b) { return a.Lcid < b.Lcid; });
    found.insert(found.begin(), Russian());
    return found;
}

std::optional<LanguageInfo> FindLanguage(const std::vector<std::filesystem::path>& folders,
                                         std::string_view abbreviation) {
    if (EqualsIgnoreCaseAscii(abbreviation, "RUS")) return Russian();
    for (const LanguageInfo& language : AvailableLanguages(folders))
        if (EqualsIgnoreCaseAscii(language.Abbreviation, abbreviation)) return language;
    // A module without a usable header is still read when named.
    if (abbreviation.empty() || abbreviation.find_first_of("/\\.") != std::string_view::npos) return std::nullopt;
    for (const auto& folder : folders) {
        const auto file = LanguageModuleFile(folder, abbreviation);
        std::error_code ec;
        // Such a module gets identifier 0 here; LoadLanguage fills it in from the module if it has
        // one.
        if (std::filesystem::exists(file, ec)) return LanguageInfo{0, Upper(abbreviation), Upper(abbreviation), file};
    }
    return std::nullopt;
}

LanguageLoad LoadLanguage(const LanguageInfo& language) {
    LanguageLoad load;
    // The table is cleared and Russian made current before reading, so any failure below leaves
    // the program in Russian.
    i18n::ActiveStringTable().Clear();
    Current() = Russian();
    if (language.File.empty()) {
        load.Language = Russian();
        return load;
    }
    std::string bytes;
    try {
        // A module over i18n::kMaxLanguageModuleBytes, or one that cannot be read, is reported in
        // Failure and the load returns Russian.
        bytes = ReadFileBytes(language.File, i18n::kMaxLanguageModuleBytes);
    } catch (const EFileTooLarge&) {
        load.Language = Russian();
        load.Failure = Format(texts::kLanguageModuleLoadError,
                              {language.File.string(),
                               Format(texts::kLanguageModuleTooLarge, {ByteSizeText(i18n::kMaxLanguageModuleBytes)})});
        return load;
    } catch (const ECorvelError& e) {
        load.Language = Russian();
        load.Failure = Format(texts::kLanguageModuleLoadError, {language.File.string(), e.what()});
        return load;
    }
    const i18n::ParsedModule module = i18n::ParseLanguageModule(bytes);
    // Faults in the text do not stop the load; Applied and Issues carry what ApplyLanguageModule
    // reports.
    const i18n::ModuleLoad applied = i18n::ApplyLanguageModule(module, i18n::ActiveStringTable());
    load.Language = language;
    // The module's own identifier and name replace the placeholders a headerless module got from
    // FindLanguage.
    if (load.Language.Lcid == 0) load.Language.Lcid = module.Lcid;
    if (!module.Name.empty()) load.Language.Name = module.Name;
    load.Applied = applied.Applied;
    load.Issues = applied.Issues;
    Current() = load.Language;
    return load;
}

LanguageLoad UseLanguage(int wanted, const std::vector<LanguageInfo>& available) {
    for (const LanguageInfo& language : available)
        if (language.Lcid == wanted) return LoadLanguage(language);
    // An identifier that is not among the available languages falls back to Russian.
    return LoadLanguage(Russian());
}

std::string LanguageReportText(const LanguageLoad& load, std::size_t maxLines) {
    // A load failure takes precedence over the issue list; with no failure and no issues the text
    // is empty.
    if (!load.Failure.empty()) return load.Failure;
    if (load.Issues.empty()) return {};
    std::string text =
        Format(texts::kLanguageReportHeading, {load.Language.File.string(), load.Applied, load.Issues.size()});
    // At most maxLines issues are listed: with 25 issues and maxLines 20, 20 lines follow the
    // heading, then one line reporting 5 more.
    const std::size_t shown = std::min(maxLines, load.Issues.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const i18n::ModuleIssue& issue = load.Issues[i];
        text += '\n';
        text += issue.Identifier.empty()
                    ? Format(texts::kLanguageReportLineWithoutName, {issue.Line, IssueText(issue.Kind)})
                    : Format(texts::kLanguageReportLine, {issue.Line, issue.Identifier, IssueText(issue.Kind)});
    }
    if (shown < load.Issues.size()) {
        text += '\n';
        text += Format(texts::kLanguageReportMore, {load.Issues.size() - shown});
    }
    return text;
}

std::optional<int> StoredLanguage(const std::filesystem::path& viewSettingsFile) {
    try {
        const std::string value = ViewSettings::Load(viewSettingsFile).ReadString("TFormMain", "Language", "");
        int lcid = 0;
        const auto [stop, ec] = std::from_chars(value.data(), value.data() + value.size(), lcid);
        // The whole stored value must be a decimal integer: "42" gives 42, while "" or "42x" gives
        // nothing.
        if (value.empty() || ec != std::errc() || stop != value.data() + value.size()) return std::nullopt;
        return lcid;
    } catch (const ECorvelError&) {
        return std::nullopt;
    }
}

int WantedLanguage(bool noLanguage, const std::filesystem::path& viewSettingsFile) {
    // The no-language switch forces Russian; otherwise the stored identifier is used, else
    // kDefaultLanguage.
    if (noLanguage) return kRussianLanguage;
    return StoredLanguage(viewSettingsFile).value_or(kDefaultLanguage);
}

const LanguageInfo& CurrentLanguage() { return Current(); }

std::string LanguageIsoCode(int lcid) {
    static const std::map<int, const char*> kCodes = {
        {0x01, "ar"}, {0x02, "bg"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"}, {0x08, "el"}, {0x09, "en"},
        {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0D, "he"}, {0x0E, "hu"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"},
        {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x18, "ro"}, {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"},
        {0x1D, "sv"}, {0x1F, "tr"}, {0x22, "uk"}, {0x23, "be"}, {0x24, "sl"}, {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"},
        {0x2B, "hy"}, {0x2C, "az"}, {0x37, "ka"}, {0x3F, "kk"}, {0x43, "uz"}};
    // The table is keyed by PrimaryLanguage of the identifier; an identifier missing from the
    // table gives an empty string.
    const auto it = kCodes.find(PrimaryLanguage(lcid));
    return it == kCodes.end() ? std::string() : std::string(it->second);
}

std::vector<std::string> RestartArguments(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // --data-dir is copied together with the value after it, so that value is never parsed as
        // a switch of its own; a trailing --data-dir with no value goes through the switch check
        // below.
        if (args[i] == "--data-dir" && i + 1 < args.size()) {
            out.push_back(args[i]);
            out.push_back(args[++i]);
            continue;
        }
        // Each argument is parsed on its own to learn whether it is a restart or no-language
        // switch.
        const StartupSwitches one = StartupSwitches::Parse({args[i]});
        // The person has just chosen a language: no-language would hide it.
        if (one.Restart || one.NoLanguage) continue;
        out.push_back(args[i]);
    }
    // The restart marker always ends the list, whether or not the input already had one.
    out.emplace_back("restart");
    return out;
}

}  // namespace corvel::app
