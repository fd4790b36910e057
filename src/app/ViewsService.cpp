/*
 * Forwards each view request to its builder function over the archive's current draws (and, for
 * the details, the statistics registry) and computes everything afresh on each call.
 * SumDistributionView also turns the sum distribution and its graph into the rows a window shows.
 * It takes the first two graph series as the curves of the draws and of the combinations. For each
 * band it reads the height from the band's flat line and works out the share of combinations and
 * the share of draws whose sum falls in the band.
 */
#include "app/ViewsService.h"

#include "stats/families/Channels.h"

namespace corvel::app {

ViewsService::ViewsService(const ArchiveService& archive, const StatisticsService& statistics)
    : archive_(archive), statistics_(statistics) {}

std::vector<TCardRow> ViewsService::Card() const { return BuildCard(archive_.Draws()); }

TLayoutMatrix ViewsService::Layout(int length, int offset) const {
    return BuildLayout(archive_.Draws(), length, offset);
}

TCompareList ViewsService::CompareList(int length, int offset) const {
    return BuildCompareList(archive_.Draws(), length, offset);
}

TRepeatsAnalysis ViewsService::Repeats(int length, int depth, TProgress& progress) const {
    return AnalyzeRepeats(archive_.Draws(), length, depth, progress);
}

TGraph ViewsService::RepeatsGraph(const TRepeatsAnalysis& analysis) const { return corvel::RepeatsGraph(analysis); }

TSumDistribution ViewsService::SumDistribution() const { return ComputeSumDistribution(archive_.Draws()); }

TGraph ViewsService::SumDistributionGraph() const { return corvel::SumDistributionGraph(SumDistribution()); }

TSumDistributionView ViewsService::SumDistributionView() const {
    const TSumDistribution d = SumDistribution();
    TGraph graph = corvel::SumDistributionGraph(d);
    TSumDistributionView view;
    // The graph's series: the draws, the combinations, then a flat line per band.
    view.Draws = std::move(graph.Series.at(0));
    view.Combinations = std::move(graph.Series.at(1));
    // Counts the entries whose sum lies in the band, bounds included; a band with a zero bound
    // (not found) counts nothing. Band 90..110 over the counts (89,5), (90,3), (110,2) gives 5.
    auto within = [](const std::vector<TSumCount>& counts, const TSumBand& band) {
        std::int64_t n = 0;
        if (band.Lower > 0 && band.Upper > 0)
            for (const TSumCount& c : counts)
                if (c.Sum >= band.Lower && c.Sum <= band.Upper) n += c.Count;
        return n;
    };
    std::int64_t combinations = 0, draws = 0;
    for (const TSumCount& c : d.Combinations) combinations += c.Count;
    for (const TSumCount& c : d.Draws) draws += c.Count;
    // Band b takes its label by position, so this code relies on there being at most three bands.
    const char* fractions[] = {"1/3", "1/2", "2/3"};
    for (std::size_t b = 0; b < d.Bands.size(); ++b) {
        const TSumBand& band = d.Bands[b];
        TSumBandView row;
        row.Number = static_cast<int>(b) + 1;
        row.Fraction = fractions[b];
        row.Lower = band.Lower;
        row.Upper = band.Upper;
        const auto& line = graph.Series.at(2 + b).Points;
        // The band's line is flat, so the Y of its first point is the height; an empty line gives
        // 0.
        row.Height = line.empty() ? 0.0 : line.front().Y;
        // A share stays 0 when its total is zero, so an empty distribution never divides by zero.
        if (combinations > 0)
            row.CombinationShare =
                static_cast<double>(within(d.Combinations, band)) / static_cast<double>(combinations);
        if (draws > 0) row.DrawShare = static_cast<double>(within(d.Draws, band)) / static_cast<double>(draws);
        view.Bands.push_back(std::move(row));
    }
    return view;
}

std::vector<TDetailRow> ViewsService::DrawDetails(int index, bool sorted) const {
    return corvel::DrawDetails(statistics_.Registry(), archive_.Draws(), index, sorted);
}

std::vector<TDetailRow> ViewsService::CombinationDetails(const TCombination& comb, int offset, bool sorted) const {
    return corvel::CombinationDetails(statistics_.Registry(), archive_.Draws(), comb, offset, sorted);
}

std::uint32_t ViewsService::ChannelColour(int number, int channelWidth) {
    return corvel::ChannelColour(number, channelWidth);
}

}  // namespace corvel::app
