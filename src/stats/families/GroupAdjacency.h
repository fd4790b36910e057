#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "stats/CustomStat.h"
#include "stats/families/GroupKernels.h"

// The members of the matrix families that look at adjacent numbers inside a
// group (COLA, ROWA, COLC, ROWC): which groups hold adjacent numbers, with
// how many pairs, and how many groups do.
namespace corvel::groups {

// Calls fn(group, pairs) once for every group that holds adjacent pairs, in
// the order of its first pair (pairs of positions i < j in order).
template <class Fn>
void ForEachAdjacentGroup(const TNumberGroups& g, const TCombination& c, Fn&& fn) {
    std::uint8_t order[15];
    std::uint8_t pairs[15];
    std::size_t groups = 0;
    for (std::size_t i = 0; i < kNumbersPerDraw; ++i)
        for (std::size_t j = i + 1; j < kNumbersPerDraw; ++j) {
            if (!g.Adjacent(c[i], c[j])) continue;
            const std::uint8_t group = g.Of[c[i]];
            std::size_t k = 0;
            while (k < groups && order[k] != group) ++k;
            if (k == groups) {
                order[groups] = group;
                pairs[groups++] = 0;
            }
            ++pairs[k];
        }
    for (std::size_t k = 0; k < groups; ++k) fn(order[k], pairs[k]);
}

// The same for six different numbers 1..48, from their set: the pairs are
// the numbers n with n + Step also present and in the same group, at most
// five; each group is met once, in no particular order.
struct AdjacentSets {
    std::uint64_t Starts = 0;                 // bit n: n and n + Step are adjacent
    std::array<std::uint64_t, 64> InGroup{};  // bits of the numbers of each group

    explicit AdjacentSets(const TNumberGroups& g) {
        for (int n = kMinNumber; n <= kMaxNumber; ++n) {
            if (g.Of[n]) InGroup[g.Of[n] & 63] |= std::uint64_t{1} << n;
            if (g.Step > 0 && n + g.Step <= kMaxNumber &&
                g.Adjacent(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n + g.Step)))
                Starts |= std::uint64_t{1} << n;
        }
    }
    template <class Fn>
    void ForEach(const TNumberGroups& g, std::uint64_t set, Fn&& fn) const {
        std::uint64_t pairs = set & (set >> g.Step) & Starts;
        while (pairs) {
            const std::uint64_t group = InGroup[g.Of[std::countr_zero(pairs)] & 63];
            fn(g.Of[std::countr_zero(pairs)], static_cast<unsigned>(std::popcount(pairs & group)));
            pairs &= ~group;
        }
    }
};

// The match of the adjacency members over runs of equal first four numbers.
// A combination's pairs per group are those among its first four numbers,
// fixed over a run, plus those each of the last two numbers makes with the
// first four (into its own group), plus one when the last two are adjacent.
// With four different numbers first, each makes at most one pair upwards
// and one downwards: the numbers just above and just below them, as sets,
// tell what any byte adds. A member sees the groups through `Marks`:
// Mark(group, pairs) gives the bits a group with that many pairs
// contributes, and Judge(marks) the match of a combination whose groups
// contribute `marks`; runs that do not start with four different numbers go
// to its per-combination match.
template <class Marks, class Other>
class AdjacentRuns {
  public:
    AdjacentRuns(const TNumberGroups& g, const AdjacentSets& sets, const Marks& marks, Other other)
        : g_(g), starts_(sets.Starts), marks_(marks), other_(other) {}

    void Match(std::span<const TCombination> combs, std::uint8_t* out) {
        const std::uint8_t* const end = out + combs.size();
        kernels::MatchEachRun(
            combs, out,
            [&](const TCombination& head, std::size_t d, std::uint8_t* runOut) {
                if (!Begin(head)) return other_(std::span(&head, kernels::PairsAfter(d)), runOut);
                kernels::WriteCompleteRun(d, runOut, end, [&](std::size_t e) { return Block(e); });
            },
            [&](std::span<const TCombination> run, std::uint8_t* runOut) {
                if (!Begin(run.front())) return other_(run, runOut);
                for (std::size_t i = 0; i < run.size(); ++i) runOut[i] = Judge(run[i][4], run[i][5]);
            });
    }

  private:
    static std::uint64_t Bit(unsigned n) { return std::uint64_t{1} << n; }
    unsigned GroupOf(unsigned n) const { return g_.Of[n] & 63; }
    // How many of the first four numbers a byte is adjacent to.
    unsigned With(unsigned n) const {
        return n < 64 ? static_cast<unsigned>((above_ >> n & 1) + (below_ >> n & 1)) : 0;
    }

