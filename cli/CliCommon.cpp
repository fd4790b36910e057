/*
 * Helpers shared by the subcommands. They make the workspace on first use, take the data folder's
 * lock, and load the archive and the stakes in the order that a read or a change needs. They also
 * turn typed row lists, method codes and graphs into values or text. Failures leave as CliFailure
 * with an exit status and a message, which is empty when the service has already reported the
 * problem; RunCli prints and returns them. The change paths take the lock before they read what
 * they will write.
 */
#include "CliCommon.h"

#include <climits>

#include "CliParserTexts.h"

#include <cerrno>
#include <cmath>
#include <ostream>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::cli {

app::Workspace& Context::Workspace() {
    // Made on first use and kept, so every later call shares the same services and the lock they
    // hold.
    if (!workspace_) workspace_ = std::make_unique<app::Workspace>(Files, hooks_);
    return *workspace_;
}

void LockDataFolder(Context& ctx) {
    app::Workspace& ws = ctx.Workspace();
    // Taking the lock a second time does nothing, so helpers can call this more than once.
    if (ws.Lock().Held()) return;
    // The lock file lives in the data folder; a first run makes the folder.
    try {
        // The folder must exist before the lock file can be made inside it.
        app::EnsureDataFolder(ctx.Files.Folder);
    } catch (const ECorvelError& e) {
        throw CliFailure{kExitDataError, TerminalText(e.what())};
    }
    if (ws.LockFolder(ctx.LockWait)) return;
    // The message is empty because the recovery reported its own failure.
    if (ws.RecoveryFailed()) throw CliFailure{kExitDataError, ""};
    std::string message = texts::kExclusiveAccess.Str();
    // EWOULDBLOCK means another process holds the lock, which the plain exclusive-access text
    // already says; any other error adds the stakes file path and the system's error text.
    if (ws.Lock().LastError() != EWOULDBLOCK)
        message += "\r\r" + ctx.Files.Stakes().string() + ": " + ws.Lock().LastErrorText();
    throw CliFailure{kExitDataError, TerminalText(message)};
}

void AddDrawWindowOptions(CLI::App* cmd, int* window, int& offset, bool& sorted) {
    // The parser enforces a window of at least 1 and an offset of at least 0.
    if (window) cmd->add_option("--window", *window, texts::kCliWindowOption.Str())->check(IntRange(1, INT_MAX));
    cmd->add_option("--offset", offset, texts::kCliOffsetOption.Str())->check(IntRange(0, INT_MAX));
    cmd->add_flag("--sorted", sorted, texts::kCliSortedOption.Str());
}

void AddPrefetchFlag(CLI::App* cmd, bool& prefetch) {
    cmd->add_flag("--prefetch", prefetch, texts::kCliPrefetchOption.Str());
    // The lambda holds a reference to prefetch, so the caller's flag must outlive parsing.
    cmd->add_flag_callback(
        "--no-prefetch", [&prefetch] { prefetch = false; }, texts::kCliNoPrefetchOption.Str());
}

void RequireOffsetInArchive(int offset, std::size_t draws) {
    // An empty archive passes. Otherwise, with 10 draws, offset 9 leaves one draw and offset 10
    // fails.
    if (draws != 0 && offset >= static_cast<int>(draws))
        throw CliFailure{kExitUsage, Format(texts::kCliOffsetTooLarge, {draws})};
}

bool LoadArchive(Context& ctx, bool forChange) {
    const bool read = ctx.Workspace().Archive().Load();
    // The error was shown; nothing more to say.
    if (!read && forChange) throw CliFailure{kExitDataError, ""};
    // Only a changing command creates a missing folder; a reading command leaves the disk
    // untouched.
    if (forChange) {
        try {
            app::EnsureDataFolder(ctx.Files.Folder);
        } catch (const ECorvelError& e) {
            throw CliFailure{kExitDataError, TerminalText(ErrorReport(texts::kArchiveWriteError, e.what()))};
        }
    }
    return read;
}

void LoadArchiveForChange(Context& ctx) {
    LoadArchive(ctx, true);
    LockDataFolder(ctx);
    // The second read picks up whatever another writer may have saved between the first read and
    // taking the lock.
    LoadArchive(ctx, true);
}

