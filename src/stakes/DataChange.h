#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stakes/StakeCheck.h"
#include "stakes/StakesFile.h"

// One change of the data folder that must happen whole or not at all: a bulk
// append of stakes, checking (stakes and ratings), regular stakes (stakes,
// regulars and, through the check, ratings). Its journal, a small file in the
// data folder written through a temporary file and flushed, says at every
// moment how to get back to one whole state:
// - before the first record is appended it holds the stakes file's length
//   ("begun"): a crash then takes the append back;
// - the new contents of the other files are written beside them first
//   (staged), and the journal then says "committed", with the staged files
//   and the stakes to check: from that moment a crash finishes the change;
// - once every file is in place the journal is removed.
// The journal is read when the folder is next opened under its lock
// (RecoverDataChange), before anything else reads the files.
namespace corvel {

class TDataChange {
  public:
    TDataChange(std::filesystem::path folder, TStakesFile& stakes);
    // A change neither committed nor given up is given up.
    ~TDataChange();
    TDataChange(const TDataChange&) = delete;
    TDataChange& operator=(const TDataChange&) = delete;

    // Before the first record is appended: journals the stakes file's length.
    void BeginAppend();
    // The new bytes of a data file, written beside it now; they replace it at
    // the commit (keeping its permissions).
    void Stage(const std::filesystem::path& target, std::string_view bytes);
    // Stakes to check at the commit; `checked` gets each stake as written.
    void SetCheck(TStakeCheckRedo redo, std::function<void(const TStakeRec&)> checked = {});
    // Run after the commit, or after giving up, in the order given.
    void AfterCommit(std::function<void()> done);
    void AfterRollback(std::function<void()> done);

    // Makes the change whole: flushes the appended records, journals the
    // commit, puts the staged files in place, checks the stakes, removes the
    // journal. An error before the commit is journaled gives the change up
    // (and throws); after it the change is finished from its journal, and
    // when that fails too the journal stays to finish it at the next opening
    // (ChangeLeftInJournal is thrown, and every later change is refused until
    // then, so that none writes over it).
    void Commit();
    // Takes back what was done: the append cut off, the staged files removed.
    void Rollback();

  private:
    void WriteJournal(bool committed) const;
    void RefuseOverAnotherJournal() const;
    void RemoveJournal() const;

    std::filesystem::path folder_;
    TStakesFile& stakes_;
    std::int64_t stakesBytes_ = -1;  // the length before the append; -1: no append
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged_;  // staged file, target
    std::optional<TStakeCheckRedo> check_;
    std::function<void(const TStakeRec&)> onChecked_;
    std::vector<std::function<void()>> afterCommit_, afterRollback_;
    bool journaled_ = false;
    bool done_ = false;
};

// The journal of the data folder (CorvelLotto_6x48.jnl).
std::filesystem::path DataChangeJournal(const std::filesystem::path& folder);

// Finishes or takes back a change that a crash interrupted, under the folder
// lock and before anything else reads the data files; the texts to show
// (none when there was nothing to do). Staged files left without a journal
// are removed. A journal that cannot be read is kept aside as a numbered
// backup and the files are left as they are. Throws EFileError when the
// files cannot be put right; the folder must not be used then.
std::vector<std::string> RecoverDataChange(const std::filesystem::path& folder,
                                           const std::filesystem::path& stakesPath);

}  // namespace corvel
