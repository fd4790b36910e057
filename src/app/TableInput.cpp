/*
 * Checks a draft of regulars and turns it into table records. NewTableDraft fills the dialog's
 * opening values. CheckTableDraft tests the start numbers, the comment and the step. MakeTables
 * runs those checks again before it builds one record, or one record per selected combination.
 * Duplicate comments are found by comparing CommentKey values of the records' comment bytes, both
 * against the existing regulars and among the new records.
 */
#include "app/TableInput.h"

#include <algorithm>
#include <set>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "ratings/CommentKey.h"
#include "stakes/StakeInput.h"

namespace corvel::app {
namespace {

// Two comments count as the same regular when their keys match, so every duplicate test compares
// this key rather than the text.
std::string KeyOf(const TTableRec& rec) { return CommentKey(rec.CommentBytes.data()); }

// A fixed start is typed unless several combinations give one start each.
bool UsesTypedStart(const TTableDraft& draft, std::size_t selectedCount) {
    return !draft.UseLastDraw && selectedCount <= 1;
}

}  // namespace

TTableDraft NewTableDraft(std::span<const TSelectedComb> selected) {
    TTableDraft draft;
    draft.Comment = texts::kTableDefaultComment.Str();
    // Only a single selection fills in the start, sorted ascending: 31 4 17 9 22 40 becomes 4 9 17
    // 22 31 40. Otherwise StartText stays empty.
    if (selected.size() == 1) {
        TCombination sorted = selected.front().Numbers;
        std::sort(sorted.begin(), sorted.end());
        draft.StartText = TableCombinationText(sorted);
    }
    return draft;
}

TCheck CheckTableDraft(const TTableDraft& draft, std::size_t selectedCount, std::span<const TTableRec> existing) {
    if (UsesTypedStart(draft, selectedCount)) {
        // With nothing selected the field starts empty: say what it wants.
        if (Trim(draft.StartText).empty()) return Failure(texts::kTableStartMissing);
        if (const auto numbers = ParseStakeNumbers(draft.StartText); !numbers) return Failure(numbers.Error());
    }
    if (TCheck comment = CheckStakeComment(draft.Comment); !comment) return comment;
    // The comment is set on a scratch record so that its key comes from the same bytes SetComment
    // would store, the same way existing records are keyed.
    TTableRec probe;
    probe.SetComment(draft.Comment);
    const std::string key = KeyOf(probe);
    if (std::any_of(existing.begin(), existing.end(), [&](const TTableRec& r) { return KeyOf(r) == key; }))
        return Failure(texts::kTableCommentExists);
    if (draft.Step < -TTableRec::kMaxStep || draft.Step > TTableRec::kMaxStep)
        return Failure(Format(texts::kTableStepRange, {-TTableRec::kMaxStep, TTableRec::kMaxStep}));
    return {};
}

TExpected<std::vector<TTableRec>> MakeTables(const TTableDraft& draft, std::span<const TSelectedComb> selected,
                                             std::span<const TTableRec> existing) {
    if (TCheck check = CheckTableDraft(draft, selected.size(), existing); !check) return Failure(check.Error());
    TTableRec base;
    base.UseLastDraw = draft.UseLastDraw;
    base.Step = draft.Step;
    std::vector<TTableRec> made;
    // With UseLastDraw and nothing selected, Start keeps the record's default value.
    if (draft.UseLastDraw || selected.size() <= 1) {
        TTableRec rec = base;
        rec.SetComment(draft.Comment);
        if (UsesTypedStart(draft, selected.size()))
            rec.Start = *ParseStakeNumbers(draft.StartText);
        else if (selected.size() == 1)
            rec.Start = selected.front().Numbers;
        std::sort(rec.Start.begin(), rec.Start.end());
        rec.Current = rec.Start;
        made.push_back(rec);
    } else {
        for (const TSelectedComb& comb : selected) {
            TTableRec rec = base;
            // Each copy gets its list position, so a comment "Weekly" at position 3 becomes
            // "Weekly (3)".
            rec.SetComment(draft.Comment + Format(" (%d)", {static_cast<std::int64_t>(comb.Position)}));
            rec.Start = comb.Numbers;
            std::sort(rec.Start.begin(), rec.Start.end());
            rec.Current = rec.Start;
            made.push_back(rec);
        }
    }
    // The numbered comments may meet an existing one, or each other once cut to 255 bytes.
    std::set<std::string> keys;
    for (const TTableRec& r : existing) keys.insert(KeyOf(r));
    for (const TTableRec& r : made)
        if (!keys.insert(KeyOf(r)).second) return Failure(texts::kTableCommentExists);
    return made;
}

}  // namespace corvel::app
