#include "stats/families/Ognev.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "stats/CombinationVector.h"
#include "stats/CompleteRuns.h"
#include "stats/ValueStat.h"

namespace corvel {

int OgnevPair(const TCombination& numbers) {
    std::array<int, kNumbersPerDraw> x{};
    for (std::size_t k = 0; k < x.size(); ++k) x[k] = numbers[k];
    // Four rounds leave two values.
    for (std::size_t len = x.size(); len > 2; --len)
        for (std::size_t k = 0; k + 1 < len; ++k) x[k] = std::abs(x[k + 1] - x[k]);
    return x[0] | x[1] << 8;
}

namespace {

constexpr int OgnevOfPair(int pair, int mode) {
    const int x1 = pair & 0xFF, x2 = pair >> 8;
    const int r = x1 > x2 ? x1 - x2 : x2 - x1;
    if (mode != 1) return r;
    // Without a branch: r is 0 or 1 for about a tenth of the combinations,
    // at random, which a branch would mispredict.
    const int useSum = -static_cast<int>(r <= 1);
    return ((x1 + x2) & useSum) | (r & ~useSum);
}

}  // namespace

int OgnevNumber(const TCombination& numbers, int mode) { return OgnevOfPair(OgnevPair(numbers), mode); }

namespace {

using kernels::ByteTable;

// The Ognev numbers of two combinations at once: each sits in one 64-bit
// half of a register, and a byte shift within the halves lines every number
// up with its right neighbour. The last difference, the pair's sum and the
// choice between them stay in the register too.
template <int Mode, class Body>
void ForEachOgnev(std::span<const TCombination> combs, Body&& body) {
    std::size_t i = 0;
#if CORVEL_COMB_SSE
    const __m128i lowByte = _mm_set1_epi64x(0xFF), lowTwoBytes = _mm_set1_epi64x(0xFFFF);
    for (; i + 2 <= combs.size(); i += 2) {
        __m128i v = _mm_unpacklo_epi64(vec::LoadCombination(combs[i]), vec::LoadCombination(combs[i + 1]));
        for (int round = 0; round < 4; ++round) {
            const __m128i next = _mm_srli_epi64(v, 8);
            v = _mm_sub_epi8(_mm_max_epu8(v, next), _mm_min_epu8(v, next));
        }
        // v holds x1, x2 in bytes 0, 1 of each half.
        const __m128i next = _mm_srli_epi64(v, 8);
        __m128i value = _mm_and_si128(_mm_sub_epi8(_mm_max_epu8(v, next), _mm_min_epu8(v, next)), lowByte);
        if constexpr (Mode == 1) {
            const __m128i sum = _mm_sad_epu8(_mm_and_si128(v, lowTwoBytes), _mm_setzero_si128());
            value = _mm_blendv_epi8(value, sum, _mm_cmpgt_epi32(_mm_set1_epi32(2), value));
        }
        body(i, _mm_extract_epi16(value, 0));
        body(i + 1, _mm_extract_epi16(value, 4));
    }
#endif
    for (; i < combs.size(); ++i) body(i, OgnevOfPair(OgnevPair(combs[i]), Mode));
}

// x1 + x2 of bytes reaches 510.
constexpr std::size_t kOgnevLimit = 512;

// The Ognev numbers of a complete run after d, block by block. The first four
// numbers fix the first three differences and what follows from them alone;
// the fifth number e adds a = e - d, and across the pairs of one e only the
// last difference b = f - e = 1, 2, ... changes: with the differences of the
// second round E, the third F, x1 = |F1 - F0| is fixed per e and
// x2 = ||(|b - a| - E2)| - F1| follows b. The pairs of one e are taken 16 at
// a time, one b a byte lane.
class OgnevRuns {
  public:
    explicit OgnevRuns(const std::array<std::uint8_t, kOgnevLimit>& selected) {
        for (std::size_t v = 0; v < 256; ++v) {
            Set(value_, v, selected[v]);
            // x1 + x2 with |x2 - x1| of 0 or 1 is twice the smaller plus that.
            Set(even_, v, selected[2 * v]);
            Set(odd_, v, selected[2 * v + 1]);
        }
        for (std::size_t v = 0; v < 2; ++v) Set(plainAbove1_, v, false);
        for (std::size_t v = 2; v < 256; ++v) Set(plainAbove1_, v, selected[v]);
    }

