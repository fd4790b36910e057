/*
 * Checks stakes against the draw archive in two phases. PlanStakeCheck reads the stakes file
 * without changing it: it finds each unchecked stake whose draw is in the archive and builds a
 * redo record holding the record range, the draws found and a precomputed profit table.
 * ApplyStakeCheck then writes outcomes in place from that redo alone, with no archive or config,
 * so the journal can replay it after a crash. CheckStakes plans, ties the sink's EndPass to the
 * change's commit or rollback, hands the redo to the change, and commits only a change it made
 * itself. TStakeLog appends one text line per checked stake to a file chosen by match count.
 */
#include "stakes/StakeCheck.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <ctime>
#include <optional>
#include <vector>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/DrawArchive.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/LittleEndian.h"
#include "stakes/DataChange.h"

namespace corvel {
namespace {

std::string JoinNumbers(const std::uint8_t* values, int count, const char* separator) {
    std::string out;
    // The separator goes before every value but the first: {3, 17, 41} with ";" gives "3;17;41".
    for (int i = 0; i < count; ++i) out += (i ? separator : "") + std::to_string(values[i]);
    return out;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct rather than shared static storage.
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &local);
    return text;
}

}  // namespace

// Builds C(numbers, 6) step by step; after step i, c equals C(numbers-6+i, i), so each division is
// exact. For 8 numbers: 3, 6, 10, 15, 21, 28.
std::int64_t SimpleStakesIn(int numbers) {
    if (numbers <= 6) return 1;
    std::int64_t c = 1;
    for (int i = 1; i <= 6; ++i) c = c * (numbers - 6 + i) / i;
    return c;
}

TMoney StakeProfit(int numbers, int matches, const TConfigData& config) {
    // Starts from the cost of every simple stake, e.g. -7 times the cost for 7 numbers. Only the
    // first prize entry with the same overlap is added; matches of -1 adds none.
    std::int64_t raw = -SimpleStakesIn(numbers) * config.Cost.Raw();
    if (matches >= 0)
        for (const TProfit& p : config.Profits)
            if (p.Overlap == matches) {
                raw += p.Profit.Raw();
                break;
            }
    return TMoney::FromRaw(raw);
}

// Now defaults to the local clock and may be swapped for another source.
TStakeLog::TStakeLog(std::filesystem::path folder) : Now(&LocalTimeText), folder_(std::move(folder)) {}

std::filesystem::path TStakeLog::FileFor(int matches) const {
    return folder_ / Format("%s-%d.log", {kGameStem, matches});
}

std::string TStakeLog::LineFor(const TStakeRec& rec) const {
    return Now() + ": " +
           Format(texts::kStakeLogLine,
                  {std::to_string(rec.Draw), rec.Comment(), JoinNumbers(rec.Stake.Values.data(), rec.Stake.Count, ";"),
                   rec.Sample, JoinNumbers(rec.Result.data(), 6, ";"), rec.Hits.Count, rec.Profit.ToDouble()});
}

void TStakeLog::WriteQuietly(const TStakeRec& rec) const {
    try {
        Write(rec);
    } catch (const ECorvelError& e) {
        // Only the first failure is kept; later ones are dropped silently.
        if (firstError_.empty()) firstError_ = e.what();
    }
}

void TStakeLog::Write(const TStakeRec& rec) const {
    const std::filesystem::path file = FileFor(rec.Hits.Count);
    std::error_code ec;
    // A log past the size limit is deleted and begun afresh by the append below; failing to delete
    // it stops the write.
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > kMaxLogBytes) {
        if (!std::filesystem::remove(file, ec) || ec)
            throw EFileError(Format(texts::kFileDeleteError, {file.string(), SystemErrorText(ec.value())}));
    }
    // A log is a plain appended text file; a lost last line after a crash
    // costs nothing, so no rewrite through a temporary file.
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) throw EFileError(Format(texts::kFileWriteError, {file.string(), SystemErrorText(errno)}));
    // Lines are stored in CP1251 with CRLF endings.
    const std::string line = Utf8ToCp1251(LineFor(rec)) + "\r\n";
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // errno is saved before fclose can change it, so a failed write reports its own error and a
    // failed close reports the close's.
    const int err = errno;
    if (std::fclose(f) != 0 || !ok)
        throw EFileError(Format(texts::kFileWriteError, {file.string(), SystemErrorText(ok ? errno : err)}));
}

