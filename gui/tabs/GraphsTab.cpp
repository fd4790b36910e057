/*
 * Draws the graph of one statistic method over the last draws: a method combo, a length box and a
 * marks switch feed a three-line chart of the method's values, their mean and their most frequent
 * value. Refresh builds a key from the workspace revisions, the length and the method, and redraws
 * only when that key changes or the redraw is forced. Showing the tab, edits and the Draw command
 * can therefore all call it freely. Nothing is drawn while the tab is hidden or after the hub is
 * gone, and FillMethods drops the key whenever the method registry may have been rebuilt.
 */
#include "tabs/GraphsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "ActionList.h"
#include "GraphChart.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "ToolStrip.h"
#include "app/StatisticsService.h"
#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "tabs/StatsTab.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
constexpr int kDefaultLength = 100;
constexpr std::uint32_t kGreen = 0x008000;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

}  // namespace

GraphsTab::GraphsTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("GraphsTab"));
    // Once the hub is destroyed, this flag stops Refresh and the length-setting write from
    // touching the context during teardown.
    connect(&ctx_.Hub, &QObject::destroyed, this, [this] { contextAlive_ = false; });
    // The command is enabled only while CanDraw holds, and it forces a redraw even when nothing in
    // the key changed.
    draw_ = ctx_.Actions.Add(
        "DrawsGraphDraw", Q(texts::kGraphsTabDraw), QKeySequence(), Q(texts::kGraphsTabDrawHint),
        [this] { return CanDraw(); }, [this] { Refresh(true); });
    BuildLayout();
    // The first fill picks the first method; fills after a settings change try to keep the method
    // chosen by its code.
    FillMethods(false);
    connect(&ctx_.Hub, &ViewHub::settingsChanged, this, [this] { FillMethods(true); });
}

void GraphsTab::BuildLayout() {
    methods_ = new QComboBox(this);
    methods_->setObjectName(QStringLiteral("cbDrawsGraphType"));
    methods_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    methods_->setMinimumContentsLength(30);
    const QString typeHint = Q(texts::kGraphsTabType);
    methods_->setToolTip(typeHint);
    methods_->setStatusTip(typeHint);

    length_ = new QSpinBox(this);
    length_->setObjectName(QStringLiteral("edDrawsGraphLen"));
    length_->setRange(1, std::numeric_limits<int>::max());
    // A stored length is raised to at least 1, so a saved 0 or negative value shows as 1.
    length_->setValue(std::max(1, ctx_.View.ReadInt(kForm, "DrawsGraphLen", kDefaultLength)));
    // Without keyboard tracking, valueChanged fires only when the typed text is committed, so
    // typing 250 does not redraw at 2 and 25 on the way.
    length_->setKeyboardTracking(false);
    const QString lengthHint = Q(texts::kGraphsTabLengthHint);
    length_->setToolTip(lengthHint);
    length_->setStatusTip(lengthHint);
    // The filter sits on both the box and its line edit, so Enter is caught whichever of them has
    // the focus.
    length_->installEventFilter(this);
    if (auto* edit = length_->findChild<QLineEdit*>()) edit->installEventFilter(this);

    marks_ = new QCheckBox(Q(texts::kGraphsTabShowMarks), this);
    marks_->setObjectName(QStringLiteral("cbDrawsGraphShowMarks"));

    auto* top = new QHBoxLayout;
    top->addWidget(methods_, 1);
    auto* lengthLabel = new QLabel(Q(texts::kGraphsTabLengthLabel), this);
    lengthLabel->setBuddy(length_);
    top->addWidget(lengthLabel);
    top->addWidget(length_);

    auto* tools = new ToolStrip(this);
    tools->setObjectName(QStringLiteral("GraphsToolBar"));
    tools->AddGroup({draw_});
    tools->AddGroup({}, {marks_});

    chart_ = new GraphChart(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(tools);
    layout->addWidget(chart_, 1);

    connect(methods_, &QComboBox::currentIndexChanged, this, [this](int line) {
        // The method's code is kept rather than the combo line, because the code still names the
        // method after the registry and the combo are rebuilt.
        if (line >= 0) selectedCode_ = ctx_.Ws.Statistics().Registry().Item(methods_->itemData(line).toInt()).Code();
        // Redraws from the combo and the length box wait while the hooks are not idle.
        if (ctx_.Hooks.IsIdle()) Refresh(false);
    });
    connect(length_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!contextAlive_) return;
        ctx_.View.WriteInt(kForm, "DrawsGraphLen", value);
        if (ctx_.Hooks.IsIdle()) Refresh(false);
    });
    connect(marks_, &QCheckBox::toggled, this, [this](bool on) {
        const QList<QLineSeries*> lines = chart_->Lines();
        // Point labels belong to the first line, the method values Draw adds first; the switch
        // changes them in place without a redraw.
        if (!lines.isEmpty()) lines.front()->setPointLabelsVisible(on);
    });
}

void GraphsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ctx_.Hooks.IsIdle()) Refresh(false);
}

