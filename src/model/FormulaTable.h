#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/Expression.h"
#include "model/GameConstants.h"

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

// A compiled formula taken apart where its exact integer parts end, so that a
// long list of combinations is shredded without running the formula on each.
//
// The parts of a formula that depend on the six numbers n1..n6 only through
// sums, differences, products, small powers and integer functions (n1+n2+n3,
// n4*n5, ABS(n1-n6), ...) are whole numbers of a known range; extended
// precision holds them exactly, so computing them in integers gives the very
// values the formula computes. The rest of the formula (divisions, roots, the
// constants, the variables of the earlier draws) sees the numbers only through
// those integers: its shredded value is looked up in a table over every
// combination of their values, filled once by the formula's own operations in
// extended precision. The lookup therefore gives the value the formula gives,
// errors included (an error counts as 0).
namespace corvel {

class TFormulaTable {
  public:
    // Combinations indexed per call of Indexes.
    static constexpr std::size_t kBlock = 256;

    // The table of a compiled formula with the variables of the earlier draws
    // (p1..p6, t1..t6) fixed to their values in `fixed`; none when the formula
    // is kept as text or its table would hold more than `maxEntries` values.
    static std::optional<TFormulaTable> Build(const TCompiledFormula& formula, const TFormulaValues& fixed, int digits,
                                              std::size_t maxEntries);

    // The table index of every combination of `block` (at most kBlock). False
    // when a number of the block lies outside 1..48, which the table does not
    // cover; the caller then values that block by the formula itself.
    bool Indexes(std::span<const TCombination> block, std::uint32_t* index);

    // Calls sink(i, index) for every combination of `block` (any length): the
    // same indices as Indexes, computed in one pass where the index is a
    // linear form of the numbers. False, before any call, as Indexes.
    template <class Sink>
    bool ForEachIndex(std::span<const TCombination> block, Sink&& sink) {
        if (!linear_) {
            std::array<std::uint32_t, kBlock> index;
            for (std::size_t begin = 0; begin < block.size(); begin += kBlock) {
                const auto part = block.subspan(begin, std::min(kBlock, block.size() - begin));
                if (!Indexes(part, index.data())) return false;
                for (std::size_t i = 0; i < part.size(); ++i) sink(begin + i, index[i]);
            }
            return true;
        }
        if (!NumbersInRange(block)) return false;
        const std::array<std::int32_t, kNumbersPerDraw> w = linearWeights_;
        const std::int32_t offset = linearOffset_;
        std::size_t i = 0;
#if defined(__SSE4_1__)
        // Four combinations (24 bytes) at a time: the numbers widened to 16
        // bits and multiplied by their weights in pairs give each index as the
        // sum of three 32-bit lanes, regrouped by blends and shuffles.
        if (smallWeights_) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
            const __m128i w0 =
                _mm_setr_epi16(s16(w[0]), s16(w[1]), s16(w[2]), s16(w[3]), s16(w[4]), s16(w[5]), s16(w[0]), s16(w[1]));
            const __m128i w1 =
                _mm_setr_epi16(s16(w[2]), s16(w[3]), s16(w[4]), s16(w[5]), s16(w[0]), s16(w[1]), s16(w[2]), s16(w[3]));
            const __m128i w2 =
                _mm_setr_epi16(s16(w[4]), s16(w[5]), s16(w[0]), s16(w[1]), s16(w[2]), s16(w[3]), s16(w[4]), s16(w[5]));
            const __m128i base = _mm_set1_epi32(offset);
            alignas(16) std::uint32_t four[4];
            for (; i + 4 <= block.size(); i += 4) {
                const unsigned char* at = bytes + i * kNumbersPerDraw;
                // p0 = [a0 b0 c0 a1], p1 = [b1 c1 a2 b2], p2 = [c2 a3 b3 c3]
                const __m128i p0 =
                    _mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))), w0);
                const __m128i p1 =
                    _mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 8))), w1);
                const __m128i p2 =
                    _mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 16))), w2);
                // [a0 a3 a2 a1], [b1 b0 b3 b2], [c2 c1 c0 c3]
                const __m128i a = _mm_blend_epi16(_mm_blend_epi16(p0, p1, 0x30), p2, 0x0C);
                const __m128i b = _mm_blend_epi16(_mm_blend_epi16(p0, p1, 0xC3), p2, 0x30);
                const __m128i c = _mm_blend_epi16(_mm_blend_epi16(p0, p1, 0x0C), p2, 0xC3);
                const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_shuffle_epi32(a, _MM_SHUFFLE(1, 2, 3, 0)),
                                                                _mm_shuffle_epi32(b, _MM_SHUFFLE(2, 3, 0, 1))),
                                                  _mm_add_epi32(_mm_shuffle_epi32(c, _MM_SHUFFLE(3, 0, 1, 2)), base));
                _mm_store_si128(reinterpret_cast<__m128i*>(four), sum);
                sink(i, four[0]);
                sink(i + 1, four[1]);
                sink(i + 2, four[2]);
                sink(i + 3, four[3]);
            }
        }
#endif
        for (; i < block.size(); ++i) {
            const TCombination& c = block[i];
            sink(i, static_cast<std::uint32_t>(offset + w[0] * c[0] + w[1] * c[1] + w[2] * c[2] + w[3] * c[3] +
                                               w[4] * c[4] + w[5] * c[5]));
        }
        return true;
    }

    // Whether every number of the block lies within 1..48.
    static bool NumbersInRange(std::span<const TCombination> block);

    // The number of indices.
    std::size_t Size() const { return values_.size(); }
    // The shredded value of every index.
    const std::vector<std::int32_t>& Values() const { return values_; }

    // An integer operation over a block's columns (register indices).
    struct TIntOp {
        enum class TKind : std::uint8_t { Load, Const, Add, Sub, Mul, Neg, Abs, Sign, Not, Pow };
        TKind Kind = TKind::Const;
        std::uint16_t Dst = 0, A = 0, B = 0;
        std::int32_t Imm = 0;  // the constant, the number's place or the exponent
    };

  private:
    TFormulaTable() = default;

    // Every integer part is a linear form of the numbers: the index is one
    // weighted sum (the common case, sums and differences of numbers).
    bool linear_ = false;
    std::array<std::int32_t, kNumbersPerDraw> linearWeights_{};
    std::int32_t linearOffset_ = 0;
    bool smallWeights_ = false;  // every weight fits 16 bits
    static short s16(std::int32_t v) { return static_cast<short>(v); }

    // Otherwise the integer parts run column by column over a block.
    std::vector<TIntOp> program_;
    struct TPart {
        std::uint16_t Reg = 0;
        std::int64_t Lo = 0;
        std::int64_t Stride = 0;
    };
    std::vector<TPart> parts_;
    std::vector<std::int32_t> columns_;  // registers x kBlock

    std::vector<std::int32_t> values_;
};

}  // namespace corvel
