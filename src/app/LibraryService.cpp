/*
 * Carries out the catalogue operations on systems and scenarios, each through Run, which marks the
 * program busy, shows a status line and turns any exception into one reported error and a false or
 * empty result. Every operation builds a fresh client from the service settings of the data
 * folder, so changed settings apply to the next call. Downloaded systems are checked whole before
 * a file is written, and the file gets the catalogue's creation time so that ListSystems can later
 * tell a stale copy. Scenario operations read or replace the current scenario through the scenario
 * service.
 */
#include "app/LibraryService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <system_error>

#include "app/Language.h"
#include "app/UserOperation.h"
#include "app/Version.h"
#include "i18n/Texts.h"
#include "model/Cp1251Check.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/GameSettingsFile.h"
#include "model/TextUtil.h"
#include "stakes/SystemFile.h"

namespace corvel::app {
namespace {

// Sent as the application identifier of every request; kAppGuid below reuses the same text.
constexpr std::string_view kAppId = "CorvelLotto_6x48";
// This program's own identifier in the catalogue: entries published with it
// are usable here without being universal.
constexpr std::string_view kAppGuid = kAppId;

// Runs one catalogue operation: the status while it runs, and an error shown
// as the operation's text with the message in place of its %s.
template <typename Body>
bool Run(UiHooks& hooks, std::string_view status, const std::function<std::string(const std::string&)>& failure,
         Body&& body) {
    // The guard holds the busy state for the whole call, including the error message shown on
    // failure.
    BusyGuard busy(hooks);
    if (!status.empty()) hooks.ShowStatus(status);
    // Only std::exception is caught; on success and on failure the status line is cleared before
    // returning, and on failure before the error is shown.
    try {
        body();
        hooks.ShowStatus("");
        return true;
    } catch (const std::exception& e) {
        hooks.ShowStatus("");
        hooks.Error(failure(ExceptionText(e)));
        return false;
    }
}

// Builds the error text for Run: the operation's text with the exception's message as its one
// argument.
std::function<std::string(const std::string&)> Failure(const i18n::TextId& text) {
    return [&text](const std::string& message) { return Format(text, {message}); };
}
// The same with the entry's identifier before the message, for texts that name which system
// failed.
std::function<std::string(const std::string&)> Failure(const i18n::TextId& text, int id) {
    return [&text, id](const std::string& message) { return Format(text, {id, message}); };
}

// The file's time, cut down to whole seconds so that it compares equal to a catalogue creation
// time that Download wrote onto it; nothing when the file is missing or its time cannot be read.
std::optional<std::chrono::sys_seconds> FileTime(const std::filesystem::path& file) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(t));
}

// Systems downloaded from the catalogue carry its identifiers; the wheel
// generator's own systems use identifiers from 9000 on and are never removed
// by a download.
bool IsCatalogueId(int id) { return id > 0 && id < 9000; }

}  // namespace

// Splits at '\n' only, trims each piece and drops those left empty; for example "a\n\n  b \n"
// gives "a" and "b".
std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view line : SplitAny(text, "\n", false)) {
        const std::string_view t = Trim(line);
        if (!t.empty()) lines.emplace_back(t);
    }
    return lines;
}

// Reading stops at kSystemFileMaxBytes, the limit of a system file.
std::string ReadSystemTextFile(const std::filesystem::path& file) { return ReadFileBytes(file, kSystemFileMaxBytes); }

// A name that parses as a system file name decides; otherwise the text is scanned for its largest
// whole number.
int SystemNumbersOf(const std::filesystem::path& file, std::string_view text) {
    if (const auto name = ParseSystemFileName(file.filename().string())) return name->Numbers;
    int largest = 0;
    for (const std::string& line : TextLines(text))
        for (std::string_view word : SplitAny(line, " \t*+,-./:;=\\_|~", true)) {
            int v = 0;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
            // Only a word that is a number from end to end counts: "45" does, "45a" does not; for
            // lines "1 2 3 4 5 45" and "6 7 8 9 10 11" the result is 45.
            if (ec == std::errc() && end == word.data() + word.size()) largest = std::max(largest, v);
        }
    return largest;
}

