#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wheels/WheelTerms.h"

// The exact check of a wheel's promise: every P-subset of the V numbers is
// visited (whole subtrees at once where a ticket already meets the first
// numbers in T), so a "verified" is a proof, not a sample.
namespace corvel {

struct TWheelCheck {
    bool Verified = false;                     // every P-subset meets some ticket in at least T numbers
    std::uint64_t Total = 0;                   // C(V, P)
    std::uint64_t Uncovered = 0;               // the P-subsets no ticket meets in T numbers
    std::vector<TWheelTicket> FirstUncovered;  // the first of them in lexicographic order
    std::vector<std::int64_t> Appearances;     // [n - 1]: the tickets holding number n

    // The covered share of the P-subsets, in percent.
    double CoveragePercent() const;
};

// Checks the tickets (numbers 1..V, six each) against the terms; keeps up to
// `listUncovered` uncovered sets. The terms must be valid (WheelTermsError);
// a ticket holding a number above V counts as written (the numbers beyond V
// are never drawn from the wheel's numbers, so they cover nothing). Runs on
// all cores; the result does not depend on their number.
TWheelCheck CheckWheel(std::span<const TWheelTicket> tickets, const TWheelTerms& terms, std::size_t listUncovered = 10);

}  // namespace corvel
