/*
 * Tracks, for each subset of Condition numbers (P) among the first Numbers numbers, how many
 * tickets cover it; a ticket covers a subset when they share at least Guarantee (T) numbers.
 * counts_ and where_ are indexed by the subset's colexicographic rank. uncovered_ with where_
 * forms an indexed set, so an uncovered subset is picked, added or dropped in constant time. Add,
 * Remove and Swap keep these incremental, and OnlyCoveredBy, NewlyCovered and SwapDelta answer
 * questions without changing anything.
 */
#include "wheels/CoverState.h"

#include <utility>

namespace corvel {

TCoverState::TCoverState(const TWheelTerms& terms) : terms_(terms), all_(FirstNumbers(terms.Numbers)) {
    // rankTerms_[i][p] = C(p, i + 1), the share of the i-th lowest bit at position p. For the bits
    // {0, 2, 3} this gives 0 + 1 + 1 = 2, its place among the 3-subsets after {0,1,2} and {0,1,3}.
    for (int i = 0; i < terms.Condition; ++i)
        for (int position = 0; position < 64; ++position)
            rankTerms_[static_cast<std::size_t>(i)][static_cast<std::size_t>(position)] =
                static_cast<std::uint32_t>(Binomial(position, i + 1));
    const std::size_t subsets = Binomial(terms.Numbers, terms.Condition);
    counts_.assign(subsets, 0);
    where_.assign(subsets, -1);
    // The state starts with no tickets, so every subset is uncovered.
    Assign({});
}

std::uint32_t TCoverState::Rank(TWheelTicket subset) const {
    std::uint32_t rank = 0;
    for (std::size_t i = 0; subset; subset &= subset - 1, ++i)
        rank += rankTerms_[i][static_cast<std::size_t>(std::countr_zero(subset))];
    return rank;
}

template <typename Fn>
void TCoverState::ForEachTouched(TWheelTicket with, TWheelTicket base, TWheelTicket free, Fn&& fn) const {
    // This yields `with`, plus T - 1 numbers of `base`, plus P - T numbers of `free`. With `in` as
    // `with`, these are the subsets that reach T shared numbers because of `in`.
    const int rest = terms_.Condition - terms_.Guarantee;
    ForEachSubset(base, terms_.Guarantee - 1, [&](TWheelTicket part) {
        // When P equals T, no numbers come from `free` and there is only one level.
        if (rest == 0) {
            fn(with | part);
        } else {
            ForEachSubset(free, rest, [&](TWheelTicket more) { fn(with | part | more); });
        }
    });
}

template <typename Fn>
void TCoverState::ForEachCovered(TWheelTicket ticket, Fn&& fn) const {
    // The subsets meeting the ticket in exactly j numbers, for every j >= T.
    const TWheelTicket outside = all_ & ~ticket;
    // Each subset meets the ticket in exactly one count j. So it is visited once, with its numbers
    // split into `inside` and `more`.
    for (int j = terms_.Guarantee; j <= terms_.Condition && j <= std::popcount(ticket); ++j)
        ForEachSubset(ticket, j, [&](TWheelTicket inside) {
            ForEachSubset(outside, terms_.Condition - j, [&](TWheelTicket more) { fn(inside | more); });
        });
}

void TCoverState::Uncover(TWheelTicket subset) {
    const std::uint32_t rank = Rank(subset);
    // A subset joins the uncovered list only when its count falls to zero.
    if (--counts_[rank] != 0) return;
    where_[rank] = static_cast<std::int32_t>(uncovered_.size());
    uncovered_.push_back(subset);
}

void TCoverState::Cover(TWheelTicket subset) {
    const std::uint32_t rank = Rank(subset);
    // Only a change from 0 to 1 touches the list. The last entry moves into the hole, and its
    // where_ is updated before where_[rank] is cleared, because both may be the same entry when
    // the subset was last.
    if (counts_[rank]++ != 0) return;
    const std::int32_t place = where_[rank];
    const TWheelTicket last = uncovered_.back();
    uncovered_[static_cast<std::size_t>(place)] = last;
    where_[Rank(last)] = place;
    uncovered_.pop_back();
    where_[rank] = -1;
}

void TCoverState::Assign(std::vector<TWheelTicket> tickets) {
    std::fill(counts_.begin(), counts_.end(), 0);
    // Tickets are masked to the known numbers for counting, but tickets_ keeps them as given.
    for (const TWheelTicket t : tickets) ForEachCovered(t & all_, [&](TWheelTicket s) { ++counts_[Rank(s)]; });
    uncovered_.clear();
    for (std::size_t rank = 0; rank < counts_.size(); ++rank) where_[rank] = -1;
    // Every P-subset in rank order: the next one in colexicographic order.
    ForEachSubset(all_, terms_.Condition, [&](TWheelTicket s) {
        const std::uint32_t rank = Rank(s);
        if (counts_[rank] == 0) {
            where_[rank] = static_cast<std::int32_t>(uncovered_.size());
            uncovered_.push_back(s);
        }
    });
    tickets_ = std::move(tickets);
}

void TCoverState::Add(TWheelTicket ticket) {
    ForEachCovered(ticket & all_, [&](TWheelTicket s) { Cover(s); });
    tickets_.push_back(ticket);
}

void TCoverState::Remove(std::size_t i) {
    // The last ticket moves into slot i, so later indexes are not kept stable.
    ForEachCovered(tickets_[i] & all_, [&](TWheelTicket s) { Uncover(s); });
    tickets_[i] = tickets_.back();
    tickets_.pop_back();
}

std::int64_t TCoverState::OnlyCoveredBy(std::size_t i) const {
    std::int64_t only = 0;
    // Count 1 means this ticket is the only cover, since it covers the subset itself.
    ForEachCovered(tickets_[i] & all_, [&](TWheelTicket s) { only += counts_[Rank(s)] == 1; });
    return only;
}

std::int64_t TCoverState::NewlyCovered(TWheelTicket partial, TWheelTicket in) const {
    std::int64_t newly = 0;
    ForEachTouched(in, partial, all_ & ~partial & ~in, [&](TWheelTicket s) { newly += counts_[Rank(s)] == 0; });
    return newly;
}

std::int64_t TCoverState::SwapDelta(std::size_t i, TWheelTicket out, TWheelTicket in) const {
    // A subset loses this ticket when it holds `out`, not `in`, and meets the
    // ticket in exactly T numbers; it gains it when it holds `in`, not `out`,
    // and meets the rest of the ticket in T - 1. Both kinds are the number
    // plus T - 1 of the five kept numbers plus P - T numbers outside.
    const TWheelTicket kept = tickets_[i] & ~out;
    // The result is the subsets lost (count 1 and holding `out`) minus the subsets gained (count 0
    // and holding `in`). A positive value means less coverage. This assumes `out` is in the ticket
    // and `in` is not.
    const TWheelTicket free = all_ & ~tickets_[i] & ~in;
    std::int64_t delta = 0;
    ForEachTouched(0, kept, free, [&](TWheelTicket s) {
        delta += counts_[Rank(s | out)] == 1;
        delta -= counts_[Rank(s | in)] == 0;
    });
    return delta;
}

void TCoverState::Swap(std::size_t i, TWheelTicket out, TWheelTicket in) {
    const TWheelTicket kept = tickets_[i] & ~out;
    const TWheelTicket free = all_ & ~tickets_[i] & ~in;
    // Same enumeration as SwapDelta, so a Swap made after SwapDelta changes the uncovered count by
    // exactly that delta. The two subsets of each step differ, one holding `out` and one holding
    // `in`, so their updates do not interfere.
    ForEachTouched(0, kept, free, [&](TWheelTicket s) {
        Uncover(s | out);
        Cover(s | in);
    });
    tickets_[i] = kept | in;
}

}  // namespace corvel
