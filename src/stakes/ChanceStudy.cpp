/*
 * Simulates what uniform random draws would have paid each line's actual stakes in a back-test.
 * TChanceStudy expects BeginDraw, then AddStake for each stake of that draw, then EndDraw. EndDraw
 * replays the waiting stakes of every line against one shared set of simulated draws from
 * RandomDrawMasks. AddMatchCounts bit-slices the stakes into TStakePlanes and counts matches in
 * CountRange, on several threads when the work is large. Per-repeat prize and hit sums build up
 * per line. Figures turns them into tail probabilities, halves and a probability that allows for
 * picking the best line, and Summary compares the lines.
 */
#include "stakes/ChanceStudy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>
#include <tuple>

#include "model/GameConstants.h"
#include "model/SeededRandom.h"
#include "stakes/StakeCheck.h"
#include "stakes/StakeSummary.h"

namespace corvel {
namespace {

using TWide = TWideMoney;

// A well-mixed seed for the draws of one tested draw.
std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t place) {
    // Adding place + 1 times the constant gives place 0 its own start too; the xor-shift-multiply
    // rounds then mix the bits of seed and place before they seed the generator.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (place + 1) + 0x5851F42D4C957F2Dull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The stakes bit-sliced: for each number, one bit per stake in words of 64
// stakes, so that the matches of 64 stakes with a draw are the sum of the six
// words of its numbers.
struct TStakePlanes {
    std::size_t Stakes = 0;
    std::size_t Words = 0;
    std::vector<std::uint64_t> Bits;  // number n's words at n * Words
    // Words rounds up: 130 stakes take 3 words, the last with 2 stakes and 62 zero bits. Bit 0 is
    // masked off below, so row 0 of Bits stays all zero and CountRange can use it as filler.
    explicit TStakePlanes(std::span<const TNumberMask> stakes)
        : Stakes(stakes.size()), Words((stakes.size() + 63) / 64), Bits((kMaxNumber + 1) * Words, 0) {
        for (std::size_t i = 0; i < stakes.size(); ++i)
            for (TNumberMask m = stakes[i] & ~TNumberMask{1}; m != 0; m &= m - 1) {
                const auto n = static_cast<std::size_t>(std::countr_zero(m));
                // Numbers above kMaxNumber have no row and are skipped. Stake 70 with number 5
                // sets bit 6 of Bits[5 * Words + 1].
                if (n <= static_cast<std::size_t>(kMaxNumber)) Bits[n * Words + i / 64] |= std::uint64_t{1} << (i % 64);
            }
    }
};

// Match counts against draws [from, to): per word, a bit-sliced adder of the
// six numbers' words gives each stake's matches in three bits; the words
// equal to 1..6 are counted, and the rest of the stakes have none.
void CountRange(const TStakePlanes& planes, std::span<const TNumberMask> draws, std::span<TMatchCounts> counts,
                std::size_t from, std::size_t to) {
    const std::size_t words = planes.Words;
    for (std::size_t r = from; r < to; ++r) {
        std::array<const std::uint64_t*, kNumbersPerDraw> row{};
        std::size_t k = 0;
        // At most six rows are taken, even if the mask holds more bits.
        for (TNumberMask m = draws[r] & ~TNumberMask{1}; m != 0 && k < row.size(); m &= m - 1) {
            const auto n = static_cast<std::size_t>(std::countr_zero(m));
            if (n <= static_cast<std::size_t>(kMaxNumber)) row[k++] = planes.Bits.data() + n * words;
        }
        // Number 0 is never staked: its words are all zero.
        for (; k < row.size(); ++k) row[k] = planes.Bits.data();
        std::int64_t c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t x1 = row[0][w], x2 = row[1][w], x3 = row[2][w];
            const std::uint64_t x4 = row[3][w], x5 = row[4][w], x6 = row[5][w];
            // Two full adders: s1 and k1 are the sum and carry of x1..x3, s2 and k2 those of
            // x4..x6. The lines below add them into each stake's 3-bit count bit2 bit1 bit0. A
            // stake holding x1, x3 and x5 gives s1 0, k1 1, s2 1, k2 0, so bit0 1, bit1 1, bit2 0:
            // three matches.
            const std::uint64_t a = x1 ^ x2, s1 = a ^ x3, k1 = (x1 & x2) | (x3 & a);
            const std::uint64_t b = x4 ^ x5, s2 = b ^ x6, k2 = (x4 & x5) | (x6 & b);
            const std::uint64_t bit0 = s1 ^ s2, k3 = s1 & s2;
            const std::uint64_t c = k1 ^ k2, bit1 = c ^ k3, bit2 = (k1 & k2) | (k3 & c);
            // low, high and none0 pick the low two bits 01, 11 and 10; with bit2 they separate
            // counts 1 to 6, and 7 cannot occur with six rows. Count 0 is not popcounted, because
            // the padding bits of the last word would count as zero matches.
            const std::uint64_t low = bit0 & ~bit1, high = bit0 & bit1, none0 = ~bit0 & bit1;
            c1 += std::popcount(low & ~bit2);
            c2 += std::popcount(none0 & ~bit2);
            c3 += std::popcount(high & ~bit2);
            c4 += std::popcount(~bit0 & ~bit1 & bit2);
            c5 += std::popcount(low & bit2);
            c6 += std::popcount(none0 & bit2);
        }
        TMatchCounts& out = counts[r];
        // Zero matches are the stakes not counted above; += adds to whatever the caller already
        // holds in counts.
        out[0] += static_cast<std::int64_t>(planes.Stakes) - (c1 + c2 + c3 + c4 + c5 + c6);
        out[1] += c1;
        out[2] += c2;
        out[3] += c3;
        out[4] += c4;
        out[5] += c5;
        out[6] += c6;
    }
}

// The double rounds totals too large for its 53-bit mantissa.
double ToMoney(TWide raw) { return static_cast<double>(raw) / TMoney::kScale; }

// The q-quantile of values (partially reordered), the nearest rank.
double Quantile(std::vector<double>& values, double q) {
    if (values.empty()) return 0;
    // Nearest rank on 0-based positions: 10,000 values with q 0.05 give round(499.95) = 500.
    // nth_element reorders values, which a second call on the same vector tolerates.
    const auto k = static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

std::vector<double> Ranks(std::span<const double> v) {
    std::vector<std::size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> rank(v.size());
    // Equal values share the average of their 1-based ranks. {3, 1, 3} sorts to positions 0..2,
    // and the two 3s get (1 + 2) / 2 + 1 = 2.5, giving {2.5, 1, 2.5}.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        const double average = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (std::size_t k = i; k <= j; ++k) rank[order[k]] = average;
        i = j + 1;
    }
    return rank;
}

// (1 + the repeats at least as high as the actual value) / (1 + repeats),
// and its standard error.
std::pair<double, double> TailProbability(std::span<const TWide> sims, TWide actual) {
    const auto n = static_cast<double>(sims.size());
    const auto high =
        static_cast<double>(std::count_if(sims.begin(), sims.end(), [&](TWide v) { return v >= actual; }));
    // Counting the actual result as one more repeat keeps p above zero: 49 of 10,000 repeats at
    // least as high give 50 / 10,001, about 0.005. Without repeats p is 1 and its error 0.
    const double p = (high + 1) / (n + 1);
    return {p, n > 0 ? std::sqrt(p * (1 - p) / n) : 0.0};
}

}  // namespace

