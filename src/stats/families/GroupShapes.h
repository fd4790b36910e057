#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "stats/CustomStat.h"
#include "stats/families/GroupKernels.h"

// The members of the group families that look at several positions or at
// the shape of the occupied groups: tuples of groups and the pattern of
// occupied groups (the adjacent numbers inside a group are in
// GroupAdjacency.h).
namespace corvel::groups {

// ---- tuples of the groups of several positions (KCM, KCS, KFM, ...)

// Every choice of K of the six positions, each ascending, in lexicographic
// order; or the K neighbouring positions from each position.
template <std::size_t K, bool Neighbours>
constexpr auto kChoices = [] {
    constexpr std::size_t count = Neighbours ? kNumbersPerDraw - K + 1 : K == 2 ? 15 : K == 3 ? 20 : 15;
    std::array<std::array<std::uint8_t, K>, count> choices{};
    std::size_t n = 0;
    if constexpr (Neighbours) {
        for (std::size_t first = 0; first < count; ++first)
            for (std::size_t k = 0; k < K; ++k) choices[first][k] = static_cast<std::uint8_t>(first + k);
    } else {
        for (unsigned mask = 0; mask < 64; ++mask) {
            if (std::popcount(mask) != static_cast<int>(K)) continue;
            std::size_t k = 0;
            for (unsigned p = 0; p < kNumbersPerDraw; ++p)
                if (mask >> p & 1) choices[n][k++] = static_cast<std::uint8_t>(p);
            ++n;
        }
        // Lexicographic order of the position lists.
        for (std::size_t a = 0; a < count; ++a)
            for (std::size_t b = a + 1; b < count; ++b)
                if (choices[b] < choices[a]) std::swap(choices[a], choices[b]);
    }
    return choices;
}();

// The groups of K positions as a key in position order (not sorted); words
// past K are 0. These are values of draws only: a bare combination adds none,
// but a filter tests it as the draw it would be.
template <std::size_t K, bool Neighbours>
struct GroupTuples {
    static constexpr bool kWholeKeys = true;
    static constexpr bool kDrawsOnly = true;

    template <class Sink>
    static void Values(const TNumberGroups& g, int, const TCombination& c, Sink&& sink) {
        for (const auto& at : kChoices<K, Neighbours>) {
            TStatKey key{};
            for (std::size_t k = 0; k < K; ++k) key[k] = g.Of[c[at[k]]];
            sink(key);
        }
    }
    static void Seed(const TNumberGroups&, int, const TValueSink&) {}

    // A table of 16 x 16 bits over the groups (a, b) of the last two numbers:
    // bit 16a + b, four rows of 16 bits a word.
    using PairTable = std::array<std::uint64_t, 4>;

    template <std::array<std::uint8_t, K> Choice>
    static void AddChoice(const std::vector<std::uint64_t>& selected, const unsigned (&first)[4], PairTable& table,
                          std::uint64_t& fifth, std::uint64_t& sixth, bool& decided) {
        constexpr std::size_t inFirst =
            static_cast<std::size_t>(std::count_if(Choice.begin(), Choice.end(), [](std::uint8_t p) { return p < 4; }));
        std::size_t base = 0;
        for (std::size_t k = 0; k < inFirst; ++k) base = base << 4 | first[Choice[k]];
        if constexpr (inFirst == K) {
            decided = decided || (selected[base / 64] >> (base % 64) & 1);
        } else if constexpr (inFirst + 1 == K) {
            const std::uint64_t slice = selected[base / 4] >> (base % 4 * 16) & 0xFFFF;
            (Choice[inFirst] == 4 ? fifth : sixth) |= slice;
        } else {
            for (std::size_t w = 0; w < table.size(); ++w) table[w] |= selected[base * 4 + w];
        }
    }