LibraryService::LibraryService(const DataFiles& files, UiHooks& hooks, ScenarioService& scenario)
    : files_(files), hooks_(hooks), scenario_(scenario) {}

net::TServiceIdentity LibraryService::Identity() const { return IdentityOf(Settings()); }

net::TServiceIdentity LibraryService::IdentityOf(const TServiceSettings& settings) {
    net::TServiceIdentity id;
    id.AppId = kAppId;
    id.AppVersion = ProgramVersion();
    id.InstallationId = net::InstallationId();
    id.UserName = settings.UserName;
    id.UserMail = settings.UserMail;
    id.LanguageId = CurrentLanguage().Lcid;  // the interface language in use
    id.AppGuid = kAppGuid;
    return id;
}

// The settings are read again on each call; the connect timeout is 5 seconds and a silent
// connection is dropped after 10.
net::TServiceClient LibraryService::Client() const {
    const TServiceSettings settings = LoadServiceSettings(files_.GameSettings());
    net::THttpOptions options;
    options.CAFile = settings.CAFile;
    options.ConnectTimeout = std::chrono::seconds(5);
    options.IdleTimeout = std::chrono::seconds(10);
    // Polled while a request waits: events are processed first so that a stop asked for from the
    // interface is seen.
    options.StopRequested = [this] {
        hooks_.ProcessEvents();
        return hooks_.StopRequested();
    };
    return net::TServiceClient(settings.Url, IdentityOf(settings), options);
}

TServiceSettings LibraryService::Settings() const { return LoadServiceSettings(files_.GameSettings()); }

bool LibraryService::SaveSettings(const TServiceSettings& settings) {
    // All checks run before anything is written, so a refused value leaves the settings file as it
    // was.
    return RunOperation(hooks_, {texts::kConfigSaving, texts::kConfigWriteError}, [&] {
        // An empty URL is accepted; any other must be https.
        if (!settings.Url.empty() && !net::IsHttpsUrl(settings.Url))
            throw EInvalidArgument(Format(texts::kServiceUrlNotHttps, {settings.Url}));
        for (const std::string* text : {&settings.Url, &settings.CAFile, &settings.UserName, &settings.UserMail})
            if (!IsStorableSettingText(*text)) throw EInvalidArgument(Format(texts::kLibSettingNotStorable, {*text}));
        SaveServiceSettings(files_.GameSettings(), settings);
    });
}

// The name is derived from the count of numbers, the block value and the catalogue identifier.
std::filesystem::path LibraryService::SystemFile(const net::TSystemInfo& system) const {
    return files_.SystemsFolder() / SystemFileName(system.Nums, system.Olap, system.Id);
}

// --- systems

std::optional<std::vector<TCatalogueSystem>> LibraryService::ListSystems() {
    std::vector<TCatalogueSystem> rows;
    // Failing to list returns nothing, while a failed refresh of one stale system is reported and
    // the loop goes on.
    const bool ok = Run(hooks_, texts::kSystemsLoading, Failure(texts::kLibSystemsListFailed), [&] {
        const net::TServiceClient client = Client();
        for (net::TSystemInfo& info : net::ListSystems(client)) {
            TCatalogueSystem row;
            row.Mine = client.IsMine(info.OwnerMail);
            row.Info = std::move(info);
            rows.push_back(std::move(row));
        }
        // A local copy whose time is not the catalogue's creation time is old.
        for (TCatalogueSystem& row : rows) {
            const auto file = SystemFile(row.Info);
            const auto time = FileTime(file);
            // A system with no local file, or with no creation time in the catalogue, is not
            // refreshed here.
            if (time && row.Info.Created && *time != *row.Info.Created) {
                try {
                    Download(client, row.Info);
                } catch (const std::exception& e) {
                    hooks_.Error(Format(texts::kLibSystemLoadFailed, {row.Info.Id, ExceptionText(e)}));
                }
            }
        }
        // Set after the refresh, so a system whose refresh failed and whose file was pruned reads
        // as not downloaded.
        for (TCatalogueSystem& row : rows) row.Downloaded = PathExists(SystemFile(row.Info));
    });
    if (!ok) return std::nullopt;
    return rows;
}

