#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/GameSettings.h"
#include "model/Money.h"

// What luck alone would have paid a back-test's own stakes. Each line of a
// scenario keeps the stakes it made for every tested draw; the study asks
// what random draws - uniform over all C(48, 6) combinations and independent
// of the past - would have paid those same stakes. Stakes of one line are
// related (a system, a filtered list, a whole list), so they are never
// replaced by independent random stakes: only the draws are random.
//
// Every line is replayed against one shared set of simulated draw sequences,
// which lets the study also say how likely the best of all lines would have
// done as well by chance. Simulated draws come from the seed and the draw's
// place in the test alone, so a study repeats exactly with the same seed
// whatever the number of threads.
namespace corvel {

inline constexpr int kChanceRepeats = 10'000;
// Stakes x repeats that one tested draw of a line may cost: 10,000 repeats of
// a line with 100,000 stakes a draw. A line with more stakes in a draw gets
// fewer repeats (never below kChanceMinRepeats), and its figures say so with
// their standard error.
inline constexpr std::int64_t kChanceWorkPerDraw = 1'000'000'000;
inline constexpr int kChanceMinRepeats = 100;

// The prize of a six-number stake with m matches (0 for m outside 0..6).
TMoney SixNumberPrize(int matches, const TConfigData& config);

// The numbers of a six-number stake or draw as bits 1..48.
using TNumberMask = std::uint64_t;
using TMatchCounts = std::array<std::int64_t, 7>;
// Prize totals in 1/10,000 units: exact for any number of stakes and draws.
__extension__ using TWideMoney = __int128;

// The simulated draws of the tested draw at `place` (0 for the first), one
// per repeat, the same for every line.
std::vector<TNumberMask> RandomDrawMasks(std::uint64_t seed, int place, int repeats);

// For each draw: how many of the stakes share 0..6 numbers with it, added to
// counts[r]. Spread over `threads` threads (0: all cores) when it is worth it.
void AddMatchCounts(std::span<const TNumberMask> stakes, std::span<const TNumberMask> draws,
                    std::span<TMatchCounts> counts, int threads = 0);

// Spearman's rank correlation of two equally long series (ties get their
// average rank); NaN with fewer than three pairs or a series without spread.
double RankCorrelation(std::span<const double> a, std::span<const double> b);

// One point of a line's cumulative balance over the tested draws, with the
// expected balance and the 5 % and 95 % quantiles of the random draws.
struct TChanceSeriesPoint {
    int Draw = 0;
    double Balance = 0;
    double Expected = 0;
    double Low = 0;
    double High = 0;
};

// One line's actual result on a part of the tested draws.
struct TChanceHalf {
    int Draws = 0;
    std::int64_t Stakes = 0;
    TMatchCounts ByMatches{};
    double Prizes = 0;    // money units
    double Expected = 0;  // of the deciding figure (prizes or stakes with 3+ matches)
    double Actual = 0;    // the same figure as it came
};

struct TChanceFigures {
    std::int64_t Stakes = 0;
    TMatchCounts ByMatches{};
    std::array<double, 7> ExpectedByMatches{};  // stakes x the hypergeometric probability of m matches
    double ExpectedPrizes = 0;                  // money units, exact
    std::int64_t Hits = 0;                      // stakes with 3 or more matches
    double ExpectedHits = 0;
    int Repeats = 0;
    // The probability that random draws would have paid the stakes at least
    // as much, and would have given at least as many stakes with 3+ matches:
    // (1 + repeats doing so) / (1 + repeats), with its standard error.
    double PrizesP = 1;
    double PrizesError = 0;
    double HitsP = 1;
    double HitsError = 0;
    // The deciding figure allowing for the choice of the best of all lines:
    // how often the best line of a simulated test did at least this well.
    double FamilyP = 1;
    std::array<TChanceHalf, 2> Halves{};  // older and newer half of the tested draws
    std::vector<TChanceSeriesPoint> Series;
};

struct TChanceSummary {
    bool PrizesDecide = true;  // false: every prize is the same, the stakes with 3+ matches decide
    int Lines = 0;             // lines with stakes
    int Best = -1;             // the line with the smallest probability, -1 without lines
    double BestFamilyP = 1;
    int FamilyRepeats = 0;     // repeats all lines share
    double HalvesCorrelation;  // NaN with fewer than three lines
};

class TChanceStudy {
  public:
    TChanceStudy(const TConfigData& config, std::uint64_t seed, int repeats = kChanceRepeats, int threads = 0,
                 std::int64_t workPerDraw = kChanceWorkPerDraw);

    // The deciding figure: prizes, unless every prize is the same.
    bool PrizesDecide() const { return prizesDecide_; }
    std::uint64_t Seed() const { return seed_; }

    // A tested draw begins; its stakes follow, then EndDraw.
    void BeginDraw(int drawNumber);
    // A stake of `line` (0, 1, ...) for the current draw with its actual matches.
    void AddStake(int line, TNumberMask stake, int matches);
    // Replays the current draw's stakes of every line against the random draws.
    void EndDraw();

    int Draws() const { return static_cast<int>(draws_.size()); }
    // Figures of every line seen, by line.
    std::vector<TChanceFigures> Figures() const;
    // Across the lines, from their figures (Figures()).
    TChanceSummary Summary(const std::vector<TChanceFigures>& figures) const;

  private:
    struct TLine {
        std::vector<TNumberMask> Pending;  // this draw's stakes
        std::vector<TMatchCounts> ByDraw;  // actual match counts, by tested draw
        int Repeats = 0;
        std::vector<TWideMoney> SimPrizes;  // raw money, by repeat
        std::vector<std::int64_t> SimHits;
        std::vector<TChanceSeriesPoint> Series;
    };
    TLine& Line(int line);
    double Deciding(const TMatchCounts& counts) const;  // prizes or hits
    std::vector<double> SimDeciding(const TLine& line, int repeats) const;
    TChanceFigures LineFigures(const TLine& line) const;

    std::array<std::int64_t, 7> prize_{};  // raw money by matches
    std::int64_t cost_ = 0;                // raw money of one stake
    std::array<double, 7> probability_{};  // of m matches for a random draw
    bool prizesDecide_ = true;
    std::uint64_t seed_ = 0;
    int repeats_ = 0;
    int threads_ = 0;
    std::int64_t workPerDraw_ = 0;
    std::vector<int> draws_;  // draw numbers of the tested draws begun
    std::vector<TLine> lines_;
};

}  // namespace corvel
