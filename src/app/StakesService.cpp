/*
 * Keeps the stakes file open for the run and routes every change of it through RunOperation, which
 * shows the status, reports a failure and returns false. Appends go through Transact, which wraps
 * the work and an optional checking pass in one data-folder change that is committed only when
 * both succeed. checkedThrough_ and checkedArchive_ let a pass over an unchanged archive start at
 * the first record not yet checked; deleting and reopening reset that start to 0. Openings,
 * appends and deletions each end by announcing a Stakes change.
 */
#include "app/StakesService.h"

#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/DrawArchive.h"
#include "model/Format.h"
#include "model/SeededRandom.h"
#include "ratings/RatingGraphs.h"

namespace corvel::app {

StakesService::StakesService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes,
                             const ArchiveService& archive, const StatisticsService& statistics)
    : files_(files),
      hooks_(hooks),
      changes_(changes),
      archive_(archive),
      statistics_(statistics),
      file_(files.Stakes()) {
    // New draws check the stakes that waited for them.
    subscription_ = changes_.Subscribe([this](EChange change) {
        // Skipped for a closed file and for one opened with OpenForReading; Check() starts from
        // record 0 here, so every stake waiting for the new draws is checked.
        if (change == EChange::Archive && file_.IsOpen() && !readOnly_) Check();
    });
}

// The subscribed lambda holds this, so it must be removed before the members are destroyed.
StakesService::~StakesService() { changes_.Unsubscribe(subscription_); }

bool StakesService::Open() { return OpenFile(false); }

bool StakesService::OpenForReading() { return OpenFile(true); }

bool StakesService::OpenFile(bool readOnly) {
    std::vector<std::string> warnings;
    // A read-only open passes an empty status text; both modes share the read error text.
    const OperationTexts shown{readOnly ? std::string_view() : std::string_view(texts::kStakesLoading),
                               texts::kStakesReadError};
    const bool ok = RunOperation(hooks_, shown, [&] { warnings = readOnly ? file_.OpenForReading() : file_.Open(); });
    // Set whatever the outcome, so the archive subscription follows the mode last asked for; the
    // check position starts over at 0, and Stakes is announced even after a failure.
    readOnly_ = readOnly;
    checkedSinceOpen_ = 0;
    checkedThrough_ = 0;
    for (const std::string& w : warnings) hooks_.Warning(w);
    changes_.Notify(EChange::Stakes);
    return ok;
}

TStakeRec StakesService::NewStake(const TCombination& numbers, std::int32_t sample) const {
    TStakeRec rec;
    rec.Kind = TStakeKind::Manual;
    rec.Draw = NextDrawNumber(archive_.Draws(), archive_.Offset());
    rec.Sample = sample;
    rec.Stake.Count = kNumbersPerDraw;
    TCombination sorted = numbers;
    // Values are stored ascending, whatever order the caller gave.
    SortNumbers(sorted);
    for (std::size_t i = 0; i < sorted.size(); ++i) rec.Stake.Values[i] = sorted[i];
    // The same -1 hit count is what StakeProfit receives for the profit.
    rec.Hits.Count = -1;
    rec.Profit = StakeProfit(rec.Stake.Count, -1, statistics_.Registry().Settings.Config);
    rec.SetComment(texts::kStakeManualComment);
    return rec;
}

TRandomStakes StakesService::RandomStakes(const TCombsArray& list, int count, std::optional<std::uint64_t> seed) const {
    // The seed is recorded before any pick, so an empty list still returns the seed used; a count
    // of 0 or less gives no stakes.
    TSeededRandom random(seed ? *seed : TSeededRandom::FreshSeed());
    TRandomStakes made{random.Seed(), {}};
    if (list.Empty()) return made;
    const auto sample = static_cast<std::int32_t>(list.Count());
    // Each stake takes an independent uniform index below the list size, so a combination can
    // repeat.
    for (int i = 0; i < count; ++i) made.Stakes.push_back(NewStake(list[random.Below(list.Count())], sample));
    return made;
}

