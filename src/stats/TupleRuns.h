#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "model/GameConstants.h"
#include "stats/CompleteRuns.h"
#include "stats/StatValue.h"

// The match of tuple values (K bytes taken at chosen slots of a combination:
// its numbers, or the differences between them) over runs of equal first
// four numbers. The slots split into those the first four numbers fix and
// the two last ones; a tuple whose slots all lie among the fixed ones is
// decided once per run, one that ends in one of the last two selects a set
// of bytes for it, and one that ends in both selects pairs of bytes. The
// selection is indexed by the part of its tuples that comes before, so that
// a run looks each choice of slots up once and a combination costs a few
// bit tests.
namespace corvel::kernels {

// A set of bytes, bit b % 64 of word b / 64.
using ByteSet = std::array<std::uint64_t, 4>;
inline bool Has(const ByteSet& set, unsigned b) { return set[b >> 6] >> (b & 63) & 1; }
inline void Add(ByteSet& set, unsigned b) { set[b >> 6] |= std::uint64_t{1} << (b & 63); }
inline void AddAll(ByteSet& set, const ByteSet& other) {
    for (std::size_t w = 0; w < set.size(); ++w) set[w] |= other[w];
}

// Up to four bytes as one word, the first byte highest: the prefixes of
// different lengths never meet in one table.
template <std::size_t Length>
std::uint32_t PackBytes(const std::uint8_t* bytes) {
    std::uint32_t packed = 0;
    for (std::size_t k = 0; k < Length; ++k) packed = packed << 8 | bytes[k];
    return packed;
}

// A map from packed bytes to an index, in an open-addressing table sized once.
class PackedIndex {
  public:
    explicit PackedIndex(std::size_t keys) : slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * keys))) {}
    // The index of `key`, made the next one when it is new.
    std::uint32_t Insert(std::uint32_t key, std::uint32_t next) {
        for (std::size_t s = Slot(key);; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s].Index == kEmpty) {
                slots_[s] = {key, next};
                return next;
            }
            if (slots_[s].Key == key) return slots_[s].Index;
        }
    }
    // kEmpty when absent.
    std::uint32_t Find(std::uint32_t key) const {
        for (std::size_t s = Slot(key);; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s].Index == kEmpty || slots_[s].Key == key) return slots_[s].Index;
        }
    }
    static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

  private:
    std::size_t Slot(std::uint32_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (slots_.size() - 1);
    }
    struct Entry {
        std::uint32_t Key = 0;
        std::uint32_t Index = kEmpty;
    };
    std::vector<Entry> slots_;
};

// The selected tuples of K bytes (keys with words 0..K-1 below 256 and the
// other words 0; no tuple of bytes equals any other key), by what precedes
// their last byte or their last two bytes.
template <std::size_t K>
class TupleSelection {
    static_assert(K >= 2 && K <= 4);

  public:
    explicit TupleSelection(const TStatDrawArray& values)
        : whole_(values.size()), last_(values.size()), lastTwo_(values.size()) {
        for (const auto& v : values) {
            std::uint8_t bytes[K]{};
            bool fits = true;
            for (std::size_t k = 0; k < 4; ++k) {
                if (k < K)
                    fits = fits && v.Key[k] < 256;
                else
                    fits = fits && v.Key[k] == 0;
                if (k < K) bytes[k] = static_cast<std::uint8_t>(v.Key[k]);
            }
            if (!fits) continue;
            Add(ends_[K], bytes[K - 1]);
            Add(ends_[K - 1], bytes[K - 2]);
            if (K > 2) Add(ends_[K - 2], bytes[K > 2 ? K - 3 : 0]);
            whole_.Insert(PackBytes<K>(bytes), 0);
            const std::uint32_t l = last_.Insert(PackBytes<K - 1>(bytes), static_cast<std::uint32_t>(lastSets_.size()));
            if (l == lastSets_.size()) lastSets_.emplace_back();
            Add(lastSets_[l], bytes[K - 1]);
            const std::uint32_t t =
                lastTwo_.Insert(PackBytes<K - 2>(bytes), static_cast<std::uint32_t>(pairLists_.size()));
            if (t == pairLists_.size()) {
                pairLists_.emplace_back();
                pairFirsts_.emplace_back();
            }
            pairLists_[t].push_back(static_cast<std::uint16_t>(bytes[K - 2] << 8 | bytes[K - 1]));
            Add(pairFirsts_[t], bytes[K - 2]);
        }
    }
    // Whether some selected tuple has `last` as its length-th byte: a
    // lookup of `length` bytes ending in another byte finds nothing.
    bool MayEndWith(std::size_t length, unsigned last) const { return Has(ends_[length], last); }
    // The lookups take the bytes packed by PackBytes.
    bool HasWhole(std::uint32_t packed) const { return whole_.Find(packed) != PackedIndex::kEmpty; }
    // The last bytes selected after K - 1 bytes; null when none.
    const ByteSet* LastAfter(std::uint32_t packed) const {
        const std::uint32_t i = last_.Find(packed);
        return i == PackedIndex::kEmpty ? nullptr : &lastSets_[i];
    }
    // The pairs of last bytes (first << 8 | second) selected after K - 2
    // bytes, and their first bytes; the index is kEmpty when there are none.
    std::uint32_t LastTwoAfter(std::uint32_t packed) const { return lastTwo_.Find(packed); }
    const std::vector<std::uint16_t>& Pairs(std::uint32_t i) const { return pairLists_[i]; }
    const ByteSet& PairFirsts(std::uint32_t i) const { return pairFirsts_[i]; }

