#include "wheels/WheelMake.h"

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "wheels/CoverSearch.h"
#include "wheels/WheelGroups.h"

namespace corvel {
namespace {

// The subsets one move of the search visits for P > T; beyond this the
// search over all P-subsets is too slow to help and the groups stand alone.
constexpr std::uint64_t kMaxTouchedPerMove = 2000;

// T = 1: every P-subset must meet a ticket, so at most P - 1 numbers may be
// left out of all tickets; the other V - P + 1 cut into tickets of six (the
// last one filled up with the highest numbers) need the fewest tickets there
// can be.
std::vector<TWheelTicket> PartitionWheel(const TWheelTerms& terms) {
    const int covered = terms.Numbers - terms.Condition + 1;
    std::vector<TWheelTicket> tickets;
    for (int first = 0; first < covered; first += kWheelTicketSize) {
        TWheelTicket ticket = FirstNumbers(std::min(covered, first + kWheelTicketSize)) & ~FirstNumbers(first);
        for (int n = terms.Numbers; std::popcount(ticket) < kWheelTicketSize; --n) ticket |= NumberBit(n);
        tickets.push_back(ticket);
    }
    return tickets;
}

bool DirectSearchFits(const TWheelTerms& terms) {
    return Binomial(terms.Numbers, terms.Condition) <= kCoverStateMaxSubsets &&
           Binomial(kWheelTicketSize - 1, terms.Guarantee - 1) *
                   Binomial(terms.Numbers - kWheelTicketSize - 1, terms.Condition - terms.Guarantee) <=
               kMaxTouchedPerMove;
}

}  // namespace

TWheelMade MakeWheel(const TWheelTerms& terms, const TWheelMakeOptions& options) {
    if (const auto error = WheelTermsError(terms)) throw EInvalidArgument(*error);
    TWheelMade made;
    made.Terms = terms;
    made.Seed = options.Seed;
    made.Bound = WheelLowerBound(terms);
    if (made.Bound.Tickets > kWheelMaxTickets)
        throw EInvalidArgument(Format(texts::kWheelTooLarge, {made.Bound.Tickets, kWheelMaxTickets}));

    TSearchControl control(options);
    TSeededRandom random(options.Seed);
    if (terms.Guarantee == 1) {
        made.Method = TWheelMethod::Partition;
        made.Tickets = PartitionWheel(terms);
    } else if (terms.Condition == terms.Guarantee || !DirectSearchFits(terms)) {
        // A covering of the T-subsets of groups; for T = P the one group of
        // all the numbers, which is the plain covering search.
        TGroupWheel groups = GroupWheel(terms, random, control);
        made.Tickets = std::move(groups.Tickets);
        if (groups.GroupSizes.size() > 1) {
            made.Method = TWheelMethod::Groups;
            made.GroupSizes = std::move(groups.GroupSizes);
        }
    } else {
        // Both ways, the search over all P-subsets starting from the smaller
        // of its greedy start and the groups.
        control.BeginPart(2);
        TGroupWheel groups = GroupWheel(terms, random, control);
        control.EndPart();
        TCoverState state(terms);
        std::vector<TWheelTicket> start = GreedyCover(state, random);
        const bool fromGroups = groups.Tickets.size() <= start.size();
        if (fromGroups) start = groups.Tickets;
        made.Tickets = ReduceCover(state, start, made.Bound.Tickets, random, control);
        if (fromGroups && made.Tickets.size() == groups.Tickets.size() && groups.GroupSizes.size() > 1) {
            made.Method = TWheelMethod::Groups;
            made.GroupSizes = std::move(groups.GroupSizes);
        }
    }
    SortTickets(made.Tickets);

    if (made.Tickets.size() <= made.Bound.Tickets)
        made.End = TWheelEnd::Bound;
    else
        made.End = control.IsHalted() ? control.HaltReason() : TWheelEnd::Finished;
    made.Moves = control.Moves;
    made.Seconds = control.Elapsed();
    made.Check = CheckWheel(made.Tickets, terms);
    return made;
}

}  // namespace corvel
