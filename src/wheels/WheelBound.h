#pragma once

#include <cstdint>

#include "wheels/WheelTerms.h"

// Lower bounds on the number of tickets a wheel needs: no wheel with the
// terms can have fewer, so the gap between a system's size and the bound is
// the most that any better search could still save.
namespace corvel {

// The Schönheim bound of a covering: L(v, k, 1) = ceil(v / k),
// L(v, k, t) = ceil(v / k * L(v - 1, k - 1, t - 1)). Every t-subset of v
// points must lie in a block of k; fixing a point, the blocks through it
// cover the (t - 1)-subsets of the other v - 1 points with k - 1 each.
// Needs 1 <= t <= k <= v.
std::uint64_t SchoenheimBound(int v, int k, int t);

// The fewest T-subsets of n numbers such that every P-subset holds one of
// them (a Turán number of the complementary problem). Exact for T = 1
// (n - P + 1) and T = 2 (by Turán's theorem the T-subsets left out form at
// best the balanced complete (P - 1)-partite graph, so the fewest are the
// pairs inside P - 1 balanced parts); for larger T a sound lower bound by
// averaging over the numbers (Katona, Nemetz and Simonovits): removing one
// of n numbers leaves a system for n - 1, and each T-subset survives n - T
// of the n removals, so f(n) >= ceil(n * f(n - 1) / (n - T)) from f(P) = 1.
std::uint64_t HittingSubsetsBound(int n, int p, int t);

enum class TWheelBoundKind {
    Schoenheim,      // P = T: the covering bound above
    HittingSubsets,  // P > T: ceil(HittingSubsetsBound(V, P, T) / C(6, T))
    NumbersUsed,     // P > T: ceil((V - P + T) / 6), when that is larger
};

struct TWheelBound {
    std::uint64_t Tickets = 0;
    TWheelBoundKind Kind = TWheelBoundKind::Schoenheim;
};

// The lower bound for the terms (valid terms only). For P > T the Schönheim
// bound of the covering is no bound (a "2 if 6" wheel over 48 numbers needs
// far fewer tickets than one holding every pair); two sound ones stand
// instead, the larger is taken. A ticket covers a P-subset exactly when the
// subset holds one of the ticket's C(6, T) T-subsets, so the T-subsets of all
// tickets together must hit every P-subset. And a P-subset of T - 1 numbers
// of the tickets and P - T + 1 numbers of no ticket meets every ticket in
// fewer than T, so the tickets must hold at least V - P + T numbers.
TWheelBound WheelLowerBound(const TWheelTerms& terms);

}  // namespace corvel
