/*
 * Shows a sum distribution view in a top-level, non-modal window: a chart with the draws' line and
 * the combinations' line, shaded bands, a separate wrapping legend, a box for the peak labels and
 * a fixed-size table of the bands. Show rebuilds all of it from the view on each call and then
 * computes the peaks. ShowMarks uses the stored draws series and those peaks to label only the
 * peak points. ShowSumDistribution looks for the window among the direct children of the owner's
 * top-level window by the name kWindowName, so repeated calls update one window.
 */
#include "SumDistributionWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "GraphChart.h"
#include "GuiText.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// The object name by which ShowSumDistribution finds an existing window.
constexpr const char* kWindowName = "SumDistributionWindow";
// Sums closer than this to a higher point carry no mark of their own.
constexpr double kPeakRadius = 8;
// The chart and legend pick a colour by band number minus one, modulo 3, so band 4 takes the first
// colour again.
const std::uint32_t kBandColours[] = {0x008000, 0x0000FF, 0xFF00FF};

// For example, 0.1234 gives "12.3 %".
QString Percent(double share) { return QString::asprintf("%.1f %%", share * 100.0); }

// A square of the line's colour and its name, kept together on one line.
QString LegendEntry(std::uint32_t colour, const QString& name) {
    // The colour is written as six hex digits with leading zeros (0x0000FF gives 0000ff); spaces
    // in the name become &nbsp; so that an entry never breaks inside, while the spaces between
    // entries still can.
    return QStringLiteral("<span style=\"color:#%1\">&#9632;</span>&nbsp;%2")
        .arg(colour, 6, 16, QLatin1Char('0'))
        .arg(name.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
}

}  // namespace

// Qt::Window makes it a top-level window even with a parent, which still owns it and can find it
// among its children.
SumDistributionWindow::SumDistributionWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(Q(texts::kSumDistributionCaption));
    chart_ = new GraphChart(this);
    chart_->setObjectName(QStringLiteral("SumDistributionChart"));
    marks_ = new QCheckBox(Q(texts::kGraphWindowShowMarks), this);
    marks_->setObjectName(QStringLiteral("cbShowMarks"));
    marks_->setChecked(true);
    // Toggling the box only changes the labels of the existing series; nothing is rebuilt.
    connect(marks_, &QCheckBox::toggled, this, &SumDistributionWindow::ShowMarks);

    bands_ = new QTableWidget(0, 5, this);
    bands_->setObjectName(QStringLiteral("SumBands"));
    bands_->setHorizontalHeaderLabels({Q(texts::kSumBandsBand), Q(texts::kSumBandsLevel), Q(texts::kSumBandsSums),
                                       Q(texts::kSumBandsCombinations), Q(texts::kSumBandsDraws)});
    bands_->verticalHeader()->hide();
    bands_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bands_->setSelectionBehavior(QAbstractItemView::SelectRows);
    bands_->setWordWrap(false);
    // With no scroll bars and a fixed size policy, Show sizes the table so that it is shown whole.
    bands_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bands_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bands_->verticalHeader()->setDefaultSectionSize(bands_->fontMetrics().height() + 6);
    bands_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The chart's own legend cuts long names to fit one row: the names stand
    // in a legend of their own below it, each whole, wrapped between them.
    chart_->chart()->legend()->hide();
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("SumDistributionLegend"));
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(chart_, 1);
    layout->addWidget(legend_);
    layout->addWidget(marks_);
    layout->addWidget(bands_);
    // A size that fits a small screen whole.
    QSize size(900, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

// Compares every pair of points, so the cost is quadratic. A point is dropped when another point
// within radius on x is higher, or equally high and earlier. With radius 8, equal heights at x=100
// and x=105 keep only x=100, while x=120 stands alone. Empty input gives no peaks.
std::vector<int> SumDistributionWindow::Peaks(const std::vector<QPointF>& points, double radius) {
    std::vector<int> peaks;
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool peak = true;
        for (std::size_t j = 0; j < points.size() && peak; ++j) {
            if (j == i || std::abs(points[j].x() - points[i].x()) > radius) continue;
            if (points[j].y() > points[i].y() || (points[j].y() == points[i].y() && j < i)) peak = false;
        }
        if (peak) peaks.push_back(static_cast<int>(i));
    }
    return peaks;
}