TMoney SixNumberPrize(int matches, const TConfigData& config) {
    if (matches < 0 || matches > kNumbersPerDraw) return {};
    // The prize is the stake's profit with these matches less its profit for -1 matches; the
    // constructor negates the latter as the cost of a stake.
    return StakeProfit(kNumbersPerDraw, matches, config) - StakeProfit(kNumbersPerDraw, -1, config);
}

std::vector<TNumberMask> RandomDrawMasks(std::uint64_t seed, int place, int repeats) {
    // The generator depends only on seed and place, so every line, and every run with the same
    // seed whatever the thread count, sees the same draws.
    TSeededRandom random(MixSeed(seed, static_cast<std::uint64_t>(place)));
    std::vector<TNumberMask> draws(static_cast<std::size_t>(std::max(repeats, 0)));
    // A number already in the mask leaves the popcount unchanged, so the loop keeps drawing until
    // six distinct numbers are set. Negative repeats give no draws.
    for (TNumberMask& d : draws) {
        d = 0;
        while (std::popcount(d) < kNumbersPerDraw) d |= TNumberMask{1} << (1 + random.Below(kMaxNumber));
    }
    return draws;
}

void AddMatchCounts(std::span<const TNumberMask> stakes, std::span<const TNumberMask> draws,
                    std::span<TMatchCounts> counts, int threads) {
    // Only draws that have a counts entry are counted; without draws or stakes nothing happens.
    const std::size_t nd = std::min(draws.size(), counts.size());
    if (nd == 0 || stakes.empty()) return;
    std::size_t parts =
        threads > 0 ? static_cast<std::size_t>(threads) : std::max(1u, std::thread::hardware_concurrency());
    // Threads pay off only for real work.
    if (static_cast<double>(stakes.size()) * static_cast<double>(nd) < 2e6) parts = 1;
    // 1,000 stakes by 10,000 draws is 1e7 pairs and is split; 100 stakes by 10,000 draws is 1e6
    // and runs on one thread. There are never more parts than draws.
    parts = std::min(parts, nd);
    const TStakePlanes planes(stakes);
    if (parts <= 1) {
        CountRange(planes, draws, counts, 0, nd);
        return;
    }
    // A slice of the draws for each thread.
    std::vector<std::jthread> workers;
    for (std::size_t t = 0; t < parts; ++t) {
        // Integer division slices 10 draws in 4 parts as [0,2), [2,5), [5,7), [7,10). Each thread
        // writes only its own counts entries. The jthreads join when workers leaves scope, so the
        // function returns only after all are done, and planes outlives them.
        const std::size_t from = nd * t / parts, to = nd * (t + 1) / parts;
        if (from < to)
            workers.emplace_back([&planes, draws, counts, from, to] { CountRange(planes, draws, counts, from, to); });
    }
}

