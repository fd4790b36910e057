#pragma once

#include <QLineSeries>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/ViewsService.h"

class QCheckBox;
class QLabel;

class QTableWidget;

namespace corvel::gui {

class GraphChart;

// The sum distribution of all combinations against the archive
// (texts::kSumDistributionCaption) in a window of its own: the chart over the
// sums 21..273, the draws' points marked with their sum at the local peaks
// only, the three bands shaded, a legend whose names are never cut, and a
// table of the bands (level, sums, the parts of all combinations and
// of the draws within them), readable at any window width. It is not modal.
class SumDistributionWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SumDistributionWindow(QWidget* parent = nullptr);

    // Replaces what the window shows and brings it up.
    void Show(const app::TSumDistributionView& view);

    GraphChart* Chart() const { return chart_; }
    QTableWidget* Bands() const { return bands_; }
    QCheckBox* MarksBox() const { return marks_; }
    QLabel* Legend() const { return legend_; }
    QLineSeries* DrawsLine() const { return drawsLine_; }
    // The points of the draws' line that carry their sum, by index.
    const std::vector<int>& MarkedPoints() const { return peaks_; }

    // The points (ascending x) that stand above every other within `radius`
    // on the x axis; of equal heights the leftmost.
    static std::vector<int> Peaks(const std::vector<QPointF>& points, double radius);

  private:
    void ShowMarks(bool on);

    GraphChart* chart_ = nullptr;
    QTableWidget* bands_ = nullptr;
    QLabel* legend_ = nullptr;
    QCheckBox* marks_ = nullptr;
    QPointer<QLineSeries> drawsLine_;
    std::vector<int> peaks_;
};

// Shows the view in the main window's one sum distribution window.
SumDistributionWindow* ShowSumDistribution(QWidget* owner, const app::TSumDistributionView& view);

}  // namespace corvel::gui
