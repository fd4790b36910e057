// What random draws would have paid a back-test's own stakes, checked against
// figures worked out independently: the exact distribution of the prizes of
// every 6 of 8 numbers over a few draws (which depends only on how many of
// the 8 numbers a draw holds), hand-made rank correlations, and the bounds
// any allowance for the best of two lines must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "model/NumberSet.h"
#include "stakes/ChanceStudy.h"

namespace corvel {
namespace {

double Choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    double r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Prizes (money units) by matches: 10 for 3, 100 for 4, 1000 for 5, 50000 for 6.
constexpr std::array<int, 7> kPrize = {0, 0, 0, 10, 100, 1000, 50000};

TConfigData PrizeTable(double cost = 1) {
    TConfigData c;
    c.Cost = TMoney::FromDouble(cost);
    for (int m = 3; m <= 6; ++m) c.Profits.push_back({static_cast<std::uint8_t>(m), TMoney::FromDouble(kPrize[m])});
    return c;
}

// The 28 stakes of every 6 of the numbers 1..8.
std::vector<TCombination> EverySixOfEight() {
    std::vector<TCombination> out;
    for (int skip1 = 1; skip1 <= 8; ++skip1)
        for (int skip2 = skip1 + 1; skip2 <= 8; ++skip2) {
            TCombination c{};
            std::size_t k = 0;
            for (int n = 1; n <= 8; ++n)
                if (n != skip1 && n != skip2) c[k++] = static_cast<std::uint8_t>(n);
            out.push_back(c);
        }
    return out;
}

// A draw holding k of the numbers 1..8 pays the 28 stakes C(k, m) C(8 - k, 6 - m)
// stakes of m matches; it does so with probability C(8, k) C(40, 6 - k) / C(48, 6).
struct TOutcome {
    double Probability;
    int Prize;
    int Hits;
};
std::vector<TOutcome> OutcomesOfOneDraw() {
    std::vector<TOutcome> out;
    for (int k = 0; k <= 6; ++k) {
        TOutcome o{Choose(8, k) * Choose(40, 6 - k) / Choose(48, 6), 0, 0};
        for (int m = 0; m <= 6; ++m) {
            const auto stakes = static_cast<int>(Choose(k, m) * Choose(8 - k, 6 - m));
            o.Prize += stakes * kPrize[static_cast<std::size_t>(m)];
            if (m >= 3) o.Hits += stakes;
        }
        out.push_back(o);
    }
    return out;
}

// P(sum over `draws` independent draws >= threshold), by convolution.
double ExactTail(int draws, bool prizes, int threshold) {
    std::map<int, double> sum{{0, 1.0}};
    for (int d = 0; d < draws; ++d) {
        std::map<int, double> next;
        for (const auto& [value, p] : sum)
            for (const TOutcome& o : OutcomesOfOneDraw())
                next[value + (prizes ? o.Prize : o.Hits)] += p * o.Probability;
        sum = std::move(next);
    }
    double tail = 0;
    for (const auto& [value, p] : sum)
        if (value >= threshold) tail += p;
    return tail;
}

TCombination Draw(std::initializer_list<int> numbers) {
    TCombination c{};
    std::size_t i = 0;
    for (int n : numbers) c[i++] = static_cast<std::uint8_t>(n);
    return c;
}

// Six draws holding 3, 2, 3, 0, 1 and 3 of the numbers 1..8.
const std::vector<TCombination> kDraws = {
    Draw({1, 2, 3, 10, 20, 30}),   Draw({4, 5, 11, 21, 31, 41}),  Draw({1, 3, 5, 12, 22, 32}),
    Draw({9, 13, 23, 33, 43, 44}), Draw({8, 14, 24, 34, 42, 45}), Draw({2, 6, 8, 15, 25, 35}),
};

void Feed(TChanceStudy& study, const std::vector<std::vector<TCombination>>& lines) {
    for (std::size_t d = 0; d < kDraws.size(); ++d) {
        study.BeginDraw(100 + static_cast<int>(d));
        for (std::size_t line = 0; line < lines.size(); ++line)
            for (const TCombination& c : lines[line])
                study.AddStake(static_cast<int>(line), NumberSet(c), SharedNumbers(c, kDraws[d]));
        study.EndDraw();
    }
}

TEST(ChanceStudy, EverySixOfEightAgreesWithTheExactDistribution) {
    TChanceStudy study(PrizeTable(), 2024);
    Feed(study, {EverySixOfEight()});
    const auto figures = study.Figures();
    ASSERT_EQ(figures.size(), 1u);
    const TChanceFigures& f = figures[0];

    // What the line actually got, from the outcomes of k = 3, 2, 3, 0, 1, 3.
    const auto outcomes = OutcomesOfOneDraw();
    int prize = 0, hits = 0;
    for (int k : {3, 2, 3, 0, 1, 3}) {
        prize += outcomes[static_cast<std::size_t>(k)].Prize;
        hits += outcomes[static_cast<std::size_t>(k)].Hits;
    }
    EXPECT_EQ(f.Stakes, 6 * 28);
    EXPECT_EQ(f.Hits, hits);
    // Three draws with 3 of the 8: ten stakes of three matches each.
    EXPECT_EQ(prize, 3 * 10 * 10);
    EXPECT_EQ(hits, 3 * 10);

    // The expectation of the outcomes equals the study's exact one.
    double expected = 0;
    for (const TOutcome& o : outcomes) expected += o.Probability * o.Prize;
    EXPECT_NEAR(f.ExpectedPrizes, 6 * expected, 1e-9);

    const double exactPrizes = ExactTail(6, true, prize);
    const double exactHits = ExactTail(6, false, hits);
    EXPECT_EQ(f.Repeats, kChanceRepeats);
    EXPECT_GT(exactPrizes, 0.01);
    EXPECT_LT(exactPrizes, 0.5);
    EXPECT_NEAR(f.PrizesP, exactPrizes, 4 * f.PrizesError + 2.0 / kChanceRepeats);
    EXPECT_NEAR(f.HitsP, exactHits, 4 * f.HitsError + 2.0 / kChanceRepeats);
    // One line: nothing to allow for.
    EXPECT_EQ(f.FamilyP, f.PrizesP);

    // The balance: prizes less a cost of 1 a stake, draw by draw.
    ASSERT_EQ(f.Series.size(), kDraws.size());
    int balance = 0;
    const std::array<int, 6> ks = {3, 2, 3, 0, 1, 3};
    for (std::size_t d = 0; d < ks.size(); ++d) {
        balance += outcomes[static_cast<std::size_t>(ks[d])].Prize - 28;
        EXPECT_NEAR(f.Series[d].Balance, balance, 1e-9) << d;
        EXPECT_NEAR(f.Series[d].Expected, static_cast<double>(d + 1) * (expected - 28), 1e-6) << d;
        EXPECT_LE(f.Series[d].Low, f.Series[d].High);
        EXPECT_EQ(f.Series[d].Draw, 100 + static_cast<int>(d));
    }
    // Halves of three draws each: k = 3, 2, 3 and k = 0, 1, 3.
    EXPECT_EQ(f.Halves[0].Draws, 3);
    EXPECT_NEAR(f.Halves[0].Prizes, 200, 1e-9);
    EXPECT_NEAR(f.Halves[1].Prizes, 100, 1e-9);
}

TEST(ChanceStudy, WithoutPrizesTheStakesWithThreeMatchesDecide) {
    TChanceStudy study(TConfigData{}, 7);
    EXPECT_FALSE(study.PrizesDecide());
    Feed(study, {EverySixOfEight(), {Draw({1, 2, 3, 4, 5, 6})}});
    const auto f = study.Figures();
    int hits = 0;
    for (int k : {3, 2, 3, 0, 1, 3}) hits += OutcomesOfOneDraw()[static_cast<std::size_t>(k)].Hits;
    EXPECT_NEAR(f[0].HitsP, ExactTail(6, false, hits), 4 * f[0].HitsError + 2.0 / kChanceRepeats);
    // Every random draw pays nothing, as the real ones did.
    EXPECT_EQ(f[0].PrizesP, 1.0);
    const TChanceSummary s = study.Summary(f);
    EXPECT_FALSE(s.PrizesDecide);
    EXPECT_EQ(s.Lines, 2);
}

TEST(ChanceStudy, TheSameSeedRepeatsWhateverTheThreads) {
    auto figures = [](int threads, std::uint64_t seed) {
        TChanceStudy study(PrizeTable(), seed, kChanceRepeats, threads);
        Feed(study, {EverySixOfEight(), {Draw({1, 2, 3, 40, 41, 42})}});
        return study.Figures();
    };
    const auto a = figures(1, 99), b = figures(2, 99), c = figures(2, 100);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].PrizesP, b[i].PrizesP);
        EXPECT_EQ(a[i].HitsP, b[i].HitsP);
        EXPECT_EQ(a[i].FamilyP, b[i].FamilyP);
        EXPECT_EQ(a[i].Series.back().Low, b[i].Series.back().Low);
    }
    // Another seed, other random draws.
    EXPECT_NE(a[0].HitsP, c[0].HitsP);
}

