/*
 * Shows a scenario run's report: its text, read-only and unwrapped, above a chart panel with a box
 * that picks one report line. Only lines that had stakes and carry a chance series are listed, and
 * shown_ maps each box index back to its report line. ShowLine empties the chart, deleting its old
 * axes, and then draws the chosen line's band, expected balance and actual balance against a draw
 * axis and a money axis fitted to the data. The chart panel is hidden when no line qualifies.
 */
#include "dialogs/ScenarioReportDialog.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "GuiText.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {

ScenarioReportDialog::ScenarioReportDialog(const QString& text, app::TRunReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("ScenarioReportDialog"));
    setWindowTitle(Q(texts::kScriptReportTitle));
    text_ = new QPlainTextEdit(text, this);
    text_->setObjectName(QStringLiteral("ReportText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* chartPanel = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPanel);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    lines_ = new QComboBox(chartPanel);
    lines_->setObjectName(QStringLiteral("ReportLines"));
    lines_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lines_->setMinimumContentsLength(40);
    for (std::size_t i = 0; i < report_.Lines.size(); ++i) {
        const app::TLineReport& line = report_.Lines[i];
        // Lines without stakes or without a series are left out; ShowLine relies on a non-empty
        // series when it reads its first and last points.
        if (line.Stakes == 0 || line.Chance.Series.empty()) continue;
        shown_.push_back(i);
        lines_->addItem(Q(Format(texts::kReportLine, {line.Line, line.Text})));
    }
    auto* label = new QLabel(Q(texts::kScriptReportChartLine), chartPanel);
    label->setBuddy(lines_);
    choice->addWidget(label);
    choice->addWidget(lines_, 1);
    chartLayout->addLayout(choice);
    chart_ = new QChartView(chartPanel);
    chart_->setObjectName(QStringLiteral("ReportChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(220);
    chart_->chart()->legend()->setAlignment(Qt::AlignBottom);
    chart_->chart()->setMargins(QMargins(4, 4, 4, 4));
    chartLayout->addWidget(chart_, 1);
    // With no qualifying line, only the text is shown.
    chartPanel->setVisible(!shown_.empty());

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(text_);
    splitter->addWidget(chartPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(lines_, &QComboBox::currentIndexChanged, this, [this](int index) { ShowLine(index); });
    // The entries were added before the signal was connected, so the first line is drawn here;
    // with an empty box the index is -1 and ShowLine only clears the chart.
    ShowLine(lines_->currentIndex());
}

void ScenarioReportDialog::ShowLine(int index) {
    QChart* chart = chart_->chart();
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
    // deleted by hand.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // An index of -1 or one past shown_ leaves the chart empty.
    if (index < 0 || static_cast<std::size_t>(index) >= shown_.size()) return;
    const std::vector<TChanceSeriesPoint>& series =
        report_.Lines[shown_[static_cast<std::size_t>(index)]].Chance.Series;

    auto* low = new QLineSeries(chart);
    auto* high = new QLineSeries(chart);
    auto* expected = new QLineSeries(chart);
    auto* balance = new QLineSeries(chart);
    // Starting both bounds at 0 keeps zero inside the money range: balances between 5 and 20 still
    // give a range that begins below 0.
    double top = 0, bottom = 0;
    for (const TChanceSeriesPoint& p : series) {
        low->append(p.Draw, p.Low);
        high->append(p.Draw, p.High);
        expected->append(p.Draw, p.Expected);
        balance->append(p.Draw, p.Balance);
        top = std::max({top, p.High, p.Balance, p.Expected});
        bottom = std::min({bottom, p.Low, p.Balance, p.Expected});
    }
    // The area is filled between the high line (upper) and the low line; these two are never added
    // to the chart on their own.
    auto* band = new QAreaSeries(high, low);
    band->setName(Q(texts::kScriptReportChartBand));
    band->setColor(QColor(0x9E, 0xC5, 0xE8, 0x90));
    band->setBorderColor(QColor(0x6A, 0x9F, 0xD0));
    expected->setName(Q(texts::kScriptReportChartExpected));
    expected->setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5, Qt::DashLine));
    balance->setName(Q(texts::kScriptReportChartBalance));
    balance->setPen(QPen(QColor(0xC0, 0x30, 0x20), 2));
    chart->addSeries(band);
    chart->addSeries(expected);
    chart->addSeries(balance);

    auto* x = new QValueAxis(chart);
    x->setTitleText(Q(texts::kScriptReportChartDraw));
    x->setLabelFormat(QStringLiteral("%.0f"));
    x->setTruncateLabels(false);
    const int first = series.front().Draw, last = series.back().Draw;
    // A single point at draw 7 gives the range 7 to 8, so the axis never has zero width.
    x->setRange(first, std::max(last, first + 1));
    // Whole draw numbers at a round step: 1, 2, 5, 10, 20, 50, ...
    int step = 1;
    // Steps grow through 1, 2, 5 times each power of ten until the span holds at most 10 steps.
    // For draws 1 to 237 (span 236) the trial step 20 still gives 11, and 50 gives 4, so 50 is
    // kept. Rounds stop at 1,000,000, so the largest step is 5,000,000.
    for (int round = 1; round <= 1'000'000 && (last - first) / step > 10; round *= 10)
        for (int m : {1, 2, 5}) {
            step = round * m;
            if ((last - first) / step <= 10) break;
        }
    x->setTickType(QValueAxis::TicksDynamic);
    // Ticks are anchored at the first draw, so the first tick falls on it.
    x->setTickAnchor(first);
    x->setTickInterval(step);
    auto* y = new QValueAxis(chart);
    y->setTitleText(Q(texts::kScriptReportChartMoney));
    y->setLabelFormat(QStringLiteral("%.2f"));
    y->setTruncateLabels(false);
    // The margin is 5 % of the span and at least 1: from -40 to 160 it is 10, giving -50 to 170
    // before applyNiceNumbers rounds the ends.
    const double margin = std::max(1.0, (top - bottom) * 0.05);
    y->setRange(bottom - margin, top + margin);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The area, expected and balance series are all bound to both axes; without this they would
    // not follow the ranges set above.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

}  // namespace corvel::gui
