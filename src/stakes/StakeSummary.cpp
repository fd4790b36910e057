/*
 * Adds up a stakes file into a summary and lays it out as label–value rows. SummarizeStakes passes
 * over every record once in chunks. It counts damaged records apart, sums cost, prizes and balance
 * of checked stakes, and sums the cost of waiting ones. Waiting stakes are grouped by how many
 * numbers they hold, so ExpectedStakePrize (built on MatchWays and the binomial Choose) runs once
 * per size. StakesSummaryRows formats the result.
 */
#include "stakes/StakeSummary.h"

#include <algorithm>
#include <array>
#include <vector>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/GameConstants.h"
#include "stakes/StakeCheck.h"

namespace corvel {
namespace {

std::int64_t Choose(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    std::int64_t c = 1;
    // After step i, c equals C(n-k+i, i), so every division is exact. For example, Choose(48,6)
    // runs 43, 946, 14190, 163185, 1533939, 12271512.
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

// The prize checking pays for m matches: the first table entry for m.
TMoney PrizeFor(int matches, const TConfigData& config) {
    for (const TProfit& p : config.Profits)
        if (p.Overlap == matches) return p.Profit;
    return {};
}

}  // namespace

std::int64_t MatchWays(int numbers, int matches) {
    // Counts the draws that hit exactly `matches` of the `numbers` played: choose the hits among
    // the played numbers and the rest of the draw among the unplayed ones. For six numbers of 48
    // with 3 matches this is C(6,3)*C(42,3) = 20*11480 = 229600.
    if (matches < 0 || matches > kNumbersPerDraw || matches > numbers) return 0;
    return Choose(numbers, matches) * Choose(kMaxNumber - numbers, kNumbersPerDraw - matches);
}

double ExpectedStakePrize(int numbers, const TConfigData& config) {
    // Sum of ways x prize in raw units is exact in 128 bits (a prize of a
    // billion is 10^13 units, times 12 million ways); one division at the end.
    __extension__ using TWide = __int128;
    TWide weighted = 0;
    // Runs over match counts from 0 to a full draw; a count with no prize entry adds 0.
    for (int m = 0; m <= kNumbersPerDraw; ++m)
        weighted += static_cast<TWide>(MatchWays(numbers, m)) * PrizeFor(m, config).Raw();
    // Dividing by the number of possible draws turns the weighted sum into an average prize per
    // stake; dividing by kScale then turns raw units into money.
    const double all = static_cast<double>(Choose(kMaxNumber, kNumbersPerDraw));
    return static_cast<double>(weighted) / all / static_cast<double>(TMoney::kScale);
}

TStakesSummary SummarizeStakes(const TStakesFile& file, const TConfigData& config) {
    TStakesSummary s;
    s.Records = file.Count();
    // Waiting stakes by their count of numbers, for one expected prize per count.
    std::array<std::int64_t, TStakeNumbers::kCapacity + 1> waitingBySize{};
    file.ForEachChunk(0, s.Records, [&](std::int64_t, const std::uint8_t* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const TStakeRec rec = DecodeStakeRec(bytes + i * TStakeRec::kFileSize);
            // Damaged records are counted and skipped before anything else, separators included.
            if (!StakeDamage(rec).empty()) {
                ++s.Damaged;
                continue;
            }
            if (rec.IsSeparator()) continue;
            ++s.Stakes;
            if (rec.Checked) {
                ++s.Checked;
                // The cost is the negation of what StakeProfit gives for this count with a hits
                // value of -1. The stored profit is net of that cost, so adding the cost back
                // gives the prize.
                const TMoney cost = TMoney() - StakeProfit(rec.Stake.Count, -1, config);
                s.CheckedCost += cost;
                s.Prizes += rec.Profit + cost;
                s.Balance += rec.Profit;
            } else if (rec.Stake.Count >= kNumbersPerDraw) {
                // An unchecked stake counts as waiting only if it holds at least a draw's worth of
                // numbers. Its cost is taken as the negation of its stored profit.
                ++s.Waiting;
                s.WaitingCost += TMoney() - rec.Profit;
                ++waitingBySize[static_cast<std::size_t>(rec.Stake.Count)];
            }
        }
    });
    // Makes one ExpectedStakePrize call per size, from a full draw up to 8 numbers, weighted by
    // how many waiting stakes have that size.
    for (int k = kNumbersPerDraw; k <= TStakeNumbers::kCapacity; ++k)
        if (waitingBySize[static_cast<std::size_t>(k)] > 0)
            s.ExpectedPrize +=
                static_cast<double>(waitingBySize[static_cast<std::size_t>(k)]) * ExpectedStakePrize(k, config);
    return s;
}

std::vector<std::pair<std::string, std::string>> StakesSummaryRows(const TStakesSummary& s) {
    auto count = [](std::int64_t n) { return std::to_string(n); };
    // Amounts are printed with two decimals.
    auto money = [](double amount) { return Format("%.2f", {amount}); };
    // The expected balance is the expected prize of the waiting stakes minus what they cost.
    std::vector<std::pair<std::string, std::string>> rows = {
        {texts::kStakesSummaryRecords.Str(), count(s.Records)},
        {texts::kStakesSummaryStakes.Str(), count(s.Stakes)},
        {texts::kStakesSummaryChecked.Str(), count(s.Checked)},
        {texts::kStakesSummaryCheckedCost.Str(), money(s.CheckedCost.ToDouble())},
        {texts::kStakesSummaryPrizes.Str(), money(s.Prizes.ToDouble())},
        {texts::kStakesSummaryBalance.Str(), money(s.Balance.ToDouble())},
        {texts::kStakesSummaryWaiting.Str(), count(s.Waiting)},
        {texts::kStakesSummaryWaitingCost.Str(), money(s.WaitingCost.ToDouble())},
        {texts::kStakesSummaryExpectedPrize.Str(), money(s.ExpectedPrize)},
        {texts::kStakesSummaryExpectedBalance.Str(), money(s.ExpectedPrize - s.WaitingCost.ToDouble())},
    };
    // Damaged records get a row only when there are some.
    if (s.Damaged > 0) rows.emplace_back(texts::kStakesSummaryDamaged.Str(), count(s.Damaged));
    return rows;
}

}  // namespace corvel