namespace {

// The numbers count of a stake that checking would check (6..8), 0 for one it
// leaves alone (checked already, a separator, fewer than six numbers), -1 for
// a damaged one; `played` gets its numbers as a bit set.
int CheckableStake(const TStakeBytes& rec, std::uint64_t& played) {
    // Checked records are skipped before any other field is trusted.
    if (rec.Checked()) return 0;
    const std::int32_t k = rec.StakeCount();
    if (rec.Draw() <= 0 || k < kNumbersPerDraw) return 0;
    // A wrong record version, or more numbers than a record holds, counts as damaged.
    if (rec.Version() != TStakeRec::kVersion || k > TStakeNumbers::kCapacity) return -1;
    played = 0;
    for (int i = 0; i < k; ++i) {
        const int n = rec.StakeValues()[i];
        if (n < 1 || n > kMaxNumber) return -1;
        // Bit n marks number n: a stake of 3 and 17 sets bits 3 and 17.
        played |= std::uint64_t{1} << n;
    }
    return k;
}

// A draw of the archive as checking uses it: the numbers in archive order
// and ascending.
struct TDrawForCheck {
    std::int32_t Number = 0;
    TCombination Drawn{};
    TCombination Sorted{};
};

// Writes the outcome into a record's bytes.
void CheckRecord(std::uint8_t* rec, int k, std::uint64_t played, const TDrawForCheck& draw,
                 const std::array<std::array<std::int64_t, 7>, 3>& profit) {
    // Walking the sorted draw puts the hits in ascending order, and m ends as the match count
    // 0..6.
    std::array<std::uint8_t, TStakeNumbers::kCapacity> hits{};
    int m = 0;
    for (std::uint8_t n : draw.Sorted)
        if (n >= 1 && n <= kMaxNumber && (played >> n & 1) != 0) hits[static_cast<std::size_t>(m++)] = n;
    // The profit row is the numbers count minus six: a 7-number stake with 3 matches reads
    // Profit[1][3].
    StoreStakeOutcome(rec, draw.Drawn, m, hits,
                      profit[static_cast<std::size_t>(k - kNumbersPerDraw)][static_cast<std::size_t>(m)]);
}

// The draw of the number among the draws a pass found (ascending), or where
// it would stand.
std::vector<TCheckedDraw>::const_iterator FindCheckedDraw(const std::vector<TCheckedDraw>& draws, std::int32_t number) {
    // Binary search that depends on Draws staying ascending, which the insert in PlanStakeCheck
    // keeps.
    return std::lower_bound(draws.begin(), draws.end(), number,
                            [](const TCheckedDraw& d, std::int32_t n) { return d.Number < n; });
}

TDrawForCheck ForCheck(std::int32_t number, const TCombination& drawn) {
    // Drawn keeps archive order for the stored outcome; Sorted gives the ascending hits.
    TDrawForCheck d{number, drawn, drawn};
    SortNumbers(d.Sorted);
    return d;
}

}  // namespace

TStakeCheckPlan PlanStakeCheck(const TStakesFile& file, const TDrawsArray& draws, const TConfigData& config,
                               TCheckedStakeSink* sink, const std::function<void(double percent)>& progress,
                               std::int64_t first) {
    TStakeCheckPlan plan;
    TStakeCheckRedo& redo = plan.Redo;
    // Every profit for counts 6..capacity and matches 0..6 is fixed now and kept in the redo, so a
    // replay from the journal writes the same amounts even if the config changes.
    for (int k = kNumbersPerDraw; k <= TStakeNumbers::kCapacity; ++k)
        for (int m = 0; m <= kNumbersPerDraw; ++m)
            redo.Profit[static_cast<std::size_t>(k - kNumbersPerDraw)][static_cast<std::size_t>(m)] =
                StakeProfit(k, m, config).Raw();
    const std::int64_t count = file.Count();
    // Stakes come in runs for one draw: remember the last lookup.
    std::int32_t lastNumber = 0;
    int lastIndex = -1;
    TDrawForCheck draw;
    // Progress is measured from the first candidate: starting at record 0 of 10001 gives remaining
    // 10000 and step 100, so a report comes about every 1%.
    std::int64_t firstCandidate = -1, step = 1, remaining = 0, lastChecked = -1;
    std::uint8_t copy[TStakeRec::kFileSize];
    file.ForEachChunk(first, count, [&](std::int64_t at, const std::uint8_t* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* recBytes = bytes + i * TStakeRec::kFileSize;
            const TStakeBytes rec(recBytes);
            std::uint64_t played = 0;
            const int k = CheckableStake(rec, played);
            if (k == 0) continue;
            if (k < 0) {
                ++plan.Result.Damaged;
                continue;
            }
            const std::int64_t index = at + static_cast<std::int64_t>(i);
            if (firstCandidate < 0) {
                firstCandidate = index;
                remaining = count - index - 1;
                step = std::max<std::int64_t>(1, remaining / 100);
            } else if (progress) {
                const std::int64_t d = index - firstCandidate;
                if (d > 0 && d % step == 0) progress(100.0 * static_cast<double>(d) / static_cast<double>(remaining));
            }
            // The archive is searched only when the draw number changes. A draw not in the archive
            // leaves lastIndex at -1, so the rest of its run is skipped with no new search.
            if (rec.Draw() != lastNumber) {
                lastNumber = rec.Draw();
                lastIndex = FindDrawIndex(draws, lastNumber);
                if (lastIndex >= 0) {
                    draw = ForCheck(lastNumber, draws[static_cast<std::size_t>(lastIndex)].Numbers);
                    const auto pos = FindCheckedDraw(redo.Draws, lastNumber);
                    // Each draw is added once, at its sorted position.
                    if (pos == redo.Draws.end() || pos->Number != lastNumber)
                        redo.Draws.insert(pos, TCheckedDraw{lastNumber, draw.Drawn});
                }
            }
            if (lastIndex < 0) continue;
            // First is the first stake checked and End (set after the loop) is one past the last.
            // With no stake checked, End is 0, but CheckStakes returns before using it.
            if (plan.Result.Checked++ == 0) redo.First = index;
            lastChecked = index;
            if (!sink) continue;
            // The stake as checking will write it, for the ratings.
            std::memcpy(copy, recBytes, sizeof copy);
            CheckRecord(copy, k, played, draw, redo.Profit);
            sink->AddCheckedStake(DecodeStakeRec(copy));
        }
    });
    redo.End = lastChecked + 1;
    return plan;
}

