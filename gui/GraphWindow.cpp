/*
 * Shows a TGraph in a separate, non-modal chart window. Show clears the chart, keeps a copy of the
 * graph and feeds its points one at a time through AddGraphPoint inside a chart update, so the
 * lines are handed to the chart together at the end. Lines made with marks are tracked through
 * guarded pointers so the check box can toggle their labels. DataModel turns the kept copy into
 * the table that the export button writes to a workbook through the main window.
 */
#include "GraphWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <map>

#include "GraphChart.h"
#include "GuiText.h"
#include "MainWindow.h"
#include "SheetExportRun.h"
#include "i18n/Texts.h"

namespace corvel::gui {

GraphWindow::GraphWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("GraphWindow"));
    setWindowTitle(Q(texts::kGraphWindowTitle));
    chart_ = new GraphChart(this);
    marks_ = new QCheckBox(Q(texts::kGraphWindowShowMarks), this);
    marks_->setObjectName(QStringLiteral("cbShowMarks"));
    // Marks start shown, so a line made with marks shows them until the box is cleared.
    marks_->setChecked(true);
    connect(marks_, &QCheckBox::toggled, this, &GraphWindow::ShowMarks);

    export_ = new QPushButton(Q(texts::kGraphXlsExport), this);
    export_->setObjectName(QStringLiteral("GraphXlsExport"));
    // Stays disabled until Show finds at least one point and a main window as parent.
    export_->setEnabled(false);
    connect(export_, &QPushButton::clicked, this, &GraphWindow::ExportData);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(chart_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(marks_);
    bottom->addStretch(1);
    bottom->addWidget(export_);
    layout->addLayout(bottom);
    resize(800, 500);
}

QLineSeries* GraphWindow::AddGraphPoint(double x, const QString& seriesName, double y, bool markers, bool marks,
                                        std::uint32_t colour) {
    QLineSeries* line = chart_->Find(seriesName);
    if (!line) {
        GraphLineStyle style;
        style.Name = seriesName;
        style.Colour = colour;
        style.Width = 2;
        style.Markers = markers;
        style.MarkerSize = 3;
        // A line made while the box is cleared starts with its marks hidden,
        // as the box says; ticking the box shows them.
        style.Marks = marks && marks_->isChecked();
        line = chart_->AddLine(style);
        // The line is kept in marked_ even when its marks started hidden, so ticking the box later
        // still reaches it.
        if (marks) marked_ << line;
    }
    chart_->Append(line, {QPointF(x, y)});
    return line;
}

void GraphWindow::Show(const TGraph& graph) {
    chart_->Clear();
    marked_.clear();
    graph_ = graph;
    bool anyPoint = false;
    // One series with a point is enough; a graph made only of empty series leaves the export off.
    for (const TGraphSeries& series : graph.Series) anyPoint = anyPoint || !series.Points.empty();
    // The export needs the main window's data folder and settings.
    export_->setEnabled(anyPoint && qobject_cast<MainWindow*>(parentWidget()) != nullptr);
    setWindowTitle(Q(graph.Caption));
    // Inside the update, new lines are held back until EndUpdate, so each line gets all its points
    // before the chart lays it out.
    chart_->BeginUpdate();
    for (const TGraphSeries& series : graph.Series) {
        const QString name = Q(series.Name);
        for (const TSeriesPoint& p : series.Points)
            AddGraphPoint(p.X, name, p.Y, series.Markers, series.Marks, series.Colour);
    }
    chart_->EndUpdate();
    show();
    raise();
    activateWindow();
}

QList<QLineSeries*> GraphWindow::MarkedLines() const {
    QList<QLineSeries*> list;
    // A QPointer turns null once its series is destroyed, for example by the chart's Clear, so
    // stale lines are skipped.
    for (const QPointer<QLineSeries>& line : marked_)
        if (line) list << line.data();
    return list;
}

QStandardItemModel* GraphWindow::DataModel(QObject* parent) const {
    // Lines of the same name (letter case aside) are one line, as on the chart.
    QStringList names;
    // Maps each x to column index to y. std::map keeps the x values ascending, and a repeated x in
    // one column keeps the last y.
    std::map<double, std::map<int, double>> rows;
    for (const TGraphSeries& series : graph_.Series) {
        const QString name = Q(series.Name);
        // Example: series named A, b and a give the columns {A, b}, and the third series writes
        // into column 0.
        int column = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) column = i;
        if (column < 0) {
            column = static_cast<int>(names.size());
            names << name;
        }
        for (const TSeriesPoint& p : series.Points) rows[p.X][column] = p.Y;
    }
    // One extra column holds x. Cells a line lacks are never set and stay empty.
    auto* model = new QStandardItemModel(static_cast<int>(rows.size()), static_cast<int>(names.size()) + 1, parent);
    model->setHorizontalHeaderLabels(QStringList{Q(texts::kGraphXColumn)} + names);
    int r = 0;
    for (const auto& [x, values] : rows) {
        // Fifteen significant digits print 0.1 as 0.1 while keeping nearly all of a double's
        // precision.
        auto* xItem = new QStandardItem(QString::number(x, 'g', 15));
        xItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(r, 0, xItem);
        for (const auto& [column, y] : values) {
            auto* item = new QStandardItem(QString::number(y, 'g', 15));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->setItem(r, column + 1, item);
        }
        ++r;
    }
    return model;
}

void GraphWindow::ExportData() {
    auto* main = qobject_cast<MainWindow*>(parentWidget());
    // Without a main window there is no context to export with; the button is disabled in that
    // case anyway.
    if (!main) return;
    QStandardItemModel* model = DataModel(this);
    ExportModelToSheet(main->Context(), model, this, windowTitle(), "TFormGraph", "chGraph");
    // The model exists only for this export and is deleted right after the call.
    delete model;
}

void GraphWindow::ShowMarks(bool on) {
    // Only lines made with marks are touched; lines made without them never show labels.
    for (QLineSeries* line : MarkedLines()) line->setPointLabelsVisible(on);
}

}  // namespace corvel::gui
