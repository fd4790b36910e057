/*
 * Keeps the ratings table in memory and in its file, and every save sorts it first by the view's
 * column and direction. Load reads the file once per service, and the other commands call it
 * before they change the table. A stake-checking pass works on a copy of the table and stages the
 * copy's bytes in the caller's data change. The copy replaces the table only when EndPass hears
 * that the change was committed.
 */
#include "app/RatingsService.h"

#include "app/ScenarioService.h"
#include "app/StakesService.h"
#include "app/StatisticsService.h"
#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "stakes/DataChange.h"

namespace corvel::app {

RatingsService::RatingsService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes)
    : files_(files), hooks_(hooks), changes_(changes) {}

bool RatingsService::Load(bool save) {
    // loaded_ is set before the read, so any later call returns at once, whatever this read gave.
    if (loaded_) return true;
    loaded_ = true;
    const std::filesystem::path file = files_.Ratings();
    std::string error;
    bool there = true;
    // The read catches its own exception, so the code below can tell a missing file, a good read
    // and a failed read apart.
    RunOperation(hooks_, {texts::kRatingsLoading, {}}, [&] {
        try {
            there = PathExists(file);
            if (there) table_.Load(file);
        } catch (const std::exception& e) {
            error = ExceptionText(e);
        }
    });
    // A missing file is not an error; nothing is written until a later save.
    if (!there) return true;
    if (error.empty()) {
        // A command that only reads shows the file's own order.
        if (save) SortAndSave({}, texts::kRatingsWriteError);
        return true;
    }
    if (!save) {
        // Nothing is moved by a command that only reads.
        hooks_.Error(ErrorReport(texts::kRatingsReadError, error));
        return false;
    }
    // Not written over: what could not be read stays under another name.
    std::string message = ErrorReport(texts::kRatingsReadError, error);
    // When KeepUnreadableFileAside returns an empty text, the warning holds only the read error.
    if (std::string aside = KeepUnreadableFileAside(file, texts::kRatingsSetAside); !aside.empty())
        message += "\r\r" + aside;
    hooks_.Warning(message);
    return true;
}

// The sort, the saving status and the save all run in one operation, and a failed save is turned
// into the write-error report. Listeners are notified even after a failure, because the table in
// memory was already re-sorted.
bool RatingsService::SortAndSave(std::string_view status, std::string_view failure) {
    const bool ok = RunOperation(hooks_, {status, failure}, [&] {
        table_.Sort(SortColumn, Descending);
        hooks_.ShowStatus(texts::kRatingsSaving);
        try {
            table_.Save(files_.Ratings());
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(texts::kRatingsWriteError, ExceptionText(e)));
        }
        hooks_.ShowStatus("");
    });
    changes_.Notify(EChange::Ratings);
    return ok;
}

bool RatingsService::Sort(int column, bool descending) {
    // Loading first keeps a sort from saving over a file that has not been read yet.
    Load();
    SortColumn = column;
    Descending = descending;
    return SortAndSave(texts::kRatingsSorting, {});
}

bool RatingsService::Rebuild(const StakesService& stakes) {
    Load();
    std::int64_t unrated = 0;
    // The rebuild fills a fresh table, so a failed read leaves table_ as it was and nothing is
    // saved.
    TRatingsTable rebuilt;
    const bool read = RunOperation(hooks_, {texts::kRatingsUpdating, texts::kRatingsRebuildError},
                                   [&] { unrated = rebuilt.Rebuild(stakes.File()); });
    if (!read) return false;
    table_ = std::move(rebuilt);
    if (unrated > 0) hooks_.Warning(Format(texts::kRatingsUnrated, {unrated}));
    return SortAndSave({}, {});
}

bool RatingsService::ExportCsv(const std::filesystem::path& file) const {
    return RunOperation(hooks_, {texts::kRatingsCsvExporting, {}}, [&] {
        RequireUserFile(files_, file);
        try {
            WriteFileAtomically(file, table_.CsvText());
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileWriteError, {file.string()}), ExceptionText(e)));
        }
    });
}

