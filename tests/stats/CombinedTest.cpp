// Pairs, triples and quadruples of the numbers themselves: draw values worked
// out by hand, counts over the full list from combinatorics, texts and bad
// input.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "model/DrawArchive.h"
#include "stats/AllCombinations.h"
#include "stats/CustomStat.h"
#include "stats/FilterDefinition.h"
#include "stats/StatClassTable.h"
#include "stats/StatCompute.h"
#include "stats/StatFixtures.h"

namespace corvel {
namespace {

using test::AllCombinations;
using test::Binomial;

// The texts of the entries in array order, each with its count when it is
// not 1.
std::string Texts(const TCustomStat& stat, const TStatDrawArray& values) {
    // Entries are joined by single spaces in array order, and a count other than 1 is appended as
    // "x" and the count, so two draws that give the same pair 2:3 read "2:3x2".
    std::string text;
    for (const auto& v : values) {
        text += (text.empty() ? "" : " ") + stat.ValueToText(v);
        if (v.Count != 1) text += "x" + std::to_string(v.Count);
    }
    return text;
}

// Numbers fill Key from word 0 in the order given, the key words not named keep the record's
// default, and Count is set to 1 so Texts adds no suffix for this entry.
TStatDrawRec Tuple(std::initializer_list<int> numbers) {
    TStatDrawRec v;
    std::size_t k = 0;
    for (int n : numbers) v.Key[k++] = static_cast<std::uint16_t>(n);
    v.Count = 1;
    return v;
}

// The class row of a method that is not registered.
const TStatClass& ClassNamed(std::string_view name) {
    // Searches the class rows of every built family by ClassName, so it also finds classes that
    // are absent from the registered method list; an unknown name throws instead of handing back a
    // missing row.
    for (const TBuiltFamily& f : BuiltFamilies())
        for (const TStatClass& c : f.Classes)
            if (c.ClassName == name) return c;
    throw std::runtime_error("no class " + std::string(name));
}

// One row of the one-draw test: the six numbers in drawn order, whether the window sorts them
// before the method reads them, the method code and the exact Texts output expected.
struct DrawCase {
    const char* Name;
    TCombination Numbers;
    bool Sorted;
    const char* Code;
    const char* Texts;
};

// Lets gtest name a failing row by its Name instead of dumping the struct.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.Name; }

class TuplesOfOneDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(TuplesOfOneDraw, ValuesInPositionOrder) {
    const DrawCase& c = GetParam();
    // Draw number 3 differs from the window's draw count and offset, so the LastDraw check below
    // really reads the draw number.
    TDrawsArray draws{test::MakeDraw(3, c.Numbers)};
    TStatList list;
    test::RegisterOver(list, draws);
    const int index = list.FindMethod(c.Code);
    ASSERT_GE(index, 0) << c.Code;
    auto stat = list.CreateStat(index);
    // The window holds only this draw, and Sorted picks between the numbers ascending and the
    // order they were drawn in.
    const TStatDrawArray values = ComputeWindowValues(*stat, MakeStatWindow(1, 0, 1), c.Sorted);
    EXPECT_EQ(Texts(*stat, values), c.Texts);
    for (const auto& v : values) {
        // Every value comes from the single draw, so each one last appeared in draw 3 at depth 1.
        EXPECT_EQ(v.LastDraw, 3);
        EXPECT_EQ(v.Depth, 1);
    }
}

// KNM gives every k-subset in place order (15 pairs, 20 triples, 15 quadruples of six numbers),
// KNS the 7 - k runs of k neighbouring places, and KNPkp the one k-tuple starting at place p; for
// example KNP34 on 5 17 23 30 40 41 reads places 4 to 6, giving 30:40:41.
INSTANTIATE_TEST_SUITE_P(
    Draws, TuplesOfOneDraw,
    ::testing::Values(
        DrawCase{"AllPairs",
                 {5, 17, 23, 30, 40, 41},
                 true,
                 "KNM2",
                 "5:17 5:23 5:30 5:40 5:41 17:23 17:30 17:40 17:41 23:30 23:40 23:41 30:40 30:41 40:41"},
        DrawCase{"AllTriples",
                 {1, 2, 3, 4, 5, 6},
                 false,
                 "KNM3",
                 "1:2:3 1:2:4 1:2:5 1:2:6 1:3:4 1:3:5 1:3:6 1:4:5 1:4:6 1:5:6 2:3:4 2:3:5 2:3:6 2:4:5 2:4:6 2:5:6 "
                 "3:4:5 3:4:6 3:5:6 4:5:6"},
        DrawCase{"AllQuadruples",
                 {1, 2, 3, 4, 5, 6},
                 false,
                 "KNM4",
                 "1:2:3:4 1:2:3:5 1:2:3:6 1:2:4:5 1:2:4:6 1:2:5:6 1:3:4:5 1:3:4:6 1:3:5:6 1:4:5:6 2:3:4:5 2:3:4:6 "
                 "2:3:5:6 2:4:5:6 3:4:5:6"},
        DrawCase{"NeighbourPairs", {5, 17, 23, 30, 40, 41}, true, "KNS2", "5:17 17:23 23:30 30:40 40:41"},
        DrawCase{"NeighbourTriples", {5, 17, 23, 30, 40, 41}, true, "KNS3", "5:17:23 17:23:30 23:30:40 30:40:41"},
        DrawCase{"NeighbourQuadruples", {5, 17, 23, 30, 40, 41}, true, "KNS4", "5:17:23:30 17:23:30:40 23:30:40:41"},
        DrawCase{"PairAtThree", {5, 17, 23, 30, 40, 41}, true, "KNP23", "23:30"},
        DrawCase{"LastPair", {5, 17, 23, 30, 40, 41}, true, "KNP25", "40:41"},
        DrawCase{"TripleAtFour", {5, 17, 23, 30, 40, 41}, true, "KNP34", "30:40:41"},
        DrawCase{"QuadrupleAtOne", {5, 17, 23, 30, 40, 41}, true, "KNP41", "5:17:23:30"},
        // Drawn order: the tuples follow the order the numbers were drawn in.
        DrawCase{"DrawnNeighbourPairs", {41, 5, 30, 17, 40, 23}, false, "KNS2", "41:5 5:30 30:17 17:40 40:23"},
        DrawCase{"DrawnFirstPair", {41, 5, 30, 17, 40, 23}, false, "KNP21", "41:5"},
        DrawCase{"SortedFirstPair", {41, 5, 30, 17, 40, 23}, true, "KNP21", "5:17"},
        DrawCase{"DrawnQuadrupleAtThree", {41, 5, 30, 17, 40, 23}, false, "KNP43", "30:17:40:23"}),
    [](const auto& row) { return std::string(row.param.Name); });

// 5:41 and 41:5 are different values: two rows in drawn order, one sorted.
TEST(Combined, OrderOfTheNumbersMakesDifferentRows) {
    // Both draws hold the same six numbers; only places 1 and 2 are swapped.
    TDrawsArray draws{test::MakeDraw(1, {5, 41, 2, 3, 4, 6}), test::MakeDraw(2, {41, 5, 2, 3, 4, 6})};
    TStatList list;
    test::RegisterOver(list, draws);
    auto stat = list.CreateStat(list.FindMethod("KNP21"));
    // In drawn order places 1 and 2 give 5:41 and 41:5, two rows; sorted, both draws start 2 3, so
    // one row is counted twice.
    EXPECT_EQ(Texts(*stat, ComputeWindowValues(*stat, MakeStatWindow(2, 0, 2), false)), "5:41 41:5");
    EXPECT_EQ(Texts(*stat, ComputeWindowValues(*stat, MakeStatWindow(2, 0, 2), true)), "2:3x2");
    auto knm2 = list.CreateStat(list.FindMethod("KNM2"));
    const TStatDrawArray drawn = ComputeWindowValues(*knm2, MakeStatWindow(2, 0, 2), false);
    EXPECT_EQ(drawn.size(), 16u);  // 15 pairs each, 14 of them shared
    // Sorted, both draws have identical pairs, so all 15 merge and each carries a count of 2.
    const TStatDrawArray sorted = ComputeWindowValues(*knm2, MakeStatWindow(2, 0, 2), true);
    EXPECT_EQ(sorted.size(), 15u);
    for (const auto& v : sorted) EXPECT_EQ(v.Count, 2);
}

TEST(Combined, MethodListHoldsThePositionMethodsAndNoSortedOnes) {
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    std::vector<std::string> codes;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string code = list.Item(i).Code();
        // rfind from position 0 is a prefix test; the codes starting with KN are collected in list
        // order, so the comparison below also checks the registration order.
        if (code.rfind("KN", 0) == 0) codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"KNM2", "KNM3", "KNM4", "KNS2", "KNS3", "KNS4", "KNP21", "KNP22",
                                               "KNP23", "KNP24", "KNP25", "KNP31", "KNP32", "KNP33", "KNP34", "KNP41",
                                               "KNP42", "KNP43"}));
    // The number passed to CaptionFor shows up in the expected caption as the start place.
    EXPECT_EQ(list.Item(list.FindMethod("KNP34")).StatClass->CaptionFor(4),
              "Сочетания из 3-х чисел тиража начиная с 4 позиции");
    // A position method reports its family code without the start place, so KNP22 belongs to
    // family KNP2.
    EXPECT_EQ(list.Item(list.FindMethod("KNP22")).StatClass->GetFamilyCode(), "KNP2");
}

