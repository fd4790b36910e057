/*
 * Sums checked stakes into rating rows keyed by folded comment, loads and saves those rows, sorts
 * them, renders their cells and CSV, and turns a row's comment back into a scenario line. rows_
 * holds the rows in display order; keys_ maps each folded comment to its first row and spellings_
 * caches each exact spelling's row, so both must be rebuilt whenever rows move, which Reindex does
 * after Sort and Load. Add and Rebuild find a row through RowOf and then add to it through
 * AddToRow. The E columns compare each ByMatches count with the chance of that many matches.
 */
#include "ratings/RatingsTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "scenarios/ScriptItem.h"
#include "stakes/StakeSummary.h"
#include "stakes/StakesFile.h"

namespace corvel {
namespace {

// Probability divides by this total, so the E columns take MatchCombinations(i) / kAllCombinations
// as the chance of exactly i matches.
constexpr std::int64_t kAllCombinations = 12'271'512;

double Probability(int matches) {
    return static_cast<double>(MatchCombinations(matches)) / static_cast<double>(kAllCombinations);
}

// CSV quoting: the text is wrapped in quotes and each inner quote doubled, so a"b becomes "a""b".
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::int64_t MatchCombinations(int matches) { return MatchWays(6, matches); }

bool TRatingsTable::Add(const TStakeRec& stake) {
    // A skipped stake returns true because nothing failed; false is kept for a comment that RowOf
    // refuses.
    if (!stake.Checked || stake.Hits.Count < 0 || stake.Hits.Count > 6) return true;
    const std::uint8_t* comment = stake.CommentBytes.data();
    // This hash is of the comment exactly as written, which is what spellings_ is keyed on; keys_
    // gets its own hash of the folded bytes.
    const std::uint32_t row = RowOf(comment, TCommentIndex::Hash(comment + 1, comment[0]));
    if (row == TCommentIndex::kNone) return false;
    AddToRow(row, stake.Hits.Count, stake.Profit);
    return true;
}

std::uint32_t TRatingsTable::RowOf(const std::uint8_t* comment, std::uint64_t hash) {
    const std::size_t size = comment[0];
    // A comment that fills the whole capacity may have been cut off, so it gets no row.
    if (size >= TStakeRec::kCommentCapacity) return TCommentIndex::kNone;
    const std::uint8_t* text = comment + 1;
    // Fast path: a spelling seen before already knows its row, with no folding.
    const std::uint32_t found = spellings_.Find(text, size, hash);
    if (found != TCommentIndex::kNone) return found;
    std::uint8_t key[TStakeRec::kCommentCapacity];
    FoldCommentBytes(text, size, key);
    const std::uint32_t row =
        keys_.Insert(key, size, TCommentIndex::Hash(key, size), static_cast<std::uint32_t>(rows_.size()));
    if (row == rows_.size()) {
        TRatingRec rec;
        // Only the comment's own bytes: the rest of a stake's comment field is unspecified.
        std::copy(comment, comment + 1 + size, rec.CommentBytes.begin());
        rows_.push_back(rec);
    }
    // Recorded for new and existing rows alike, so the next stake spelled the same way takes the
    // fast path.
    spellings_.Insert(text, size, hash, row);
    return row;
}

void TRatingsTable::AddToRow(std::uint32_t at, int hits, TMoney profit) {
    TRatingRec& row = rows_[at];
    row.Stakes += 1;
    row.Matches += static_cast<std::uint32_t>(hits);
    // Callers pass hits only in 0..6, which keeps this index inside ByMatches.
    row.ByMatches[static_cast<std::size_t>(hits)] += 1;
    row.Profit += profit;
}

std::int64_t TRatingsTable::Rebuild(const TStakesFile& file) {
    Clear();
    std::int64_t unrated = 0;
    const std::int64_t count = file.Count();
    // Only the fields a rating needs are read from each record. A chunk is
    // read at once and then gone through three times: the comments are
    // hashed and the slots of their lookups fetched, then looked up and
    // their rows fetched, then added; so the lookups and the additions
    // rarely wait for the memory.
    std::vector<std::uint64_t> hashes(TStakesFile::kChunkRecords);
    std::vector<std::uint32_t> rows(TStakesFile::kChunkRecords);
    auto rated = [](TStakeBytes rec) {
        const std::int32_t hits = rec.HitsCount();
        // Draw 0 counts here, and hits outside 0..6 are skipped as Add skips them.
        return rec.Draw() >= 0 && rec.Checked() && hits >= 0 && hits <= 6;
    };
    file.ForEachChunk(0, count, [&](std::int64_t, const std::uint8_t* recs, std::size_t n) {
        auto at = [recs](std::size_t i) { return TStakeBytes(recs + i * TStakeRec::kFileSize); };
        for (std::size_t i = 0; i < n; ++i) {
            if (!rated(at(i))) continue;
            const std::uint8_t* comment = at(i).Comment();
            hashes[i] = TCommentIndex::Hash(comment + 1, comment[0]);
            spellings_.Prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!rated(at(i))) continue;
            // RowOf may append and so reallocate rows_; the additions wait for a third pass and
            // index rows_ afresh, so no reference into rows_ is held across an append, and the
            // prefetch is only a hint.
            rows[i] = RowOf(at(i).Comment(), hashes[i]);
            if (rows[i] == TCommentIndex::kNone)
                ++unrated;
            else
                __builtin_prefetch(&rows_[rows[i]].Profit);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!rated(at(i)) || rows[i] == TCommentIndex::kNone) continue;
            AddToRow(rows[i], at(i).HitsCount(), TMoney::FromRaw(at(i).Profit()));
        }
    });
    return unrated;
}

