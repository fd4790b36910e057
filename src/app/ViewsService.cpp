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
