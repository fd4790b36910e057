/*
 * Turns the stakes file and the rating rows into chart data: profit per draw with its mean and
 * running total, the recent stakes of chosen rating rows, and each row's spread of match counts
 * beside the expected spread. ForEachRecord reads records in chunks as byte views, so no record is
 * decoded whole. Rating rows are matched to stakes by folded comment key in a TCommentIndex, where
 * a later row of one key resolves to the first. Each graph function returns a TGraph whose series
 * hold points in the order they are met, and two of them throw ECorvelError when there is nothing
 * to plot.
 */
#include "ratings/RatingGraphs.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/GameConstants.h"
#include "ratings/CommentKey.h"
#include "ratings/RatingsTable.h"
#include "stakes/StakesFile.h"

namespace corvel {
namespace {

constexpr std::uint32_t kGreen = 0x008000, kBlue = 0x0000FF, kRed = 0xFF0000, kGrey = 0x808080;
constexpr int kRecentDraws = 100;

// Raw money counts 1/TMoney::kScale units, so a raw value of 5 * kScale plots as 5.
double MoneyUnits(std::int64_t raw) { return static_cast<double>(raw) / TMoney::kScale; }

TGraphSeries Series(std::string name, std::uint32_t colour, bool markers, bool marks) {
    TGraphSeries s;
    s.Name = std::move(name);
    s.Colour = colour;
    s.Markers = markers;
    s.Marks = marks;
    return s;
}

// Calls visit(the record's fields) for records first .. Count() - 1, a chunk at a time.
template <class Visit>
void ForEachRecord(const TStakesFile& file, std::int64_t first, Visit visit) {
    // Records sit TStakeRec::kFileSize bytes apart in a chunk, so record i starts at bytes + i *
    // kFileSize; the chunk's starting index is not needed.
    file.ForEachChunk(first, file.Count(), [&](std::int64_t, const std::uint8_t* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) visit(TStakeBytes(bytes + i * TStakeRec::kFileSize));
    });
}

}  // namespace

TGraph DrawProfitsGraph(const TStakesFile& file) {
    std::vector<std::pair<std::int32_t, std::int64_t>> draws;  // in the order of first appearance
    // Maps a draw to its slot in draws, so records of one draw that are scattered through the file
    // still sum into one entry.
    std::unordered_map<std::int32_t, std::size_t> at;
    ForEachRecord(file, 0, [&](TStakeBytes rec) {
        const std::int32_t draw = rec.Draw();
        if (draw <= 0) return;  // a separator
        // The offered slot is draws.size(); fresh is true only for a draw not seen before, which
        // then gets a zero-profit entry at exactly that slot.
        auto [it, fresh] = at.try_emplace(draw, draws.size());
        if (fresh) draws.emplace_back(draw, 0);
        draws[it->second].second += rec.Profit();
    });
    if (draws.empty()) throw ECorvelError(texts::kGraphNeedsDraws);

    std::int64_t total = 0;
    for (const auto& d : draws) total += d.second;
    // The mean is taken over draws, not records: draw 5 with profit 10 and draw 6 with -4 give a
    // mean of 3, drawn flat at every x.
    const double mean = MoneyUnits(total) / static_cast<double>(draws.size());
    TGraph graph;
    graph.Caption = texts::kGraphDrawProfitsCaption.Str();
    graph.Series = {Series(texts::kGraphDrawProfitSeries.Str(), kGreen, true, true),
                    Series(texts::kGraphMeanSeries.Str(), kBlue, false, false),
                    Series(texts::kGraphRunningTotalSeries.Str(), kRed, true, true)};
    // With the example above the running total reads 10 at draw 5, then 6 at draw 6.
    std::int64_t running = 0;
    for (const auto& [draw, profit] : draws) {
        running += profit;
        const double x = draw;
        graph.Series[0].Points.push_back({x, MoneyUnits(profit)});
        graph.Series[1].Points.push_back({x, mean});
        graph.Series[2].Points.push_back({x, MoneyUnits(running)});
    }
    return graph;
}