// The sorted-tuple classes are not registered, but their values follow the
// numbers sorted ascending whatever the order.
TEST(Combined, SortedTupleClassesSortTheNumbers) {
    // The draw is out of order so that the sorting done by the sorted-tuple classes shows in their
    // values.
    TDrawsArray draws{test::MakeDraw(1, {41, 5, 30, 17, 40, 23})};
    TStatList list;
    test::RegisterOver(list, draws);
    // No sorted-tuple code can be found through the method list.
    EXPECT_LT(list.FindMethod("KNO2"), 0);
    struct {
        const char* Name;
        const char* Texts;
        TStatDrawRec Neighbours;  // neighbours of 40 41 1 2 3 4 once sorted
    } const cases[] = {{"TstCombValSort2", "5:17 17:23 23:30 30:40 40:41", Tuple({3, 4})},
                       {"TstCombValSort3", "5:17:23 17:23:30 23:30:40 30:40:41", Tuple({2, 3, 4})},
                       {"TstCombValSort4", "5:17:23:30 17:23:30:40 23:30:40:41", Tuple({3, 4, 40, 41})}};
    // Sorted, 40 41 1 2 3 4 becomes 1 2 3 4 40 41; each expected tuple is a run of neighbours in
    // that order, while 40:41:1:2 exists only in drawn order and must not match.
    for (const auto& c : cases) {
        const TStatClass& cls = ClassNamed(c.Name);
        EXPECT_FALSE(cls.Enabled);
        EXPECT_EQ(cls.Flags, 0);
        // The stat is built straight from the class row, because these classes have no method
        // index to pass to CreateStat.
        auto stat = cls.Create(cls, list, 0);
        // The window is not sorted, yet the texts come out ascending, because the class sorts the
        // numbers itself.
        EXPECT_EQ(Texts(*stat, ComputeWindowValues(*stat, MakeStatWindow(1, 0, 1), false)), c.Texts) << c.Name;
        EXPECT_TRUE(stat->CombMatches({40, 41, 1, 2, 3, 4}, {c.Neighbours}, false)) << c.Name;
        EXPECT_FALSE(stat->CombMatches({40, 41, 1, 2, 3, 4}, {Tuple({40, 41, 1, 2})}, false)) << c.Name;
    }
}