    // What the selection leaves to the last two numbers once the first four
    // are known (groups below 16, `selected` indexed by the tuple's groups,
    // four bits each, the first position highest). A choice of positions
    // splits into its part among the first four and its part among the last
    // two: with no part among the last two its tuple is decided already; with
    // the fifth or the sixth alone it selects 16 bits of a's or b's; with both
    // it selects the 256 bits of (a, b) that follow its part among the first.
    static PairTable LastTwoTable(const std::vector<std::uint64_t>& selected, const unsigned (&first)[4]) {
        PairTable table{};
        std::uint64_t fifth = 0, sixth = 0;
        bool decided = false;
        // Unrolled over the choices, each split at compile time.
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (AddChoice<kChoices<K, Neighbours>[I]>(selected, first, table, fifth, sixth, decided), ...);
        }
        (std::make_index_sequence<kChoices<K, Neighbours>.size()>{});
        if (decided) return {~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};
        // A selected a fills its row, a selected b its column in every row.
        for (std::size_t w = 0; w < table.size(); ++w) {
            for (std::size_t r = 0; r < 4; ++r)
                if (fifth >> (4 * w + r) & 1) table[w] |= std::uint64_t{0xFFFF} << (16 * r);
            table[w] |= sixth * 0x0001000100010001ull;
        }
        return table;
    }

    // Over runs of equal first four numbers (groups below 16): one table per
    // run, reused while the groups of the first four stay the same. In a
    // complete run the numbers after the fourth are known: the pairs with
    // one fifth number e match where the sixth number's group is in e's row
    // of the table, which the union of the numbers of those groups gives as
    // bits. In any other run a combination is two lookups and a bit test.
    static void MatchByRuns(const TNumberGroups& g, std::span<const TCombination> combs,
                            const std::vector<std::uint64_t>& selected, std::uint8_t* out) {
        const kernels::ByteTable& of = g.Of;
        // The numbers of a set of groups, the set split into its halves.
        std::array<std::uint64_t, 16> numbersOf{};
        for (unsigned n = kMinNumber; n <= kMaxNumber; ++n) numbersOf[of[n] & 15] |= std::uint64_t{1} << n;
        std::array<std::uint64_t, 256> low{}, high{};
        for (unsigned set = 1; set < 256; ++set) {
            const auto group = static_cast<unsigned>(std::countr_zero(set));
            low[set] = low[set & (set - 1)] | numbersOf[group];
            high[set] = high[set & (set - 1)] | numbersOf[group + 8];
        }
        PairTable table{};
        unsigned key = ~0u;
        auto tableFor = [&](const TCombination& c) -> const PairTable& {
            const unsigned first[4] = {of[c[0]], of[c[1]], of[c[2]], of[c[3]]};
            const unsigned now = first[0] | first[1] << 4 | first[2] << 8 | first[3] << 12;
            if (now != key) {
                key = now;
                table = LastTwoTable(selected, first);
            }
            return table;
        };
        const std::uint8_t* const end = out + combs.size();
        kernels::MatchEachRun(
            combs, out,
            [&](const TCombination& head, std::size_t d, std::uint8_t* runOut) {
                const PairTable& t = tableFor(head);
                kernels::WriteCompleteRun(d, runOut, end, [&](std::size_t e) {
                    const unsigned row = static_cast<unsigned>(t[of[e] >> 2] >> (of[e] % 4 * 16)) & 0xFFFF;
                    return (low[row & 255] | high[row >> 8]) >> (e + 1);
                });
            },
            [&](std::span<const TCombination> run, std::uint8_t* runOut) {
                const PairTable& t = tableFor(run.front());
                for (std::size_t i = 0; i < run.size(); ++i) {
                    const unsigned index = static_cast<unsigned>(of[run[i][4]]) << 4 | of[run[i][5]];
                    runOut[i] = static_cast<std::uint8_t>(t[index >> 6] >> (index & 63) & 1);
                }
            });
    }