void TRatingsTable::Clear() {
    rows_.clear();
    // The indexes store row numbers of rows_, so they are cleared together with it.
    keys_.Clear();
    spellings_.Clear();
}

void TRatingsTable::Reindex() {
    keys_.Clear();
    // spellings_ refills lazily through RowOf; keys_ alone is enough to find every row again.
    spellings_.Clear();
    std::uint8_t key[256];
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::uint8_t* comment = rows_[i].CommentBytes.data();
        FoldCommentBytes(comment + 1, comment[0], key);
        // The first row of a key wins, as a search in order would.
        keys_.Insert(key, comment[0], TCommentIndex::Hash(key, comment[0]), static_cast<std::uint32_t>(i));
    }
}

void TRatingsTable::Sort(int column, bool descending) {
    // With a bad column or fewer than two rows nothing moves, so the indexes stay valid.
    if (column < 0 || column >= kRatingColumns || rows_.size() < 2) return;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const TRatingRec& a, const TRatingRec& b) {
        return RatingRowBefore(a, b, column, descending);
    });
    // Rows have new positions, so the indexes must be rebuilt or lookups would land on other rows.
    Reindex();
}

void TRatingsTable::Load(const std::filesystem::path& path) {
    // The whole file is read at once, and its size must be a whole number of records.
    const std::string bytes = ReadFileBytes(path, 1ull << 32);
    if (bytes.size() % TRatingRec::kFileSize != 0)
        throw EFileError(Format(texts::kRatingsFileSize, {static_cast<std::int64_t>(bytes.size())}));
    // Records are decoded into a local vector and moved in only when all have succeeded, so a
    // throw leaves rows_ and the indexes untouched.
    std::vector<TRatingRec> rows(bytes.size() / TRatingRec::kFileSize);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = DecodeRatingRec(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * TRatingRec::kFileSize);
    rows_ = std::move(rows);
    Reindex();
}

