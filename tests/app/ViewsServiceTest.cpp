// The sum distribution as its window shows it: the bands with their sums,
// their height on the chart and the parts of all combinations and of the
// archive's draws that lie within them, each counted here another way.
#include <gtest/gtest.h>

#include "FakeUiHooks.h"
#include "TestSupport.h"
#include "app/Workspace.h"
#include "model/DrawArchive.h"

namespace corvel {
namespace {

// The combinations of six numbers 1..48 whose sum lies in [lower, upper],
// one by one.
std::int64_t CombinationsWithSumIn(int lower, int upper) {
    std::int64_t n = 0;
    for (int a = 1; a <= 43; ++a)
        for (int b = a + 1; b <= 44; ++b)
            for (int c = b + 1; c <= 45; ++c)
                for (int d = c + 1; d <= 46; ++d)
                    for (int e = d + 1; e <= 47; ++e)
                        for (int f = e + 1; f <= 48; ++f) {
                            const int sum = a + b + c + d + e + f;
                            if (sum >= lower && sum <= upper) ++n;
                        }
    return n;
}

TEST(ViewsService, SumBandsTellTheirSumsAndTheirPartsOfCombinationsAndDraws) {
    test::TempDir dir;
    // Sums 21, 147, 100 and 110: outside every band (98-196, 108-186 and
    // 117-177), inside all three, inside the widest only, and inside two.
    WriteArchiveFile(dir / "CorvelLotto_6x48.ldr",
                     {test::MakeDraw(1, {1, 2, 3, 4, 5, 6}), test::MakeDraw(2, {10, 20, 30, 40, 42, 5}),
                      test::MakeDraw(3, {10, 15, 20, 25, 12, 18}), test::MakeDraw(4, {10, 15, 20, 25, 12, 28})});
    test::FakeUiHooks hooks;
    app::Workspace ws{app::DataFiles{dir.path()}, hooks, 16};
    ws.OpenSettingsAndRegistry();
    ASSERT_TRUE(ws.Archive().Load());

    const TSumDistribution d = ws.Views().SumDistribution();
    const app::TSumDistributionView view = ws.Views().SumDistributionView();
    ASSERT_EQ(view.Bands.size(), 3u);
    EXPECT_EQ(view.Draws.Points.size(), 4u);
    EXPECT_EQ(view.Combinations.Points.size(), 253u);
    const char* fractions[] = {"1/3", "1/2", "2/3"};
    const double drawShares[] = {0.75, 0.5, 0.25};
    for (std::size_t b = 0; b < 3; ++b) {
        const app::TSumBandView& band = view.Bands[b];
        EXPECT_EQ(band.Number, static_cast<int>(b) + 1);
        EXPECT_EQ(band.Fraction, fractions[b]);
        EXPECT_EQ(band.Lower, d.Bands[b].Lower);
        EXPECT_EQ(band.Upper, d.Bands[b].Upper);
        // One draw at each sum: the threshold scaled to a peak of 1.
        EXPECT_DOUBLE_EQ(band.Height, static_cast<double>(d.Bands[b].Threshold) / 148'718.0);
        EXPECT_DOUBLE_EQ(band.CombinationShare,
                         static_cast<double>(CombinationsWithSumIn(band.Lower, band.Upper)) / 12'271'512.0);
        EXPECT_DOUBLE_EQ(band.DrawShare, drawShares[b]) << b;
    }
    EXPECT_EQ(view.Bands[0].Lower, 98);
    EXPECT_EQ(view.Bands[2].Upper, 177);
}

}  // namespace
}  // namespace corvel
