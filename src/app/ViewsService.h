#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ArchiveService.h"
#include "app/StatisticsService.h"
#include "model/GraphSeries.h"
#include "model/Progress.h"
#include "views/Card.h"
#include "views/Details.h"
#include "views/Layout.h"
#include "views/RepeatsAnalysis.h"
#include "views/SumDistribution.h"

namespace corvel::app {

// A band of the sum distribution: the sums whose combination count reaches a
// fraction of the highest one.
struct TSumBandView {
    int Number = 0;               // 1..3
    std::string Fraction;         // of the highest combination count: "1/3", "1/2", "2/3"
    int Lower = 0, Upper = 0;     // its first and last sum (0: not found)
    double Height = 0;            // the threshold on the chart, in draws
    double CombinationShare = 0;  // the part of all combinations with a sum in the band, 0..1
    double DrawShare = 0;         // the part of the archive's draws likewise
};

// The sum distribution as a window shows it: the draws and the combinations
// (scaled to the draws' peak) per sum, and the bands.
struct TSumDistributionView {
    TGraphSeries Draws;
    TGraphSeries Combinations;
    std::vector<TSumBandView> Bands;
};

// The analysis views over the archive of the run, computed when a view asks:
// the card, the layout with its compare lists, the repeats analysis, the sum
// distribution and the detail values of a draw or a combination. It holds no
// state of its own; what it hands out is plain data, which the front ends
// show with the cell helpers beside the data types (colours, cell texts).
class ViewsService {
  public:
    ViewsService(const ArchiveService& archive, const StatisticsService& statistics);

    // Every draw of the archive, newest first.
    std::vector<TCardRow> Card() const;
    // The `length` draws ending `offset` draws before the newest.
    TLayoutMatrix Layout(int length, int offset) const;
    TCompareList CompareList(int length, int offset) const;
    // The last `length` draws of the whole archive, each compared with up to
    // `depth` draws before it; a stop request ends it with the rows found.
    TRepeatsAnalysis Repeats(int length, int depth, TProgress& progress) const;
    TGraph RepeatsGraph(const TRepeatsAnalysis& analysis) const;
    // The sums of all combinations beside the archive's, and their graph.
    TSumDistribution SumDistribution() const;
    TGraph SumDistributionGraph() const;
    TSumDistributionView SumDistributionView() const;
    // The property list of the draw at an archive index (nothing outside the
    // archive), or of a combination as the draw after the window that ends
    // `offset` draws before the newest, with every listed graph method.
    std::vector<TDetailRow> DrawDetails(int index, bool sorted) const;
    std::vector<TDetailRow> CombinationDetails(const TCombination& comb, int offset, bool sorted) const;

    // The colour (0xRRGGBB) of a number's cell in the lists that paint
    // channels: its channel's colour for channels `channelWidth` wide.
    static std::uint32_t ChannelColour(int number, int channelWidth);

  private:
    const ArchiveService& archive_;
    const StatisticsService& statistics_;
};

}  // namespace corvel::app