// Refreshes the status with the system's title for each download, including those made from
// ListSystems.
void LibraryService::Download(const net::TServiceClient& client, const net::TSystemInfo& system) {
    hooks_.ShowStatus(Format(texts::kLibSystemDownloading, {system.Title}));
    const std::string text = net::FetchSystemText(client, system.Id);
    const std::vector<std::string> lines = TextLines(text);
    // The line count is checked before parsing; a catalogue CSize of 120 with 119 non-empty lines
    // throws before any file is touched.
    if (static_cast<long long>(lines.size()) != system.CSize)
        throw ECorvelError(Format(texts::kLibSystemCountMismatch, {lines.size(), system.CSize}));
    // Every line must play: indices within 1..Nums, six different ones.
    ParseSystemText(text, system.Nums);
    // The stored body is the trimmed non-empty lines, each ended by CRLF, whatever line ends the
    // reply used.
    std::string body;
    for (const std::string& line : lines) body += line + "\r\n";
    const std::filesystem::path folder = files_.SystemsFolder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = SystemFile(system);
    WriteFileAtomically(file, body);
    // Setting the time to the creation time is what lets ListSystems treat a differing time as an
    // outdated copy.
    if (system.Created) std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(*system.Created));
    // One downloaded system per count of numbers.
    std::error_code ec;
    // Errors while listing the folder are kept in ec and end the loop quietly; the new file itself
    // is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = ParseSystemFileName(entry.path().filename().string());
        // Only files named as catalogue systems with the same count of numbers are removed;
        // generator systems (9000 and up) and unparsable names are kept.
        if (!name || name->Numbers != system.Nums || !IsCatalogueId(name->Id)) continue;
        if (entry.path().filename() == file.filename()) continue;
        std::filesystem::remove(entry.path());
    }
}

bool LibraryService::DownloadSystem(const net::TSystemInfo& system) {
    // No status of its own; Download sets it from the system's title.
    return Run(hooks_, {}, Failure(texts::kLibSystemLoadFailed, system.Id), [&] { Download(Client(), system); });
}

std::optional<std::string> LibraryService::SystemText(const net::TSystemInfo& system) {
    std::string text;
    const bool ok = Run(hooks_, Format(texts::kLibSystemDownloading, {system.Title}),
                        Failure(texts::kLibSystemLoadFailed, system.Id), [&] {
                            text = net::FetchSystemText(Client(), system.Id);
                            // An empty reply is an error here, unlike a reply with blank lines
                            // only.
                            if (text.empty()) throw ECorvelError(texts::kLibSystemEmptyText);
                        });
    if (!ok) return std::nullopt;
    return text;
}

// Checks run in a fixed order and the first failure's text is returned, so a missing title hides
// every later problem.
std::string LibraryService::CheckSystem(const net::TSystemData& system) {
    const net::TSystemInfo& s = system.Info;
    if (Trim(s.Title).empty()) return texts::kLibSystemTitleRequired.Str();
    if (s.Nums < kSystemMinNumbers || s.Nums > kSystemMaxNumbers) return texts::kLibSystemNumsBad.Str();
    // The block value must lie within 0..5.
    if (s.Olap < 0 || s.Olap > 5) return texts::kLibSystemBlockBad.Str();
    if (Trim(s.Author).empty()) return texts::kLibSystemAuthorRequired.Str();
    if (Trim(s.Description).empty()) return texts::kLibSystemDescrRequired.Str();
    if (TextLines(system.Combinations).empty()) return texts::kLibSystemCombsRequired.Str();
    try {
        // A parse failure is returned as its message; exceptions of other kinds leave this
        // function.
        ParseSystemText(system.Combinations, s.Nums);
    } catch (const ECorvelError& e) {
        return e.what();
    }
    return {};
}

