// Keep and remove filters over the full list against a brute-force check.
#include <gtest/gtest.h>

#include <ostream>

#include "model/CombinationEnumeration.h"
#include "stats/CustomStat.h"
#include "stats/FilterApply.h"
#include "stats/StatFixtures.h"

namespace corvel {
namespace {

// A row of the filter test: the method code, values placed only in Key[0], and whether matching
// combinations are removed (true) or kept.
struct FilterCase {
    const char* Name;
    const char* Code;
    std::vector<std::uint16_t> Keys;
    bool Exclude;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.Name; }

class FullListFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FullListFilter, MatchesBruteForce) {
    // Static so that the full list is enumerated once and reused by every later row.
    static TCombsArray full;  // filled once for all rows
    if (full.Empty()) full.SetCount(EnumerateAllCombinations(full.Room()));
    const FilterCase& c = GetParam();
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    const int index = list.FindMethod(c.Code);
    TStatDrawArray values;
    for (auto k : c.Keys) {
        TStatDrawRec v;
        v.Key[0] = k;
        values.push_back(v);
    }
    // The factory calls PrepareFilter on each stat, and the brute force uses the same factory, so
    // both sides are prepared alike.
    auto factory = [&] {
        auto s = list.CreateStat(index);
        s->PrepareFilter(-1, false);
        return s;
    };
    TCombsArray target;
    // The returned count must equal the number of combinations written to target.
    const std::size_t count = FilterCombinationList(full, target, factory, values, c.Exclude);
    ASSERT_EQ(count, target.Count());

    // Brute force: the per-combination test on every combination, in order.
    auto stat = factory();
    std::size_t k = 0;
    for (const TCombination& comb : full.Items()) {
        // A combination survives when CombMatches differs from Exclude; the survivors must appear
        // in target in source order.
        if (stat->CombMatches(comb, values, c.Exclude) == c.Exclude) continue;
        ASSERT_LT(k, target.Count());
        ASSERT_EQ(target[k], comb) << "at " << k;
        ++k;
    }
    // Target holds nothing beyond the survivors.
    EXPECT_EQ(k, target.Count());
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FullListFilter,
    ::testing::Values(FilterCase{"KeepEven3", "EVEN", {3}, false}, FilterCase{"RemoveEven2And4", "EVEN", {2, 4}, true},
                      FilterCase{"KeepPrimeMasks", "PRMV", {0, 7, 33, 63}, false},
                      FilterCase{"RemoveSixNumbers", "NUMS", {1, 7, 13, 19, 25, 48}, true},
                      FilterCase{"KeepNothingMatches", "POS1", {44}, false},
                      FilterCase{"RemoveEverything", "DIGS", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(FilterList, SmallAndEmptyLists) {
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    const int index = list.FindMethod("NUMS");
    auto factory = [&] { return list.CreateStat(index); };
    TStatDrawRec five;
    five.Key[0] = 5;
    TCombsArray source(4), target(4);
    // An empty source yields 0 whatever the values.
    EXPECT_EQ(FilterCombinationList(source, target, factory, {five}, false), 0u);
    source.Append({5, 1, 2, 3, 4, 6});
    source.Append({7, 8, 9, 10, 11, 12});
    source.Append({99, 0, 255, 5, 200, 1});  // bytes as a file may hold them
    // Rows 1 and 3 hold 5, out-of-range bytes included, so the third row lands at target index 1.
    EXPECT_EQ(FilterCombinationList(source, target, factory, {five}, false), 2u);
    EXPECT_EQ(target[1], (TCombination{99, 0, 255, 5, 200, 1}));
    // Removing matches leaves only the row without 5.
    EXPECT_EQ(FilterCombinationList(source, target, factory, {five}, true), 1u);
    EXPECT_EQ(target[0], (TCombination{7, 8, 9, 10, 11, 12}));
}

}  // namespace
}  // namespace corvel