// Example: with checkedThrough_ 120 and the archive revision unchanged since that pass,
// CheckFrom(0) gives 120 and CheckFrom(150) gives 150; after an archive change both return their
// argument.
std::int64_t StakesService::CheckFrom(std::int64_t first) const {
    if (checkedArchive_ != changes_.Revisions().Archive) return first;
    return std::max(first, checkedThrough_);
}

void StakesService::Checked(std::int64_t first) {
    // A pass from a record before the checked end, over the same archive,
    // or over all records, leaves every record up to the end checked.
    const std::uint64_t archive = changes_.Revisions().Archive;
    // Example: with checkedThrough_ 120 over the current archive, a pass from 100 or 120 moves it
    // to the file's count, a pass from 130 leaves it because records 120..129 were skipped, and a
    // pass from 0 always sets it.
    if (first == 0 || (checkedArchive_ == archive && first <= checkedThrough_)) {
        checkedThrough_ = file_.Count();
        checkedArchive_ = archive;
    }
}

bool StakesService::Changing(std::string_view status, std::string_view failure, const std::function<void()>& change) {
    // Deleting moves records: the next pass goes over all of them.
    checkedThrough_ = 0;
    const bool ok = RunOperation(hooks_, {status, failure}, change);
    changes_.Notify(EChange::Stakes);
    return ok;
}

bool StakesService::Add(const TStakeRec& rec, int draws) { return Add(std::span(&rec, 1), draws); }

bool StakesService::Add(std::span<const TStakeRec> recs, int draws) { return AppendRecords(recs, draws, true); }

bool StakesService::Append(std::span<const TStakeRec> recs, int draws) { return AppendRecords(recs, draws, false); }

bool StakesService::AppendRecords(std::span<const TStakeRec> recs, int draws, bool check) {
    return Transact(
        recs.size() > 1 ? std::string_view(texts::kStakesCreating) : std::string_view(texts::kStakeCreating),
        texts::kStakeAppendError,
        [&](TStakesFile& file, TDataChange&) {
            file.Append(recs, draws);
            return true;
        },
        check);
}

bool StakesService::AddGenerated(std::int64_t count, const std::function<TStakeRec(std::int64_t)>& make, int draws,
                                 bool check) {
    return Transact(
        texts::kStakesCreating, texts::kStakeAppendError,
        [&](TStakesFile& file, TDataChange&) {
            // Shows progress as a percentage (done 250 of count 1000 gives 25.0), lets the UI
            // process events, and returns false on a stop request to end the append.
            return file.AppendGenerated(count, make, draws, [&](std::int64_t done) {
                hooks_.ShowStatus(Format(texts::kStakesCreatingProgress,
                                         {100.0 * static_cast<double>(done) / static_cast<double>(count)}));
                hooks_.ProcessEvents();
                return !hooks_.StopRequested();
            });
        },
        check);
}

void StakesService::ShowCheckProgress(double percent) {
    hooks_.ShowStatus(Format(texts::kStakesCheckingProgress, {percent}));
    hooks_.ProcessEvents();
}

void StakesService::ReportCheck(const TStakeCheckResult& result, const TStakeLog& log) {
    if (!log.FirstError().empty()) hooks_.Error(log.FirstError());
    if (result.Damaged > 0) hooks_.Warning(Format(texts::kStakesCheckedWithDamage, {result.Checked, result.Damaged}));
}