// A pair never equals a triple or a pair in the other order: all four key
// words are compared.
TEST(Combined, FilterComparesWholeTuples) {
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    // Filters are tested against one fixed combination, so no draws are needed.
    auto knm2 = list.CreateStat(list.FindMethod("KNM2"));
    auto knm3 = list.CreateStat(list.FindMethod("KNM3"));
    auto knp22 = list.CreateStat(list.FindMethod("KNP22"));
    const TCombination comb{5, 17, 23, 30, 40, 41};
    EXPECT_TRUE(knm2->CombMatches(comb, {Tuple({23, 41})}, false));
    // The pair is compared in order, not as a set, so 41:23 fails even though both numbers are
    // present.
    EXPECT_FALSE(knm2->CombMatches(comb, {Tuple({41, 23})}, false));
    // A triple fills a third key word that every pair leaves at its default, so it never equals a
    // pair.
    EXPECT_FALSE(knm2->CombMatches(comb, {Tuple({5, 17, 23})}, false));
    EXPECT_FALSE(knm2->CombMatches(comb, {Tuple({5})}, false));
    EXPECT_TRUE(knm3->CombMatches(comb, {Tuple({5, 17, 23})}, false));
    EXPECT_FALSE(knm3->CombMatches(comb, {Tuple({5, 17})}, false));
    // A selection matches when any one of its entries matches: 1:2 is absent, but 17:23 stands at
    // places 2 and 3.
    EXPECT_TRUE(knp22->CombMatches(comb, {Tuple({1, 2}), Tuple({17, 23})}, false));
    // 5:17 is a pair of the combination, but it stands at places 1 and 2, not at 2 and 3.
    EXPECT_FALSE(knp22->CombMatches(comb, {Tuple({5, 17})}, false));
    // The tuples are values of draws: a bare combination adds none to a table.
    TStatDrawArray none;
    knm2->CombValues(comb, none);
    knp22->SpanHistogram(std::span(&comb, 1), none);
    EXPECT_TRUE(none.empty());
}