  private:
    PackedIndex whole_, last_, lastTwo_;
    std::array<ByteSet, K + 1> ends_{};  // by length: the bytes the packed keys of that length end in
    std::vector<ByteSet> lastSets_;
    std::vector<std::vector<std::uint16_t>> pairLists_;
    std::vector<ByteSet> pairFirsts_;
};

// The slots of a combination the tuples are taken from: its six numbers.
// The first four fix slots 0..3; in a complete run after d the fifth slot
// holds e and the sixth e + 1 + j for the j-th pair of e.
struct NumberSlots {
    static constexpr std::size_t kFixed = 4;
    static void Fixed(const TCombination& c, std::uint8_t (&slots)[kFixed]) {
        for (std::size_t k = 0; k < kFixed; ++k) slots[k] = c[k];
    }
    static unsigned Fifth(const TCombination& c) { return c[4]; }
    static unsigned Sixth(const TCombination& c) { return c[5]; }
    static unsigned FifthInRun(std::size_t, std::size_t e) { return static_cast<unsigned>(e); }
    static unsigned SixthOfFirstPair(std::size_t e) { return static_cast<unsigned>(e + 1); }
};

// The five differences between neighbouring numbers: the first four numbers
// fix the first three, the fifth number the fourth (e - d in a complete run)
// and the sixth the last (1 + j for the j-th pair of e).
struct DifferenceSlots {
    static constexpr std::size_t kFixed = 3;
    static std::uint8_t Difference(unsigned a, unsigned b) { return static_cast<std::uint8_t>(a > b ? a - b : b - a); }
    static void Fixed(const TCombination& c, std::uint8_t (&slots)[kFixed]) {
        for (std::size_t k = 0; k < kFixed; ++k) slots[k] = Difference(c[k + 1], c[k]);
    }
    static unsigned Fifth(const TCombination& c) { return Difference(c[4], c[3]); }
    static unsigned Sixth(const TCombination& c) { return Difference(c[5], c[4]); }
    static unsigned FifthInRun(std::size_t d, std::size_t e) { return static_cast<unsigned>(e - d); }
    static unsigned SixthOfFirstPair(std::size_t) { return 1; }
};

// out[i]: whether one of the tuples at `choices` (ascending slots of
// Slots) of combination i is selected, for spans of long runs of equal first
// four numbers. The choices become lookups of their part among the fixed
// slots, each distinct part once; the lookups that do not read the last
// fixed slot are kept while the slots before it stay the same, as they do
// over the runs that share the first three numbers.
template <std::size_t K, class Slots>
class TupleRuns {
    static constexpr std::size_t kFixed = Slots::kFixed;

