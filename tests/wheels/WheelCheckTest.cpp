// The exact check of a wheel's promise against a brute force written from the
// definition, on hand-worked systems, on random ones and on a complete
// "2 if 6" wheel over all 48 numbers built here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "wheels/WheelBruteForce.h"
#include "wheels/WheelCheck.h"

namespace corvel {
namespace {

using test::Numbers;

void ExpectSameAsBruteForce(const std::vector<Numbers>& tickets, const TWheelTerms& terms, std::size_t keep = 10) {
    const test::BruteCheck expected =
        test::BruteForceCheck(tickets, terms.Numbers, terms.Guarantee, terms.Condition, keep);
    const TWheelCheck check = CheckWheel(test::Masks(tickets), terms, keep);
    EXPECT_EQ(check.Total, expected.Total);
    EXPECT_EQ(check.Uncovered, expected.Uncovered);
    EXPECT_EQ(check.Verified, expected.Uncovered == 0);
    EXPECT_EQ(test::Unmasks(check.FirstUncovered), expected.FirstUncovered);
    EXPECT_EQ(check.Appearances, expected.Appearances);
    EXPECT_DOUBLE_EQ(check.CoveragePercent(), 100.0 * static_cast<double>(expected.Total - expected.Uncovered) /
                                                  static_cast<double>(expected.Total));
}

// One ticket 1..6 over seven numbers, worked by hand: only sets reaching
// number 7 with too few others can miss it.
struct HandCase {
    const char* Name;
    TWheelTerms Terms;
    std::uint64_t Total;
    std::uint64_t Uncovered;
    std::vector<Numbers> FirstUncovered;
    friend void PrintTo(const HandCase& c, std::ostream* os) { *os << c.Name; }
};

class WheelCheckByHand : public testing::TestWithParam<HandCase> {};

TEST_P(WheelCheckByHand, CountsAndListsTheUncoveredSets) {
    const HandCase& c = GetParam();
    const TWheelCheck check = CheckWheel(std::vector<TWheelTicket>{test::Mask({1, 2, 3, 4, 5, 6})}, c.Terms, 3);
    EXPECT_EQ(check.Total, c.Total);
    EXPECT_EQ(check.Uncovered, c.Uncovered);
    EXPECT_EQ(check.Verified, c.Uncovered == 0);
    EXPECT_EQ(test::Unmasks(check.FirstUncovered), c.FirstUncovered);
    EXPECT_EQ(check.Appearances, (std::vector<std::int64_t>{1, 1, 1, 1, 1, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    OneTicketOverSeven, WheelCheckByHand,
    testing::Values(
        // Of the seven single numbers only 7 misses the ticket.
        HandCase{"OneIfOne", {7, 1, 1}, 7, 1, {{7}}},
        // The pairs with 7: six of C(7, 2) = 21.
        HandCase{"TwoIfTwo", {7, 2, 2}, 21, 6, {{1, 7}, {2, 7}, {3, 7}}},
        // A set of four holds at most one number outside the ticket, so three inside.
        HandCase{"ThreeIfFour", {7, 3, 4}, 35, 0, {}},
        // The sets of four holding 7 meet the ticket in exactly three: C(6, 3) = 20 miss.
        HandCase{"FourIfFour", {7, 4, 4}, 35, 20, {{1, 2, 3, 7}, {1, 2, 4, 7}, {1, 2, 5, 7}}},
        // Of the seven sets of six only the ticket itself matches in six.
        HandCase{"SixIfSix", {7, 6, 6}, 7, 6, {{1, 2, 3, 4, 5, 7}, {1, 2, 3, 4, 6, 7}, {1, 2, 3, 5, 6, 7}}}),
    [](const auto& row) { return std::string(row.param.Name); });

// Random systems of every shape, mostly incomplete, and complete ones with a
// ticket taken away.
TEST(WheelCheck, AgreesWithTheBruteForceOnRandomSystems) {
    struct Shape {
        TWheelTerms Terms;
        int Tickets;
    };
    const Shape shapes[] = {{{7, 2, 2}, 3},  {{9, 3, 3}, 7},   {{10, 3, 3}, 9},  {{10, 2, 4}, 2},
                            {{11, 1, 3}, 1}, {{12, 3, 4}, 6},  {{12, 4, 4}, 30}, {{13, 2, 6}, 2},
                            {{14, 3, 6}, 5}, {{15, 5, 5}, 60}, {{16, 6, 6}, 40}, {{14, 4, 5}, 12},
                            {{8, 5, 6}, 9},  {{16, 2, 3}, 12}, {{13, 1, 1}, 2},  {{12, 6, 6}, 900}};
    std::mt19937_64 random(20270109);
    for (const Shape& shape : shapes) {
        const int v = shape.Terms.Numbers;
        std::vector<Numbers> tickets;
        for (int i = 0; i < shape.Tickets; ++i) {
            Numbers all;
            for (int n = 1; n <= v; ++n) all.push_back(n);
            std::shuffle(all.begin(), all.end(), random);
            Numbers ticket(all.begin(), all.begin() + 6);
            std::sort(ticket.begin(), ticket.end());
            tickets.push_back(ticket);
        }
        SCOPED_TRACE(testing::Message() << "V=" << v << " T=" << shape.Terms.Guarantee << " P=" << shape.Terms.Condition
                                        << " tickets=" << shape.Tickets);
        ExpectSameAsBruteForce(tickets, shape.Terms);
        ExpectSameAsBruteForce(tickets, shape.Terms, 0);
        ExpectSameAsBruteForce(tickets, shape.Terms, 1000);
    }
}

TEST(WheelCheck, FindsTheHoleLeftByADroppedTicket) {
    // Every pair of nine numbers lies in one of the three tickets that each
    // leave out one of the triples 123, 456, 789: a pair touches at most two
    // of the triples, so the third ticket holds it.
    std::vector<Numbers> pairs = {{4, 5, 6, 7, 8, 9}, {1, 2, 3, 7, 8, 9}, {1, 2, 3, 4, 5, 6}};
    ExpectSameAsBruteForce(pairs, {9, 2, 2});
    EXPECT_TRUE(CheckWheel(test::Masks(pairs), {9, 2, 2}).Verified);
    pairs.pop_back();
    // Without the last ticket the pairs across 123 and 456 are missed: nine of them.
    const TWheelCheck holed = CheckWheel(test::Masks(pairs), {9, 2, 2});
    EXPECT_FALSE(holed.Verified);
    EXPECT_EQ(holed.Uncovered, 9u);
    EXPECT_EQ(test::Unmasks(holed.FirstUncovered).front(), (Numbers{1, 4}));
    ExpectSameAsBruteForce(pairs, {9, 2, 2});
    // The same tickets still promise 2 if 3: three numbers of the nine put two in one triple.
    ExpectSameAsBruteForce(pairs, {9, 2, 3});
}

// "2 if 6" over all 48 numbers from five groups (9, 9, 10, 10, 10 numbers),
// each with every pair in one of its tickets; six drawn numbers put two into
// one group. Built here from the pair coverings worked out by hand.
std::vector<Numbers> TwoIfSixOverAll() {
    // Nine numbers: the tickets leaving out 123, 456 and 789 (see above).
    const std::vector<Numbers> nine = {{4, 5, 6, 7, 8, 9}, {1, 2, 3, 7, 8, 9}, {1, 2, 3, 4, 5, 6}};
    // Ten numbers: the tickets leave out {1,2,4,5}, {1,3,4,6}, {2,3,5,6} and
    // {7,8,9,10}. A pair is missed only when the left-out sets holding its two
    // numbers are all four; 1..6 are each in two of the first three, 7..10 in
    // the fourth alone, so no pair gets there.
    const std::vector<Numbers> ten = {
        {3, 6, 7, 8, 9, 10}, {2, 5, 7, 8, 9, 10}, {1, 4, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6}};
    std::vector<Numbers> tickets;
    int offset = 0;
    for (const int size : {9, 9, 10, 10, 10}) {
        for (Numbers ticket : size == 9 ? nine : ten) {
            for (int& n : ticket) n += offset;
            tickets.push_back(ticket);
        }
        offset += size;
    }
    return tickets;
}

TEST(WheelCheck, ProvesTwoIfSixOverAllNumbers) {
    std::vector<Numbers> tickets = TwoIfSixOverAll();
    ASSERT_EQ(tickets.size(), 18u);
    const TWheelCheck check = CheckWheel(test::Masks(tickets), {48, 2, 6});
    EXPECT_TRUE(check.Verified);
    EXPECT_EQ(check.Total, 12'271'512u);  // C(48, 6)
    EXPECT_TRUE(check.FirstUncovered.empty());
    EXPECT_DOUBLE_EQ(check.CoveragePercent(), 100.0);
    // Every number of a nine-group is in two tickets; of a ten-group 1..6 in
    // two and 7..10 in three.
    std::vector<std::int64_t> appearances(18, 2);
    for (int group = 0; group < 3; ++group)
        for (const std::int64_t a : {2, 2, 2, 2, 2, 2, 3, 3, 3, 3}) appearances.push_back(a);
    EXPECT_EQ(check.Appearances, appearances);

    // Without the ticket 1..6 of the first ten-group (numbers 19..28) its
    // pairs among 19..24 are missed but for 19-22, 20-23 and 21-24. The first
    // missed set: 1 and 10 (one from each nine-group), 19, 20, 21 (no pair
    // held), and from 22 on everything meets a held pair up to 29.
    tickets.erase(tickets.begin() + 9);
    const TWheelCheck holed = CheckWheel(test::Masks(tickets), {48, 2, 6}, 1);
    EXPECT_FALSE(holed.Verified);
    ASSERT_EQ(holed.FirstUncovered.size(), 1u);
    EXPECT_EQ(test::Unmask(holed.FirstUncovered[0]), (Numbers{1, 10, 19, 20, 21, 29}));
    EXPECT_LT(holed.CoveragePercent(), 100.0);
}

}  // namespace
}  // namespace corvel