bool GraphsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter draws with the typed length when it lies within the
            // box's limits; other text is left for the user to mend.
            if (length_->hasAcceptableInput()) {
                // Committing the text emits valueChanged when the number changed, which already
                // redraws; the Refresh below then finds a matching key and returns.
                length_->interpretText();
                if (ctx_.Hooks.IsIdle()) Refresh(false);
            }
            // Enter goes no further even when the text is rejected, so it never reaches a parent
            // or default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Combo items carry the method's registry index as their data; the result is -1 while the combo is
// empty.
int GraphsTab::SelectedMethod() const { return methods_->currentIndex() < 0 ? -1 : methods_->currentData().toInt(); }

bool GraphsTab::CanDraw() const { return !ctx_.Ws.Archive().Draws().empty() && SelectedMethod() >= 0; }

void GraphsTab::FillMethods(bool keepSelection) {
    // The registry may have been rebuilt: the method behind the shown graph
    // is no longer known by its index.
    chart_->Clear();
    // Dropping the key makes the next Refresh redraw even with the same revisions, length and
    // combo index.
    key_.reset();
    FillMethodCombo(*methods_, ctx_.Ws.Statistics().Registry(), true, true);
    // When keepSelection is false or the remembered code is gone from the registry, the first line
    // is chosen; an empty combo gets -1.
    int line = methods_->count() ? 0 : -1;
    if (keepSelection)
        for (int i = 0; i < methods_->count(); ++i)
            if (ctx_.Ws.Statistics().Registry().Item(methods_->itemData(i).toInt()).Code() == selectedCode_) {
                line = i;
                break;
            }
    // With signals blocked, setting the index runs neither the combo handler nor its redraw, so
    // selectedCode_ is set below instead.
    const QSignalBlocker block(methods_);
    methods_->setCurrentIndex(line);
    if (line >= 0) selectedCode_ = ctx_.Ws.Statistics().Registry().Item(SelectedMethod()).Code();
}

void GraphsTab::Refresh(bool force) {
    if (!contextAlive_ || !isVisible()) return;
    app::TRevisions revisions = ctx_.Ws.Revisions();
    // Only the draws, their window and order and the settings the methods
    // read go into the graph.
    revisions.Combs = revisions.Stakes = revisions.Scenario = revisions.Ratings = 0;
    const Key key{revisions, length_->value(), SelectedMethod()};
    // For example, a change only to the stakes revision leaves the key equal, so the shown graph
    // stays.
    if (!force && key_ && *key_ == key) return;
    key_ = key;
    // Counts each rebuild that passes the key check, including those that end with an empty chart.
    ++drawings_;
    chart_->Clear();
    // The key is stored before this check, so an empty archive or a missing method leaves a
    // cleared chart that stays until the key changes or a redraw is forced.
    if (!CanDraw()) return;
    const bool drawn = app::RunOperation(ctx_.Hooks, {texts::kGraphsBuilding, {}}, [this] { Draw(); });
    // When RunOperation returns false, any lines Draw had already added are removed instead of
    // leaving a partial chart.
    if (!drawn) chart_->Clear();
}

void GraphsTab::Draw() {
    const TStatList& registry = ctx_.Ws.Statistics().Registry();
    const int method = SelectedMethod();
    const auto& archive = ctx_.Ws.Archive();
    const TStatGraph graph =
        ctx_.Ws.Statistics().MethodGraph(method, length_->value(), archive.Offset(), archive.Sorted());

    QList<QPointF> values;
    QList<QPointF> mean;
    QList<QPointF> mostFrequent;
    // The mean and the most frequent value are single numbers, drawn as flat lines by repeating
    // them at every draw of the value line; for example, points at draws 901 to 1000 with mean 4.2
    // give a level line at 4.2 over the same span.
    for (const TGraphPoint& p : graph.Points) {
        values << QPointF(p.Draw, p.Value);
        mean << QPointF(p.Draw, graph.Mean);
        mostFrequent << QPointF(p.Draw, graph.MostFrequent);
    }

    chart_->BeginUpdate();
    GraphLineStyle main;
    main.Name = Q(registry.GetMethodCaption(method));
    main.Colour = kGreen;
    main.Width = 2;
    main.Markers = true;
    main.MarkerSize = 2;
    main.MarkerOutline = kMagenta;
    main.Marks = marks_->isChecked();
    chart_->Append(chart_->AddLine(main), values);
    // Markers stays false for both flat lines, and only the name and colour change between them.
    GraphLineStyle flat;
    flat.Markers = false;
    flat.Name = Q(texts::kGraphMeanSeries);
    flat.Colour = kBlue;
    chart_->Append(chart_->AddLine(flat), mean);
    flat.Name = Q(texts::kGraphMostFrequentSeries);
    flat.Colour = kRed;
    chart_->Append(chart_->AddLine(flat), mostFrequent);
    chart_->EndUpdate();
}

}  // namespace corvel::gui