std::string TRatingsTable::FileBytes() const {
    // One zeroed block, with record i encoded at offset i * kFileSize.
    std::string bytes(rows_.size() * TRatingRec::kFileSize, '\0');
    for (std::size_t i = 0; i < rows_.size(); ++i)
        EncodeRatingRec(rows_[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * TRatingRec::kFileSize);
    return bytes;
}

void TRatingsTable::Save(const std::filesystem::path& path) const { WriteFileAtomically(path, FileBytes()); }

std::string TRatingsTable::CellText(std::size_t index, int column, TEfficiencyMode mode) const {
    // at throws for a row index past the end.
    const TRatingRec& r = rows_.at(index);
    const double stakes = r.Stakes;
    // These columns are plain sums and show even for a row with no stakes.
    if (column == 0) return r.Comment();
    if (column == 1) return std::to_string(r.Stakes);
    if (column == 2) return std::to_string(r.Matches);
    if (column == 4) return Format("%.2f", {r.Profit.ToDouble()});
    if (column >= 6 && column <= 12) return std::to_string(r.ByMatches[static_cast<std::size_t>(column - 6)]);
    // Columns that divide by Stakes are empty when it is zero, as is any column outside the range.
    if (r.Stakes == 0 || column < 0 || column >= kRatingColumns) return {};
    if (column == 3) return Format("%.3f", {r.Matches / stakes});
    // The average is rounded to whole raw units before scaling: raw 1000 over 3 stakes gives
    // 333.33, rounded to 333, then divided by kScale.
    if (column == 5) return Format("%.2f", {std::round(static_cast<double>(r.Profit.Raw()) / stakes) / TMoney::kScale});
    // The remaining columns start at 13, so i is the match count of the E column.
    const int i = column - 13;
    const double p = Probability(i), count = r.ByMatches[static_cast<std::size_t>(i)];
    // Example with 100 stakes, p = 0.02 and 3 stakes of i matches: Expected shows 2, Absolute 3% -
    // 2% = 1.000%, Relative 3 / 2 = 150.000%.
    switch (mode) {
        case TEfficiencyMode::Expected:
            return std::to_string(static_cast<std::int64_t>(std::llround(stakes * p)));
        case TEfficiencyMode::Absolute:
            return Format("%.3f%%", {count * 100 / stakes - p * 100});
        case TEfficiencyMode::Relative:
            return Format("%.3f%%", {count * 100 / (stakes * p)});
    }
    return {};
}

std::string_view RatingColumnCaption(int column) {
    static const i18n::TextId* const kCaptions[6] = {&texts::kRatingColComment, &texts::kRatingColStakes,
                                                     &texts::kRatingColMatches, &texts::kRatingColAverage,
                                                     &texts::kRatingColProfit,  &texts::kRatingColAverageProfit};
    static const char* const kNumbers[14] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                             "E0", "E1", "E2", "E3", "E4", "E5", "E6"};
    if (column >= 0 && column < 6) return *kCaptions[column];
    // From column 6 on the captions are fixed: the bare match counts, then the same counts with an
    // E.
    if (column >= 6 && column < kRatingColumns) return kNumbers[column - 6];
    return {};
}

std::string TRatingsTable::CsvText() const {
    std::string text;
    // A header of every column's caption, each quoted and separated by ';'.
    for (int c = 0; c < kRatingColumns; ++c) text += (c ? ";" : "") + Quoted(RatingColumnCaption(c));
    text += "\r\n";
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TRatingRec& r = rows_[i];
        text += Quoted(r.Comment());
        // Rows stop at column 12, so the mode passed matters to none of the cells written.
        for (int c = 1; c <= 12; ++c) text += ";" + CellText(i, c, TEfficiencyMode::Expected);
        text += "\r\n";
    }
    // The text is built as UTF-8 and converted to CP1251 only at the end.
    return Utf8ToCp1251(text);
}

TExpected<std::string> RatingToScriptLine(std::string_view text, const TStatList& list) {
    std::string comment, body;
    // Only the first '@' splits; any later '@' stays in the body.
    if (const auto at = text.find('@'); at != std::string_view::npos) {
        comment = Trim(text.substr(0, at));
        body = Trim(text.substr(at + 1));
    } else {
        body = text;
    }
    // Each " + " between filters becomes the field separator; the search resumes after the '|'
    // just written.
    for (std::size_t at = body.find(" + "); at != std::string::npos; at = body.find(" + ", at + 1))
        body.replace(at, 3, "|");
    while (SplitAny(body, "|", true).size() <= 7) body += "| ";
    body += "|" + comment;
    const TScriptItem item = ParseScriptItem(body);
    // A line with no filter that holds a definition is refused even when the check passes.
    const bool anyFilter =
        std::any_of(item.Filters.begin(), item.Filters.end(), [](const std::string& f) { return !Trim(f).empty(); });
    auto line = CheckedScriptLine(item, list);
    // The error quotes the whole input text, not the check's own message.
    if (!anyFilter || !line) return Failure(Format(texts::kRatingNotAScriptLine, {text}));
    return line;
}

}  // namespace corvel