TEST(ChanceStudy, TheBestOfTwoLinesIsAllowedFor) {
    // Two lines with the same stakes: the best of them is no better than one.
    TChanceStudy same(PrizeTable(), 5);
    Feed(same, {EverySixOfEight(), EverySixOfEight()});
    for (const TChanceFigures& f : same.Figures()) EXPECT_EQ(f.FamilyP, f.PrizesP);

    // Two lines over other numbers: the allowance lies between the line's own
    // figure and twice it (the union of two events).
    std::vector<TCombination> other;
    for (const TCombination& c : EverySixOfEight()) {
        TCombination moved = c;
        for (auto& n : moved) n = static_cast<std::uint8_t>(n + 30);
        other.push_back(moved);
    }
    TChanceStudy two(PrizeTable(), 5);
    Feed(two, {EverySixOfEight(), other});
    const auto f = two.Figures();
    EXPECT_GE(f[0].FamilyP, f[0].PrizesP);
    EXPECT_LE(f[0].FamilyP, std::min(1.0, 2 * f[0].PrizesP) + 4 * f[0].PrizesError);
    const TChanceSummary s = two.Summary(f);
    EXPECT_EQ(s.Lines, 2);
    const int best = f[0].PrizesP <= f[1].PrizesP ? 0 : 1;
    EXPECT_EQ(s.Best, best);
    EXPECT_EQ(s.BestFamilyP, f[static_cast<std::size_t>(best)].FamilyP);
}

