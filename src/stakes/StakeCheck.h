#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/DrawRecord.h"
#include "model/GameSettings.h"
#include "model/Money.h"
#include "stakes/StakesFile.h"

// Checking stakes against the archive: the drawn numbers, the matches and the
// money result of every stake whose draw has come, the stakes log, and the
// channel through which each newly checked stake reaches the ratings.
namespace corvel {

// C(k, 6) simple stakes in a stake of k numbers (1 for k <= 6).
std::int64_t SimpleStakesIn(int numbers);

// The money result of a stake of k numbers with m matches: minus C(k, 6)
// times the cost, plus the prize of the first prize-table entry for m
// matches (none for m = -1, an unchecked stake).
TMoney StakeProfit(int numbers, int matches, const TConfigData& config);

// Where every stake checked by a pass goes next (the ratings). A pass first
// finds what it will check without changing anything, handing each stake to
// AddCheckedStake of a working copy; the copy's file is staged in the change
// of the data folder (StageCheckedStakes), and only once that change is
// committed - the checked records and the staged file together - does the
// copy become the table (EndPass(true)). A pass given up leaves the sink as
// it was (EndPass(false)).
class TDataChange;
class TCheckedStakeSink {
  public:
    virtual ~TCheckedStakeSink() = default;
    virtual void BeginPass() = 0;
    virtual void AddCheckedStake(const TStakeRec& rec) = 0;
    virtual void StageCheckedStakes(TDataChange& change) = 0;
    virtual void EndPass(bool committed) = 0;
};

// The stakes logs: one text file per match count in the data folder,
// "CorvelLotto_6x48-%d.log", a line per checked stake, replaced once it has
// grown past 256 MiB.
class TStakeLog {
  public:
    static constexpr std::uint64_t kMaxLogBytes = 268'435'456;

    explicit TStakeLog(std::filesystem::path folder);
    // "yyyy.mm.dd hh:nn:ss" of the moment a line is written; tests pass a fixed one.
    std::function<std::string()> Now;

    std::filesystem::path FileFor(int matches) const;
    std::string LineFor(const TStakeRec& rec) const;  // without the line end
    // Appends the stake's line; throws EFileError with the operation's text.
    void Write(const TStakeRec& rec) const;
    // The same, keeping the first error instead of throwing: a log that
    // cannot be written does not stop checking.
    void WriteQuietly(const TStakeRec& rec) const;
    const std::string& FirstError() const { return firstError_; }

  private:
    std::filesystem::path folder_;
    mutable std::string firstError_;
};

// What the journal of a committed check keeps so that checking can be
// finished after a crash exactly as the pass planned it: the records lie in
// [First, End); the draws the pass found, with their numbers in archive
// order; the profit of every numbers count 6..8 and match count 0..6.
struct TCheckedDraw {
    std::int32_t Number = 0;
    TCombination Numbers{};
};
struct TStakeCheckRedo {
    std::int64_t First = 0;
    std::int64_t End = 0;
    std::array<std::array<std::int64_t, 7>, 3> Profit{};
    std::vector<TCheckedDraw> Draws;  // ascending by number
};

struct TStakeCheckResult {
    std::int64_t Checked = 0;  // stakes checked by this pass
    std::int64_t Damaged = 0;  // records that could not be trusted and were left alone
};

// Finds, without changing the file, every unchecked stake with Draw > 0 and
// at least six numbers whose draw is in the archive (any offset), from the
// record `first` on: each goes to `sink` (may be null) as it will be once
// checked. Damaged records are counted and left alone. `progress` gets the
// percent done now and then.
struct TStakeCheckPlan {
    TStakeCheckResult Result;
    TStakeCheckRedo Redo;
};
TStakeCheckPlan PlanStakeCheck(const TStakesFile& file, const TDrawsArray& draws, const TConfigData& config,
                               TCheckedStakeSink* sink, const std::function<void(double percent)>& progress = {},
                               std::int64_t first = 0);

// Checks the stakes the plan found, in place, a chunk at a time: the records
// of [First, End) that are still unchecked and whose draw the plan found.
// Run twice, the second run changes nothing. `checked` (may be empty) gets
// each stake as written. The number of stakes checked.
std::int64_t ApplyStakeCheck(TStakesFile& file, const TStakeCheckRedo& redo,
                             const std::function<void(const TStakeRec&)>& checked = {});

// One whole pass as one change of the data folder: planned, the sink's file
// staged, committed (the journal makes it whole under a crash), the stakes
// log written for every stake checked. Joins `change` when one is given (a
// change that appends stakes and checks them), else makes its own. Throws
// on errors; nothing is changed then, unless the change was committed.
TStakeCheckResult CheckStakes(TStakesFile& file, const TDrawsArray& draws, const TConfigData& config,
                              const TStakeLog* log, TCheckedStakeSink* sink, TDataChange* change,
                              const std::filesystem::path& folder,
                              const std::function<void(double percent)>& progress = {}, std::int64_t first = 0);

}  // namespace corvel