TExpected<std::vector<std::string>> RatingsService::ScriptLines(const std::vector<std::size_t>& rows,
                                                                const StatisticsService& statistics) const {
    std::vector<std::string> lines;
    for (std::size_t row : rows) {
        // The first row that is out of range or holds no filter ends the call with its refusal, so
        // the caller gets either every line or none.
        if (row >= table_.Count()) return Failure(Format(texts::kDrawIndexNotFound, {static_cast<std::int64_t>(row)}));
        auto line = RatingToScriptLine(table_.Rows()[row].Comment(), statistics.Registry());
        if (!line) return Failure(line.Error());
        lines.push_back(*line);
    }
    return lines;
}

int RatingsService::AddToScenario(const std::vector<std::size_t>& rows, const StatisticsService& statistics,
                                  ScenarioService& scenario) {
    int added = 0;
    hooks_.ShowStatus(texts::kRatingsToScriptStatus);
    for (std::size_t row : rows) {
        // Unlike ScriptLines, rows out of range are skipped silently, rows without a filter are
        // reported without stopping the rest, and only lines the scenario accepted are counted.
        if (row >= table_.Count()) continue;
        auto line = RatingToScriptLine(table_.Rows()[row].Comment(), statistics.Registry());
        if (!line) {
            hooks_.Error(line.Error());
            continue;
        }
        if (scenario.Add(*line)) ++added;
    }
    hooks_.ShowStatus("");
    return added;
}

std::vector<TRatingRec> RatingsService::Selected(const std::vector<std::size_t>& rows) const {
    std::vector<TRatingRec> selected;
    for (std::size_t row : rows)
        if (row < table_.Count()) selected.push_back(table_.Rows()[row]);
    return selected;
}

std::optional<TGraph> RatingsService::StakesGraph(const StakesService& stakes, const std::vector<std::size_t>& rows,
                                                  TStakeGraphValue value) const {
    // graph stays empty when the operation fails, which tells the caller that the error was
    // already reported.
    std::optional<TGraph> graph;
    RunOperation(hooks_, {texts::kGraphsCreating, {}},
                 [&] { graph = StakesOfRowsGraph(stakes.File(), Selected(rows), value); });
    return graph;
}

std::optional<TGraph> RatingsService::MatchCountsGraph(const std::vector<std::size_t>& rows) const {
    std::optional<TGraph> graph;
    // The qualified name calls the free graph function, not this member of the same name.
    RunOperation(hooks_, {texts::kGraphsCreating, {}}, [&] { graph = corvel::MatchCountsGraph(Selected(rows)); });
    return graph;
}

void RatingsService::BeginPass() {
    Load();
    // The pass starts from a copy of the loaded table, so rows that are already rated stay and the
    // new stakes are added to them.
    pass_ = table_;
    unrated_ = 0;
}

void RatingsService::AddCheckedStake(const TStakeRec& rec) {
    // A pass that was not begun explicitly begins with its first stake.
    if (!pass_) BeginPass();
    if (!pass_->Add(rec)) ++unrated_;
}

void RatingsService::StageCheckedStakes(TDataChange& change) {
    if (!pass_) return;
    // The copy is sorted like every save, and its bytes go into the change instead of being
    // written here.
    pass_->Sort(SortColumn, Descending);
    try {
        change.Stage(files_.Ratings(), pass_->FileBytes());
    } catch (const std::exception& e) {
        throw ECorvelError(ErrorReport(texts::kRatingsWriteError, ExceptionText(e)));
    }
}

void RatingsService::EndPass(bool committed) {
    // Moving out of an optional leaves it engaged, so pass_ is reset explicitly; the pass is
    // dropped whether or not it was committed.
    std::optional<TRatingsTable> pass = std::move(pass_);
    pass_.reset();
    if (!committed || !pass) return;
    table_ = std::move(*pass);
    changes_.Notify(EChange::Ratings);
    if (unrated_ > 0) hooks_.Warning(Format(texts::kRatingsUnrated, {unrated_}));
    unrated_ = 0;
}

}  // namespace corvel::app
