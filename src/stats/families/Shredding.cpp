#include "stats/families/Shredding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "i18n/Texts.h"
#include "model/Expression.h"
#include "model/FormulaTable.h"
#include "model/GameSettingsFile.h"
#include "stats/CustomStat.h"
#include "stats/SpanKernels.h"
#include "stats/StatList.h"

namespace corvel {
namespace {

TStatKey ValueKey(int value) {
    TStatKey key{};
    SetKeyInt32(key, 0, value);
    return key;
}

// Values of five digits do not fit one key word: every value is kept as a
// 32-bit number in words 0 and 1.
std::string ValueText(const TStatDrawRec& value, int) { return std::to_string(KeyInt32(value.Key, 0)); }

// The formula is compiled once per instance; the span kernels value every
// combination with the variables of the earlier draws fixed for the span,
// through the formula's table where it has one (see TFormulaTable). A formula
// kept as text (see TCompiledFormula) takes the per-combination paths.
class TShreddingStat final : public TCustomStat {
  public:
    TShreddingStat(const TStatClass& cls, const TStatList& list, int param)
        : TCustomStat(cls, list, param, true),
          formula_(ShreddingFormula(list.Settings, param)),
          digits_(ShreddingDigits(list.Settings, param)) {}

    // The draws before the plotted one; for a bare combination after the
    // window those are the window's last two draws.
    int GraphValue(const TCombination& numbers, int index) override {
        return Value(numbers, Earlier(index - 1), Earlier(index - 2));
    }

    void SpanMatch(std::span<const TCombination> combs, const TStatDrawArray& values, bool exclude,
                   std::uint8_t* out) override {
        if (!formula_.Compiled()) return SpanMatchPerCombination(combs, values, exclude, out);
        const std::size_t limit = Limit();
        std::vector<std::uint8_t> selected(limit, 0);
        for (const TStatDrawRec& v : values) {
            const std::int32_t value = KeyInt32(v.Key, 0);
            if (v.Key[2] == 0 && v.Key[3] == 0 && value >= 0 && static_cast<std::size_t>(value) < limit)
                selected[static_cast<std::size_t>(value)] = 1;
        }
        const int last = Context().LastIndex;
        TFormulaValues slots = FormulaValues({}, Earlier(last), Earlier(last - 1));
        // Through the table: whether each index is selected, looked up once.
        std::vector<std::uint8_t>& match = match_;
        const TFormulaTable* table = TableFor(slots, combs.size());
        if (table) {
            match.resize(table->Size());
            for (std::size_t k = 0; k < match.size(); ++k)
                match[k] = selected[static_cast<std::size_t>(table->Values()[k])];
        }
        ForEachShredded(
            combs, slots, [&](std::size_t i, std::uint32_t index) { out[i] = match[index]; },
            [&](std::size_t i, int value) { out[i] = selected[static_cast<std::size_t>(value)]; });
    }

    void SpanHistogram(std::span<const TCombination> combs, TStatDrawArray& values) override {
        if (!formula_.Compiled()) return SpanHistogramPerCombination(combs, values);
        // 32-bit counters, emptied after every block.
        // Combinations valued through the table are counted by their index.
        std::vector<std::uint32_t> counts(Limit(), 0);
        std::vector<std::uint64_t> totals(Limit(), 0);
        const TFormulaTable* table = TableFor(TFormulaValues{}, combs.size());
        std::vector<std::uint32_t> indexCounts(table ? table->Size() : 0, 0);
        kernels::ForEachBlock(combs, [&](std::span<const TCombination> block) {
            ForEachShredded(
                block, TFormulaValues{}, [&](std::size_t, std::uint32_t index) { ++indexCounts[index]; },
                [&](std::size_t, int value) { ++counts[static_cast<std::size_t>(value)]; });
            for (std::size_t k = 0; k < indexCounts.size(); ++k) {
                counts[static_cast<std::size_t>(table->Values()[k])] += indexCounts[k];
                indexCounts[k] = 0;
            }
            for (std::size_t v = 0; v < counts.size(); ++v) {
                totals[v] += counts[v];
                counts[v] = 0;
            }
        });
        for (std::size_t v = 0; v < totals.size(); ++v)
            if (totals[v]) kernels::AddCount(values, ValueKey(static_cast<int>(v)), totals[v]);
    }

