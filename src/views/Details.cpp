/*
 * Builds the label and value rows of the details view, either for one archive draw or for a
 * combination. A draw gets its number and date first; both then get one row per graph method that
 * is listed. AddMethodRows makes a fresh stat for each method and passes it to a lambda. The
 * lambda sets the stat's context (a draw index and the sorted flag) and asks for the value.
 */
#include "views/Details.h"

#include "i18n/Texts.h"
#include "stats/CustomStat.h"

namespace corvel {
namespace {

// Every listed graph method of the registry, in registry order, named as the
// method lists name it (the shredding methods with their formulas).
template <typename Value>
void AddMethodRows(const TStatList& list, std::vector<TDetailRow>& rows, Value value) {
    // CreateStat is called once per row, so the context set by the lambda applies only to that
    // row's stat.
    for (int i = 0; i < list.Count(); ++i) {
        const TStatClass& cls = *list.Item(i).StatClass;
        if (!cls.Graph || !cls.Listed) continue;
        const auto stat = list.CreateStat(i);
        rows.push_back({list.GetMethodCaption(i), std::to_string(value(*stat))});
    }
}

}  // namespace

std::vector<TDetailRow> DrawDetails(const TStatList& list, const TDrawsArray& draws, int index, bool sorted) {
    std::vector<TDetailRow> rows;
    // An index outside the archive gives no rows at all, not even number and date.
    if (index < 0 || index >= static_cast<int>(draws.size())) return rows;
    const TDrawRec& draw = draws[static_cast<std::size_t>(index)];
    rows.push_back({texts::kDetailsDrawNumber.Str(), std::to_string(draw.Number)});
    rows.push_back({texts::kDetailsDrawDate.Str(), draw.DateText()});
    AddMethodRows(list, rows, [&](TCustomStat& stat) {
        stat.SetContext(index, sorted);
        return stat.DrawGraphValue(index);
    });
    return rows;
}

std::vector<TDetailRow> CombinationDetails(const TStatList& list, const TDrawsArray& draws, const TCombination& comb,
                                           int offset, bool sorted) {
    std::vector<TDetailRow> rows;
    // This is the newest draw the window keeps; a negative offset counts as 0. For example, 100
    // draws with offset 3 give index 96.
    const int last = static_cast<int>(draws.size()) - 1 - std::max(offset, 0);
    AddMethodRows(list, rows, [&](TCustomStat& stat) {
        stat.SetContext(last, sorted);
        return stat.CombGraphValue(comb);
    });
    return rows;
}

}  // namespace corvel