// Runs the keep filter (exclude false) over every combination in parallel, each worker getting its
// own stat from the factory, then counts the entries flagged 1.
std::int64_t FullListMatches(const TStatList& list, const char* code, const TStatDrawArray& values) {
    const int index = list.FindMethod(code);
    // One output byte per combination of the full list.
    std::vector<std::uint8_t> out(AllCombinations().size());
    ParallelSpanMatch([&] { return list.CreateStat(index); }, AllCombinations(), values, false, out.data());
    return std::count(out.begin(), out.end(), 1);
}

struct FullListCase {
    const char* Name;
    const char* Code;
    std::vector<std::vector<int>> Keep;
    std::int64_t Count;
};

void PrintTo(const FullListCase& c, std::ostream* os) { *os << c.Name; }

class CombinedFullList : public ::testing::TestWithParam<FullListCase> {};

TEST_P(CombinedFullList, KeepFilterLeavesTheCombinatorialCount) {
    const FullListCase& c = GetParam();
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    TStatDrawArray values;
    for (const auto& numbers : c.Keep) {
        TStatDrawRec v;
        for (std::size_t k = 0; k < numbers.size(); ++k) v.Key[k] = static_cast<std::uint16_t>(numbers[k]);
        values.push_back(v);
    }
    // Worked example for NeighboursAtTheWidestGap: for 1:44 the only numbers outside 1..44 are 45
    // to 48, so the other four places can be filled in C(4,4) = 1 way; for 1:45 only three numbers
    // remain, which gives 0.
    EXPECT_EQ(FullListMatches(list, c.Code, values), c.Count);
}

