/*
 * Builds the repeats analysis window: window length and depth boxes read from the view settings,
 * with a table of the engine's rows and a chart of its graph series in a vertical splitter below
 * them. Compute guards against re-entry: a request that arrives while an analysis runs only sets a
 * flag, and the running loop repeats ComputeOnce until no request is pending. ComputeOnce asks the
 * views service for the analysis under a busy guard and a progress window, fills the table, then
 * rebuilds the chart. The destructor writes both numbers and the chart height back, and the first
 * computation is queued from the constructor.
 */
#include "dialogs/RepeatsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

#include "GraphChart.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/UserOperation.h"
#include "app/ViewsService.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// Settings section under which the two numbers and the chart height are read in the constructor
// and written back in the destructor.
constexpr const char* kForm = "TFormRepeats";

}  // namespace

RepeatsDialog::RepeatsDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("RepeatsDialog"));
    setWindowTitle(Q(texts::kAnalyzeRepeats));
    length_ = new QSpinBox(this);
    length_->setObjectName(QStringLiteral("RepeatsLength"));
    depth_ = new QSpinBox(this);
    depth_->setObjectName(QStringLiteral("RepeatsDepth"));
    for (QSpinBox* box : {length_, depth_}) box->setRange(1, INT_MAX);
    // A stored value below 1, such as 0 or -5, becomes 1, the lowest the box allows; 100 is the
    // fallback handed to ReadInt.
    length_->setValue(std::max(1, ctx_.View.ReadInt(kForm, "DrawsLength", 100)));
    depth_->setValue(std::max(1, ctx_.View.ReadInt(kForm, "DrawsDeep", 100)));
    auto* compute = new QPushButton(Q(texts::kRepeatsCompute), this);
    compute->setObjectName(QStringLiteral("RepeatsCompute"));
    // Enter anywhere in the dialog recomputes; only the close button closes it.
    compute->setDefault(true);
    connect(compute, &QPushButton::clicked, this, &RepeatsDialog::Compute);

    // Four columns: draw, matches, repeats and the list of repeating draws.
    rows_ = new QTableWidget(0, 4, this);
    rows_->setObjectName(QStringLiteral("RepeatsRows"));
    rows_->setHorizontalHeaderLabels({Q(texts::kRepeatsColDraw), Q(texts::kRepeatsColMatches),
                                      Q(texts::kRepeatsColRepeats), Q(texts::kRepeatsColDraws)});
    rows_->verticalHeader()->hide();
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->horizontalHeader()->setStretchLastSection(true);
    rows_->verticalHeader()->setDefaultSectionSize(rows_->fontMetrics().height() + 6);
    // The first three columns get their header's width plus 16 pixels; the last one stretches over
    // what is left.
    for (int c = 0; c < 3; ++c) rows_->setColumnWidth(c, rows_->horizontalHeader()->sectionSizeHint(c) + 16);
    chart_ = new GraphChart(this);
    chart_->setObjectName(QStringLiteral("RepeatsChart"));

    auto* form = new QFormLayout;
    form->addRow(Q(texts::kRepeatsLength), length_);
    form->addRow(Q(texts::kRepeatsDepth), depth_);
    form->addRow(QString(), compute);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(rows_);
    split->addWidget(chart_);
    // The stored chart height is at least 100 pixels; the table starts with a 300-pixel share
    // above it.
    const int chartHeight = std::max(100, ctx_.View.ReadInt(kForm, "GraphHeight", 260));
    split->setSizes({300, chartHeight});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Without this, Close could take Enter while it has the focus, and Enter would close the
    // dialog instead of recomputing.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(820, 680);
    // Computed once the dialog shows, so that its progress has a window to stand over.
    QTimer::singleShot(0, this, &RepeatsDialog::Compute);
}

RepeatsDialog::~RepeatsDialog() {
    ctx_.View.WriteInt(kForm, "DrawsLength", length_->value());
    ctx_.View.WriteInt(kForm, "DrawsDeep", depth_->value());
    // The height the chart has now, as the user left the splitter; it is read back as GraphHeight
    // on the next opening.
    ctx_.View.WriteInt(kForm, "GraphHeight", chart_->height());
}

void RepeatsDialog::Compute() {
    // The progress window lets events through, so a click or Enter during a run reaches this slot
    // again; it only marks a rerun, and several such requests during one run collapse into a
    // single rerun with the values the boxes then hold.
    if (computing_) {
        again_ = true;
        return;
    }
    computing_ = true;
    do {
        again_ = false;
        ComputeOnce();
    } while (again_);
    computing_ = false;
}

void RepeatsDialog::ComputeOnce() {
    const TDrawsArray& draws = ctx_.Ws.Archive().Draws();
    TRepeatsAnalysis analysis;
    {
        app::BusyGuard busy(ctx_.Hooks);
        // The progress range is the length capped at the archive's draw count: length 100 over 40
        // stored draws gives 40 steps.
        const int length = std::min<int>(length_->value(), static_cast<int>(draws.size()));
        app::ProgressWindow progress(ctx_.Hooks, texts::kRepeatsCollecting, length);
        // The engine gets the uncapped box values.
        analysis = ctx_.Ws.Views().Repeats(length_->value(), depth_->value(), ctx_.Hooks);
    }
    // Resizing first drops rows left over from a longer earlier result; the remaining rows are
    // overwritten by setItem.
    rows_->setRowCount(static_cast<int>(analysis.Rows.size()));
    for (std::size_t i = 0; i < analysis.Rows.size(); ++i) {
        const TRepeatRow& r = analysis.Rows[i];
        const int row = static_cast<int>(i);
        rows_->setItem(row, 0, new QTableWidgetItem(QString::number(r.Draw)));
        rows_->setItem(row, 1, new QTableWidgetItem(QString::number(r.Matches)));
        rows_->setItem(row, 2, new QTableWidgetItem(QString::number(r.Repeats)));
        rows_->setItem(row, 3, new QTableWidgetItem(Q(RepeatDrawsText(r))));
    }
    // A second busy guard covers the chart rebuild until the function returns.
    app::BusyGuard busy(ctx_.Hooks);
    ctx_.Hooks.ShowStatus(texts::kRepeatsCharting);
    chart_->Clear();
    chart_->BeginUpdate();
    for (const TGraphSeries& series : ctx_.Ws.Views().RepeatsGraph(analysis).Series) {
        GraphLineStyle style;
        style.Name = Q(series.Name);
        style.Colour = series.Colour;
        // Every series is drawn with markers of size 2 and keeps the name and colour the engine
        // gave it.
        style.MarkerSize = 2;
        QLineSeries* line = chart_->AddLine(style);
        QList<QPointF> points;
        for (const TSeriesPoint& p : series.Points) points << QPointF(p.X, p.Y);
        chart_->Append(line, points);
    }
    chart_->EndUpdate();
    // An empty text clears the charting message once the chart is built.
    ctx_.Hooks.ShowStatus("");
}

}  // namespace corvel::gui
