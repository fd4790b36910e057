#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "wheels/WheelTerms.h"

// The working state of the wheel search: a list of tickets and, for every
// P-subset of the V numbers, how many tickets meet it in at least T numbers,
// with the uncovered subsets in a list that gives a random one at once.
//
// The moves of the search replace one number of one ticket. Such a move only
// changes subsets that hold the number taken out or the one put in, and only
// those that meet the ticket in exactly T numbers (before or after), so a move
// is weighed and made by visiting C(5, T - 1) * C(V - 7, P - T) subsets
// instead of all of them.
namespace corvel {

// The P-subsets a search may keep counts for: beyond this the state would
// need hundreds of megabytes, and such wheels are built from smaller parts.
inline constexpr std::uint64_t kCoverStateMaxSubsets = std::uint64_t{1} << 22;

// Calls fn(subset) for every k-subset of the bits of `pool` (k <= 6), in
// lexicographic order of the numbers.
template <typename Fn>
void ForEachSubset(TWheelTicket pool, int k, Fn&& fn) {
    int position[64];
    int n = 0;
    for (TWheelTicket p = pool; p; p &= p - 1) position[n++] = std::countr_zero(p);
    if (k < 0 || k > n) return;
    int index[kWheelTicketSize + 1];
    for (int i = 0; i < k; ++i) index[i] = i;
    for (;;) {
        TWheelTicket subset = 0;
        for (int i = 0; i < k; ++i) subset |= TWheelTicket{1} << position[index[i]];
        fn(subset);
        int i = k - 1;
        while (i >= 0 && index[i] == n - k + i) --i;
        if (i < 0) return;
        ++index[i];
        for (int j = i + 1; j < k; ++j) index[j] = index[j - 1] + 1;
    }
}

class TCoverState {
  public:
    // The terms must be valid and C(V, P) at most kCoverStateMaxSubsets.
    explicit TCoverState(const TWheelTerms& terms);

    const TWheelTerms& Terms() const { return terms_; }
    const std::vector<TWheelTicket>& Tickets() const { return tickets_; }
    std::size_t UncoveredCount() const { return uncovered_.size(); }
    TWheelTicket Uncovered(std::size_t i) const { return uncovered_[i]; }

    // Starts over with these tickets.
    void Assign(std::vector<TWheelTicket> tickets);
    void Add(TWheelTicket ticket);
    // Removes ticket i; the last ticket takes its place.
    void Remove(std::size_t i);

    // How many subsets only ticket i covers (what removing it would uncover).
    std::int64_t OnlyCoveredBy(std::size_t i) const;
    // How many uncovered subsets a ticket with the numbers `partial` plus
    // number bit `in` would cover that `partial` alone (at least T - 1
    // numbers) does not.
    std::int64_t NewlyCovered(TWheelTicket partial, TWheelTicket in) const;
    // The change of the uncovered count if ticket i gave up number bit `out`
    // for number bit `in` (out in the ticket, in not).
    std::int64_t SwapDelta(std::size_t i, TWheelTicket out, TWheelTicket in) const;
    void Swap(std::size_t i, TWheelTicket out, TWheelTicket in);

    // The index of a P-subset among all of them (colexicographic rank).
    std::uint32_t Rank(TWheelTicket subset) const;

  private:
    // Calls fn(subset) for the subsets `with` plus T - 1 numbers of `base`
    // plus P - T numbers of `free`.
    template <typename Fn>
    void ForEachTouched(TWheelTicket with, TWheelTicket base, TWheelTicket free, Fn&& fn) const;
    template <typename Fn>
    void ForEachCovered(TWheelTicket ticket, Fn&& fn) const;
    void Cover(TWheelTicket subset);
    void Uncover(TWheelTicket subset);

    TWheelTerms terms_;
    TWheelTicket all_;
    std::array<std::array<std::uint32_t, 64>, kWheelMaxCondition> rankTerms_{};  // [i][position]: C(position, i + 1)
    std::vector<TWheelTicket> tickets_;
    std::vector<std::uint32_t> counts_;    // by rank: the tickets meeting the subset in T or more
    std::vector<std::int32_t> where_;      // by rank: the place in uncovered_, or -1
    std::vector<TWheelTicket> uncovered_;  // the uncovered subsets, in no order
};

}  // namespace corvel