    static void Match(const TNumberGroups& g, int, std::span<const TCombination> combs, const TStatDrawArray& values,
                      std::uint8_t* out) {
        // A tuple of groups is an index into a table of bits, four bits a
        // group below 16 groups (a table of 8 KB for four of them), else six.
        const unsigned shift = g.Last < 16 ? 4 : 6;
        if (K <= 3 || shift == 4) {
            const unsigned limit = 1u << shift;
            std::vector<std::uint64_t> selected(std::max<std::size_t>(1, (std::size_t{1} << (shift * K)) / 64));
            for (const auto& v : values) {
                bool fits = true;
                std::size_t index = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    if (k < K) {
                        fits = fits && v.Key[k] < limit;
                        index = index << shift | (v.Key[k] & (limit - 1));
                    } else {
                        fits = fits && v.Key[k] == 0;
                    }
                }
                if (fits) selected[index / 64] |= std::uint64_t{1} << (index % 64);
            }
            // A table per run pays off from runs of a few combinations on,
            // such as the end of the full list holds.
            if (shift == 4 && LongRuns(combs, 4)) return MatchByRuns(g, combs, selected, out);
            for (std::size_t i = 0; i < combs.size(); ++i) {
                std::uint8_t at[kNumbersPerDraw];
                for (std::size_t p = 0; p < kNumbersPerDraw; ++p) at[p] = g.Of[combs[i][p]] & (limit - 1);
                std::uint64_t hit = 0;
                for (const auto& choice : kChoices<K, Neighbours>) {
                    std::size_t index = 0;
                    for (std::size_t k = 0; k < K; ++k) index = index << shift | at[choice[k]];
                    hit |= selected[index / 64] >> (index % 64);
                }
                out[i] = static_cast<std::uint8_t>(hit & 1);
            }
        } else {
            const kernels::KeySet sel(values);
            for (std::size_t i = 0; i < combs.size(); ++i) {
                bool hit = false;
                Values(g, 0, combs[i], [&](const TStatKey& key) { hit = hit || sel.Has(key); });
                out[i] = hit;
            }
        }
    }
    static void Histogram(const TNumberGroups&, int, std::span<const TCombination>, TStatDrawArray&) {}
};

// ---- the pattern of occupied groups (COLM, ROWM)

// Bit Last - g stands for group g (group 1 is the most significant bit). The
// pattern is kept over the key words from word 0 up: up to 32 bits in words 0
// and 1, wider patterns (more than 32 columns or rows) in word 2 as well.
struct OccupiedPattern {
    static constexpr bool kWholeKeys = true;
    static constexpr bool kDrawsOnly = false;