    // The first four numbers, when they are four different numbers.
    bool Begin(const TCombination& c) {
        const std::uint64_t first = kNumberBits[c[0]] | kNumberBits[c[1]] | kNumberBits[c[2]] | kNumberBits[c[3]];
        if ((first & 1) || std::popcount(first) != 4) return false;
        for (std::uint64_t rest = paired_; rest; rest &= rest - 1) pairs_[std::countr_zero(rest)] = 0;
        paired_ = 0;
        marked_ = 0;
        const auto step = static_cast<unsigned>(g_.Step);
        // n and n + Step adjacent, both among the first four.
        for (std::uint64_t rest = first & (first >> step) & starts_; rest; rest &= rest - 1) {
            const unsigned group = GroupOf(static_cast<unsigned>(std::countr_zero(rest)));
            ++pairs_[group];
            paired_ |= Bit(group);
        }
        above_ = (first & starts_) << step;
        below_ = (first >> step) & starts_;
        for (std::uint64_t rest = paired_; rest; rest &= rest - 1) {
            const auto group = static_cast<unsigned>(std::countr_zero(rest));
            marked_ |= marks_.Mark(group, pairs_[group]);
        }
        return true;
    }

    // The combination with the last two bytes e and f, any bytes.
    std::uint8_t Judge(std::uint8_t e, std::uint8_t f) const {
        const unsigned ge = GroupOf(e), gf = GroupOf(f);
        const unsigned both = g_.Adjacent(e, f) ? 1 : 0;
        if (ge == gf)
            return marks_.Judge((marked_ & ~Bit(ge)) | marks_.Mark(ge, pairs_[ge] + With(e) + With(f) + both));
        return marks_.Judge((marked_ & ~Bit(ge) & ~Bit(gf)) | marks_.Mark(ge, pairs_[ge] + With(e)) |
                            marks_.Mark(gf, pairs_[gf] + With(f)));
    }

    // The pairs (e, f) of a complete run, f from e + 1 on, as bits: only the
    // sixth numbers adjacent to one of the first five change a group.
    std::uint64_t Block(std::size_t e) const {
        const unsigned ge = GroupOf(static_cast<unsigned>(e));
        const unsigned withE = pairs_[ge] + With(static_cast<unsigned>(e));
        const std::uint64_t five = (marked_ & ~Bit(ge)) | marks_.Mark(ge, withE);
        std::uint64_t bits = marks_.Judge(five) ? ~std::uint64_t{0} : 0;
        auto set = [&](unsigned f, unsigned pairsWithF) {
            const unsigned gf = GroupOf(f);
            const unsigned pairs = (gf == ge ? withE : pairs_[gf]) + pairsWithF;
            const std::uint64_t at = std::uint64_t{1} << (f - e - 1);
            bits = marks_.Judge((five & ~Bit(gf)) | marks_.Mark(gf, pairs)) ? bits | at : bits & ~at;
        };
        // The number Step above e, adjacent to it almost always, on its own;
        // the others next to one of the first four, rarely above e in a
        // generated list, in a loop.
        const auto step = static_cast<unsigned>(g_.Step);
        const bool nextToE = starts_ >> e & 1;
        const std::uint64_t next = nextToE ? std::uint64_t{1} << (e + step) : 0;
        for (std::uint64_t near = (above_ | below_) & ~next & ~((std::uint64_t{2} << e) - 1); near; near &= near - 1) {
            const auto f = static_cast<unsigned>(std::countr_zero(near));
            set(f, With(f));
        }
        if (nextToE) set(static_cast<unsigned>(e) + step, With(static_cast<unsigned>(e) + step) + 1);
        return bits;
    }

    const TNumberGroups& g_;
    std::uint64_t starts_;
    const Marks& marks_;
    Other other_;
    std::array<std::uint8_t, 64> pairs_{};  // pairs among the first four, per group
    std::uint64_t paired_ = 0;              // groups with pairs among the first four
    std::uint64_t above_ = 0, below_ = 0;   // numbers adjacent to one of the first four from above, from below
    std::uint64_t marked_ = 0;              // what the groups of the first four contribute
};

// (group, pairs + 1) for every group holding adjacent pairs.
struct AdjacentInGroup {
    static constexpr bool kWholeKeys = true;
    static constexpr bool kDrawsOnly = false;

