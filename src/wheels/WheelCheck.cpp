#include "wheels/WheelCheck.h"

#include <algorithm>
#include <array>

#include <tbb/parallel_for.h>

namespace corvel {
namespace {

// A depth-first walk over the P-subsets in lexicographic order below one
// prefix. Each level keeps only the tickets that can still reach T numbers
// of the set being built; a ticket that already meets the prefix in T covers
// the whole subtree, and the last number is settled for all its values at
// once: the set is covered exactly when some ticket meets the prefix in T - 1
// numbers and holds the last one.
class TSubsetWalk {
  public:
    TSubsetWalk(const TWheelTerms& terms, std::size_t keep) : terms_(terms), keep_(keep) {}

    void Walk(int depth, int next, TWheelTicket prefix, std::span<const TWheelTicket> tickets) {
        const int rest = terms_.Condition - depth;
        const TWheelTicket ahead = FirstNumbers(terms_.Numbers) & ~FirstNumbers(next);
        std::vector<TWheelTicket>& kept = live_[static_cast<std::size_t>(depth)];
        kept.clear();
        TWheelTicket reach = 0;
        for (const TWheelTicket t : tickets) {
            const int met = std::popcount(t & prefix);
            if (met >= terms_.Guarantee) return;
            if (met + std::min(rest, std::popcount(t & ahead)) < terms_.Guarantee) continue;
            kept.push_back(t);
            if (met == terms_.Guarantee - 1) reach |= t;
        }
        if (rest <= 0) {
            Record(prefix);
            return;
        }
        if (rest == 1) {
            for (TWheelTicket open = ahead & ~reach; open; open &= open - 1) Record(prefix | (open & -open));
            return;
        }
        for (int e = next; e <= terms_.Numbers - rest; ++e)
            Walk(depth + 1, e + 1, prefix | (TWheelTicket{1} << e), live_[static_cast<std::size_t>(depth)]);
    }

    std::uint64_t Uncovered() const { return uncovered_; }
    const std::vector<TWheelTicket>& First() const { return first_; }

  private:
    void Record(TWheelTicket set) {
        ++uncovered_;
        if (first_.size() < keep_) first_.push_back(set);
    }

    TWheelTerms terms_;
    std::size_t keep_;
    std::uint64_t uncovered_ = 0;
    std::vector<TWheelTicket> first_;
    std::array<std::vector<TWheelTicket>, kWheelMaxCondition + 1> live_;
};

}  // namespace

double TWheelCheck::CoveragePercent() const {
    if (Total == 0) return 100.0;
    return static_cast<double>(Total - Uncovered) * 100.0 / static_cast<double>(Total);
}

TWheelCheck CheckWheel(std::span<const TWheelTicket> tickets, const TWheelTerms& terms, std::size_t listUncovered) {
    TWheelCheck check;
    check.Total = Binomial(terms.Numbers, terms.Condition);
    check.Appearances.assign(static_cast<std::size_t>(terms.Numbers), 0);
    for (const TWheelTicket t : tickets)
        for (int n = 1; n <= terms.Numbers; ++n)
            if (t & NumberBit(n)) ++check.Appearances[static_cast<std::size_t>(n - 1)];

    if (terms.Condition <= 1) {
        TSubsetWalk walk(terms, listUncovered);
        walk.Walk(0, 0, 0, tickets);
        check.Uncovered = walk.Uncovered();
        check.FirstUncovered = walk.First();
    } else {
        // One task per first number; the results are joined in that order,
        // so the list of uncovered sets stays lexicographic.
        const int firsts = terms.Numbers - terms.Condition + 1;
        std::vector<TSubsetWalk> walks(static_cast<std::size_t>(firsts), TSubsetWalk(terms, listUncovered));
        tbb::parallel_for(0, firsts, [&](int first) {
            walks[static_cast<std::size_t>(first)].Walk(1, first + 1, TWheelTicket{1} << first, tickets);
        });
        for (const TSubsetWalk& walk : walks) {
            check.Uncovered += walk.Uncovered();
            for (const TWheelTicket set : walk.First())
                if (check.FirstUncovered.size() < listUncovered) check.FirstUncovered.push_back(set);
        }
    }
    check.Verified = check.Uncovered == 0;
    return check;
}

}  // namespace corvel