void SumDistributionWindow::Show(const app::TSumDistributionView& view) {
    chart_->Clear();
    chart_->BeginUpdate();
    GraphLineStyle drawn;
    drawn.Name = Q(view.Draws.Name);
    drawn.Colour = view.Draws.Colour;
    drawn.Markers = true;
    drawn.MarkerSize = 4;
    // drawsLine_ is a QPointer, so it becomes null if the series is deleted; ShowMarks checks for
    // that.
    drawsLine_ = chart_->AddLine(drawn);
    // The points are also kept here for Peaks; their indexes match the series' point indexes.
    std::vector<QPointF> points;
    for (const TSeriesPoint& p : view.Draws.Points) points.emplace_back(p.X, p.Y);
    chart_->Append(drawsLine_, QList<QPointF>(points.begin(), points.end()));
    GraphLineStyle all;
    all.Name = Q(view.Combinations.Name);
    all.Colour = view.Combinations.Colour;
    all.Markers = false;
    QLineSeries* combinations = chart_->AddLine(all);
    QList<QPointF> theory;
    for (const TSeriesPoint& p : view.Combinations.Points) theory << QPointF(p.X, p.Y);
    chart_->Append(combinations, theory);
    chart_->EndUpdate();
    // The same test on positive bounds decides the shaded bands, their legend entries and the
    // table's sums cell, so all three agree.
    for (const app::TSumBandView& band : view.Bands)
        if (band.Lower > 0 && band.Upper > 0)
            chart_->AddBand(Q(Format(texts::kSumBandLegend, {band.Number, band.Lower, band.Upper})), band.Lower,
                            band.Upper, band.Height, kBandColours[(band.Number - 1) % 3]);
    chart_->FixAxisX(kSmallestSum, kLargestSum, 20);
    QStringList entries{LegendEntry(view.Draws.Colour, Q(view.Draws.Name)),
                        LegendEntry(view.Combinations.Colour, Q(view.Combinations.Name))};
    for (const app::TSumBandView& band : view.Bands)
        if (band.Lower > 0 && band.Upper > 0)
            entries << LegendEntry(kBandColours[(band.Number - 1) % 3],
                                   Q(Format(texts::kSumBandLegend, {band.Number, band.Lower, band.Upper})));
    legend_->setText(entries.join(QStringLiteral(" &nbsp; ")));
    // The peaks must be computed before ShowMarks, which reads them.
    peaks_ = Peaks(points, kPeakRadius);
    ShowMarks(marks_->isChecked());

    bands_->setRowCount(static_cast<int>(view.Bands.size()));
    for (std::size_t i = 0; i < view.Bands.size(); ++i) {
        const app::TSumBandView& band = view.Bands[i];
        const bool found = band.Lower > 0 && band.Upper > 0;
        const QStringList cells{QString::number(band.Number),
                                Q(texts::kSumBandsLevelValue).replace(QStringLiteral("%s"), Q(band.Fraction)),
                                found ? QStringLiteral("%1-%2").arg(band.Lower).arg(band.Upper) : QStringLiteral("-"),
                                Percent(band.CombinationShare), Percent(band.DrawShare)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::Alignment(c == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            if (c == 0) {
                // The high byte makes the colour opaque; the alpha is then lowered to 60 of 255
                // for a light tint.
                QColor tone(static_cast<QRgb>(0xFF000000u | kBandColours[i % 3]));
                tone.setAlpha(60);
                item->setBackground(tone);
            }
            bands_->setItem(static_cast<int>(i), c, item);
        }
    }
    // The table as large as its texts, none of them cut.
    bands_->resizeColumnsToContents();
    // Each column gets the wider of its contents and its header hint, plus 8 pixels; the fixed
    // size then adds the header height, all row heights and the frame on both sides.
    for (int c = 0; c < bands_->columnCount(); ++c)
        bands_->setColumnWidth(c, std::max(bands_->columnWidth(c), bands_->horizontalHeader()->sectionSizeHint(c)) + 8);
    bands_->setFixedSize(bands_->horizontalHeader()->length() + 2 * bands_->frameWidth(),
                         bands_->horizontalHeader()->sizeHint().height() + bands_->verticalHeader()->length() +
                             2 * bands_->frameWidth());

    // Raising and activating on every call brings a hidden or covered window to the front.
    show();
    raise();
    activateWindow();
}

void SumDistributionWindow::ShowMarks(bool on) {
    if (!drawsLine_) return;
    // The series shows its marks and every point but the peaks hides its own.
    drawsLine_->clearPointsConfiguration();
    drawsLine_->setPointLabelsVisible(on);
    if (!on) return;
    std::vector<bool> peak(static_cast<std::size_t>(drawsLine_->count()), false);
    for (int i : peaks_) peak[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i < drawsLine_->count(); ++i)
        if (!peak[static_cast<std::size_t>(i)])
            drawsLine_->setPointConfiguration(i, QXYSeries::PointConfiguration::LabelVisibility, false);
}

// Looks only among direct children of the owner's top-level window, so each main window has at
// most one; with no owner, every call creates a new parentless window.
SumDistributionWindow* ShowSumDistribution(QWidget* owner, const app::TSumDistributionView& view) {
    QWidget* top = owner ? owner->window() : nullptr;
    SumDistributionWindow* window =
        top ? top->findChild<SumDistributionWindow*>(QString::fromLatin1(kWindowName), Qt::FindDirectChildrenOnly)
            : nullptr;
    if (!window) window = new SumDistributionWindow(top);
    window->Show(view);
    return window;
}

}  // namespace corvel::gui