double RankCorrelation(std::span<const double> a, std::span<const double> b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 3) return std::numeric_limits<double>::quiet_NaN();
    // Pearson's correlation of the ranks. The mean rank is (n + 1) / 2 even with ties, because
    // average ranks keep their sum n(n + 1) / 2.
    const std::vector<double> ra = Ranks(a.first(n)), rb = Ranks(b.first(n));
    const double mean = (static_cast<double>(n) + 1) / 2;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (ra[i] - mean) * (rb[i] - mean);
        saa += (ra[i] - mean) * (ra[i] - mean);
        sbb += (rb[i] - mean) * (rb[i] - mean);
    }
    if (saa == 0 || sbb == 0) return std::numeric_limits<double>::quiet_NaN();
    return sab / std::sqrt(saa * sbb);
}

TChanceStudy::TChanceStudy(const TConfigData& config, std::uint64_t seed, int repeats, int threads,
                           std::int64_t workPerDraw)
    : seed_(seed),
      repeats_(std::max(1, repeats)),
      threads_(threads),
      workPerDraw_(std::max<std::int64_t>(1, workPerDraw)) {
    double all = 0;
    // all is the sum of MatchWays over 0..6 matches, so the probabilities below sum to 1.
    for (int m = 0; m <= kNumbersPerDraw; ++m) all += static_cast<double>(MatchWays(kNumbersPerDraw, m));
    prizesDecide_ = false;
    for (std::size_t m = 0; m < prize_.size(); ++m) {
        probability_[m] = static_cast<double>(MatchWays(kNumbersPerDraw, static_cast<int>(m))) / all;
        prize_[m] = SixNumberPrize(static_cast<int>(m), config).Raw();
        // Prizes decide as soon as one differs from the prize for 0 matches; otherwise only the
        // count of stakes with 3 or more matches tells lines apart.
        if (prize_[m] != prize_[0]) prizesDecide_ = true;
    }
    cost_ = -StakeProfit(kNumbersPerDraw, -1, config).Raw();
}