    template <int Mode>
    void Write(const TCombination& head, std::size_t d, std::uint8_t* out, const std::uint8_t* end) const {
        auto diff = [](int x, int y) { return x > y ? x - y : y - x; };
        const int d0 = diff(head[1], head[0]), d1 = diff(head[2], head[1]), d2 = diff(static_cast<int>(d), head[2]);
        const int e0 = diff(d1, d0), e1 = diff(d2, d1);
        const int f0 = diff(e1, e0);
        // With the first three bytes below 128 every difference is, and x1 +
        // x2 stays within a byte.
        const bool small = (head[0] | head[1] | head[2]) < 128;
        for (std::size_t e = d + 1; e < kMaxNumber; ++e) {
            const int a = static_cast<int>(e - d);
            const int e2 = diff(a, d2);
            const int f1 = diff(e2, e1);
            const int x1 = diff(f1, f0);
            const std::size_t length = kMaxNumber - e;
#if CORVEL_COMB_SSE
            if (small)
                Block<Mode, true>(a, e2, f1, x1, length, out, end);
            else
                Block<Mode, false>(a, e2, f1, x1, length, out, end);
#else
            (void)small;
            for (std::size_t j = 0; j < length; ++j) {
                const int x2 = diff(diff(diff(static_cast<int>(j) + 1, a), e2), f1);
                const int r = diff(x2, x1);
                out[j] = Mode == 1 && r <= 1 ? Has(r ? odd_ : even_, std::min(x1, x2)) : Has(value_, r);
            }
#endif
            out += length;
        }
    }

  private:
    using Bits = std::array<std::uint8_t, 32>;  // a set of bytes, bit b % 8 of byte b / 8
    static void Set(Bits& bits, std::size_t v, bool on) {
        if (on) bits[v / 8] = static_cast<std::uint8_t>(bits[v / 8] | 1u << (v % 8));
    }
    static bool Has(const Bits& bits, int v) { return bits[static_cast<std::size_t>(v) / 8] >> (v % 8) & 1; }

#if CORVEL_COMB_SSE
    // The match bytes of the `length` pairs b = 1, 2, ... of one fifth
    // number, sixteen at a time; whole vectors are stored where they end by
    // `end` (the bytes past the block are written again afterwards).
    template <int Mode, bool Small>
    void Block(int a, int e2, int f1, int x1, std::size_t length, std::uint8_t* out, const std::uint8_t* end) const {
        const __m128i va = _mm_set1_epi8(static_cast<char>(a)), ve2 = _mm_set1_epi8(static_cast<char>(e2)),
                      vf1 = _mm_set1_epi8(static_cast<char>(f1)), vx1 = _mm_set1_epi8(static_cast<char>(x1));
        auto diff = [](__m128i x, __m128i y) { return _mm_sub_epi8(_mm_max_epu8(x, y), _mm_min_epu8(x, y)); };
        auto lanes = [](const Bits& set, __m128i v) {
            return vec::PropertyLanes(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(set.data())),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(set.data() + 16)));
        };
        const __m128i one = _mm_set1_epi8(1);
        for (std::size_t k = 0; k < length; k += 16) {
            const __m128i b = _mm_add_epi8(_mm_set1_epi8(static_cast<char>(k + 1)),
                                           _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
            const __m128i x2 = diff(diff(diff(b, va), ve2), vf1);
            const __m128i r = diff(x2, vx1);
            __m128i hit;
            if constexpr (Mode == 0) {
                hit = lanes(value_, r);
            } else if constexpr (Small) {
                // r of 0 or 1 gives way to x1 + x2, which fits the byte.
                const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(r, one), r);
                hit = lanes(value_, _mm_blendv_epi8(r, _mm_add_epi8(x2, vx1), low));
            } else {
                const __m128i smaller = _mm_min_epu8(x2, vx1);
                const __m128i zero = _mm_cmpeq_epi8(r, _mm_setzero_si128());
                const __m128i isOne = _mm_cmpeq_epi8(r, one);
                hit = _mm_or_si128(lanes(plainAbove1_, r), _mm_or_si128(_mm_and_si128(zero, lanes(even_, smaller)),
                                                                        _mm_and_si128(isOne, lanes(odd_, smaller))));
            }
            const __m128i bytes = _mm_and_si128(hit, one);
            if (out + k + 16 <= end) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
            } else {
                alignas(16) std::uint8_t last[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(last), bytes);
                std::memcpy(out + k, last, std::min<std::size_t>(16, length - k));
            }
        }
    }
#endif

    Bits value_{}, even_{}, odd_{}, plainAbove1_{};
};

// HCO1 and HCO2: one value per combination.
template <int Mode>
struct OgnevValue {
    static constexpr bool kWholeKeys = false;

    template <class Sink>
    static void Values(int, const TStatItem& item, Sink&& sink) {
        sink(OgnevNumber(item.Numbers, Mode));
    }
    static void Match(int, std::span<const TCombination> combs, const TStatDrawArray& values, std::uint8_t* out) {
        std::array<std::uint8_t, kOgnevLimit> selected{};
        for (const auto& v : values)
            if (v.Key[0] < kOgnevLimit) selected[v.Key[0]] = 1;
        auto match = [&](std::span<const TCombination> part, std::uint8_t* partOut) {
            ForEachOgnev<Mode>(
                part, [&](std::size_t i, int value) { partOut[i] = selected[static_cast<std::size_t>(value)]; });
        };
        if (!kernels::LongRuns(combs)) return match(combs, out);
        const OgnevRuns runs(selected);
        const std::uint8_t* const end = out + combs.size();
        kernels::MatchEachRun(
            combs, out,
            [&](const TCombination& head, std::size_t d, std::uint8_t* runOut) {
                runs.Write<Mode>(head, d, runOut, end);
            },
            match);
    }
    static void Histogram(int, std::span<const TCombination> combs, TStatDrawArray& values) {
        std::array<std::uint64_t, kOgnevLimit> total{};
        kernels::ForEachBlock(combs, [&](std::span<const TCombination> block) {
            // Two counters, one per half of a register, so that neighbouring
            // combinations (mostly of one value) do not wait on each other.
            std::array<std::array<std::uint32_t, kOgnevLimit>, 2> counts{};
            ForEachOgnev<Mode>(block,
                               [&](std::size_t i, int value) { ++counts[i & 1][static_cast<std::size_t>(value)]; });
            for (std::size_t v = 0; v < kOgnevLimit; ++v) total[v] += std::uint64_t{counts[0][v]} + counts[1][v];
        });
        for (std::size_t v = 0; v < kOgnevLimit; ++v)
            if (total[v]) kernels::AddCount(values, static_cast<std::uint16_t>(v), total[v]);
    }
};

