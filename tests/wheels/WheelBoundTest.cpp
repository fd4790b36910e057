// The lower bounds on a wheel's size: the Schönheim bound against values
// worked out by hand, the hitting-subsets count against an exhaustive search,
// and the bound of every small wheel against the smallest wheel there is.
#include <gtest/gtest.h>

#include <algorithm>

#include "wheels/WheelBound.h"
#include "wheels/WheelBruteForce.h"

namespace corvel {
namespace {

using test::Numbers;

struct SchoenheimCase {
    int V, K, T;
    std::uint64_t Bound;
};

TEST(WheelBound, SchoenheimByHand) {
    const SchoenheimCase cases[] = {
        // ceil(48 / 6) = 8
        {48, 6, 1, 8},
        // ceil(9/6 * ceil(8/5)) = ceil(1.5 * 2) = 3
        {9, 6, 2, 3},
        // ceil(10/6 * ceil(9/5)) = ceil(10/6 * 2) = ceil(3.33) = 4
        {10, 6, 2, 4},
        // ceil(48/6 * ceil(47/5)) = 8 * 10 = 80
        {48, 6, 2, 80},
        // ceil(12/6 * ceil(11/5 * ceil(10/4))) = ceil(2 * ceil(11/5 * 3)) = ceil(2 * 7) = 14
        {12, 6, 3, 14},
        // ceil(11/4) = 3; ceil(12/5 * 3) = ceil(7.2) = 8; ceil(13/6 * 8) = ceil(17.33) = 18
        {13, 6, 3, 18},
        // ceil(13/4) = 4; ceil(14/5 * 4) = ceil(11.2) = 12; ceil(15/6 * 12) = 30
        {15, 6, 3, 30},
        // ceil(7/3) = 3; ceil(8/4 * 3) = 6; ceil(9/5 * 6) = ceil(10.8) = 11; ceil(10/6 * 11) = ceil(18.33) = 19
        {10, 6, 4, 19},
        // ceil(9/3) = 3; ceil(10/4 * 3) = ceil(7.5) = 8; ceil(11/5 * 8) = ceil(17.6) = 18; ceil(12/6 * 18) = 36
        {12, 6, 4, 36},
        // t = k: every k-subset is a block of its own. ceil(3/1) = 3, ceil(4/2 * 3) = 6,
        // ceil(5/3 * 6) = 10, ceil(6/4 * 10) = 15, ceil(7/5 * 15) = 21, ceil(8/6 * 21) = 28 = C(8, 6)
        {8, 6, 6, 28},
    };
    for (const SchoenheimCase& c : cases)
        EXPECT_EQ(SchoenheimBound(c.V, c.K, c.T), c.Bound) << "L(" << c.V << "," << c.K << "," << c.T << ")";
}

// The fewest T-subsets of 1..n that every P-subset contains one of, by
// trying every family of each size in turn.
std::uint64_t FewestHittingSubsets(int n, int p, int t) {
    std::vector<Numbers> candidates;
    test::ForEachChoice(n, t, [&](const Numbers& s) { candidates.push_back(s); });
    std::vector<Numbers> targets;
    test::ForEachChoice(n, p, [&](const Numbers& s) { targets.push_back(s); });
    for (int size = 1;; ++size) {
        bool found = false;
        test::ForEachChoice(static_cast<int>(candidates.size()), size, [&](const Numbers& pick) {
            if (found) return;
            for (const Numbers& target : targets) {
                bool hit = false;
                for (const int i : pick)
                    hit = hit || test::Shared(candidates[static_cast<std::size_t>(i - 1)], target) == t;
                if (!hit) return;
            }
            found = true;
        });
        if (found) return static_cast<std::uint64_t>(size);
    }
}

TEST(WheelBound, HittingSubsetsExactForOneAndTwoSoundAbove) {
    struct Case {
        int N, P, T;
        bool Exact;
    };
    const Case cases[] = {
        {6, 3, 1, true}, {7, 5, 1, true},  {5, 3, 2, true},  {6, 3, 2, true},  {7, 4, 2, true},
        {6, 4, 2, true}, {5, 4, 3, false}, {6, 4, 3, false}, {6, 5, 4, false}, {6, 5, 3, false},
    };
    for (const Case& c : cases) {
        const std::uint64_t fewest = FewestHittingSubsets(c.N, c.P, c.T);
        const std::uint64_t bound = HittingSubsetsBound(c.N, c.P, c.T);
        SCOPED_TRACE(testing::Message() << "n=" << c.N << " P=" << c.P << " T=" << c.T << " fewest=" << fewest);
        if (c.Exact)
            EXPECT_EQ(bound, fewest);
        else
            EXPECT_LE(bound, fewest);
    }
    // By hand for 48 numbers, "2 if 6": five parts 10, 10, 10, 9, 9 hold 3 * 45 + 2 * 36 = 207 pairs.
    EXPECT_EQ(HittingSubsetsBound(48, 6, 2), 207u);
    EXPECT_EQ(WheelLowerBound({48, 2, 6}).Tickets, 14u);  // ceil(207 / 15)
    EXPECT_EQ(WheelLowerBound({48, 2, 6}).Kind, TWheelBoundKind::HittingSubsets);
    // The covering's own bound where T = P.
    EXPECT_EQ(WheelLowerBound({12, 3, 3}).Tickets, 14u);
    EXPECT_EQ(WheelLowerBound({12, 3, 3}).Kind, TWheelBoundKind::Schoenheim);
    // Ten numbers, "2 if 4": at most two numbers may stay out of every
    // ticket (three of them and one more would meet no ticket in two), so
    // the tickets hold at least eight numbers: two tickets.
    EXPECT_EQ(WheelLowerBound({10, 2, 4}).Tickets, 2u);
    EXPECT_EQ(WheelLowerBound({10, 2, 4}).Kind, TWheelBoundKind::NumbersUsed);
}

// The smallest wheel with each promise over V numbers among the systems of
// up to `most` tickets, by trying every set of tickets; 0 when none is that small.
std::uint64_t SmallestWheel(int v, int t, int p, int most) {
    std::vector<Numbers> all;
    test::ForEachChoice(v, 6, [&](const Numbers& s) { all.push_back(s); });
    for (int size = 1; size <= most; ++size) {
        bool found = false;
        test::ForEachChoice(static_cast<int>(all.size()), size, [&](const Numbers& pick) {
            if (found) return;
            std::vector<Numbers> tickets;
            for (const int i : pick) tickets.push_back(all[static_cast<std::size_t>(i - 1)]);
            found = test::BruteForceCheck(tickets, v, t, p, 0).Uncovered == 0;
        });
        if (found) return static_cast<std::uint64_t>(size);
    }
    return 0;
}

TEST(WheelBound, NeverAboveTheSmallestWheel) {
    int compared = 0;
    for (const int v : {7, 8})
        for (int t = 1; t <= 6; ++t)
            for (int p = t; p <= 6; ++p) {
                // Seven numbers: all 2^7 systems; eight: those of up to three tickets.
                const std::uint64_t smallest = SmallestWheel(v, t, p, v == 7 ? 7 : 3);
                if (smallest == 0) continue;
                ++compared;
                EXPECT_LE(WheelLowerBound({v, t, p}).Tickets, smallest) << "V=" << v << " T=" << t << " P=" << p;
            }
    // Every promise over seven numbers, and over eight those with small wheels.
    EXPECT_GE(compared, 21 + 10);
}

}  // namespace
}  // namespace corvel
