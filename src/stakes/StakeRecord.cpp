/*
 * Converts stake records between the TStakeRec struct and their fixed 312-byte file form, field by
 * field at the stake_field offsets. EncodeStakeRec and DecodeStakeRec round-trip every field.
 * StoreStakeOutcome patches only the outcome fields of bytes already in a record. StakeDamage
 * decides whether decoded counts and numbers can be relied on. The comment travels as raw code
 * page 1251 bytes and is converted to UTF-8 only when asked for.
 */
#include "stakes/StakeRecord.h"

#include <algorithm>
#include <cstring>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Format.h"
#include "model/LittleEndian.h"

namespace corvel {
namespace {

// Writes twelve bytes: a 4-byte little-endian count, then all eight value bytes whatever the
// count, so unused values travel exactly as stored.
void PutNumbers(std::uint8_t* out, const TStakeNumbers& n) {
    le::StoreI32(out, n.Count);
    std::memcpy(out + 4, n.Values.data(), TStakeNumbers::kCapacity);  // after the count
}

TStakeNumbers GetNumbers(const std::uint8_t* in) {
    TStakeNumbers n;
    n.Count = le::LoadI32(in);
    std::memcpy(n.Values.data(), in + 4, TStakeNumbers::kCapacity);
    return n;
}

}  // namespace

bool SameNumbers(const TStakeNumbers& a, const TStakeNumbers& b) {
    // A count outside 0..8 makes the two unequal instead of letting the search run past the eight
    // values. Because b's count equals a's at this point, bEnd also stays in bounds.
    if (a.Count != b.Count || a.Count < 0 || a.Count > TStakeNumbers::kCapacity) return false;
    const auto bEnd = b.Values.begin() + b.Count;
    for (int i = 0; i < a.Count; ++i)
        if (std::find(b.Values.begin(), bEnd, a.Values[static_cast<std::size_t>(i)]) == bEnd) return false;
    return true;
}

std::string TStakeRec::Comment() const {
    // The first byte is the length, and the characters follow it, at most 255 bytes.
    const std::size_t len = std::min<std::size_t>(CommentBytes[0], kCommentCapacity);
    return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(CommentBytes.data() + 1), len));
}

void TStakeRec::SetComment(std::string_view utf8) {
    std::string raw = Utf8ToCp1251(utf8);
    // Code page 1251 uses one byte per character, so cutting to 255 bytes always cuts between
    // characters.
    if (raw.size() > kCommentCapacity) raw.resize(kCommentCapacity);
    // Zeroing first keeps every byte after the new text at 0, so two records with the same comment
    // compare equal and encode identically.
    CommentBytes.fill(0);
    CommentBytes[0] = static_cast<std::uint8_t>(raw.size());
    std::memcpy(CommentBytes.data() + 1, raw.data(), raw.size());
}

TStakeRec BlankStake() { return TStakeRec{}; }

void EncodeStakeRec(const TStakeRec& rec, std::uint8_t* out) {
    namespace f = stake_field;
    // Zeroing the whole record first fixes the gap bytes between fields (2..3, 9..11 and 34..35)
    // at 0.
    std::memset(out, 0, TStakeRec::kFileSize);
    out[f::kVersion] = rec.Version;
    out[f::kKind] = static_cast<std::uint8_t>(rec.Kind);
    le::StoreI32(out + f::kDraw, rec.Draw);
    out[f::kChecked] = rec.Checked ? 1 : 0;
    le::StoreI32(out + f::kSample, rec.Sample);
    PutNumbers(out + f::kStakeCount, rec.Stake);
    // The six drawn numbers occupy bytes 28..33; the hits count starts at 36.
    std::memcpy(out + f::kResult, rec.Result.data(), 6);
    PutNumbers(out + f::kHitsCount, rec.Hits);
    le::StoreI64(out + f::kProfit, rec.Profit.Raw());
    std::memcpy(out + f::kComment, rec.CommentBytes.data(), rec.CommentBytes.size());
}

TStakeRec DecodeStakeRec(const std::uint8_t* in) {
    namespace f = stake_field;
    TStakeRec rec;
    rec.Version = in[f::kVersion];
    rec.Kind = static_cast<TStakeKind>(in[f::kKind]);
    rec.Draw = le::LoadI32(in + f::kDraw);
    rec.Checked = in[f::kChecked] != 0;
    rec.Sample = le::LoadI32(in + f::kSample);
    rec.Stake = GetNumbers(in + f::kStakeCount);
    std::memcpy(rec.Result.data(), in + f::kResult, 6);
    rec.Hits = GetNumbers(in + f::kHitsCount);
    rec.Profit = TMoney::FromRaw(le::LoadI64(in + f::kProfit));
    std::memcpy(rec.CommentBytes.data(), in + f::kComment, rec.CommentBytes.size());
    return rec;
}

void StoreStakeOutcome(std::uint8_t* rec, const TCombination& drawn, int hits,
                       const std::array<std::uint8_t, TStakeNumbers::kCapacity>& hitValues, std::int64_t profit) {
    namespace f = stake_field;
    // Only the outcome fields change: version, kind, draw, played numbers and comment keep what
    // the record already holds.
    rec[f::kChecked] = 1;
    std::memcpy(rec + f::kResult, drawn.data(), drawn.size());
    le::StoreI32(rec + f::kHitsCount, hits);
    std::memcpy(rec + f::kHitsValues, hitValues.data(), hitValues.size());
    le::StoreI64(rec + f::kProfit, profit);
}

std::string StakeDamage(const TStakeRec& rec) {
    // The version is checked first, before any other field is looked at.
    if (rec.Version != TStakeRec::kVersion) return Format(texts::kStakeDamagedVersion, {int{rec.Version}});
    // Separators pass once their version is right; their counts and numbers are not checked.
    if (rec.IsSeparator()) return {};
    if (rec.Stake.Count < 0 || rec.Stake.Count > TStakeNumbers::kCapacity)
        return Format(texts::kStakeDamagedCount, {rec.Stake.Count});
    // A count of -1 marks a stake not yet checked, which is the default of Hits. More hits than
    // numbers played is refused, and this also bounds the hits count by 8.
    if (rec.Hits.Count < -1 || rec.Hits.Count > rec.Stake.Count)
        return Format(texts::kStakeDamagedHitsCount, {rec.Hits.Count});
    // Both counts now lie within 0..8, so these loops stay inside the eight values.
    for (int i = 0; i < rec.Stake.Count; ++i) {
        const int n = rec.Stake.Values[static_cast<std::size_t>(i)];
        if (n < 1 || n > kMaxNumber) return Format(texts::kStakeDamagedNumber, {n});
    }
    for (int i = 0; i < rec.Hits.Count; ++i) {
        const int n = rec.Hits.Values[static_cast<std::size_t>(i)];
        if (n < 1 || n > kMaxNumber) return Format(texts::kStakeDamagedNumber, {n});
    }
    return {};
}

std::string_view StakeKindText(TStakeKind kind) {
    switch (kind) {
        case TStakeKind::Manual:
            return texts::kStakeKindManual;
        case TStakeKind::Regular:
            return texts::kStakeKindRegular;
        case TStakeKind::Scenario:
            return texts::kStakeKindScenario;
        case TStakeKind::System:
            return texts::kStakeKindSystem;
        // Kind comes from a raw byte, so None and any byte value other than 1..4 land here.
        default:
            return {};
    }
}

}  // namespace corvel