    static TStatKey KeyOf(std::uint64_t pattern) {
        return {static_cast<std::uint16_t>(pattern), static_cast<std::uint16_t>(pattern >> 16),
                static_cast<std::uint16_t>(pattern >> 32), static_cast<std::uint16_t>(pattern >> 48)};
    }
    static std::uint64_t PatternOf(const TStatKey& key) { return PackKey(key); }
    using BitTable = std::array<std::uint64_t, 256>;
    static BitTable Bits(const TNumberGroups& g) {
        BitTable t{};
        for (std::size_t b = 0; b < 256; ++b)
            if (g.Of[b] && g.Of[b] <= g.Last) t[b] = std::uint64_t{1} << (g.Last - g.Of[b]);
        return t;
    }
    static std::uint64_t Of(const BitTable& t, const TCombination& c) {
        return t[c[0]] | t[c[1]] | t[c[2]] | t[c[3]] | t[c[4]] | t[c[5]];
    }
    template <class Sink>
    static void Values(const TNumberGroups& g, int, const TCombination& c, Sink&& sink) {
        std::uint64_t pattern = 0;
        for (auto n : c)
            if (g.Of[n] && g.Of[n] <= g.Last) pattern |= std::uint64_t{1} << (g.Last - g.Of[n]);
        sink(KeyOf(pattern));
    }
    static void Seed(const TNumberGroups&, int, const TValueSink&) {}
    static void Match(const TNumberGroups& g, int, std::span<const TCombination> combs, const TStatDrawArray& values,
                      std::uint8_t* out) {
        const BitTable t = Bits(g);
        if (g.Last <= 20) {
            // Up to 2^20 patterns: one bit each.
            std::vector<std::uint64_t> selected(((std::size_t{1} << g.Last) + 63) / 64);
            for (const auto& v : values) {
                const std::uint64_t pattern = PatternOf(v.Key);
                if (pattern >> g.Last == 0) selected[pattern / 64] |= std::uint64_t{1} << (pattern % 64);
            }
            auto test = [&](std::size_t i, std::uint64_t pattern) {
                out[i] = static_cast<std::uint8_t>(selected[pattern / 64] >> (pattern % 64) & 1);
            };
            if (LongRuns(combs)) {
                ForEachOrOfBits(t, combs, test);
                return;
            }
            for (std::size_t i = 0; i < combs.size(); ++i) test(i, Of(t, combs[i]));
            return;
        }
        const kernels::KeySet sel(values);
        for (std::size_t i = 0; i < combs.size(); ++i) out[i] = sel.Has(KeyOf(Of(t, combs[i])));
    }
    static void Histogram(const TNumberGroups& g, int, std::span<const TCombination> combs, TStatDrawArray& values) {
        const BitTable t = Bits(g);
        // Neighbouring combinations mostly share their pattern: the value
        // kernels count with interleaved counters.
        auto patternOf = [&t](const TCombination& c) { return static_cast<int>(Of(t, c)); };
        if (g.Last <= 12 && LongRuns(combs)) {
            const std::size_t patterns = std::size_t{1} << g.Last;
            std::vector<std::uint64_t> counts(2 * patterns);
            // A complete run after d adds the patterns of its pairs, worked
            // out once per d from the numbers after d in each group, to the
            // pattern of its first four numbers.
            const CompleteRunCounts complete(g);
            std::array<std::vector<std::pair<std::uint64_t, std::uint64_t>>, kMaxNumber + 1> pairPatterns;
            const auto bit = [&g](std::size_t x) { return x ? std::uint64_t{1} << (g.Last - x) : 0; };
            const auto side = static_cast<std::size_t>(g.Last) + 1;
            ForEachRun(
                combs,
                [&](const TCombination& c, std::size_t d) {
                    auto& list = pairPatterns[d];
                    if (list.empty())
                        for (std::size_t x = 0; x < side; ++x) {
                            const std::uint64_t m = complete.After(d, x);
                            if (m > 1) list.emplace_back(bit(x), m * (m - 1) / 2);
                            for (std::size_t y = x + 1; y < side; ++y)
                                if (const std::uint64_t n = m * complete.After(d, y))
                                    list.emplace_back(bit(x) | bit(y), n);
                        }
                    const std::uint64_t first = t[c[0]] | t[c[1]] | t[c[2]] | t[c[3]];
                    for (const auto& [pattern, n] : list) counts[first | pattern] += n;
                },
                [&](std::span<const TCombination> run) {
                    ForEachOrOfBits(
                        t, run, [&](std::size_t i, std::uint64_t pattern) { ++counts[(i & 1) * patterns + pattern]; });
                });
            for (std::size_t pattern = 0; pattern < patterns; ++pattern)
                if (const std::uint64_t n = counts[pattern] + counts[patterns + pattern])
                    kernels::AddCount(values, KeyOf(pattern), n);
            return;
        }
        if (g.Last <= 8) return kernels::HistogramOfValue<256>(combs, values, patternOf);
        if (g.Last <= 12) return kernels::HistogramOfValue<4096>(combs, values, patternOf);
        if (g.Last <= 16) {
            std::vector<std::uint64_t> counts(std::size_t{1} << g.Last);
            for (const TCombination& c : combs) ++counts[Of(t, c)];
            for (std::size_t pattern = 0; pattern < counts.size(); ++pattern)
                if (counts[pattern]) kernels::AddCount(values, KeyOf(pattern), counts[pattern]);
            return;
        }
        // At most one pattern per combination, and never more than the ways
        // to occupy up to six of the groups.
        std::size_t distinct = 0;
        for (int k = 0; k <= kNumbersPerDraw; ++k) {
            std::size_t ways = 1;
            for (int i = 1; i <= k; ++i)
                ways = ways * static_cast<std::size_t>(g.Last - k + i) / static_cast<std::size_t>(i);
            distinct += ways;
        }
        kernels::KeyCounts counts(std::min(distinct, combs.size()));
        for (const TCombination& c : combs) counts.Add(KeyOf(Of(t, c)));
        counts.AddTo(values);
    }
};

}  // namespace corvel::groups