// Key[3] marks the sum that a reduction ending in a difference of 1 gives
// beside the value 1.
constexpr std::uint16_t kSumMarker = 2;

// HCO3: the Ognev numbers of the newest draw of the window in mode 2 and
// their multiples up to 48, the numbers a filter keeps or removes. Only the
// window's last draw gives values. The count of a value would say whether the
// following draw held it; that draw lies past the analysed window, which no
// method reads, so every count is 0.
class TOgnevDynamicStat final : public TCustomStat {
  public:
    TOgnevDynamicStat(const TStatClass& cls, const TStatList& list, int param) : TCustomStat(cls, list, param, true) {}

    void DrawValues(int index, TStatDrawArray& values) override {
        if (index != Context().LastIndex) return;
        const TDrawRec draw = GetDraw(index);
        TStatDrawRec work;
        work.LastDraw = draw.Number;
        work.PrevDraw = draw.Number;
        work.Depth = 1;
        work.Count = 0;
        Keys(draw.Numbers, [&](const TStatKey& key) {
            work.Key = key;
            AddStatValue(values, work, false);
        });
    }
    std::string ValueToText(const TStatDrawRec& value) const override {
        if (value.Key[3] == kSumMarker) return Format("%d (%d)", {value.Key[0], value.Key[1]});
        return std::to_string(value.Key[0]);
    }
    void SpanMatch(std::span<const TCombination> combs, const TStatDrawArray& values, bool,
                   std::uint8_t* out) override {
        kernels::MatchPattern(combs, kernels::SelectKey0(values), kernels::AnyPattern(), out);
    }

  protected:
    void Values(const TStatItem& item, const TValueSink& sink) override {
        if (item.Draw && item.Index == Context().LastIndex) Keys(item.Numbers, sink);
    }
    bool AnySelected(const TStatItem& item, const TStatDrawArray& values) override {
        for (auto n : item.Numbers)
            if (HasKeyWord(values, 0, n)) return true;
        return false;
    }

  private:
    template <class Sink>
    static void Keys(const TCombination& numbers, Sink&& sink) {
        const int pair = OgnevPair(numbers);
        const int x1 = pair & 0xFF, x2 = pair >> 8;
        const int r = x1 > x2 ? x1 - x2 : x2 - x1;
        int f = r;
        if (r == 0) {
            f = x1 + x2;
            sink(TStatKey{static_cast<std::uint16_t>(f), 0, 0, 0});
        } else if (r == 1) {
            f = x1 + x2;
            sink(TStatKey{static_cast<std::uint16_t>(f), 1, 0, kSumMarker});
        } else {
            sink(TStatKey{static_cast<std::uint16_t>(f), 0, 0, 0});
        }
        // The multiples of f below f * f (or f * f * f for a small f) that
        // are numbers, largest first.
        for (int g = f * f > kMaxNumber - 1 ? f * f : f * f * f; g > f; g -= f)
            if (g >= kMinNumber && g <= kMaxNumber) sink(TStatKey{static_cast<std::uint16_t>(g), 0, 0, 0});
    }
};

constexpr std::uint8_t kGroupOgnev = 11;

const TStatClass kFamily[] = {
    StatRow<OgnevValue<0>>({.ClassName = "TstOgnev1",
                            .Code = "HCO1",
                            .Caption = texts::kStatOgnev1,
                            .Group = kGroupOgnev,
                            .Flags = kFlagS | kFlagN,
                            .Graph = true}),
    StatRow<OgnevValue<1>>({.ClassName = "TstOgnev2",
                            .Code = "HCO2",
                            .Caption = texts::kStatOgnev2,
                            .Group = kGroupOgnev,
                            .Flags = kFlagS | kFlagN,
                            .Graph = true}),
    {.ClassName = "TstOgnev3",
     .Code = "HCO3",
     .Caption = texts::kStatOgnev3,
     .Group = kGroupOgnev,
     .Flags = kFlagS | kFlagD,
     .CanParseValue = false,
     .Create = &CreateStatOf<TOgnevDynamicStat>},
};

}  // namespace

std::span<const TStatClass> OgnevClasses() { return kFamily; }

}  // namespace corvel
