// The wheel generator: what it hands out keeps its promise (held against the
// brute force), reaches the size known to be smallest where the bound proves
// it, repeats itself for the same seed, and stops when asked or when the time
// is up. Move budgets are kept small so the whole suite runs in seconds.
#include <gtest/gtest.h>

#include <atomic>

#include "model/Errors.h"
#include "wheels/WheelBruteForce.h"
#include "wheels/WheelMake.h"

namespace corvel {
namespace {

TWheelMakeOptions Quick(std::uint64_t seed) {
    TWheelMakeOptions options;
    options.Seed = seed;
    options.Seconds = 0;
    options.Effort = 0.05;
    return options;
}

void ExpectKeepsItsPromise(const TWheelMade& made) {
    const TWheelTerms& t = made.Terms;
    for (const TWheelTicket ticket : made.Tickets) {
        const test::Numbers numbers = test::Unmask(ticket);
        ASSERT_EQ(numbers.size(), 6u);
        EXPECT_GE(numbers.front(), 1);
        EXPECT_LE(numbers.back(), t.Numbers);
    }
    EXPECT_EQ(test::BruteForceCheck(test::Unmasks(made.Tickets), t.Numbers, t.Guarantee, t.Condition).Uncovered, 0u);
    EXPECT_TRUE(made.Check.Verified);
    EXPECT_GE(made.Tickets.size(), made.Bound.Tickets);
}

struct SmallestCase {
    const char* Name;
    TWheelTerms Terms;
    std::size_t Smallest;  // equal to the lower bound, so nothing smaller exists
    TWheelMethod Method;
    friend void PrintTo(const SmallestCase& c, std::ostream* os) { *os << c.Name; }
};

class WheelMakeSmallest : public testing::TestWithParam<SmallestCase> {};

TEST_P(WheelMakeSmallest, ReachesTheBound) {
    const SmallestCase& c = GetParam();
    const TWheelMade made = MakeWheel(c.Terms, Quick(11));
    ExpectKeepsItsPromise(made);
    EXPECT_EQ(made.Tickets.size(), c.Smallest);
    EXPECT_EQ(made.Bound.Tickets, c.Smallest);
    EXPECT_EQ(made.End, TWheelEnd::Bound);
    EXPECT_EQ(made.Method, c.Method);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelMakeSmallest,
                         testing::Values(
                             // Schönheim: ceil(9/6 * ceil(8/5)) = 3.
                             SmallestCase{"PairsOfNine", {9, 2, 2}, 3, TWheelMethod::Annealing},
                             // ceil(12/6 * ceil(11/5)) = 2 * 3 = 6.
                             SmallestCase{"PairsOfTwelve", {12, 2, 2}, 6, TWheelMethod::Annealing},
                             // ceil(11/6 * ceil(10/5 * ceil(9/4))) = ceil(11/6 * 6) = 11.
                             SmallestCase{"TriplesOfEleven", {11, 3, 3}, 11, TWheelMethod::Annealing},
                             // Every six of seven: C(7, 6) = 7.
                             SmallestCase{"AllSixesOfSeven", {7, 6, 6}, 7, TWheelMethod::Annealing},
                             // At most two numbers may stay out of the tickets: 8 numbers need two,
                             // which two groups of at most six numbers give (four drawn numbers
                             // put two into one of them).
                             SmallestCase{"TwoIfFourOverTen", {10, 2, 4}, 2, TWheelMethod::Groups},
                             // One number of any drawn one: 13 numbers in ceil(13 / 6) = 3 tickets.
                             SmallestCase{"OneIfOne", {13, 1, 1}, 3, TWheelMethod::Partition},
                             // One of any three drawn: two numbers may be left out, 11 in two tickets.
                             SmallestCase{"OneIfThree", {13, 1, 3}, 2, TWheelMethod::Partition}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(WheelMake, KeepsThePromiseAboveTheBound) {
    for (const TWheelTerms terms : {TWheelTerms{10, 3, 3}, TWheelTerms{10, 4, 4}, TWheelTerms{12, 3, 4},
                                    TWheelTerms{14, 2, 3}, TWheelTerms{13, 4, 5}}) {
        SCOPED_TRACE(testing::Message() << "V=" << terms.Numbers << " T=" << terms.Guarantee
                                        << " P=" << terms.Condition);
        TWheelMakeOptions options = Quick(5);
        options.Effort = 0.01;
        const TWheelMade made = MakeWheel(terms, options);
        ExpectKeepsItsPromise(made);
        EXPECT_TRUE(made.End == TWheelEnd::Finished || made.End == TWheelEnd::Bound);
    }
}

TEST(WheelMake, TwoIfSixOverAllNumbersFromFiveGroups) {
    TWheelMakeOptions options = Quick(3);
    options.Effort = 0.2;
    const TWheelMade made = MakeWheel({48, 2, 6}, options);
    EXPECT_TRUE(made.Check.Verified);
    EXPECT_EQ(made.Check.Total, 12'271'512u);
    // C(9,6,2) = 3 and C(10,6,2) = 4, both at their Schönheim bound: 3 + 3 + 4 + 4 + 4.
    EXPECT_EQ(made.Tickets.size(), 18u);
    EXPECT_EQ(made.Method, TWheelMethod::Groups);
    int numbers = 0;
    for (const int size : made.GroupSizes) numbers += size;
    EXPECT_EQ(numbers, 48);
    EXPECT_LE(made.GroupSizes.size(), 5u);
}

TEST(WheelMake, TheSameSeedGivesTheSameSystem) {
    for (const TWheelTerms terms : {TWheelTerms{10, 3, 3}, TWheelTerms{12, 3, 4}}) {
        const TWheelMade first = MakeWheel(terms, Quick(77));
        const TWheelMade second = MakeWheel(terms, Quick(77));
        EXPECT_EQ(first.Tickets, second.Tickets);
        EXPECT_EQ(first.Moves, second.Moves);
        EXPECT_EQ(first.Seed, 77u);
    }
}

TEST(WheelMake, StopsWhenAskedAndKeepsACompleteSystem) {
    std::atomic<bool> stop{true};
    TWheelMakeOptions options = Quick(1);
    options.Effort = 1000;  // without the stop the search would run for hours
    options.Stop = &stop;
    const TWheelMade before = MakeWheel({20, 3, 3}, options);
    EXPECT_EQ(before.End, TWheelEnd::Stopped);
    ExpectKeepsItsPromise(before);

    // A stop from another thread, while the annealing runs.
    stop = false;
    int reports = 0;
    options.Progress = [&](const TWheelProgress& p) {
        ++reports;
        EXPECT_EQ(p.PartNumbers, 20);
        EXPECT_LE(p.Best, p.Trying + 1);
        stop = true;
    };
    const TWheelMade during = MakeWheel({20, 3, 3}, options);
    EXPECT_EQ(during.End, TWheelEnd::Stopped);
    EXPECT_GE(reports, 1);
    ExpectKeepsItsPromise(during);
}

TEST(WheelMake, EndsAtTheTimeLimit) {
    TWheelMakeOptions options = Quick(1);
    options.Effort = 1000;
    options.Seconds = 0.2;
    const TWheelMade made = MakeWheel({24, 4, 4}, options);
    EXPECT_EQ(made.End, TWheelEnd::TimeLimit);
    EXPECT_TRUE(made.Check.Verified);
}

TEST(WheelMake, RefusesTermsThatAreNoWheel) {
    struct Case {
        TWheelTerms Terms;
        const char* Says;
    };
    const Case cases[] = {
        {{6, 2, 2}, "от 7 до 48 (указано 6)"},
        {{49, 2, 2}, "от 7 до 48 (указано 49)"},
        {{10, 0, 2}, "от 1 до 6 совпадений (указано 0)"},
        {{10, 7, 7}, "от 1 до 6 совпадений (указано 7)"},
        {{10, 3, 2}, "не меньше гарантии (3) и не больше 6 угаданных чисел (указано 2)"},
        {{10, 3, 7}, "(указано 7)"},
        // Every six of 40 numbers would be needed: C(40, 6) = 3 838 380.
        {{40, 6, 6}, "нижняя граница числа билетов 3 838 380"},
    };
    for (const Case& c : cases) {
        try {
            MakeWheel(c.Terms, Quick(1));
            ADD_FAILURE() << "accepted " << c.Says;
        } catch (const EInvalidArgument& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace corvel