    template <class Sink>
    static void Values(const TNumberGroups& g, int, const TCombination& c, Sink&& sink) {
        ForEachAdjacentGroup(g, c, [&](std::uint8_t group, unsigned pairs) {
            sink(TStatKey{group, static_cast<std::uint16_t>(pairs + 1), 0, 0});
        });
    }
    static void Seed(const TNumberGroups&, int, const TValueSink&) {}
    template <class Fn>
    static void ForEach(const TNumberGroups& g, const AdjacentSets& sets, const TCombination& c, Fn&& fn) {
        std::uint64_t set;
        if (SixNumbers(c, set)) [[likely]]
            sets.ForEach(g, set, fn);
        else
            ForEachAdjacentGroup(g, c, fn);
    }
    // A group marks itself when its (group, pairs + 1) is selected.
    struct Marks {
        const GroupKeySet& Selected;
        std::uint64_t Mark(unsigned group, unsigned pairs) const {
            return pairs > 0 && Selected.Has(group, pairs + 1) ? std::uint64_t{1} << group : 0;
        }
        static std::uint8_t Judge(std::uint64_t marks) { return marks != 0; }
    };
    static void Match(const TNumberGroups& g, int, std::span<const TCombination> combs, const TStatDrawArray& values,
                      std::uint8_t* out) {
        const GroupKeySet sel(values);
        const AdjacentSets sets(g);
        auto each = [&](std::span<const TCombination> part, std::uint8_t* partOut) {
            for (std::size_t i = 0; i < part.size(); ++i) {
                bool hit = false;
                ForEach(g, sets, part[i],
                        [&](unsigned group, unsigned pairs) { hit = hit || sel.Has(group, pairs + 1); });
                partOut[i] = hit;
            }
        };
        if (!LongRuns(combs, 4)) return each(combs, out);
        const Marks marks{sel};
        AdjacentRuns(g, sets, marks, each).Match(combs, out);
    }
    static void Histogram(const TNumberGroups& g, int, std::span<const TCombination> combs, TStatDrawArray& values) {
        GroupKeyCounts counts;
        TStatDrawArray many;  // more pairs than a table row holds: only repeated bytes give them
        const AdjacentSets sets(g);
        auto add = [&](unsigned group, unsigned pairs) {
            if (pairs + 1 < 16)
                counts.Add(group, pairs + 1);
            else
                kernels::AddCount(
                    many, TStatKey{static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(pairs + 1), 0, 0}, 1);
        };
        if (LongRuns(combs)) {
            ForEachOrOfBits(kNumberBits, combs, [&](std::size_t i, std::uint64_t set) {
                if (SixNumbers(set)) [[likely]]
                    sets.ForEach(g, set, add);
                else
                    ForEachAdjacentGroup(g, combs[i], add);
            });
        } else {
            for (const TCombination& c : combs) ForEach(g, sets, c, add);
        }
        counts.AddTo(values, g.Last);
        for (const auto& v : many) AddStatValue(values, v, false);
    }
};

// The number of groups holding adjacent pairs.
struct AdjacentGroups {
    static constexpr bool kWholeKeys = false;
    static constexpr bool kDrawsOnly = false;

    static int Of(const TNumberGroups& g, const AdjacentSets& sets, const TCombination& c) {
        int groups = 0;
        AdjacentInGroup::ForEach(g, sets, c, [&](unsigned, unsigned) { ++groups; });
        return groups;
    }
    template <class Sink>
    static void Values(const TNumberGroups& g, int, const TCombination& c, Sink&& sink) {
        int groups = 0;
        ForEachAdjacentGroup(g, c, [&](std::uint8_t, unsigned) { ++groups; });
        sink(groups);
    }
    static void Seed(const TNumberGroups&, int, const TValueSink&) {}
    // A group with pairs marks itself; the marks are counted.
    struct Marks {
        const kernels::ByteTable& Selected;
        static std::uint64_t Mark(unsigned group, unsigned pairs) { return pairs > 0 ? std::uint64_t{1} << group : 0; }
        std::uint8_t Judge(std::uint64_t marks) const {
            return Selected[static_cast<std::size_t>(std::popcount(marks))];
        }
    };
    static void Match(const TNumberGroups& g, int, std::span<const TCombination> combs, const TStatDrawArray& values,
                      std::uint8_t* out) {
        const AdjacentSets sets(g);
        const kernels::ByteTable sel = kernels::SelectKey0(values);
        auto each = [&](std::span<const TCombination> part, std::uint8_t* partOut) {
            kernels::MatchValue(part, sel, partOut, [&](const TCombination& c) { return Of(g, sets, c); });
        };
        if (!LongRuns(combs, 4)) return each(combs, out);
        const Marks marks{sel};
        AdjacentRuns(g, sets, marks, each).Match(combs, out);
    }
    static void Histogram(const TNumberGroups& g, int, std::span<const TCombination> combs, TStatDrawArray& values) {
        const AdjacentSets sets(g);
        if (LongRuns(combs)) {
            std::array<std::array<std::uint64_t, 16>, 2> counts{};
            ForEachOrOfBits(kNumberBits, combs, [&](std::size_t i, std::uint64_t set) {
                unsigned groups = 0;
                auto count = [&](unsigned, unsigned) { ++groups; };
                if (SixNumbers(set)) [[likely]]
                    sets.ForEach(g, set, count);
                else
                    ForEachAdjacentGroup(g, combs[i], count);
                ++counts[i & 1][groups & 15];
            });
            for (std::size_t k = 0; k < 16; ++k)
                if (const std::uint64_t n = counts[0][k] + counts[1][k])
                    kernels::AddCount(values, static_cast<std::uint16_t>(k), n);
            return;
        }
        kernels::HistogramOfValue<16>(combs, values, [&](const TCombination& c) { return Of(g, sets, c); });
    }
};

}  // namespace corvel::groups
