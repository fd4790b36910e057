// The sums family: full-list distributions against a brute force and
// combinatorics, values and texts of hand-checked draws, the sum changes over
// small archives worked out by hand, and filters.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <ostream>

#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "model/DrawArchive.h"
#include "stats/CustomStat.h"
#include "stats/FullListFigures.h"
#include "stats/StatCompute.h"
#include "stats/StatFixtures.h"

namespace corvel {
namespace {

using test::BruteForceFigures;
using test::FullList;

// Counts by Key[0] of the method's histogram over the full list.
std::map<int, std::int64_t> FullListCounts(const char* code) {
    // The full-list histogram runs over every combination, so an empty archive is enough.
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    const int index = list.FindMethod(code);
    // EXPECT rather than ASSERT: a missing code is reported and the helper still returns its map.
    EXPECT_GE(index, 0) << code;
    std::map<int, std::int64_t> counts;
    // The histogram is given a factory that creates a new stat on each call, not one stat object.
    for (const auto& v : ParallelSpanHistogram([&] { return list.CreateStat(index); }, FullList())) {
        // These methods keep their value in the first key word only.
        EXPECT_EQ(v.Key[1], 0);
        // += merges any rows that share Key[0] before the comparison.
        counts[v.Key[0]] += v.Count;
    }
    return counts;
}

template <std::size_t N>
std::map<int, std::int64_t> NonZero(const std::array<std::int64_t, N>& figures) {
    std::map<int, std::int64_t> counts;
    for (std::size_t v = 0; v < N; ++v)
        if (figures[v]) counts[static_cast<int>(v)] = figures[v];
    return counts;
}

TEST(SumsFullList, BruteForceAgreesWithCombinatorics) {
    const auto& f = BruteForceFigures();
    // C(48,6) = 12,271,512 combinations of 6 numbers from 48.
    ASSERT_EQ(f.Total, 12'271'512);
    EXPECT_EQ(f.Sum[21], 1);   // 1 2 3 4 5 6
    EXPECT_EQ(f.Sum[22], 1);   // 1 2 3 4 5 7
    EXPECT_EQ(f.Sum[23], 2);   // ... 5 8 and ... 4 6 7
    EXPECT_EQ(f.Sum[273], 1);  // 43 .. 48
    // n -> 49 - n turns a sum s into 294 - s.
    for (int s = 21; s <= 273; ++s) EXPECT_EQ(f.Sum[s], f.Sum[294 - s]) << s;
    // The sums run from 21 to 273, and every combination has exactly one sum, so the counts add up
    // to the total.
    EXPECT_EQ(std::accumulate(f.Sum.begin(), f.Sum.end(), std::int64_t{0}), f.Total);
    // No even number: the sum of the even numbers is 0 for C(24,6) combinations.
    EXPECT_EQ(f.EvenSum[0], test::Choose(24, 6));
    // 16 numbers count as prime here, 1 included, so 32 of the 48 are not prime.
    EXPECT_EQ(f.PrimeSum[0], test::Choose(32, 6));
}

struct DistributionCase {
    const char* Name;
    const char* Code;
    // Called only when the test runs, so the brute force is not computed while the cases are
    // instantiated. The lambdas capture nothing and so convert to this plain function pointer.
    std::map<int, std::int64_t> (*Expected)();
};

void PrintTo(const DistributionCase& c, std::ostream* os) { *os << c.Name; }

class SumsDistribution : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(SumsDistribution, FullListHistogramIsTheBruteForce) {
    EXPECT_EQ(FullListCounts(GetParam().Code), GetParam().Expected());
}

// Two rows: key 1 counts combinations whose sum lies in low..high inclusive, and key 0 counts all
// the others. Each band here is symmetric around 147.
std::map<int, std::int64_t> InBand(int low, int high) {
    const auto& f = BruteForceFigures();
    std::int64_t in = 0;
    for (int s = low; s <= high; ++s) in += f.Sum[s];
    return {{0, f.Total - in}, {1, in}};
}

INSTANTIATE_TEST_SUITE_P(
    Methods, SumsDistribution,
    ::testing::Values(DistributionCase{"Sum", "SUMS", [] { return NonZero(BruteForceFigures().Sum); }},
                      DistributionCase{"EvenSum", "SUME", [] { return NonZero(BruteForceFigures().EvenSum); }},
                      DistributionCase{"PrimeSum", "SUMP", [] { return NonZero(BruteForceFigures().PrimeSum); }},
                      DistributionCase{"TwoMakeThird", "S2T3",
                                       [] { return NonZero(BruteForceFigures().TwoMakeThird); }},
                      DistributionCase{"Band1", "SUM1", [] { return InBand(98, 196); }},
                      DistributionCase{"Band2", "SUM2", [] { return InBand(108, 186); }},
                      DistributionCase{"Band3", "SUM3", [] { return InBand(118, 176); }}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---- single values of hand-checked combinations

struct ValueCase {
    const char* Name;
    TCombination Numbers;
    const char* Code;
    int Value;
    const char* Text;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.Name; }

class SumsValue : public ::testing::TestWithParam<ValueCase> {};

// The single draw has Number 5 and index 0. SetContext(0, false) is called before DrawValues reads
// it.
TEST_P(SumsValue, DrawAndCombinationGiveValueAndText) {
    const ValueCase& c = GetParam();
    TDrawsArray draws{test::MakeDraw(5, c.Numbers)};
    TStatList list;
    test::RegisterOver(list, draws);
    auto stat = list.CreateStat(list.FindMethod(c.Code));
    stat->SetContext(0, false);
    TStatDrawArray values;
    stat->DrawValues(0, values);
    // Each of these methods gives exactly one value per draw.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].Key, (TStatKey{static_cast<std::uint16_t>(c.Value), 0, 0, 0}));
    EXPECT_EQ(stat->ValueToText(values[0]), c.Text);
    // The graph value of a draw is the key value itself.
    EXPECT_EQ(stat->DrawGraphValue(0), c.Value);
    TStatDrawArray comb;
    // The combination alone, with no draw, must give the same key as the draw.
    stat->CombValues(c.Numbers, comb);
    ASSERT_EQ(comb.size(), 1u);
    EXPECT_EQ(comb[0].Key, values[0].Key);
}

// S2T3 counts a sum once per pair that makes it. In 1..6, 5 and 6 are each made by two pairs, so
// the total is 6. In drawn order, 30 = 10 + 20 and 40 = 30 + 10 give 2. For the band methods, row
// 0 holds every sum outside the band and row 1 the band, whose text is its bounds.
INSTANTIATE_TEST_SUITE_P(
    Combinations, SumsValue,
    ::testing::Values(ValueCase{"SmallestSum", {1, 2, 3, 4, 5, 6}, "SUMS", 21, "21"},
                      ValueCase{"EvenOfSmallest", {1, 2, 3, 4, 5, 6}, "SUME", 12, "12"},
                      // 1 counts as prime: 1 + 2 + 3 + 5.
                      ValueCase{"PrimeOfSmallest", {1, 2, 3, 4, 5, 6}, "SUMP", 11, "11"},
                      // 3 = 1 + 2; 4 = 1 + 3; 5 = 1 + 4 = 2 + 3; 6 = 1 + 5 = 2 + 4.
                      ValueCase{"TriplesOfSmallest", {1, 2, 3, 4, 5, 6}, "S2T3", 6, "6"},
                      ValueCase{"NoTriple", {1, 3, 5, 7, 9, 11}, "S2T3", 0, "0"},
                      ValueCase{"TriplesInDrawnOrder", {30, 10, 20, 40, 47, 1}, "S2T3", 2, "2"},
                      // Bytes a list file may hold: 10 = 5 + 5, and 5 = 5 + 0 for each 5.
                      ValueCase{"TriplesOfRepeatsAndZero", {5, 5, 10, 0, 1, 2}, "S2T3", 3, "3"},
                      // 255 = 200 + 55, 200 = 100 + 100, 100 = 100 + 0 twice.
                      ValueCase{"TriplesOfLargeBytes", {200, 100, 100, 55, 255, 0}, "S2T3", 4, "4"},
                      // Every position with each pair of the other five.
                      ValueCase{"TriplesOfZeros", {0, 0, 0, 0, 0, 0}, "S2T3", 60, "60"},
                      ValueCase{"NoEvenNumber", {1, 3, 5, 7, 9, 11}, "SUME", 0, "0"},
                      ValueCase{"SmallestOutsideBand1", {1, 2, 3, 4, 5, 6}, "SUM1", 0, "Остальные"},
                      ValueCase{"SmallestOutsideBand3", {1, 2, 3, 4, 5, 6}, "SUM3", 0, "Остальные"},
                      // 1 + 2 + 3 + 4 + 40 + 48 = 98, 48 + 47 + 46 + 45 + 9 + 1 = 196.
                      ValueCase{"LowBoundInBand1", {1, 2, 3, 4, 40, 48}, "SUM1", 1, "98-196"},
                      ValueCase{"LowBoundOutsideBand2", {1, 2, 3, 4, 40, 48}, "SUM2", 0, "Остальные"},
                      ValueCase{"LowBoundOutsideBand3", {1, 2, 3, 4, 40, 48}, "SUM3", 0, "Остальные"},
                      ValueCase{"HighBoundInBand1", {48, 47, 46, 45, 9, 1}, "SUM1", 1, "98-196"},
                      ValueCase{"HighBoundOutsideBand2", {48, 47, 46, 45, 9, 1}, "SUM2", 0, "Остальные"},
                      // 108 and 176: the low bound of band 2 and the high bound of band 3.
                      ValueCase{"LowBoundInBand2", {1, 2, 3, 10, 44, 48}, "SUM2", 1, "108-186"},
                      ValueCase{"HighBoundInBand3", {48, 47, 46, 30, 4, 1}, "SUM3", 1, "118-176"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Sums, CaptionsSeedsAndParsing) {
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    EXPECT_EQ(list.GetMethodCaption(list.FindMethod("SUM1")), "Сумма тиража: диапазон 1 (1/3)");
    EXPECT_EQ(list.GetMethodCaption(list.FindMethod("SUM2")), "Сумма тиража: диапазон 2 (1/2)");
    EXPECT_EQ(list.GetMethodCaption(list.FindMethod("SUM3")), "Сумма тиража: диапазон 3 (2/3)");
    // Only three bands exist, so an unknown code gives -1.
    EXPECT_EQ(list.FindMethod("SUM4"), -1);

    auto rows = [&](const char* code) {
        TStatDrawArray values;
        list.CreateStat(list.FindMethod(code))->EnumValues(values);
        return values;
    };
    // SUMS seeds every possible sum, 21..273, which is 253 rows. SUM2 seeds its two rows, while
    // SUME, SUMC and SUMV seed none.
    const TStatDrawArray sums = rows("SUMS");
    ASSERT_EQ(sums.size(), 253u);
    EXPECT_EQ(sums.front().Key[0], 21);
    EXPECT_EQ(sums.back().Key[0], 273);
    EXPECT_EQ(rows("SUM2").size(), 2u);
    EXPECT_EQ(rows("SUME").size(), 0u);
    EXPECT_EQ(rows("SUMC").size(), 0u);
    EXPECT_EQ(rows("SUMV").size(), 0u);
    // SUMT seeds 0, 1 and -1 (two words 65535) in that order.
    const TStatDrawArray trend = rows("SUMT");
    ASSERT_EQ(trend.size(), 3u);
    EXPECT_EQ(trend[0].Key, (TStatKey{0, 0, 0, 0}));
    EXPECT_EQ(trend[1].Key, (TStatKey{1, 0, 0, 0}));
    // -1 is stored as a 32-bit value across the first two words, each 65535.
    EXPECT_EQ(trend[2].Key, (TStatKey{65535, 65535, 0, 0}));

    // The plain sums read their text back; bands and changes cannot, and any
    // text gives 0 for them rather than failing.
    auto parse = [&](const char* code, const char* text) {
        // Each parse creates a new stat, so no call sees state left by another.
        return list.CreateStat(list.FindMethod(code))->ParseValue(text);
    };
    EXPECT_EQ(parse("SUMS", "150"), 150);
    EXPECT_EQ(parse("SUMP", "abc"), 0);
    EXPECT_EQ(parse("SUMS", ""), 0);
    EXPECT_EQ(parse("SUM1", "98-196"), 0);
    EXPECT_EQ(parse("SUMC", "+05 : 150 + 5 = 155"), 0);
    EXPECT_EQ(parse("SUMV", "- 03"), 0);
    EXPECT_EQ(parse("SUMT", "+"), 0);
}

// ---- the sum changes on a small archive

// Sums of the draws 101..106 (indexes 0..5): 21, 150, 25, 150, 155, 150.
TDrawsArray ChangeArchive() {
    // 10 + 20 + 30 + 40 + 41 + 9 = 150; 1 + 2 + 3 + 4 + 5 + 10 = 25; 5 + 15 + 25 + 35 + 40 + 30 =
    // 150; 6 + 15 + 25 + 35 + 40 + 34 = 155; 41 + 40 + 30 + 20 + 10 + 9 = 150.
    return {test::MakeDraw(101, {1, 2, 3, 4, 5, 6}),      test::MakeDraw(102, {10, 20, 30, 40, 41, 9}),
            test::MakeDraw(103, {1, 2, 3, 4, 5, 10}),     test::MakeDraw(104, {5, 15, 25, 35, 40, 30}),
            test::MakeDraw(105, {6, 15, 25, 35, 40, 34}), test::MakeDraw(106, {41, 40, 30, 20, 10, 9})};
}

// A row is compared by its text rather than its key, so each case also checks how the change is
// written.
struct ChangeRow {
    std::string Text;
    int Count;
    int Depth;
    int LastDraw;
};

// PrintTo and == let EXPECT_EQ compare and print whole vectors of rows.
void PrintTo(const ChangeRow& r, std::ostream* os) {
    *os << r.Text << " x" << r.Count << " depth " << r.Depth << " last " << r.LastDraw;
}
bool operator==(const ChangeRow& a, const ChangeRow& b) {
    return a.Text == b.Text && a.Count == b.Count && a.Depth == b.Depth && a.LastDraw == b.LastDraw;
}

struct ChangeCase {
    const char* Name;
    const char* Code;
    int LastIndex;
    bool Sorted;
    // LastIndex ends the window; every window here starts at index 0.
    std::vector<ChangeRow> Rows;  // in the order of the window's values
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.Name; }

class SumChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SumChanges, WindowValuesFollowDrawsLikeTheReference) {
    const ChangeCase& c = GetParam();
    const TDrawsArray draws = ChangeArchive();
    TStatList list;
    test::RegisterOver(list, draws);
    auto stat = list.CreateStat(list.FindMethod(c.Code));
    const TStatDrawArray values = ComputeWindowValues(*stat, {0, c.LastIndex}, c.Sorted);
    std::vector<ChangeRow> rows;
    for (const auto& v : values) rows.push_back({stat->ValueToText(v), v.Count, v.Depth, v.LastDraw});
    EXPECT_EQ(rows, c.Rows);
}

// Depth counts from the row's newest draw to LastIndex. For example, the change into 25 is at
// index 2, so with LastIndex 5 the depth is 5 - 2 + 1 = 4, and with LastIndex 4 it is 3. SUMT
// always lists its three seeded rows, with zero counts when a direction never occurred.
INSTANTIATE_TEST_SUITE_P(
    Archive, SumChanges,
    ::testing::Values(
        // Reference sum 150 (draw 106). After the 150 of draw 102 came 25,
        // after the 150 of draw 104 came 155; draw 101 follows nothing.
        ChangeCase{"ExactAfterTheNewestSum",
                   "SUMC",
                   5,
                   false,
                   {{"- 125 : 150 - 125 = 25", 1, 4, 103}, {"+05 : 150 + 5 = 155", 1, 2, 105}}},
        ChangeCase{"ExactSorted",
                   "SUMC",
                   5,
                   true,
                   {{"- 125 : 150 - 125 = 25", 1, 4, 103}, {"+05 : 150 + 5 = 155", 1, 2, 105}}},
        ChangeCase{
            "DirectionAfterTheNewestSum", "SUMT", 5, false, {{"=", 0, 0, 0}, {"+", 1, 2, 105}, {"-", 1, 4, 103}}},
        // Within 25 of 150: the sums 150 (102, 104) and 155 (105).
        ChangeCase{"NearbyAfterTheNewestSum",
                   "SUMV",
                   5,
                   false,
                   {{"- 125", 1, 4, 103}, {"+05", 1, 2, 105}, {"- 05", 1, 1, 106}}},
        // Draw 106 hidden: the reference is 155 (draw 105). No earlier draw
        // had 155, and draw 106, which followed it, is not read.
        ChangeCase{"ExactWithTheNewestHidden", "SUMC", 4, false, {}},
        ChangeCase{"DirectionWithTheNewestHidden", "SUMT", 4, false, {{"=", 0, 0, 0}, {"+", 0, 0, 0}, {"-", 0, 0, 0}}},
        // Within 25 of 155: 150 (102, 104); the change after 104 is +5.
        ChangeCase{"NearbyWithTheNewestHidden", "SUMV", 4, false, {{"- 125", 1, 3, 103}, {"+05", 1, 1, 105}}},
        // Reference 21 (draw 101): the oldest draw follows no draw, although
        // the empty record before it, of sum 0, lies within 25 of 21.
        ChangeCase{"OldestDrawFollowsNothing", "SUMV", 0, false, {}}),
    [](const auto& row) { return std::string(row.param.Name); });

// 125 and 175 are exactly 25 from 150, while 124 and 176 are 26 away, so the tolerance includes
// 25. The changes out of 124 (+51) and out of 176 (-26) are left out.
TEST(SumChanges, NearbyCountsWithinTheToleranceOnly) {
    // Sums 125, 124, 175, 176, then the reference 150: the changes after 125
    // (-1) and after 175 (+1) count, those after 124 and 176 do not.
    const TDrawsArray archive{
        test::MakeDraw(1, {10, 20, 30, 40, 21, 4}),  // 125
        test::MakeDraw(2, {10, 20, 30, 40, 21, 3}),  // 124
        test::MakeDraw(3, {48, 47, 40, 20, 11, 9}),  // 175
        test::MakeDraw(4, {48, 47, 40, 20, 12, 9}),  // 176
        test::MakeDraw(5, {48, 47, 30, 10, 11, 4}),  // 150
    };
    TStatList list;
    test::RegisterOver(list, archive);
    auto stat = list.CreateStat(list.FindMethod("SUMV"));
    const TStatDrawArray values = ComputeWindowValues(*stat, {0, 4}, false);
    std::map<std::string, int> counts;
    // Summing by text merges any rows that print the same.
    for (const auto& v : values) counts[stat->ValueToText(v)] += v.Count;
    EXPECT_EQ(counts, (std::map<std::string, int>{{"- 01", 1}, {"+01", 1}}));
}

// The graph value is draw i's sum minus the sum of the draw before, with 0 before the oldest draw,
// whatever the context.
TEST(SumChanges, GraphIsTheChangeFromTheDrawBefore) {
    const TDrawsArray draws = ChangeArchive();
    TStatList list;
    test::RegisterOver(list, draws);
    auto change = list.CreateStat(list.FindMethod("SUMC"));
    auto trend = list.CreateStat(list.FindMethod("SUMT"));
    change->SetContext(5, false);
    trend->SetContext(5, false);
    // Whatever the reference: 21 - 0, 150 - 21, 25 - 150, 150 - 25, 155 - 150, 150 - 155.
    const int changes[] = {21, 129, -125, 125, 5, -5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(change->DrawGraphValue(i), changes[i]) << i;
        EXPECT_EQ(trend->DrawGraphValue(i), changes[i] > 0 ? 1 : -1) << i;
    }
    // The same six numbers in another order: equal sums, so the direction is 0. This also holds
    // with sorted set.
    TDrawsArray same{test::MakeDraw(1, {1, 2, 3, 4, 5, 6}), test::MakeDraw(2, {6, 5, 4, 3, 2, 1})};
    TStatList sameList;
    test::RegisterOver(sameList, same);
    auto sameTrend = sameList.CreateStat(sameList.FindMethod("SUMT"));
    sameTrend->SetContext(1, true);
    EXPECT_EQ(sameTrend->DrawGraphValue(1), 0);
}

// A combination plays the draw after the last analysed one (sum 150).
struct ChangeFilterCase {
    const char* Name;
    const char* Code;
    std::vector<TStatKey> Selected;
    TCombination Numbers;
    bool Matches;
};

void PrintTo(const ChangeFilterCase& c, std::ostream* os) { *os << c.Name; }

class SumChangeFilter : public ::testing::TestWithParam<ChangeFilterCase> {};

// Two 32-bit values, one in words 0-1 and one in words 2-3; negative values fit as well.
TStatKey Int32Key(int v, int word2 = 0) {
    TStatKey key{};
    SetKeyInt32(key, 0, v);
    SetKeyInt32(key, 2, word2);
    return key;
}

TEST_P(SumChangeFilter, CombinationAgainstTheLastAnalysedDraw) {
    const ChangeFilterCase& c = GetParam();
    const TDrawsArray draws = ChangeArchive();
    TStatList list;
    test::RegisterOver(list, draws);
    auto stat = list.CreateStat(list.FindMethod(c.Code));
    // PrepareFilter must come before CombMatches and SpanMatch.
    stat->PrepareFilter(5, false);
    TStatDrawArray selection;
    for (const TStatKey& key : c.Selected) {
        TStatDrawRec v;
        v.Key = key;
        selection.push_back(v);
    }
    EXPECT_EQ(stat->CombMatches(c.Numbers, selection, false), c.Matches);
    // 9 is neither result, so a byte that SpanMatch never writes fails the check.
    std::uint8_t out = 9;
    stat->SpanMatch(std::span(&c.Numbers, 1), selection, false, &out);
    // The one-combination span must agree with CombMatches.
    EXPECT_EQ(out, c.Matches ? 1 : 0);
}

// The SUMV keys are the change from 150. For example, 155 gives +5, 150 gives 0, and six 255 bytes
// sum to 1530, which is 1380 above 150. An empty selection keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Selections, SumChangeFilter,
    ::testing::Values(
        // 6 15 25 35 40 34 = 155, 5 15 25 35 40 30 = 150, 1 2 3 4 5 10 = 25.
        ChangeFilterCase{"ExactSumThatFollowed", "SUMC", {Int32Key(150, 155)}, {6, 15, 25, 35, 40, 34}, true},
        ChangeFilterCase{"ExactOtherSum", "SUMC", {Int32Key(150, 155)}, {5, 15, 25, 35, 40, 30}, false},
        // Only the sum that followed is compared, not the sum before it.
        ChangeFilterCase{"ExactIgnoresTheSumBefore", "SUMC", {Int32Key(90, 25)}, {1, 2, 3, 4, 5, 10}, true},
        ChangeFilterCase{"ExactFarOutsideKeys",
                         "SUMC",
                         {{65535, 65535, 65535, 65535}, Int32Key(150, 100000)},
                         {6, 15, 25, 35, 40, 34},
                         false},
        ChangeFilterCase{"NearbyPlusFive", "SUMV", {Int32Key(5)}, {6, 15, 25, 35, 40, 34}, true},
        ChangeFilterCase{"NearbyMinusFive", "SUMV", {Int32Key(-5)}, {6, 15, 25, 35, 40, 34}, false},
        ChangeFilterCase{"NearbyMinus125", "SUMV", {Int32Key(-125), Int32Key(7)}, {1, 2, 3, 4, 5, 10}, true},
        ChangeFilterCase{"NearbyZero", "SUMV", {Int32Key(0)}, {5, 15, 25, 35, 40, 30}, true},
        ChangeFilterCase{"DirectionUp", "SUMT", {Int32Key(1)}, {6, 15, 25, 35, 40, 34}, true},
        ChangeFilterCase{"DirectionUpNotSame", "SUMT", {Int32Key(1)}, {5, 15, 25, 35, 40, 30}, false},
        ChangeFilterCase{"DirectionSame", "SUMT", {Int32Key(0)}, {5, 15, 25, 35, 40, 30}, true},
        ChangeFilterCase{"DirectionDown", "SUMT", {Int32Key(-1)}, {1, 2, 3, 4, 5, 10}, true},
        ChangeFilterCase{"DirectionNothingSelected", "SUMT", {}, {1, 2, 3, 4, 5, 10}, false},
        ChangeFilterCase{"ImpossibleBytes", "SUMV", {Int32Key(1380)}, {255, 255, 255, 255, 255, 255}, true}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---- filters over the full list

struct FullFilterCase {
    const char* Name;
    const char* Code;
    // Each value goes through Int32Key, so negative changes can be selected.
    std::vector<int> Keys;  // Key[0] of the selected rows (32-bit values for SUMT)
    std::int64_t (*Expected)();
};

void PrintTo(const FullFilterCase& c, std::ostream* os) { *os << c.Name; }

class SumsFullFilter : public ::testing::TestWithParam<FullFilterCase> {};

TEST_P(SumsFullFilter, KeptCountIsTheCombinatorialCount) {
    const FullFilterCase& c = GetParam();
    // One draw of sum 147, the middle of the sums, for the changes.
    const TDrawsArray draws{test::MakeDraw(1, {10, 20, 30, 40, 45, 2})};
    TStatList list;
    test::RegisterOver(list, draws);
    const int index = list.FindMethod(c.Code);
    ASSERT_GE(index, 0);
    TStatDrawArray selection;
    for (int k : c.Keys) {
        TStatDrawRec v;
        v.Key = Int32Key(k);
        selection.push_back(v);
    }
    const auto& all = FullList();
    std::vector<std::uint8_t> out(all.size());
    // Each stat the factory creates is prepared against index 0, the only draw, before it matches.
    ParallelSpanMatch(
        [&] {
            auto s = list.CreateStat(index);
            s->PrepareFilter(0, false);
            return s;
        },
        all, selection, false, out.data());
    // Only the bytes equal to 1 are kept combinations.
    EXPECT_EQ(std::count(out.begin(), out.end(), 1), c.Expected());
}

// Both bounds are included.
std::int64_t SumsBetween(int low, int high) {
    std::int64_t n = 0;
    for (int s = low; s <= high; ++s) n += BruteForceFigures().Sum[s];
    return n;
}

// Sums 21, 22 and 23 have 1 + 1 + 2 = 4 combinations. Keys outside 21..273 keep nothing. 147 - 126
// = 21, and only 1..6 has that sum. By the symmetry, as many sums lie above 147 as below it.
INSTANTIATE_TEST_SUITE_P(
    Values, SumsFullFilter,
    ::testing::Values(FullFilterCase{"SmallestSum", "SUMS", {21}, [] { return std::int64_t{1}; }},
                      FullFilterCase{"ThreeSmallestSums", "SUMS", {21, 22, 23}, [] { return std::int64_t{4}; }},
                      FullFilterCase{"SumsOutOfRange", "SUMS", {20, 274, 300, 1000}, [] { return std::int64_t{0}; }},
                      FullFilterCase{"Band1", "SUM1", {1}, [] { return SumsBetween(98, 196); }},
                      FullFilterCase{"OutsideBand3", "SUM3", {0}, [] { return 12'271'512 - SumsBetween(118, 176); }},
                      // Both rows of a band are every combination.
                      FullFilterCase{"BothRowsOfBand2", "SUM2", {0, 1}, [] { return std::int64_t{12'271'512}; }},
                      FullFilterCase{"NoEvenNumber", "SUME", {0}, [] { return test::Choose(24, 6); }},
                      // Up from 147: half of all but the sum 147, by the symmetry.
                      FullFilterCase{"Up", "SUMT", {1}, [] { return (12'271'512 - BruteForceFigures().Sum[147]) / 2; }},
                      FullFilterCase{"Same", "SUMT", {0}, [] { return BruteForceFigures().Sum[147]; }},
                      FullFilterCase{"NearbyUpByOne", "SUMV", {1}, [] { return BruteForceFigures().Sum[148]; }},
                      FullFilterCase{"ExactlyDownBy126", "SUMV", {-126}, [] { return std::int64_t{1}; }}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---- the command line on an archive file

TEST(SumsCli, ValuesOfTheChangesAfterTheNewestSum) {
    test::TempDir dir;
    WriteArchiveFile(dir / "CorvelLotto_6x48.ldr", ChangeArchive());
    auto run = [&](std::vector<std::string> args) {
        // Every run gets the temporary data directory put in front of its own arguments.
        args.insert(args.begin(), {"--data-dir", dir.path().string()});
        return test::RunCliInProcess(args);
    };
    // The output is a tab-separated table with a header. Each change occurred once, so both
    // intervals are 0.
    const test::CliResult exact = run({"values", "SUMC"});
    ASSERT_EQ(exact.ExitCode, 0) << exact.Err;
    EXPECT_EQ(exact.Out,
              "value\tcount\tdepth\tlast_draw\tmin_interval\tmax_interval\n"
              "- 125 : 150 - 125 = 25\t1\t4\t103\t0\t0\n"
              "+05 : 150 + 5 = 155\t1\t2\t105\t0\t0\n");
    // One draw hidden: the reference is draw 105 (155), which no draw before had.
    const test::CliResult hidden = run({"values", "SUMT", "--offset", "1"});
    ASSERT_EQ(hidden.ExitCode, 0) << hidden.Err;
    EXPECT_EQ(hidden.Out,
              "value\tcount\tdepth\tlast_draw\tmin_interval\tmax_interval\n"
              "=\t0\t0\t0\t0\t0\n+\t0\t0\t0\t0\t0\n-\t0\t0\t0\t0\t0\n");
}

TEST(SumsCli, FilterByAValueTheTableDoesNotHold) {
    test::TempDir dir;
    WriteArchiveFile(dir / "CorvelLotto_6x48.ldr", ChangeArchive());
    const test::CliResult r =
        test::RunCliInProcess({"--data-dir", dir.path().string(), "filter", "--keep", "SUMS:6=300"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("300"), std::string::npos) << r.Err;
    const test::CliResult band =
        test::RunCliInProcess({"--data-dir", dir.path().string(), "filter", "--keep", "SUM1:6=98-196"});
    ASSERT_EQ(band.ExitCode, 0) << band.Err;
    // The band's text is accepted as a value, and the output holds the count of combinations with
    // sums in 98..196.
    EXPECT_NE(band.Out.find(std::to_string(SumsBetween(98, 196))), std::string::npos) << band.Out;
}

}  // namespace
}  // namespace corvel