  public:
    TupleRuns(const TupleSelection<K>& sel, std::span<const std::array<std::uint8_t, K>> choices) : sel_(sel) {
        for (const auto& choice : choices) {
            Lookup lookup{};
            while (lookup.Length < K && choice[lookup.Length] < kFixed) {
                lookup.At[lookup.Length] = choice[lookup.Length];
                ++lookup.Length;
            }
            lookup.Fifth = lookup.Length + 1 == K && choice[lookup.Length] == kFixed;
            lookup.Sixth = lookup.Length + 1 == K && !lookup.Fifth;
            auto& list = lookup.Length > 0 && lookup.At[lookup.Length - 1] == kFixed - 1 ? late_ : early_;
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](const Lookup& l) { return l.Length == lookup.Length && l.At == lookup.At; });
            if (same == list.end()) {
                list.push_back(lookup);
            } else {
                same->Fifth = same->Fifth || lookup.Fifth;
                same->Sixth = same->Sixth || lookup.Sixth;
            }
        }
        lateStems_.resize(late_.size());
    }

    void Match(std::span<const TCombination> combs, std::uint8_t* out) {
        const std::uint8_t* const end = out + combs.size();
        MatchEachRun(
            combs, out,
            [&](const TCombination& head, std::size_t d, std::uint8_t* runOut) {
                Begin(head);
                if (run_.Decided) {
                    std::fill(runOut, runOut + PairsAfter(d), std::uint8_t{1});
                    return;
                }
                WriteCompleteRun(d, runOut, end, [&](std::size_t e) { return Block(d, e); });
            },
            [&](std::span<const TCombination> run, std::uint8_t* runOut) {
                Begin(run.front());
                for (std::size_t i = 0; i < run.size(); ++i) {
                    const unsigned a = Slots::Fifth(run[i]), b = Slots::Sixth(run[i]);
                    runOut[i] = static_cast<std::uint8_t>(run_.Decided || Has(run_.Fifth, a) || Has(run_.Sixth, b) ||
                                                          (Has(run_.PairFirsts, a) && PairHit(a, b)));
                }
            });
    }

  private:
    // The bytes at the fixed slots At[0 .. Length), the first Length of a
    // choice: the whole tuple (Length K), the tuple but its last byte, which
    // goes to the fifth or sixth slot (K - 1), or all but the last two (K - 2).
    struct Lookup {
        std::array<std::uint8_t, K> At{};
        std::size_t Length = 0;
        bool Fifth = false, Sixth = false;
    };
    // What the fixed slots leave to the last two.
    struct Left {
        bool Decided = false;
        ByteSet Fifth{}, Sixth{}, PairFirsts{};
        std::array<std::uint32_t, 8> PairLists{};
        std::size_t PairCount = 0;
    };

    // The bytes of a lookup's fixed slots, packed.
    static std::uint32_t Packed(const Lookup& lookup, const std::uint8_t (&fixed)[kFixed]) {
        std::uint32_t packed = 0;
        for (std::size_t k = 0; k < lookup.Length; ++k) packed = packed << 8 | fixed[lookup.At[k]];
        return packed;
    }

    void Apply(const Lookup& lookup, std::uint32_t packed, Left& left) const {
        if (lookup.Length == K) {
            left.Decided = left.Decided || sel_.HasWhole(packed);
        } else if (lookup.Length + 1 == K) {
            if (const ByteSet* last = sel_.LastAfter(packed)) {
                if (lookup.Fifth) AddAll(left.Fifth, *last);
                if (lookup.Sixth) AddAll(left.Sixth, *last);
            }
        } else if (const std::uint32_t list = sel_.LastTwoAfter(packed); list != PackedIndex::kEmpty) {
            const auto known = left.PairLists.begin() + static_cast<std::ptrdiff_t>(left.PairCount);
            if (std::find(left.PairLists.begin(), known, list) == known) left.PairLists[left.PairCount++] = list;
            AddAll(left.PairFirsts, sel_.PairFirsts(list));
        }
    }

    // The lookups that read the last fixed slot end with it: their other
    // bytes, packed and moved up, are kept with the earlier slots.
    void Begin(const TCombination& c) {
        std::uint8_t fixed[kFixed];
        Slots::Fixed(c, fixed);
        const std::uint32_t key = PackBytes<kFixed - 1>(fixed);
        if (!earlyKnown_ || key != earlyKey_) {
            early_left_ = Left{};
            for (const Lookup& lookup : early_) Apply(lookup, Packed(lookup, fixed), early_left_);
            for (std::size_t i = 0; i < late_.size(); ++i) lateStems_[i] = Packed(late_[i], fixed) & ~0xFFu;
            earlyKey_ = key;
            earlyKnown_ = true;
        }
        run_ = early_left_;
        const std::uint32_t last = fixed[kFixed - 1];
        for (std::size_t i = 0; i < late_.size(); ++i)
            if (sel_.MayEndWith(late_[i].Length, last)) Apply(late_[i], lateStems_[i] | last, run_);
    }

    bool PairHit(unsigned a, unsigned b) const {
        const auto pair = static_cast<std::uint16_t>(a << 8 | b);
        for (std::size_t l = 0; l < run_.PairCount; ++l) {
            const auto& pairs = sel_.Pairs(run_.PairLists[l]);
            if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) return true;
        }
        return false;
    }

    // The pairs of fifth number e in a complete run after d as bits.
    std::uint64_t Block(std::size_t d, std::size_t e) const {
        const unsigned a = Slots::FifthInRun(d, e);
        if (Has(run_.Fifth, a)) return ~std::uint64_t{0};
        // Bit j: the sixth slot holds first + j (first is at least 1).
        const unsigned first = Slots::SixthOfFirstPair(e);
        std::uint64_t bits = run_.Sixth[0] >> first | run_.Sixth[1] << (64 - first);
        if (Has(run_.PairFirsts, a))
            for (std::size_t l = 0; l < run_.PairCount; ++l)
                for (const std::uint16_t pair : sel_.Pairs(run_.PairLists[l])) {
                    const unsigned b = pair & 0xFF;
                    if ((pair >> 8) == a && b >= first && b - first < 64) bits |= std::uint64_t{1} << (b - first);
                }
        return bits;
    }

    const TupleSelection<K>& sel_;
    std::vector<Lookup> early_, late_;
    std::vector<std::uint32_t> lateStems_;
    Left early_left_, run_;
    std::uint32_t earlyKey_ = 0;
    bool earlyKnown_ = false;
};

}  // namespace corvel::kernels