std::int64_t ApplyStakeCheck(TStakesFile& file, const TStakeCheckRedo& redo,
                             const std::function<void(const TStakeRec&)>& checked) {
    std::int64_t done = 0;
    std::int32_t lastNumber = 0;
    const TCheckedDraw* found = nullptr;
    TDrawForCheck draw;
    // The range is clipped to the file's current record count.
    file.ChangeChunks(redo.First, std::min(redo.End, file.Count()),
                      [&](std::int64_t, std::uint8_t* bytes, std::size_t n) {
                          bool changed = false;
                          for (std::size_t i = 0; i < n; ++i) {
                              std::uint8_t* recBytes = bytes + i * TStakeRec::kFileSize;
                              const TStakeBytes rec(recBytes);
                              std::uint64_t played = 0;
                              const int k = CheckableStake(rec, played);
                              // Stakes already checked are skipped, which is why a second run
                              // changes nothing.
                              if (k <= 0) continue;
                              if (rec.Draw() != lastNumber) {
                                  lastNumber = rec.Draw();
                                  const auto pos = FindCheckedDraw(redo.Draws, lastNumber);
                                  found = pos != redo.Draws.end() && pos->Number == lastNumber ? &*pos : nullptr;
                                  if (found) draw = ForCheck(found->Number, found->Numbers);
                              }
                              // Draws the plan did not find stay unchecked even if the archive has
                              // them now.
                              if (!found) continue;
                              CheckRecord(recBytes, k, played, draw, redo.Profit);
                              changed = true;
                              ++done;
                              if (checked) checked(DecodeStakeRec(recBytes));
                          }
                          // Says whether any record of this chunk was rewritten.
                          return changed;
                      });
    return done;
}

TStakeCheckResult CheckStakes(TStakesFile& file, const TDrawsArray& draws, const TConfigData& config,
                              const TStakeLog* log, TCheckedStakeSink* sink, TDataChange* change,
                              const std::filesystem::path& folder, const std::function<void(double percent)>& progress,
                              std::int64_t first) {
    if (!file.IsOpen()) throw ECorvelError(texts::kStakesNotOpen);
    // Every path after BeginPass ends the pass: an error or an empty plan here with
    // EndPass(false), otherwise through the change's commit or rollback hooks.
    if (sink) sink->BeginPass();
    TStakeCheckPlan plan;
    try {
        plan = PlanStakeCheck(file, draws, config, sink, progress, first);
    } catch (...) {
        if (sink) sink->EndPass(false);
        throw;
    }
    if (plan.Result.Checked == 0) {
        if (sink) sink->EndPass(false);
        return plan.Result;
    }
    std::optional<TDataChange> own;
    // An owned change lives in the optional, so if anything below throws, its destructor gives the
    // change up.
    TDataChange& tx = change ? *change : own.emplace(folder, file);
    if (sink) {
        tx.AfterCommit([sink] { sink->EndPass(true); });
        tx.AfterRollback([sink] { sink->EndPass(false); });
        sink->StageCheckedStakes(tx);
    }
    std::function<void(const TStakeRec&)> logged;
    // The log is fed through the per-record callback and written quietly, so a log error never
    // stops the check.
    if (log) logged = [log](const TStakeRec& rec) { log->WriteQuietly(rec); };
    tx.SetCheck(std::move(plan.Redo), std::move(logged));
    // A joined change is committed by whoever made it; until then nothing is written.
    if (own) own->Commit();
    return plan.Result;
}

}  // namespace corvel