  protected:
    // A draw of the archive has the draws before it; a bare combination, as
    // the prefetch counts it, has none (all their numbers 0).
    void Values(const TStatItem& item, const TValueSink& sink) override {
        if (item.Draw)
            sink(ValueKey(Value(item.Numbers, Earlier(item.Index - 1), Earlier(item.Index - 2))));
        else
            sink(ValueKey(Value(item.Numbers, {}, {})));
    }
    // A filtered combination plays the draw after the window: the window's
    // last draw and the one before it are its earlier draws.
    bool AnySelected(const TStatItem& item, const TStatDrawArray& values) override {
        if (item.Draw) return TCustomStat::AnySelected(item, values);
        const int last = Context().LastIndex;
        return Selected(values, ValueKey(Value(item.Numbers, Earlier(last), Earlier(last - 1))));
    }

  private:
    // Values every combination, the earlier draws' variables taken from
    // `slots`: through the formula's table, onIndex(i, index), or by running
    // the formula, onValue(i, value). The table is built once per set of
    // earlier draws and only when it is no larger than the list (see
    // TableFor); a stretch holding a number outside 1..48 runs the formula.
    template <class OnIndex, class OnValue>
    void ForEachShredded(std::span<const TCombination> combs, TFormulaValues slots, OnIndex&& onIndex,
                         OnValue&& onValue) {
        TFormulaTable* table = TableFor(slots, combs.size());
        constexpr std::size_t kStretch = 4096;
        for (std::size_t begin = 0; begin < combs.size(); begin += kStretch) {
            const auto stretch = combs.subspan(begin, std::min(kStretch, combs.size() - begin));
            if (table &&
                table->ForEachIndex(stretch, [&](std::size_t i, std::uint32_t index) { onIndex(begin + i, index); }))
                continue;
            for (std::size_t i = 0; i < stretch.size(); ++i) {
                std::copy(stretch[i].begin(), stretch[i].end(), slots.begin());
                onValue(begin + i, formula_.Shredded(slots, digits_));
            }
        }
    }

    // The table for these earlier draws, built when it has no more entries
    // than `count` (filling it costs about as much as valuing that many
    // combinations), and kept for the next span.
    TFormulaTable* TableFor(const TFormulaValues& slots, std::size_t count) {
        if (table_ && tableSlots_ == slots) return &*table_;
        constexpr std::size_t kLargestTable = std::size_t{1} << 22;
        table_ = TFormulaTable::Build(formula_, slots, digits_, std::min(count, kLargestTable));
        tableSlots_ = slots;
        return table_ ? &*table_ : nullptr;
    }

    int Value(const TCombination& n, const TCombination& p, const TCombination& t) const {
        return formula_.Shredded(FormulaValues(n, p, t), digits_);
    }
    // The numbers of a draw before the one valued (all 0 before the oldest).
    // A value reads only the draws before its own: a combination after the
    // window reads the window's last draws, never a later one.
    TCombination Earlier(int index) const { return GetDraw(index).Numbers; }
    std::size_t Limit() const {
        std::size_t limit = 1;
        for (int d = 0; d < digits_; ++d) limit *= 10;
        return limit;
    }

    TCompiledFormula formula_;
    int digits_;
    std::optional<TFormulaTable> table_;
    TFormulaValues tableSlots_{};
    std::vector<std::uint8_t> match_;
};

bool FormulaNeedsNoEarlierDraw(const TGameSettings& settings, int param) {
    return !TCompiledFormula(ShreddingFormula(settings, param)).UsesEarlierDraws();
}

const TStatClass kFamily[] = {
    {.ClassName = "TstShreddingStat",
     .Code = "SHR%d",
     .Caption = texts::kStatShredding,
     .FamilyCode = "SHRx",
     .Group = 12,
     .Flags = kFlagS | kFlagN,
     .Graph = true,
     .ValueText = &ValueText,
     .ParamRange = &FixedParams<1, 3>,
     .Create = &CreateStatOf<TShreddingStat>,
     .Prefetchable = &FormulaNeedsNoEarlierDraw},
};

}  // namespace

std::string ShreddingFormula(const TGameSettings& settings, int param) {
    return param >= 1 && param <= static_cast<int>(settings.Formulas.size())
               ? settings.Formulas[static_cast<std::size_t>(param - 1)]
               : std::string();
}

int ShreddingDigits(const TGameSettings& settings, int param) {
    if (param < 1 || param > static_cast<int>(settings.FormulaDigits.size())) return kDefaultFormulaDigits;
    const int digits = settings.FormulaDigits[static_cast<std::size_t>(param - 1)];
    return kFormulaDigitsRange.Contains(digits) ? digits : kDefaultFormulaDigits;
}

std::span<const TStatClass> ShreddingClasses() { return kFamily; }

}  // namespace corvel
