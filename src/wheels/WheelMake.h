#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "wheels/WheelBound.h"
#include "wheels/WheelCheck.h"
#include "wheels/WheelTerms.h"

// The wheel generator: a small set of tickets with a given promise, found by
// a seeded search and checked exactly before it is handed out.
namespace corvel {

// What the search reports while it runs (from the searching thread).
struct TWheelProgress {
    int PartNumbers = 0;          // the numbers of the part being searched (all V, or one group)
    std::uint64_t Best = 0;       // the smallest complete system of the part so far
    std::uint64_t Trying = 0;     // the size being tried
    std::uint64_t Uncovered = 0;  // the subsets the tried size still leaves uncovered
    double Seconds = 0;           // since the start
};

struct TWheelMakeOptions {
    std::uint64_t Seed = 0;
    // The wall-clock limit; zero or less for none.
    double Seconds = 60;
    // Scales the move budgets of the search; the search ends on its own when
    // they are spent, so a run that ends before the time limit is the same
    // for the same seed on any machine.
    double Effort = 1.0;
    // Set from another thread to stop; the best system found so far is kept.
    const std::atomic<bool>* Stop = nullptr;
    // Called a few times a second at most.
    std::function<void(const TWheelProgress&)> Progress;
};

enum class TWheelMethod {
    Partition,  // T = 1: the numbers but P - 1 cut into tickets (the fewest possible)
    Annealing,  // a greedy start reduced by simulated annealing
    Groups,     // the numbers split into groups, each covered on its own; by
                // pigeonhole some group holds T of any P drawn numbers
};

enum class TWheelEnd {
    Bound,      // the size reached the lower bound: nothing smaller exists
    Finished,   // the move budgets were spent
    TimeLimit,  // the time limit ended the search
    Stopped,    // the stop flag ended it
};

struct TWheelMade {
    TWheelTerms Terms;
    std::uint64_t Seed = 0;
    std::vector<TWheelTicket> Tickets;  // sorted lexicographically
    TWheelMethod Method = TWheelMethod::Annealing;
    std::vector<int> GroupSizes;  // Groups: the size of each group, in the order of the numbers
    TWheelBound Bound;
    TWheelEnd End = TWheelEnd::Finished;
    std::uint64_t Moves = 0;  // the annealing moves made
    double Seconds = 0;
    TWheelCheck Check;  // the exact check of Tickets against Terms
};

// Builds a wheel. Throws EInvalidArgument (Russian text) for terms that are
// no wheel (WheelTermsError) or whose smallest possible system is beyond
// kWheelMaxTickets tickets. The result is checked (Check); the search keeps
// only complete systems, so Check.Verified fails only on a fault of the
// search, and a caller must not keep such a result.
TWheelMade MakeWheel(const TWheelTerms& terms, const TWheelMakeOptions& options);

}  // namespace corvel