std::optional<int> LibraryService::StoreSystem(net::TSystemData system) {
    // Identifier 0 means a new entry; any other is a change, which must belong to the caller.
    const bool adding = system.Info.Id == 0;
    int id = -1;
    const auto& failure = adding ? texts::kLibSystemAddFailed : texts::kLibSystemChangeFailed;
    const bool ok = Run(hooks_, Format(texts::kLibSystemSaving, {system.Info.Title}), Failure(failure), [&] {
        const net::TServiceClient client = Client();
        if (client.Identity().UserMail.empty()) throw ECorvelError(texts::kLibMailRequired);
        if (!adding && !client.IsMine(system.Info.OwnerMail)) throw ECorvelError(texts::kLibSystemOnlyOwnChange);
        // The owner is always the caller's e-mail, whatever the entry carried.
        system.Info.OwnerMail = client.Identity().UserMail;
        if (const std::string problem = CheckSystem(system); !problem.empty()) throw EInvalidArgument(problem);
        std::string lines;
        // Combinations are sent as trimmed non-empty lines ended by CRLF, and CSize is recounted
        // from them, so blank lines never inflate the count.
        for (const std::string& line : TextLines(system.Combinations)) lines += line + "\r\n";
        system.Combinations = lines;
        system.Info.CSize = static_cast<int>(TextLines(lines).size());
        try {
            id = net::StoreSystem(client, system);
        } catch (const std::exception& e) {
            throw ECorvelError(Format(texts::kLibSystemSaveFailed, {system.Info.Id, ExceptionText(e)}));
        }
        // A negative identifier from the service means the system was not stored.
        if (id < 0) throw ECorvelError(Format(texts::kLibSystemNotStored, {id}));
    });
    if (!ok) return std::nullopt;
    return id;
}

bool LibraryService::DeleteSystem(const net::TSystemInfo& system, bool ask) {
    return Run(hooks_, Format(texts::kLibSystemDeleting, {system.Title}), Failure(texts::kLibSystemDeleteFailed), [&] {
        const net::TServiceClient client = Client();
        // Ownership is checked before asking, so the person is never asked about a system they
        // cannot delete.
        if (!client.IsMine(system.OwnerMail)) throw ECorvelError(texts::kLibSystemOnlyOwnDelete);
        // Declining leaves the lambda normally, so the call returns true with nothing changed.
        if (ask && !hooks_.Ask(Format(texts::kLibSystemDeleteAsk, {system.Title}), false)) return;
        int result = -1;
        try {
            result = net::DeleteSystem(client, system);
        } catch (const std::exception& e) {
            throw ECorvelError(Format(texts::kLibSystemSaveFailed, {system.Id, ExceptionText(e)}));
        }
        // Only a result of 0 counts as deleted; the local file is removed after that, and a
        // failure to remove it is ignored.
        if (result != 0) throw ECorvelError(Format(texts::kLibSystemNotDeleted, {result}));
        std::error_code ec;
        std::filesystem::remove(SystemFile(system), ec);
    });
}

// --- scenarios

std::optional<std::vector<net::TScriptInfo>> LibraryService::ListScripts(int filter) {
    std::vector<net::TScriptInfo> rows;
    const bool ok = Run(hooks_, texts::kLibScriptsLoading, Failure(texts::kLibScriptsListFailed),
                        [&] { rows = net::ListScripts(Client(), filter); });
    if (!ok) return std::nullopt;
    return rows;
}

bool LibraryService::DownloadScript(const net::TScriptInfo& entry, bool ask) {
    // Nothing in the scenario changes until every line has passed the code page check.
    return Run(hooks_, texts::kLibScriptDownloading, Failure(texts::kLibScriptDownloadFailed), [&] {
        if (!entry.Usable) throw ECorvelError(Format(texts::kLibScriptNotUsable, {entry.Title}));
        const std::string text = net::FetchScript(Client(), entry.Id);
        if (text.empty()) throw ECorvelError(texts::kLibScriptEmpty);
        // The scenario file is kept in code page 1251: a line that cannot be
        // written there is refused before anything changes.
        std::vector<std::string> lines;
        int number = 0;
        for (std::string_view line : SplitAny(text, "\n", false)) {
            // Line numbers in messages count from 1, blank lines included.
            ++number;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (const TCheck check = CheckCp1251Text(line); !check)
                throw ECorvelError(Format(texts::kLibScriptBadText, {number, check.Error()}));
            // Lines keep their own spacing; only a trailing '\r' is dropped.
            lines.emplace_back(line);
        }
        while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
        // Asked only when the current scenario has lines; declining returns true and leaves the
        // scenario unchanged.
        if (ask && !scenario_.List().Empty() && !hooks_.Ask(Format(texts::kLibScriptReplaceAsk, {entry.Title}), false))
            return;
        // Trailing blank lines were dropped above, so a text of blank lines only reaches here as
        // an empty list and is refused.
        if (!scenario_.ReplaceAll(std::move(lines))) throw ECorvelError(texts::kLibScriptEmpty);
    });
}