bool StakesService::Transact(std::string_view status, std::string_view failure, const TChangeWork& work, bool check) {
    TStakeCheckResult checked;
    const TStakeLog log(files_.Folder);
    bool committed = false;
    // Order matters: the change begins its append before work() writes, the check is given the
    // change so it belongs to the same commit, and Commit comes last; anything thrown before
    // Commit leaves committed false.
    const bool ok = RunOperation(hooks_, {status, failure}, [&] {
        if (!file_.IsOpen()) throw ECorvelError(texts::kStakesNotOpen);
        TDataChange change(files_.Folder, file_);
        change.BeginAppend();
        // A false answer ends the operation before Commit, so Transact returns false through
        // committed.
        if (!work(file_, change)) return false;
        if (check) {
            hooks_.ShowStatus(texts::kStakesChecking);
            try {
                checked = CheckStakes(
                    file_, archive_.Draws(), statistics_.Registry().Settings.Config, LogEnabled ? &log : nullptr, sink_,
                    &change, files_.Folder, [&](double percent) { ShowCheckProgress(percent); }, CheckFrom(0));
            } catch (const std::exception& e) {
                // A checking failure is rethrown under kStakesCheckError, ending the operation
                // before Commit with the original text kept in the report.
                throw ECorvelError(ErrorReport(texts::kStakesCheckError, ExceptionText(e)));
            }
        }
        change.Commit();
        committed = true;
        return true;
    });
    // Results are recorded only after a commit; CheckFrom(0) gives either 0 or checkedThrough_,
    // and both make Checked move the checked end to the file's count.
    if (committed && check) {
        Checked(CheckFrom(0));
        checkedSinceOpen_ += checked.Checked;
        lastCheckFailed_ = false;
        ReportCheck(checked, log);
    }
    changes_.Notify(EChange::Stakes);
    return ok && committed;
}

bool StakesService::DeleteRange(std::int64_t first, std::int64_t last) {
    return Changing(texts::kStakesDeleting, texts::kStakeDeleteError, [&] { file_.DeleteRange(first, last); });
}

bool StakesService::DeleteRecords(std::vector<std::int64_t> indexes) {
    return Changing(texts::kStakesDeleting, texts::kStakeDeleteError, [&] { file_.DeleteRecords(std::move(indexes)); });
}

bool StakesService::DeleteByCondition(TStakeCondition condition, int value) {
    return Changing(texts::kStakesDeleting, texts::kStakeDeleteError,
                    [&] { file_.DeleteByCondition(condition, value); });
}

bool StakesService::Clear() {
    return Changing(texts::kStakesDeleting, texts::kStakeDeleteError, [&] { file_.Clear(); });
}

TStakesSummary StakesService::Summary() const { return SummarizeStakes(file_, statistics_.Registry().Settings.Config); }

std::optional<TGraph> StakesService::DrawProfitsGraph() const {
    std::optional<TGraph> graph;
    // A failure is reported by RunOperation and leaves graph empty.
    RunOperation(hooks_, {texts::kGraphsCreating, {}}, [&] { graph = corvel::DrawProfitsGraph(file_); });
    return graph;
}

TFileOperation StakesService::DeleteLogs() { return DeleteStakeLogs(files_.Folder); }

std::int64_t StakesService::Check(std::int64_t first) {
    TStakeCheckResult result;
    const TStakeLog log(files_.Folder);
    // No change is passed here, so the pass stands on its own; `first` goes to CheckStakes as
    // given, without CheckFrom.
    const bool ok = RunOperation(hooks_, {texts::kStakesChecking, texts::kStakesCheckError}, [&] {
        result = CheckStakes(
            file_, archive_.Draws(), statistics_.Registry().Settings.Config, LogEnabled ? &log : nullptr, sink_,
            nullptr, files_.Folder, [&](double percent) { ShowCheckProgress(percent); }, first);
    });
    // lastCheckFailed_ follows every pass; a failure returns -1 before anything is counted or
    // reported.
    lastCheckFailed_ = !ok;
    if (!ok) return -1;
    checkedSinceOpen_ += result.Checked;
    ReportCheck(result, log);
    // Stakes is announced only when the pass checked at least one record.
    if (result.Checked > 0) changes_.Notify(EChange::Stakes);
    return result.Checked;
}

}  // namespace corvel::app
