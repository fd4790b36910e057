/*
 * Keeps the list of regulars in memory, mirrors it to the tables file and turns regulars into
 * stakes through the stakes service. Every change passes through Ready, which loads the list on
 * first use and refuses changes while the file was not read whole. Plain edits are written by
 * Store, which replaces rows_ only after the write succeeds. Changes that make stakes instead
 * stage the new file inside a StakesService transaction, and StageRows swaps rows_ in after the
 * commit. Each replacement of the list is announced as EChange::Tables.
 */
#include "app/TablesService.h"

#include <algorithm>
#include <system_error>

#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/DrawArchive.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"

namespace corvel::app {

TablesService::TablesService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes,
                             const ArchiveService& archive, const CombinationsService& combinations,
                             StakesService& stakes)
    : files_(files),
      hooks_(hooks),
      changes_(changes),
      archive_(archive),
      combinations_(combinations),
      stakes_(stakes) {}

// Both flags are reset first, so a reload after a failed one starts clean. A missing file is no
// error and leaves the list empty.
bool TablesService::Load() {
    loaded_ = true;
    readable_ = true;
    rows_.clear();
    const std::filesystem::path file = files_.Tables();
    // A file that cannot even be looked at (a folder the program may not
    // enter) is as unreadable as a damaged one.
    std::vector<TTableRec> read;
    const bool ok = RunOperation(hooks_, {texts::kTablesLoading, texts::kTablesReadError}, [&] {
        if (PathExists(file)) read = ReadTablesFile(file);
    });
    // After a read error rows_ stays empty and readable_ is false, so Ready refuses every change
    // until a later Load reads the file whole.
    if (ok)
        rows_ = std::move(read);
    else
        readable_ = false;
    changes_.Notify(EChange::Tables);
    return ok;
}

// readable_ goes back to true because nothing is known about the file until the next Load, which
// Ready triggers when needed.
void TablesService::Unload() {
    rows_.clear();
    rows_.shrink_to_fit();
    loaded_ = false;
    readable_ = true;
    changes_.Notify(EChange::Tables);
}

bool TablesService::Ready() {
    // Load's return value is not needed here, because a failure shows up as readable_ being false
    // just below.
    if (!loaded_) Load();
    if (readable_) return true;
    hooks_.Error(texts::kTablesNotReadWhole);
    return false;
}

bool TablesService::Store(std::vector<TTableRec> next, std::string_view status) {
    // The write runs inside the operation so its errors are reported under `status`. rows_ is
    // replaced only once the file holds the new list, so after a failure memory and file still
    // agree.
    const bool ok = RunOperation(hooks_, {status, {}}, [&] {
        hooks_.ShowStatus(texts::kTablesSaving);
        try {
            WriteTablesFile(files_.Tables(), next);
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(texts::kTablesWriteError, ExceptionText(e)));
        }
    });
    if (!ok) return false;
    rows_ = std::move(next);
    changes_.Notify(EChange::Tables);
    return true;
}

bool TablesService::Save() { return Ready() && Store(rows_, {}); }

TCheck TablesService::Check(const TTableDraft& draft, std::size_t selectedCount) const {
    return CheckTableDraft(draft, selectedCount, rows_);
}

bool TablesService::Add(const TTableDraft& draft, std::span<const TSelectedComb> selected) {
    if (!Ready()) return false;
    auto made = MakeTables(draft, selected, rows_);
    if (!made) {
        hooks_.Error(made.Error());
        return false;
    }
    std::vector<TTableRec> next = rows_;
    next.insert(next.end(), made->begin(), made->end());
    return Store(std::move(next), texts::kTablesCreating);
}

