#include "wheels/CoverSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {
namespace {

// How often the annealing looks at the clock and the stop flag.
constexpr std::uint64_t kCheckEvery = 1024;
// The temperature of the annealing falls from the first to the second value
// over each attempt: at the start a move that uncovers one more subset is
// taken about every third time, at the end hardly ever.
constexpr double kStartTemperature = 0.9;
constexpr double kEndTemperature = 0.15;
// Attempts per size and the move budget of the first; each further attempt
// has twice the budget of the one before.
constexpr int kAttemptsPerSize = 7;
constexpr double kFirstAttemptMovesPerSubsetAndTicket = 2.0;
constexpr double kFirstAttemptMinMoves = 20000.0;

// One of the bits of a non-empty set, at random.
TWheelTicket RandomBit(TWheelTicket set, TSeededRandom& random) {
    for (std::uint64_t skip = random.Below(static_cast<std::uint64_t>(std::popcount(set))); skip > 0; --skip)
        set &= set - 1;
    return set & -set;
}

// A uniform number in [0, 1) from the top 53 bits of the engine, the same
// on every platform.
double Uniform(TSeededRandom& random) { return static_cast<double>(random.Engine()() >> 11) * 0x1.0p-53; }

void Report(TSearchControl& control, const TCoverState& state, std::uint64_t best, bool force = false) {
    TWheelProgress p;
    p.PartNumbers = state.Terms().Numbers;
    p.Best = best;
    p.Trying = state.Tickets().size();
    p.Uncovered = state.UncoveredCount();
    p.Seconds = control.Elapsed();
    control.Report(p, force);
}

// Anneals the tickets of the state at their count until no subset is left
// uncovered (true) or `budget` moves are made or the control halts (false).
// A move takes a random uncovered subset and a ticket that meets it in the
// most numbers (ties at random), puts one missing number of the subset into
// the ticket and takes out the ticket's number whose loss costs least; it is
// made when it uncovers no more than it covers, else with the Metropolis
// probability exp(-delta / temperature).
bool Anneal(TCoverState& state, std::uint64_t budget, std::uint64_t best, TSeededRandom& random,
            TSearchControl& control) {
    const std::vector<TWheelTicket>& tickets = state.Tickets();
    double temperature = kStartTemperature;
    for (std::uint64_t move = 0;; ++move) {
        if (state.UncoveredCount() == 0) return true;
        if (move >= budget) return false;
        if (move % kCheckEvery == 0) {
            if (control.Halted()) return false;
            const double done = static_cast<double>(move) / static_cast<double>(budget);
            temperature = kStartTemperature * std::pow(kEndTemperature / kStartTemperature, done);
            Report(control, state, best);
        }
        ++control.Moves;
        const TWheelTicket target = state.Uncovered(random.Below(state.UncoveredCount()));
        // The tickets meeting the subset in the most numbers, one of them at random.
        int closest = 0;
        std::uint64_t ties = 0;
        for (const TWheelTicket t : tickets) {
            const int met = std::popcount(t & target);
            if (met > closest) {
                closest = met;
                ties = 0;
            }
            ties += met == closest;
        }
        std::size_t chosen = 0;
        for (std::uint64_t skip = random.Below(ties);; ++chosen)
            if (std::popcount(tickets[chosen] & target) == closest && skip-- == 0) break;
        const TWheelTicket in = RandomBit(target & ~tickets[chosen], random);
        // The ticket's number whose loss costs least, one of them at random.
        std::int64_t delta = std::numeric_limits<std::int64_t>::max();
        TWheelTicket cheapest[kWheelTicketSize];
        int count = 0;
        for (TWheelTicket candidates = tickets[chosen] & ~target; candidates; candidates &= candidates - 1) {
            const TWheelTicket bit = candidates & -candidates;
            const std::int64_t d = state.SwapDelta(chosen, bit, in);
            if (d < delta) {
                delta = d;
                count = 0;
            }
            if (d == delta) cheapest[count++] = bit;
        }
        const TWheelTicket out = count == 0 ? 0 : cheapest[random.Below(static_cast<std::uint64_t>(count))];
        if (out == 0) continue;  // the ticket lies inside the subset: nothing to give up
        if (delta <= 0 || Uniform(random) < std::exp(-static_cast<double>(delta) / temperature))
            state.Swap(chosen, out, in);
    }
}

}  // namespace

