/*
 * Computes the ticket lower bounds declared in the header: the nested Schönheim ceilings unrolled
 * from the innermost level, the hitting-subset bound (exact for T of one and two, repeated
 * averaging above), and for P > T the larger of that bound spread over a ticket's C(6, T) subsets
 * and the numbers the tickets must hold.
 */
#include "wheels/WheelBound.h"

namespace corvel {
namespace {

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

}  // namespace

std::uint64_t SchoenheimBound(int v, int k, int t) {
    if (t < 1 || k < t || v < k) return 0;
    // From the innermost ceil(v' / k') outwards.
    std::uint64_t bound = CeilDiv(static_cast<std::uint64_t>(v - t + 1), static_cast<std::uint64_t>(k - t + 1));
    // For v = 10, k = 6, t = 2 the innermost step gives ceil(9 / 5) = 2, then level 1 gives
    // ceil(10 * 2 / 6) = 4.
    for (int level = t - 1; level >= 1; --level)
        bound = CeilDiv(static_cast<std::uint64_t>(v - level + 1) * bound, static_cast<std::uint64_t>(k - level + 1));
    return bound;
}

std::uint64_t HittingSubsetsBound(int n, int p, int t) {
    if (t < 1 || p < t || n < p) return 0;
    if (t == 1) return static_cast<std::uint64_t>(n - p + 1);
    if (t == 2) {
        // The pairs inside p - 1 parts whose sizes differ by at most one.
        const int parts = p - 1;
        std::uint64_t pairs = 0;
        // The first n % parts parts take one number more; for n = 7, p = 3 the two parts hold 4
        // and 3 numbers, giving 6 + 3 = 9 pairs.
        for (int i = 0; i < parts; ++i) pairs += Binomial(n / parts + (i < n % parts ? 1 : 0), 2);
        return pairs;
    }
    std::uint64_t bound = 1;
    for (int m = p + 1; m <= n; ++m)
        bound = CeilDiv(static_cast<std::uint64_t>(m) * bound, static_cast<std::uint64_t>(m - t));
    return bound;
}

TWheelBound WheelLowerBound(const TWheelTerms& terms) {
    if (terms.Condition == terms.Guarantee)
        return {SchoenheimBound(terms.Numbers, kWheelTicketSize, terms.Guarantee), TWheelBoundKind::Schoenheim};
    const std::uint64_t hitting = CeilDiv(HittingSubsetsBound(terms.Numbers, terms.Condition, terms.Guarantee),
                                          Binomial(kWheelTicketSize, terms.Guarantee));
    const std::uint64_t used =
        CeilDiv(static_cast<std::uint64_t>(terms.Numbers - terms.Condition + terms.Guarantee), kWheelTicketSize);
    if (used > hitting) return {used, TWheelBoundKind::NumbersUsed};
    return {hitting, TWheelBoundKind::HittingSubsets};
}

}  // namespace corvel