// Title, then its uniqueness on the service, then author; the service is asked only once the title
// is non-empty.
std::optional<std::string> LibraryService::CheckScript(const net::TScriptData& data) {
    if (Trim(data.Title).empty()) return texts::kLibScriptTitleRequired.Str();
    bool free = false;
    const bool ok = Run(hooks_, {}, Failure(texts::kLibScriptTitleCheckFailed),
                        [&] { free = net::ScriptTitleIsFree(Client(), data.Id, std::string(Trim(data.Title))); });
    // Nothing means the check itself failed and was already reported; an empty text means it
    // passed.
    if (!ok) return std::nullopt;
    if (!free) return texts::kLibScriptTitleTaken.Str();
    if (Trim(data.AuthorName).empty()) return texts::kLibScriptAuthorRequired.Str();
    return std::string();
}

std::optional<int> LibraryService::PublishScript(const net::TScriptData& data) {
    int id = -1;
    const bool ok = Run(hooks_, texts::kLibScriptSaving, Failure(texts::kLibScriptPublishFailed), [&] {
        const net::TServiceClient client = Client();
        if (client.Identity().UserMail.empty()) throw ECorvelError(texts::kLibMailRequired);
        std::string text;
        // The current scenario is sent as its lines, each ended by CRLF.
        for (const std::string& line : scenario_.List().Lines()) text += line + "\r\n";
        if (TextLines(text).empty()) throw ECorvelError(texts::kLibScriptNothingToPublish);
        try {
            id = net::StoreScript(client, data, text);
        } catch (const std::exception& e) {
            throw ECorvelError(Format(texts::kLibScriptStoreFailed, {ExceptionText(e)}));
        }
        // Unlike systems, an identifier of 0 is refused as well as a negative one.
        if (id <= 0) throw ECorvelError(Format(texts::kLibScriptNotStored, {id}));
    });
    if (!ok) return std::nullopt;
    return id;
}

bool LibraryService::DeleteScript(const net::TScriptInfo& entry, bool ask) {
    return Run(hooks_, texts::kLibScriptDeleting, Failure(texts::kLibScriptDeleteFailed), [&] {
        // Ownership is checked before asking and before any request.
        if (!entry.Editable()) throw ECorvelError(texts::kLibScriptOnlyOwn);
        if (ask && !hooks_.Ask(Format(texts::kLibScriptDeleteAsk, {entry.Title}), false)) return;
        const int result = net::DeleteScript(Client(), net::ScriptDataOf(entry));
        // Only 0 counts as deleted; any other result is reported with its value.
        if (result != 0) throw ECorvelError(Format(texts::kLibScriptNotDeleted, {result}));
    });
}

bool LibraryService::RateScript(const net::TScriptInfo& entry, int value, std::string_view comment) {
    return Run(hooks_, texts::kLibRateSending, Failure(texts::kLibScriptRateFailed),
               [&] { net::RateScript(Client(), entry.Id, value, value >= 1 ? comment : std::string_view()); });
}

std::optional<std::vector<net::TScriptRating>> LibraryService::ScriptRatings(const net::TScriptInfo& entry) {
    std::vector<net::TScriptRating> rows;
    const bool ok = Run(hooks_, texts::kLibRatesLoading, Failure(texts::kLibScriptRatesFailed),
                        [&] { rows = net::ScriptRatings(Client(), entry.Id); });
    if (!ok) return std::nullopt;
    return rows;
}

}  // namespace corvel::app