// The full list holds its numbers ascending.
INSTANTIATE_TEST_SUITE_P(
    Tuples, CombinedFullList,
    ::testing::Values(FullListCase{"PairAnywhere", "KNM2", {{5, 17}}, Binomial(46, 4)},
                      FullListCase{"PairReversedNever", "KNM2", {{17, 5}}, 0},
                      // Holding 5 or 17 with 30: inclusion and exclusion.
                      FullListCase{"TwoPairs", "KNM2", {{5, 30}, {17, 30}}, 2 * Binomial(46, 4) - Binomial(45, 3)},
                      FullListCase{"TripleAnywhere", "KNM3", {{5, 17, 23}}, Binomial(45, 3)},
                      FullListCase{"QuadrupleAnywhere", "KNM4", {{1, 2, 3, 4}}, Binomial(44, 2)},
                      // Pair (a, b) stands at neighbouring places when none of
                      // the other four numbers lies between them: they come
                      // from the 47 - (b - a) numbers outside a..b.
                      FullListCase{"NeighboursWithAGap", "KNS2", {{5, 7}}, Binomial(45, 4)},
                      FullListCase{"ConsecutiveAlwaysNeighbours", "KNS2", {{5, 6}}, Binomial(46, 4)},
                      FullListCase{"NeighboursFarApart", "KNS2", {{10, 30}}, Binomial(27, 4)},
                      FullListCase{"NeighboursAtTheWidestGap", "KNS2", {{1, 44}}, 1},
                      FullListCase{"NeighboursTooFarApart", "KNS2", {{1, 45}}, 0},
                      FullListCase{"NeighbourTriple", "KNS3", {{10, 11, 12}}, Binomial(45, 3)},
                      // The smallest two are 2 and 3: four more from 4..48.
                      FullListCase{"FirstPair", "KNP21", {{2, 3}}, Binomial(45, 4)},
                      FullListCase{"LastQuadruple", "KNP43", {{45, 46, 47, 48}}, Binomial(44, 2)},
                      FullListCase{"TripleAtTwo", "KNP32", {{2, 3, 4}}, 1 * Binomial(44, 2)}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Combined, TextsDoNotParseBack) {
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    auto stat = list.CreateStat(list.FindMethod("KNM4"));
    // Tuple methods report that their values cannot be parsed, and ParseValue returns 0 for a
    // well-formed tuple text just as it does for junk.
    EXPECT_FALSE(stat->Class().CanParseValue);
    EXPECT_EQ(stat->ValueToText(Tuple({5, 17, 23, 40})), "5:17:23:40");
    EXPECT_EQ(stat->ParseValue("5:17:23:40"), 0);
    EXPECT_EQ(stat->ParseValue("abc"), 0);
    // Bytes a list file may hold are written as they are.
    EXPECT_EQ(list.CreateStat(list.FindMethod("KNP21"))->ValueToText(Tuple({0, 255})), "0:255");
}

// The level mode "from a list of values" needs values that parse.
TEST(Combined, ListLevelIsRefusedForTuples) {
    TDrawsArray draws;
    TStatList list;
    test::RegisterOver(list, draws);
    // Parsing accepts the item; only CheckFilterItem refuses it, pointing the focus at the level
    // field.
    const TFilterItem item = ParseFilterItem("TSD1#KNM2:10#LVA:5#SF:1", list);
    ASSERT_EQ(list.Item(item.Method).Code(), "KNM2");
    const TFilterItemCheck check = CheckFilterItem(item, list);
    EXPECT_EQ(check.Error, "Для данного вида статистики не доступен режим выделения по списку значений!");
    EXPECT_EQ(check.Focus, TFilterItemCheck::kLevel);
}

class CombinedCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The archive in the temporary data directory holds draw 1 in scrambled order and draw 2
        // starting 5 17.
        WriteArchiveFile(dir_ / "CorvelLotto_6x48.ldr",
                         {test::MakeDraw(1, {41, 5, 30, 17, 40, 23}), test::MakeDraw(2, {5, 17, 1, 2, 3, 4})});
    }
    test::CliResult Run(std::vector<std::string> args) {
        // --data-dir is prepended to every command so that the CLI reads the temporary archive.
        args.insert(args.begin(), {"--data-dir", dir_.path().string()});
        return test::RunCliInProcess(args);
    }
    test::TempDir dir_;
};

TEST_F(CombinedCli, ValuesAndAFilterByATuple) {
    const test::CliResult values = Run({"values", "KNP21"});
    ASSERT_EQ(values.ExitCode, 0) << values.Err;
    // Each pair occurs in one draw only, so both intervals are 0; 5:17 comes from draw 2 at depth
    // 1 and 41:5 from draw 1 at depth 2.
    EXPECT_EQ(values.Out,
              "value\tcount\tdepth\tlast_draw\tmin_interval\tmax_interval\n"
              "5:17\t1\t1\t2\t0\t0\n"
              "41:5\t1\t2\t1\t0\t0\n");
    // Three combinations as semicolon-separated CRLF lines; only the first has 5 then 17 in places
    // 1 and 2.
    test::WriteBytes(dir_ / "in.lcv", "5;17;1;2;3;4\r\n17;5;1;2;3;4\r\n41;5;6;7;8;9\r\n");
    // Keeping KNP21 value 5:17 drops the reversed 17;5 line and the 41;5 line, so one combination
    // is written.
    const test::CliResult r = Run(
        {"filter", "--from", (dir_ / "in.lcv").string(), "--keep", "KNP21:2=5:17", "-o", (dir_ / "out.lcv").string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(test::Lines(r.Out).back(), "Комбинаций: 1");
    EXPECT_EQ(test::ReadBytes(dir_ / "out.lcv"), "5;17;1;2;3;4\r\n");
    // A tuple that is no value of the table.
    const test::CliResult bad = Run({"filter", "--from", (dir_ / "in.lcv").string(), "--keep", "KNP21:2=17:5"});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Err.find("\"17:5\""), std::string::npos) << bad.Err;
}

}  // namespace
}  // namespace corvel