bool TablesService::Delete(std::vector<std::size_t> rows) {
    if (!Ready()) return false;
    // Every index is checked before anything is removed, so one bad index leaves both the list and
    // the file untouched.
    for (std::size_t row : rows)
        if (row >= rows_.size()) {
            hooks_.Error(Format(texts::kDrawIndexNotFound, {static_cast<std::int64_t>(row)}));
            return false;
        }
    std::sort(rows.begin(), rows.end());
    // Duplicates are dropped so that the reserve below counts each removed row once. For example,
    // rows {4, 1, 4} become {1, 4}, and a list of six keeps rows 0, 2, 3 and 5.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<TTableRec> next;
    next.reserve(rows_.size() - rows.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (!std::binary_search(rows.begin(), rows.end(), i)) next.push_back(rows_[i]);
    return Store(std::move(next), texts::kTablesDeleting);
}

TStakeRec TablesService::StakeOf(const TTableRec& advanced, int offset) const {
    TStakeRec rec =
        stakes_.NewStake(advanced.Current, static_cast<std::int32_t>(combinations_.List().Current().Count()));
    rec.Kind = TStakeKind::Regular;
    rec.Draw = NextDrawNumber(archive_.Draws(), offset);
    rec.CommentBytes = advanced.CommentBytes;
    return rec;
}

std::optional<TTableStake> TablesService::NextStake(std::size_t row) const {
    std::optional<TTableStake> made;
    RunOperation(hooks_, {{}, texts::kStakeAppendError}, [&] {
        // A bad row is thrown inside the operation so that it is reported under the stake-append
        // error; `made` then stays empty.
        if (row >= rows_.size())
            throw ECorvelError(Format(texts::kDrawIndexNotFound, {static_cast<std::int64_t>(row)}));
        TTableStake stake{row, rows_[row], {}};
        // Only the copy in stake.Advanced moves forward; rows_ keeps the old regular until
        // AddStake commits.
        NextTableCombination(stake.Advanced, archive_.Draws(), archive_.Offset());
        stake.Stake = StakeOf(stake.Advanced, archive_.Offset());
        made = std::move(stake);
    });
    return made;
}

void TablesService::StageRows(TDataChange& change, const std::vector<TTableRec>& next) {
    try {
        change.Stage(files_.Tables(), EncodeTablesFile(next));
    } catch (const std::exception& e) {
        throw ECorvelError(ErrorReport(texts::kTablesWriteError, ExceptionText(e)));
    }
    // The list is swapped only after the commit, so an abandoned or failed transaction leaves
    // rows_ as it was.
    change.AfterCommit([this, &next] {
        rows_ = next;
        changes_.Notify(EChange::Tables);
    });
}

bool TablesService::AddStake(const TTableStake& made, const TStakeRec& stake, int draws) {
    if (!Ready()) return false;
    if (made.Row >= rows_.size()) {
        hooks_.Error(Format(texts::kDrawIndexNotFound, {static_cast<std::int64_t>(made.Row)}));
        return false;
    }
    // The stake, the advanced regular and the check of the stakes go in together.
    std::vector<TTableRec> next = rows_;
    // The advanced regular goes into a copy of the list. `stake` is passed separately because the
    // dialog may have edited it.
    next[made.Row] = made.Advanced;
    return stakes_.Transact(
        texts::kStakeCreating, texts::kStakeAppendError,
        [&](TStakesFile& file, TDataChange& change) {
            file.Append(std::span(&stake, 1), draws);
            StageRows(change, next);
            return true;
        },
        true);
}

bool TablesService::MakeStake(std::size_t row, int draws) {
    const std::optional<TTableStake> made = NextStake(row);
    return made && AddStake(*made, made->Stake, draws);
}

bool TablesService::Test(std::vector<std::size_t> rows, int count) {
    if (!Ready()) return false;
    // List order, each regular once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) {
        hooks_.Error(texts::kTablesNoneSelected);
        return false;
    }
    for (std::size_t row : rows)
        if (row >= rows_.size()) {
            hooks_.Error(Format(texts::kDrawIndexNotFound, {static_cast<std::int64_t>(row)}));
            return false;
        }
    const int size = static_cast<int>(archive_.Draws().size());
    // With an archive of 100 draws, count may be 1..99. An empty archive reports a range that ends
    // at 0.
    if (count < 1 || count > size - 1) {
        hooks_.Error(Format(texts::kScriptTestCountRange, {std::max(size - 1, 0)}));
        return false;
    }
    // The offsets are given to the stakes directly: the analysed window never
    // moves, so nothing is recomputed while the test runs and nothing is left
    // to restore after it. The stakes of every offset, the advanced regulars
    // and the check go in as one change; a stop request gives it all up.
    std::vector<TTableRec> next = rows_;
    const bool ok = stakes_.Transact(
        texts::kTablesStaking, texts::kStakeAppendError,
        [&](TStakesFile& file, TDataChange& change) {
            // Offsets run from the oldest draw to the newest. For count 3 the loop stakes offset
            // 3, then 2, then 1, and the progress reads 1 of 3, 2 of 3, 3 of 3.
            for (int o = count; o >= 1; --o) {
                hooks_.ShowStatus(Format(texts::kTablesStakingProgress, {count - o + 1, count}));
                hooks_.ProcessEvents();
                if (hooks_.StopRequested()) return false;
                std::vector<TStakeRec> stakes;
                for (std::size_t row : rows) {
                    // Each regular in `next` advances once per offset, so after the loop it has
                    // moved `count` times, and that state is what gets staged.
                    NextTableCombination(next[row], archive_.Draws(), o);
                    stakes.push_back(StakeOf(next[row], o));
                }
                // Each offset's batch of stakes is appended for a single draw.
                file.Append(stakes, 1);
            }
            StageRows(change, next);
            return true;
        },
        true);
    hooks_.ShowStatus("");
    return ok;
}

}  // namespace corvel::app