TGraph StakesOfRowsGraph(const TStakesFile& file, std::span<const TRatingRec> rows, TStakeGraphValue value) {
    if (rows.empty()) throw ECorvelError(texts::kGraphNeedsDraws);
    // Only stakes from the start of the last kRecentDraws draws are plotted; fewer than two recent
    // draws leave nothing to compare, so this throws like an empty selection.
    const TStakesFile::TRecentDraws recent = file.CountRecentDraws(kRecentDraws);
    if (recent.Count < 2) throw ECorvelError(texts::kGraphNeedsDraws);

    // The rows' keys; rows of one key share the series of the first.
    TCommentIndex keys;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string key = CommentKey(rows[r].CommentBytes.data());
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
        // Insert keeps the first row stored for a key, so a later row of the same key is found as
        // the earlier row and its stakes join that row's series.
        keys.Insert(bytes, key.size(), TCommentIndex::Hash(bytes, key.size()), static_cast<std::uint32_t>(r));
    }
    TGraph graph;
    graph.Caption =
        (value == TStakeGraphValue::Hits ? texts::kGraphStakeHitsCaption : texts::kGraphStakeProfitsCaption).Str();
    // SIZE_MAX marks a row with no series yet; series are created when a record first matches, so
    // their order follows the records and a row without recent stakes gets none.
    std::vector<std::size_t> seriesOf(rows.size(), SIZE_MAX);
    std::uint8_t key[256];
    ForEachRecord(file, recent.Start, [&](TStakeBytes rec) {
        const std::int32_t hits = rec.HitsCount();
        // Skips separators, unchecked stakes and hit counts outside 0..kNumbersPerDraw.
        if (rec.Draw() <= 0 || !rec.Checked() || hits < 0 || hits > kNumbersPerDraw) return;
        const std::uint8_t* comment = rec.Comment();
        // The stake's comment is folded as the row keys were, so a difference in letter case does
        // not split a row; the buffer takes the 255 bytes a length byte can give.
        FoldCommentBytes(comment + 1, comment[0], key);
        const std::uint32_t row = keys.Find(key, comment[0], TCommentIndex::Hash(key, comment[0]));
        if (row == TCommentIndex::kNone) return;
        if (seriesOf[row] == SIZE_MAX) {
            seriesOf[row] = graph.Series.size();
            graph.Series.push_back(Series(rows[row].Comment(), 0, true, true));
        }
        // Both kinds of value share the draw as x, so only the y differs between the two captions.
        const double y = value == TStakeGraphValue::Hits ? hits : MoneyUnits(rec.Profit());
        graph.Series[seriesOf[row]].Points.push_back({static_cast<double>(rec.Draw()), y});
    });
    return graph;
}

TGraph MatchCountsGraph(std::span<const TRatingRec> rows) {
    std::uint32_t largest = 0;
    // The greatest stake count of any row; 0 when rows is empty, which makes the reference series
    // flat.
    for (const TRatingRec& r : rows) largest = std::max(largest, r.Stakes);
    TGraph graph;
    graph.Caption = texts::kGraphMatchCountsCaption.Str();
    TGraphSeries normal = Series(texts::kGraphNormalSeries.Str(), kGrey, true, false);
    for (int i = 0; i <= kNumbersPerDraw; ++i)
        normal.Points.push_back({static_cast<double>(i), static_cast<double>(MatchCombinations(i)) * largest /
                                                             static_cast<double>(kAllCombinations)});
    graph.Series.push_back(std::move(normal));
    TCommentIndex shown;  // a second row of one key would only repeat the first's series
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string key = CommentKey(rows[r].CommentBytes.data());
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
        // Insert returns the index already stored for the key, so anything but r means an earlier
        // row of this key has its series already.
        if (shown.Insert(bytes, key.size(), TCommentIndex::Hash(bytes, key.size()), static_cast<std::uint32_t>(r)) != r)
            continue;
        TGraphSeries s = Series(rows[r].Comment(), 0, true, false);
        for (int i = 0; i <= kNumbersPerDraw; ++i)
            s.Points.push_back(
                {static_cast<double>(i), static_cast<double>(rows[r].ByMatches[static_cast<std::size_t>(i)])});
        graph.Series.push_back(std::move(s));
    }
    return graph;
}

}  // namespace corvel
