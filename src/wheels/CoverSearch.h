#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "model/SeededRandom.h"
#include "wheels/CoverState.h"
#include "wheels/WheelMake.h"

// The search behind the wheel generator: a greedy start, then simulated
// annealing that takes one ticket away and repairs the uncovered subsets by
// replacing single numbers, again and again while it succeeds.
namespace corvel {

// The clock, the stop flag, the progress reports and the move count shared by
// every part of one generator run.
class TSearchControl {
  public:
    explicit TSearchControl(const TWheelMakeOptions& options);

    // Whether the search must end now: the stop flag or the time limit
    // (remembered, see HaltReason), or the time share of the current part.
    bool Halted();
    TWheelEnd HaltReason() const { return halt_; }
    bool IsHalted() const { return halt_ == TWheelEnd::TimeLimit || halt_ == TWheelEnd::Stopped; }
    // Gives the part searched next 1 / parts of the time left to the part
    // it belongs to (or to the whole run), after which Halted is true until
    // EndPart gives that time back; parts nest. Without a limit they do nothing.
    void BeginPart(int parts);
    void EndPart();
    // Reports the state when the last report is old enough.
    void Report(const TWheelProgress& progress, bool force = false);
    double Elapsed() const;
    double Effort() const { return effort_; }

    std::uint64_t Moves = 0;

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    Clock::time_point lastReport_;
    bool limited_;
    Clock::time_point deadline_;
    std::vector<Clock::time_point> partDeadlines_;  // innermost last
    double effort_;
    const std::atomic<bool>* stop_;
    std::function<void(const TWheelProgress&)> progress_;
    TWheelEnd halt_ = TWheelEnd::Finished;
};

// A complete system built ticket by ticket: each new ticket starts from T
// numbers of a random uncovered subset and takes, one at a time, the number
// that covers the most uncovered subsets (ties at random). The state is left
// holding it.
std::vector<TWheelTicket> GreedyCover(TCoverState& state, TSeededRandom& random);

// Makes the complete system `start` smaller: from the best system so far one
// ticket goes and annealing repairs the rest, in attempts with a growing move
// budget, until an attempt budget runs out without a repair, the size reaches
// `floor`, or the control halts. Returns the smallest complete system found
// (`start` when none is smaller).
std::vector<TWheelTicket> ReduceCover(TCoverState& state, std::vector<TWheelTicket> start, std::uint64_t floor,
                                      TSeededRandom& random, TSearchControl& control);

}  // namespace corvel