TChanceStudy::TLine& TChanceStudy::Line(int line) {
    const auto index = static_cast<std::size_t>(std::max(line, 0));
    while (lines_.size() <= index) {
        TLine l;
        l.Repeats = repeats_;
        l.SimPrizes.assign(static_cast<std::size_t>(repeats_), 0);
        l.SimHits.assign(static_cast<std::size_t>(repeats_), 0);
        // A line seen late stood at zero on the draws before.
        for (std::size_t d = 0; d + 1 < draws_.size(); ++d) l.Series.push_back({draws_[d], 0, 0, 0, 0});
        // d + 1 < size leaves out the current draw, whose point EndDraw adds.
        lines_.push_back(std::move(l));
    }
    TLine& l = lines_[index];
    // ByDraw gets an entry for every draw begun, so ByDraw.back() is the current draw.
    l.ByDraw.resize(draws_.size());
    return l;
}

void TChanceStudy::BeginDraw(int drawNumber) {
    draws_.push_back(drawNumber);
    // Lines without stakes in this draw still get an empty entry, keeping ByDraw aligned with
    // draws_.
    for (TLine& l : lines_) l.ByDraw.resize(draws_.size());
}

void TChanceStudy::AddStake(int line, TNumberMask stake, int matches) {
    // Stakes before any BeginDraw or with impossible match counts are dropped. The stake waits in
    // Pending for EndDraw's simulation, while its actual matches count at once.
    if (draws_.empty() || matches < 0 || matches > kNumbersPerDraw) return;
    TLine& l = Line(line);
    l.Pending.push_back(stake);
    ++l.ByDraw.back()[static_cast<std::size_t>(matches)];
}

void TChanceStudy::EndDraw() {
    if (draws_.empty()) return;
    // The draw's 0-based position, which with the seed fixes its simulated draws.
    const int place = static_cast<int>(draws_.size()) - 1;
    // Fewer repeats for a line too large for them; the draws are shared, so
    // a line keeps the first of its repeats.
    int needed = 0;
    for (TLine& l : lines_) {
        if (l.Pending.empty()) continue;
        const auto stakes = static_cast<std::int64_t>(l.Pending.size());
        if (stakes * l.Repeats > workPerDraw_) {
            // With 1e9 work per draw, a line of 400,000 stakes fits 2,500 repeats. Repeats never
            // grow back once cut.
            const auto fit = static_cast<int>(std::max<std::int64_t>(kChanceMinRepeats, workPerDraw_ / stakes));
            l.Repeats = std::min(l.Repeats, fit);
            l.SimPrizes.resize(static_cast<std::size_t>(l.Repeats));
            l.SimHits.resize(static_cast<std::size_t>(l.Repeats));
        }
        needed = std::max(needed, l.Repeats);
    }
    // One set of draws, as many as the line needing the most repeats; each line uses the first
    // l.Repeats of them.
    const std::vector<TNumberMask> draws = RandomDrawMasks(seed_, place, needed);
    std::vector<TMatchCounts> counts;
    for (TLine& l : lines_) {
        l.ByDraw.resize(draws_.size());
        if (!l.Pending.empty()) {
            counts.assign(static_cast<std::size_t>(l.Repeats), TMatchCounts{});
            AddMatchCounts(l.Pending, std::span(draws).first(counts.size()), counts, threads_);
            for (std::size_t r = 0; r < counts.size(); ++r) {
                TWide won = 0;
                for (std::size_t m = 0; m < prize_.size(); ++m) won += static_cast<TWide>(counts[r][m]) * prize_[m];
                l.SimPrizes[r] += won;
                // Stakes with 3 or more matches, kept apart from prizes for when every prize is
                // the same.
                l.SimHits[r] += counts[r][3] + counts[r][4] + counts[r][5] + counts[r][6];
            }
            l.Pending.clear();
            // Frees the stakes' memory instead of holding it until the next draw.
            l.Pending.shrink_to_fit();
        }
        // The cumulative balance against the band of the random draws.
        std::int64_t stakes = 0;
        TWide won = 0;
        // The balance is summed again from all of ByDraw at each draw, so every point is
        // cumulative.
        for (const TMatchCounts& c : l.ByDraw)
            for (std::size_t m = 0; m < c.size(); ++m) {
                stakes += c[m];
                won += static_cast<TWide>(c[m]) * prize_[m];
            }
        const double cost = ToMoney(static_cast<TWide>(stakes) * cost_);
        double expectedPrize = 0;
        for (std::size_t m = 0; m < prize_.size(); ++m) expectedPrize += probability_[m] * ToMoney(prize_[m]);
        std::vector<double> sims(l.SimPrizes.size());
        for (std::size_t r = 0; r < sims.size(); ++r) sims[r] = ToMoney(l.SimPrizes[r]) - cost;
        // Expected is stakes times the mean prize of one stake, less cost. Low and High are the 5
        // % and 95 % quantiles of the simulated balances with the same cost.
        TChanceSeriesPoint point{draws_.back(), ToMoney(won) - cost, static_cast<double>(stakes) * expectedPrize - cost,
                                 0, 0};
        point.Low = Quantile(sims, 0.05);
        point.High = Quantile(sims, 0.95);
        l.Series.push_back(point);
    }
}

