#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/GameConstants.h"
#include "stats/CompleteRuns.h"
#include "stats/SpanKernels.h"

// The five differences between neighbouring numbers and what the kernels of
// the difference methods that work by complete runs share: a complete run
// after d fixes the first three differences by its first four numbers, the
// fourth (e - d) by the fifth number e, and its pairs of one e have the last
// difference f - e = 1, 2, ... in order.
namespace corvel::differences {

constexpr std::size_t kDifferenceCount = kNumbersPerDraw - 1;
using TDifferences = std::array<std::uint8_t, kDifferenceCount>;

// The five differences between neighbouring positions in the order the item
// holds its numbers: the gaps for ascending numbers, the jumps from number to
// number for drawn order; 0..255 for any bytes.
constexpr TDifferences DifferencesOf(const TCombination& c) {
    TDifferences d{};
    for (std::size_t i = 0; i < kDifferenceCount; ++i)
        d[i] = static_cast<std::uint8_t>(c[i + 1] > c[i] ? c[i + 1] - c[i] : c[i] - c[i + 1]);
    return d;
}

// The selection of one value per combination below 256 as bits over the
// values, for the complete-run kernels.
inline std::array<std::uint64_t, 4> SelectedBits(const kernels::ByteTable& sel) {
    std::array<std::uint64_t, 4> bits{};
    for (std::size_t v = 0; v < 256; ++v) bits[v / 64] |= std::uint64_t{sel[v]} << (v % 64);
    return bits;
}

// Bits 0 .. n - 1, all 64 from n = 64 on.
constexpr std::uint64_t LowBits(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// The differences of the first five numbers of a complete run after d (the
// first three and e - d) with how many of the four equal each; the sixth
// number adds the difference b = f - e = 1, 2, ..., which changes the count
// of b alone.
struct FirstFourDifferences {
    std::array<unsigned, 4> Value{};
    std::array<unsigned, 4> Count{};
    FirstFourDifferences(const TCombination& head, std::size_t d, std::size_t e) {
        const TDifferences first = DifferencesOf(head);
        Value = {first[0], first[1], first[2], static_cast<unsigned>(e - d)};
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t k = 0; k < 4; ++k) Count[i] += Value[i] == Value[k];
    }
    // fn(j, value, count) for the differences b = j + 1 among the four (each
    // once), with their count among the four.
    template <class Fn>
    void ForEachRepeatedBy(std::size_t e, Fn&& fn) const {
        for (std::size_t i = 0; i < 4; ++i) {
            bool first = true;
            for (std::size_t k = 0; k < i; ++k) first = first && Value[k] != Value[i];
            if (first && Value[i] >= 1 && Value[i] - 1 < kMaxNumber - e) fn(Value[i] - 1, Value[i], Count[i]);
        }
    }
};

// The first three differences of a run, with how many of the three equal
// each. A fifth number whose difference a is none of them leaves their
// counts, and then a sixth number's difference b changes one count only
// when b is a or one of them: those places in a block are the same for
// every e, bit v - 1 for a difference v.
struct FirstThreeDifferences {
    std::array<unsigned, 3> Value{}, Count{};
    std::uint64_t Places = 0;
    explicit FirstThreeDifferences(const TCombination& head) {
        const TDifferences first = DifferencesOf(head);
        Value = {first[0], first[1], first[2]};
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t k = 0; k < 3; ++k) Count[i] += Value[i] == Value[k];
            if (Value[i] >= 1 && Value[i] < 64) Places |= std::uint64_t{1} << (Value[i] - 1);
        }
    }
    bool Holds(std::size_t a) const { return a == Value[0] || a == Value[1] || a == Value[2]; }
    // Bit v - 1 for each of the three v when keep(i) holds for it.
    template <class Keep>
    std::uint64_t PlacesWhere(Keep&& keep) const {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 3; ++i)
            if (Value[i] >= 1 && Value[i] < 64 && keep(i)) bits |= std::uint64_t{1} << (Value[i] - 1);
        return bits;
    }
};

// A complete run of a difference method: per run the first three
// differences, per fifth number the common case through block(first three,
// e - d) and a fifth difference equal to one of the three through
// blockOfFour(four, e); any other run through each.
template <class PerRun, class BlockOfFour, class Each>
void MatchDifferenceRuns(std::span<const TCombination> combs, std::uint8_t* out, PerRun&& perRun,
                         BlockOfFour&& blockOfFour, Each&& each) {
    const std::uint8_t* const end = out + combs.size();
    kernels::MatchEachRun(
        combs, out,
        [&](const TCombination& head, std::size_t d, std::uint8_t* runOut) {
            const FirstThreeDifferences three(head);
            const auto block = perRun(three);
            kernels::WriteCompleteRun(d, runOut, end, [&](std::size_t e) {
                return three.Holds(e - d) ? blockOfFour(FirstFourDifferences(head, d, e), e) : block(e - d);
            });
        },
        each);
}

}  // namespace corvel::differences