TSearchControl::TSearchControl(const TWheelMakeOptions& options)
    : start_(Clock::now()),
      lastReport_(start_),
      limited_(options.Seconds > 0),
      deadline_(start_ + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(options.Seconds > 0 ? options.Seconds : 0))),
      effort_(options.Effort > 0 ? options.Effort : 1.0),
      stop_(options.Stop),
      progress_(options.Progress) {}

bool TSearchControl::Halted() {
    if (IsHalted()) return true;
    if (stop_ && stop_->load(std::memory_order_relaxed))
        halt_ = TWheelEnd::Stopped;
    else if (limited_ && Clock::now() >= deadline_)
        halt_ = TWheelEnd::TimeLimit;
    return IsHalted() || (!partDeadlines_.empty() && Clock::now() >= partDeadlines_.back());
}

void TSearchControl::BeginPart(int parts) {
    if (!limited_) return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point end = partDeadlines_.empty() ? deadline_ : partDeadlines_.back();
    partDeadlines_.push_back(end <= now ? end : now + (end - now) / std::max(parts, 1));
}

void TSearchControl::EndPart() {
    if (!partDeadlines_.empty()) partDeadlines_.pop_back();
}

void TSearchControl::Report(const TWheelProgress& progress, bool force) {
    if (!progress_) return;
    const Clock::time_point now = Clock::now();
    if (!force && now - lastReport_ < std::chrono::milliseconds(250)) return;
    lastReport_ = now;
    progress_(progress);
}

double TSearchControl::Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

std::vector<TWheelTicket> GreedyCover(TCoverState& state, TSeededRandom& random) {
    const TWheelTerms& terms = state.Terms();
    const TWheelTicket all = FirstNumbers(terms.Numbers);
    state.Assign({});
    while (state.UncoveredCount() > 0) {
        const TWheelTicket target = state.Uncovered(random.Below(state.UncoveredCount()));
        TWheelTicket ticket = 0;
        for (int i = 0; i < terms.Guarantee; ++i) ticket |= RandomBit(target & ~ticket, random);
        while (std::popcount(ticket) < kWheelTicketSize) {
            std::int64_t most = -1;
            TWheelTicket pick = 0;
            std::uint64_t ties = 0;
            for (TWheelTicket candidates = all & ~ticket; candidates; candidates &= candidates - 1) {
                const TWheelTicket bit = candidates & -candidates;
                const std::int64_t gain = state.NewlyCovered(ticket, bit);
                if (gain > most) {
                    most = gain;
                    pick = bit;
                    ties = 1;
                } else if (gain == most && random.Below(++ties) == 0) {
                    pick = bit;
                }
            }
            ticket |= pick;
        }
        state.Add(ticket);
    }
    return state.Tickets();
}

std::vector<TWheelTicket> ReduceCover(TCoverState& state, std::vector<TWheelTicket> start, std::uint64_t floor,
                                      TSeededRandom& random, TSearchControl& control) {
    std::vector<TWheelTicket> best = std::move(start);
    const double subsets = static_cast<double>(Binomial(state.Terms().Numbers, state.Terms().Condition));
    while (best.size() > floor && best.size() > 1) {
        const double firstBudget = std::max(kFirstAttemptMinMoves, kFirstAttemptMovesPerSubsetAndTicket * subsets *
                                                                       static_cast<double>(best.size())) *
                                   control.Effort();
        bool repaired = false;
        for (int attempt = 0; attempt < kAttemptsPerSize && !repaired; ++attempt) {
            if (control.Halted()) return best;
            state.Assign(best);
            // The first attempt drops the ticket that covers the fewest
            // subsets alone, later ones a random ticket.
            std::size_t drop = random.Below(best.size());
            if (attempt == 0) {
                std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
                std::uint64_t ties = 0;
                for (std::size_t i = 0; i < best.size(); ++i) {
                    const std::int64_t only = state.OnlyCoveredBy(i);
                    if (only < fewest) {
                        fewest = only;
                        drop = i;
                        ties = 1;
                    } else if (only == fewest && random.Below(++ties) == 0) {
                        drop = i;
                    }
                }
            }
            state.Remove(drop);
            const auto budget = static_cast<std::uint64_t>(std::ldexp(firstBudget, attempt));
            repaired = Anneal(state, budget, best.size(), random, control);
        }
        if (!repaired) break;
        best = state.Tickets();
        Report(control, state, best.size(), true);
    }
    return best;
}

}  // namespace corvel