// Values stay in raw units, as in Deciding, so simulated and actual figures compare directly.
std::vector<double> TChanceStudy::SimDeciding(const TLine& line, int repeats) const {
    std::vector<double> out(static_cast<std::size_t>(repeats));
    for (std::size_t r = 0; r < out.size(); ++r)
        out[r] = prizesDecide_ ? static_cast<double>(line.SimPrizes[r]) : static_cast<double>(line.SimHits[r]);
    return out;
}

double TChanceStudy::Deciding(const TMatchCounts& counts) const {
    TWide v = 0;
    for (std::size_t m = 0; m < counts.size(); ++m)
        if (prizesDecide_)
            v += static_cast<TWide>(counts[m]) * prize_[m];
        else if (m >= 3)
            v += counts[m];
    return static_cast<double>(v);
}

TChanceFigures TChanceStudy::LineFigures(const TLine& line) const {
    TChanceFigures f;
    // The older half is the first draws_.size() / 2 draws: of 7 draws, 3 are older and 4 newer.
    const std::size_t split = draws_.size() / 2;
    for (std::size_t d = 0; d < line.ByDraw.size(); ++d) {
        const TMatchCounts& c = line.ByDraw[d];
        TChanceHalf& half = f.Halves[d < split ? 0 : 1];
        ++half.Draws;
        for (std::size_t m = 0; m < c.size(); ++m) {
            f.ByMatches[m] += c[m];
            half.ByMatches[m] += c[m];
            half.Stakes += c[m];
        }
    }
    TWide won = 0;
    for (std::size_t m = 0; m < f.ByMatches.size(); ++m) {
        f.Stakes += f.ByMatches[m];
        won += static_cast<TWide>(f.ByMatches[m]) * prize_[m];
        if (m >= 3) f.Hits += f.ByMatches[m];
    }
    double expectedPrize = 0, hitChance = 0;
    for (std::size_t m = 0; m < prize_.size(); ++m) {
        f.ExpectedByMatches[m] = static_cast<double>(f.Stakes) * probability_[m];
        expectedPrize += probability_[m] * ToMoney(prize_[m]);
        if (m >= 3) hitChance += probability_[m];
    }
    f.ExpectedPrizes = static_cast<double>(f.Stakes) * expectedPrize;
    f.ExpectedHits = static_cast<double>(f.Stakes) * hitChance;
    for (TChanceHalf& half : f.Halves) {
        TWide halfWon = 0;
        for (std::size_t m = 0; m < prize_.size(); ++m) halfWon += static_cast<TWide>(half.ByMatches[m]) * prize_[m];
        half.Prizes = ToMoney(halfWon);
        half.Actual =
            prizesDecide_
                ? half.Prizes
                : static_cast<double>(half.ByMatches[3] + half.ByMatches[4] + half.ByMatches[5] + half.ByMatches[6]);
        half.Expected = static_cast<double>(half.Stakes) * (prizesDecide_ ? expectedPrize : hitChance);
    }
    f.Repeats = line.Repeats;
    const auto repeats = static_cast<std::size_t>(line.Repeats);
    // EndDraw already cut SimPrizes and SimHits to line.Repeats. Hits are copied into TWide
    // because TailProbability takes that type.
    std::tie(f.PrizesP, f.PrizesError) = TailProbability(std::span(line.SimPrizes).first(repeats), won);
    std::vector<TWide> hits(line.SimHits.begin(), line.SimHits.begin() + static_cast<std::ptrdiff_t>(repeats));
    std::tie(f.HitsP, f.HitsError) = TailProbability(hits, f.Hits);
    // The line's own probability, until Figures replaces it when two or more lines have stakes.
    f.FamilyP = prizesDecide_ ? f.PrizesP : f.HitsP;
    f.Series = line.Series;
    return f;
}

