#pragma once

#include <vector>

#include "model/SeededRandom.h"
#include "wheels/CoverSearch.h"
#include "wheels/WheelTerms.h"

// Wheels built from parts: "T if P" over V numbers from coverings of the
// T-subsets of separate groups of the numbers.
namespace corvel {

// The most groups that still keep the promise: with g groups some group
// holds ceil(P / g) of any P drawn numbers, which is at least T exactly when
// g <= (P - 1) / (T - 1). One group (the whole covering) when T = P.
int MaxWheelGroups(const TWheelTerms& terms);

struct TGroupWheel {
    std::vector<TWheelTicket> Tickets;
    std::vector<int> GroupSizes;  // in the order of the numbers
};

// The numbers 1..V cut into at most MaxWheelGroups groups of consecutive
// numbers, every T-subset of each group covered by the group's own tickets
// (a group of fewer than T numbers needs none, one of up to six numbers one
// ticket, filled up with numbers of the others). The coverings of the group
// sizes near V / groups come from the annealing search, one time share each;
// the sizes are then chosen to need the fewest tickets in all. Needs T >= 2.
TGroupWheel GroupWheel(const TWheelTerms& terms, TSeededRandom& random, TSearchControl& control);

}  // namespace corvel
