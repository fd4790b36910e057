// The formula table against the formula's own text: for formulas whose
// integer parts are linear (the one-pass index, with weights inside and
// beyond 16 bits), products and functions (the column program), earlier
// draws fixed, errors, constants and formulas too large for a table, the
// value looked up for a combination must equal the value of the substituted
// text evaluated from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

#include "model/Expression.h"
#include "model/FormulaTable.h"

namespace corvel {
namespace {

struct TableCase {
    const char* Formula;
    int Digits;
    bool Tabled;  // whether a table of at most 4M entries exists
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.Formula << " (" << c.Digits << " digits)"; }

// The earlier draws fixed for every case: p = 5 11 17 23 29 35, t = 2 4 6 8 10 48.
const TCombination kPrevious{5, 11, 17, 23, 29, 35};
const TCombination kEarlier{2, 4, 6, 8, 10, 48};

// Random combinations (ascending, as the lists hold them, and in drawing
// order) and the lowest and highest ones; an odd count leaves a tail after
// the groups of four.
std::vector<TCombination> Sample() {
    std::vector<TCombination> sample{{1, 2, 3, 4, 5, 6}, {43, 44, 45, 46, 47, 48}, {1, 2, 3, 46, 47, 48}};
    std::mt19937 random(20261213);
    std::vector<int> numbers(48);
    std::iota(numbers.begin(), numbers.end(), 1);
    for (int k = 0; k < 20001; ++k) {
        std::shuffle(numbers.begin(), numbers.end(), random);
        TCombination c;
        std::copy_n(numbers.begin(), 6, c.begin());
        if (k % 2 == 0) std::sort(c.begin(), c.end());
        sample.push_back(c);
    }
    return sample;
}

class FormulaTableCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(FormulaTableCases, LooksUpWhatTheTextGives) {
    const TableCase& c = GetParam();
    const TCompiledFormula formula(c.Formula);
    ASSERT_TRUE(formula.Compiled());
    const TFormulaValues fixed = FormulaValues({}, kPrevious, kEarlier);
    std::optional<TFormulaTable> table = TFormulaTable::Build(formula, fixed, c.Digits, std::size_t{1} << 22);
    ASSERT_EQ(table.has_value(), c.Tabled);
    if (!table) return;

    const std::vector<TCombination> sample = Sample();
    std::vector<std::uint32_t> indexes(sample.size(), ~0u);
    ASSERT_TRUE(table->ForEachIndex(sample, [&](std::size_t i, std::uint32_t index) { indexes[i] = index; }));
    int differ = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        ASSERT_LT(indexes[i], table->Size());
        const int expected = ShreddedValue(c.Formula, c.Digits, FormulaValues(sample[i], kPrevious, kEarlier));
        if (table->Values()[indexes[i]] != expected && ++differ <= 5)
            ADD_FAILURE() << "numbers " << int(sample[i][0]) << ' ' << int(sample[i][1]) << ' ' << int(sample[i][2])
                          << ' ' << int(sample[i][3]) << ' ' << int(sample[i][4]) << ' ' << int(sample[i][5])
                          << ": table " << table->Values()[indexes[i]] << ", text " << expected;
    }
    // Block by block the indices are the same.
    std::vector<std::uint32_t> block(TFormulaTable::kBlock);
    for (std::size_t begin = 0; begin < sample.size(); begin += TFormulaTable::kBlock) {
        const auto part = std::span(sample).subspan(begin, std::min(TFormulaTable::kBlock, sample.size() - begin));
        ASSERT_TRUE(table->Indexes(part, block.data()));
        for (std::size_t i = 0; i < part.size(); ++i) ASSERT_EQ(block[i], indexes[begin + i]) << begin + i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaTableCases,
    ::testing::Values(
        // Sums of numbers: one linear index with small weights.
        TableCase{"(n1+n2+n3)/(n4+n5+n6)", 2, true}, TableCase{"(n4+n5+n6)/(n1+n2+n3)", 5, true},
        TableCase{"(n1+n3+n5)/(n2+n4+n6)", 3, true},
        // Negative weights, the earlier draws as constants, a zero divisor.
        TableCase{"(n1-n2*3+p1)/(n3+n4-n5-t2+p6*0)", 4, true}, TableCase{"-n1/(n2-2*n3)+t6/7", 5, true},
        // Weights beyond 16 bits: the scalar index.
        TableCase{"(n1+n2+n3+n4+n5)*2/(n6+n2)/n3", 5, true},
        // Products, powers and functions of whole numbers: the column program.
        TableCase{"SQRT(n1*n2)/(ABS(n5-n6)+1)", 5, true},
        TableCase{"(NOT(n1)^2+FRAC(n2)*n3-TRUNC(n4)*ROUND(n5))/SIGN(n6-24)", 4, true},
        TableCase{"SQR(n1-n2)/INT(n3)+n4*0", 3, true},
        // Not whole: a varying exponent, constants, functions of quotients.
        TableCase{"n1^n2/n3", 5, true}, TableCase{"PI*n1/(n2+E)", 5, true}, TableCase{"SIN(n1/n2)*LN(n3)", 4, true},
        // Nothing varies, or every value is an error.
        TableCase{"p1/64+t1/4096", 5, true}, TableCase{"n1/(p1-p1)", 2, true}, TableCase{"1/0+n1", 2, true},
        // Too many combinations of the parts' values for a table.
        TableCase{"(n1+n2)/(n3+n4)/(n5+n6)+n1/7", 2, false}, TableCase{"n1*n2*n3/(n4*n5)", 2, false}));

TEST(FormulaTable, RefusesABlockWithANumberOutsideTheGameAndFormulasKeptAsText) {
    const TCompiledFormula formula("(n1+n2+n3)/(n4+n5+n6)");
    std::optional<TFormulaTable> table = TFormulaTable::Build(formula, {}, 2, 1 << 20);
    ASSERT_TRUE(table);
    for (const TCombination bad : {TCombination{0, 2, 3, 4, 5, 6}, TCombination{1, 2, 3, 4, 5, 49}}) {
        std::vector<TCombination> block(9, TCombination{1, 2, 3, 4, 5, 6});
        block[7] = bad;
        std::uint32_t index[16];
        EXPECT_FALSE(table->Indexes(block, index));
        EXPECT_FALSE(table->ForEachIndex(block, [](std::size_t, std::uint32_t) {}));
    }
    // A variable merged with a digit keeps the formula as text: no table.
    EXPECT_FALSE(TFormulaTable::Build(TCompiledFormula("n12/n3"), {}, 2, 1 << 20));
    // The table must not exceed the entries it is allowed.
    EXPECT_FALSE(TFormulaTable::Build(formula, {}, 2, 1000));
}

}  // namespace
}  // namespace corvel