std::vector<TChanceFigures> TChanceStudy::Figures() const {
    std::vector<TChanceFigures> figures;
    for (const TLine& l : lines_) figures.push_back(LineFigures(l));
    // The best of the lines against the best of each simulated test: for
    // every repeat the smallest tail share any line reached, compared with
    // each line's actual tail share (all over the repeats every line has).
    std::vector<std::size_t> staked;
    int repeats = repeats_;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (figures[i].Stakes > 0) {
            staked.push_back(i);
            repeats = std::min(repeats, lines_[i].Repeats);
        }
    // With fewer than two staked lines there is no choice of a best line to allow for.
    if (staked.size() < 2) return figures;
    const auto n = static_cast<std::size_t>(repeats);
    std::vector<std::int64_t> least(n, std::numeric_limits<std::int64_t>::max());
    std::vector<std::int64_t> actual(staked.size());
    for (std::size_t k = 0; k < staked.size(); ++k) {
        const TLine& l = lines_[staked[k]];
        const std::vector<double> sims = SimDeciding(l, repeats);
        std::vector<double> sorted = sims;
        std::sort(sorted.begin(), sorted.end());
        // Counts this line's repeats at least v; a small count means an extreme result.
        auto atLeast = [&](double v) {
            return static_cast<std::int64_t>(sorted.end() - std::lower_bound(sorted.begin(), sorted.end(), v));
        };
        TMatchCounts all{};
        for (const TMatchCounts& c : l.ByDraw)
            for (std::size_t m = 0; m < c.size(); ++m) all[m] += c[m];
        actual[k] = atLeast(Deciding(all));
        // least[r] is how extreme the most extreme line was in repeat r, each line measured
        // against its own simulated spread.
        for (std::size_t r = 0; r < n; ++r) least[r] = std::min(least[r], atLeast(sims[r]));
    }
    for (std::size_t k = 0; k < staked.size(); ++k) {
        const auto as = std::count_if(least.begin(), least.end(), [&](std::int64_t v) { return v <= actual[k]; });
        // A line beaten by 3 of its repeats gets (9 + 1) / 1000 = 0.01 when 9 of 999 repeats had
        // some line at 3 or fewer.
        figures[staked[k]].FamilyP = (static_cast<double>(as) + 1) / (static_cast<double>(n) + 1);
    }
    return figures;
}

TChanceSummary TChanceStudy::Summary(const std::vector<TChanceFigures>& figures) const {
    TChanceSummary s;
    s.PrizesDecide = prizesDecide_;
    s.HalvesCorrelation = std::numeric_limits<double>::quiet_NaN();
    s.FamilyRepeats = repeats_;
    // bestP starts above any probability, so the first staked line is taken; ties keep the earlier
    // line.
    double bestP = 2;
    std::vector<double> older, newer;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const TChanceFigures& f = figures[i];
        if (f.Stakes == 0) continue;
        ++s.Lines;
        s.FamilyRepeats = std::min(s.FamilyRepeats, f.Repeats);
        const double p = prizesDecide_ ? f.PrizesP : f.HitsP;
        if (p < bestP) {
            bestP = p;
            s.Best = static_cast<int>(i);
            s.BestFamilyP = f.FamilyP;
        }
        const TChanceHalf& a = f.Halves[0];
        const TChanceHalf& b = f.Halves[1];
        if (a.Stakes > 0 && b.Stakes > 0) {
            // Each half's excess over expectation per stake. The rank correlation measures whether
            // lines that did well early also did well late, and is NaN with fewer than three such
            // lines.
            older.push_back((a.Actual - a.Expected) / static_cast<double>(a.Stakes));
            newer.push_back((b.Actual - b.Expected) / static_cast<double>(b.Stakes));
        }
    }
    s.HalvesCorrelation = RankCorrelation(older, newer);
    return s;
}

}  // namespace corvel