TEST(ChanceStudy, ALineTooLargeForItsRepeatsGetsFewerWithTheirError) {
    // 1,000 stake-repeats a draw: 50 stakes get the floor of 100 repeats, 5
    // stakes 200 of the 1,000.
    TChanceStudy study(PrizeTable(), 3, 1000, 1, 1000);
    const auto all = EverySixOfEight();
    std::vector<TCombination> fifty(all.begin(), all.end());
    fifty.insert(fifty.end(), all.begin(), all.begin() + 22);
    Feed(study, {fifty, std::vector<TCombination>(all.begin(), all.begin() + 5)});
    const auto f = study.Figures();
    EXPECT_EQ(f[0].Repeats, kChanceMinRepeats);
    EXPECT_EQ(f[1].Repeats, 200);
    EXPECT_GT(f[0].HitsError, 0);
    EXPECT_EQ(study.Summary(f).FamilyRepeats, kChanceMinRepeats);
}

TEST(ChanceStudy, RandomDrawsAreSixDistinctNumbersEachOftenAlike) {
    const auto draws = RandomDrawMasks(11, 0, 48'000);
    std::array<int, 49> seen{};
    for (TNumberMask d : draws) {
        ASSERT_EQ(std::popcount(d), 6);
        ASSERT_EQ(d & 1u, 0u);
        ASSERT_EQ(d >> 49, 0u);
        for (int n = 1; n <= 48; ++n) seen[static_cast<std::size_t>(n)] += (d >> n) & 1 ? 1 : 0;
    }
    // Each number 6,000 times on average; a standard deviation of about 74.
    for (int n = 1; n <= 48; ++n) EXPECT_NEAR(seen[static_cast<std::size_t>(n)], 6000, 400) << n;
    EXPECT_EQ(RandomDrawMasks(11, 0, 10), std::vector<TNumberMask>(draws.begin(), draws.begin() + 10));
    EXPECT_NE(RandomDrawMasks(11, 1, 10), RandomDrawMasks(11, 0, 10));
}

TEST(ChanceStudy, MatchCountsOfManyStakesAgreeWithOneByOne) {
    // More than one counter block, a draw count that is no multiple of four.
    std::vector<TNumberMask> stakes;
    for (TNumberMask d : RandomDrawMasks(1, 5, 1000)) stakes.push_back(d);
    const auto draws = RandomDrawMasks(2, 5, 7);
    std::vector<TMatchCounts> counts(draws.size());
    AddMatchCounts(stakes, draws, counts, 2);
    for (std::size_t r = 0; r < draws.size(); ++r) {
        TMatchCounts expected{};
        for (TNumberMask s : stakes) ++expected[static_cast<std::size_t>(std::popcount(s & draws[r]))];
        EXPECT_EQ(counts[r], expected) << r;
    }
}

struct RankCase {
    std::vector<double> A, B;
    double Expected;
};

TEST(ChanceStudy, RankCorrelationWorkedOutByHand) {
    // Ties get their average rank: a ranks 1, 2.5, 2.5, 4 and b 1, 3, 2, 4,
    // so r = 4.5 / sqrt(4.5 x 5).
    const std::vector<RankCase> cases = {
        {{1, 2, 3}, {10, 20, 30}, 1},
        {{1, 2, 3}, {3, 2, 1}, -1},
        {{1, 2, 2, 3}, {1, 3, 2, 4}, 4.5 / std::sqrt(22.5)},
        {{5, 1, 9, 7}, {0.5, 0.1, 0.7, 0.9}, 0.8},
    };
    for (const RankCase& c : cases) EXPECT_NEAR(RankCorrelation(c.A, c.B), c.Expected, 1e-12);
    EXPECT_TRUE(std::isnan(RankCorrelation(std::vector<double>{1, 2}, std::vector<double>{1, 2})));
    EXPECT_TRUE(std::isnan(RankCorrelation(std::vector<double>{1, 1, 1}, std::vector<double>{1, 2, 3})));
}

}  // namespace
}  // namespace corvel
