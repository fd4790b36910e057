// The search's bookkeeping: after any sequence of moves the counts it keeps
// give the same uncovered subsets as a fresh brute force over the tickets,
// and the change a move is weighed at is the change it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "wheels/CoverState.h"
#include "wheels/WheelBruteForce.h"

namespace corvel {
namespace {

using test::Numbers;

// The reference list comes from the brute force over the tickets as number lists, in the
// lexicographic order ForEachChoice makes. The limit of 2^20 is far above C(12, 5) = 792, so for
// these terms no uncovered subset is left out.
std::vector<Numbers> AllUncovered(const TCoverState& state) {
    const TWheelTerms& t = state.Terms();
    return test::BruteForceCheck(test::Unmasks(state.Tickets()), t.Numbers, t.Guarantee, t.Condition, 1u << 20)
        .FirstUncovered;
}

// The state's own list is sorted, since vectors compare lexicographically, so it can equal the
// brute force list only when both hold the same subsets.
std::vector<Numbers> ListedUncovered(const TCoverState& state) {
    std::vector<Numbers> listed;
    for (std::size_t i = 0; i < state.UncoveredCount(); ++i) listed.push_back(test::Unmask(state.Uncovered(i)));
    std::sort(listed.begin(), listed.end());
    return listed;
}

// set & -set isolates the lowest bit and set &= set - 1 clears it, so each set bit is collected
// once. The set must not be empty, or the modulo is by zero.
std::uint64_t RandomBitOf(std::uint64_t set, std::mt19937_64& random) {
    std::vector<std::uint64_t> bits;
    for (; set; set &= set - 1) bits.push_back(set & -set);
    return bits[random() % bits.size()];
}

TEST(CoverState, MovesKeepTheCountsOfAFreshStart) {
    // A fixed seed repeats the same tickets and moves on every run.
    std::mt19937_64 random(9);
    for (const TWheelTerms terms : {TWheelTerms{10, 3, 3}, TWheelTerms{11, 2, 4}, TWheelTerms{9, 4, 6},
                                    TWheelTerms{12, 1, 3}, TWheelTerms{8, 6, 6}, TWheelTerms{12, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << "V=" << terms.Numbers << " T=" << terms.Guarantee
                                        << " P=" << terms.Condition);
        // These are the low Numbers bits, e.g. 10 numbers give 0x3FF.
        const std::uint64_t all = (std::uint64_t{1} << terms.Numbers) - 1;
        std::vector<std::uint64_t> tickets;
        for (int i = 0; i < 6; ++i) {
            std::uint64_t t = 0;
            while (std::popcount(t) < 6) t |= RandomBitOf(all & ~t, random);
            tickets.push_back(t);
        }
        TCoverState state(terms);
        state.Assign(tickets);
        ASSERT_EQ(ListedUncovered(state), AllUncovered(state));

        // Each move swaps one number out of a ticket for one outside it, so the ticket keeps six
        // numbers.
        for (int move = 0; move < 200; ++move) {
            const std::size_t i = random() % state.Tickets().size();
            const std::uint64_t out = RandomBitOf(state.Tickets()[i], random);
            const std::uint64_t in = RandomBitOf(all & ~state.Tickets()[i], random);
            const auto before = static_cast<std::int64_t>(state.UncoveredCount());
            // The delta is taken before the swap, and it must equal the change the swap makes to
            // UncoveredCount.
            const std::int64_t delta = state.SwapDelta(i, out, in);
            state.Swap(i, out, in);
            ASSERT_EQ(static_cast<std::int64_t>(state.UncoveredCount()) - before, delta) << "move " << move;
            // The full comparison runs only at moves 0, 40, …, 160 and once more after the loop.
            if (move % 40 == 0) {
                ASSERT_EQ(ListedUncovered(state), AllUncovered(state)) << "move " << move;
            }
        }
        ASSERT_EQ(ListedUncovered(state), AllUncovered(state));

        // What a ticket covers alone is what its removal uncovers.
        const auto before = static_cast<std::int64_t>(state.UncoveredCount());
        // This is taken before the removal. Ticket 2 exists because six were assigned.
        const std::int64_t only = state.OnlyCoveredBy(2);
        const std::uint64_t removed = state.Tickets()[2];
        state.Remove(2);
        EXPECT_EQ(static_cast<std::int64_t>(state.UncoveredCount()) - before, only);
        EXPECT_EQ(ListedUncovered(state), AllUncovered(state));

        // What a number adds to five others: the uncovered subsets the six
        // cover that the five do not.
        const std::uint64_t in = RandomBitOf(removed, random);
        // partial is the removed ticket without one of its numbers, so it holds five numbers.
        const std::uint64_t partial = removed & ~in;
        std::int64_t gained = 0;
        for (const Numbers& s : AllUncovered(state))
            gained += test::Shared(s, test::Unmask(removed)) >= terms.Guarantee &&
                      test::Shared(s, test::Unmask(partial)) < terms.Guarantee;
        EXPECT_EQ(state.NewlyCovered(partial, in), gained);
        // Putting the ticket back must restore a list that matches the brute force again.
        state.Add(removed);
        EXPECT_EQ(ListedUncovered(state), AllUncovered(state));
    }
}

TEST(CoverState, RanksEverySubsetOnce) {
    // 126 distinct ranks all below 126 mean the 4-subsets of 9 numbers fill the ranks 0..125
    // exactly once.
    TCoverState state({9, 3, 4});
    std::vector<bool> seen(126, false);  // C(9, 4)
    test::ForEachChoice(9, 4, [&](const Numbers& s) {
        const std::uint32_t rank = state.Rank(test::Mask(s));
        ASSERT_LT(rank, seen.size());
        EXPECT_FALSE(seen[rank]);
        seen[rank] = true;
    });
}

}  // namespace
}  // namespace corvel