void FinishInterruptedChange(Context& ctx) {
    // The lock is taken only when the workspace reports an interrupted change, so plain reads stay
    // free of the lock.
    if (ctx.Workspace().ChangeInterrupted()) LockDataFolder(ctx);
}

app::StakesService& OpenStakesForReading(Context& ctx) {
    FinishInterruptedChange(ctx);
    app::StakesService& stakes = ctx.Workspace().Stakes();
    // The error was shown; nothing more to say.
    if (!stakes.OpenForReading()) throw CliFailure{kExitDataError, ""};
    return stakes;
}

void PrintGraph(std::ostream& out, const TGraph& graph, const std::function<std::string(std::size_t, double)>& value) {
    out << OutputField(graph.Caption) << '\n';
    for (std::size_t s = 0; s < graph.Series.size(); ++s) {
        out << OutputField(graph.Series[s].Name) << '\n';
        for (const TSeriesPoint& p : graph.Series[s].Points) out << IntegerText(p.X) << '\t' << value(s, p.Y) << '\n';
    }
}

// llround rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
std::string IntegerText(double y) { return std::to_string(std::llround(y)); }
std::string MoneyText(double y) { return Format("%.2f", {y}); }

int RequireMethod(const TStatList& list, const std::string& code) {
    int index = list.FindMethod(code);
    if (index >= 0) return index;
    std::string message = Format(texts::kUnknownMethod, {code});
    // At most 8 similar codes are named, joined by ", " on a second line.
    auto similar = list.SimilarCodes(code, 8);
    if (!similar.empty()) {
        std::string joined;
        for (const auto& s : similar) joined += (joined.empty() ? "" : ", ") + s;
        message += "\n" + Format(texts::kSimilarMethods, {joined});
    }
    throw CliFailure{kExitUsage, message};
}

app::StakesService& OpenStakesForChange(Context& ctx) {
    LockDataFolder(ctx);
    app::Workspace& ws = ctx.Workspace();
    // Settings and the registry open after the lock is held and before the stakes file.
    ws.OpenSettingsAndRegistry();
    if (!ws.Stakes().Open()) throw CliFailure{kExitDataError, ""};
    // Passing forChange false means an unreadable archive does not end the command here; the check
    // result just below decides instead.
    LoadArchive(ctx, false);
    // The archive's loading checked the stakes that waited for their draws;
    // a command must not go on over a pass that failed.
    if (ws.Stakes().LastCheckFailed()) throw CliFailure{kExitDataError, ""};
    return ws.Stakes();
}

const TCombsArray& LoadCombinationList(Context& ctx, const std::string& from) {
    app::CombinationsService& combs = ctx.Workspace().Combinations();
    // With no file name, the list is generated from the settings.
    const bool ok = from.empty() ? combs.Generate(true) : combs.OpenFile(from);
    if (!ok) throw CliFailure{kExitDataError, ""};
    return combs.List().Current();
}

std::vector<std::int64_t> ParseRowList(const std::vector<std::string>& words, std::int64_t count,
                                       const i18n::TextId& noRow) {
    std::vector<std::int64_t> indexes;
    for (const std::string& word : words) {
        // The search starts at index 1 so that a leading minus stays part of the number: "-3" is
        // parsed as -3 and rejected as a bad row.
        const auto dash = word.find('-', 1);
        const auto first = ToInt64(Trim(std::string_view(word).substr(0, dash)));
        // For example, "5-9" gives first 5, last 9 and indexes 4 to 8; "3" gives index 2; "9-5" is
        // a usage failure.
        const auto last = dash == std::string::npos ? first : ToInt64(Trim(std::string_view(word).substr(dash + 1)));
        if (!first || !last || *first < 1 || *last < *first)
            throw CliFailure{kExitUsage, Format(texts::kCliStakesBadRow, {word})};
        // This is checked after the word's own form, so a malformed word is a usage error even
        // when it is also too large.
        if (*last > count) throw CliFailure{kExitDataError, Format(noRow, {*last, count})};
        // Duplicate or overlapping words give repeated indexes, and nothing removes them.
        for (std::int64_t row = *first; row <= *last; ++row) indexes.push_back(row - 1);
    }
    return indexes;
}

}  // namespace corvel::cli
