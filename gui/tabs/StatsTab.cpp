/*
 * Computes a statistics table for the chosen method over the last N draws and shows it in a
 * sortable grid with a chart below; selected rows become keep or remove filters on the
 * combinations list. The constructor registers the commands on the shared action list before it
 * builds the layout, because the layout places those actions and reads the favourites action's
 * tooltip. Refresh compares a Key of data revisions, window and method, so an unchanged input
 * keeps the table. RebuildChart draws from the rows already held by the model. Every setting is
 * read and written under kForm through ctx_.View, and the slots stop writing once contextAlive_
 * turns false.
 */
#include "tabs/StatsTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <vector>

#include "ActionList.h"
#include "FavoritesActions.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "RowCopy.h"
#include "StatsChart.h"
#include "app/StatisticsService.h"
#include "app/UserOperation.h"
#include "dialogs/FilterDialog.h"
#include "i18n/Texts.h"
#include "ToolStrip.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "models/StatsTableModel.h"

namespace corvel::gui {
namespace {

// Settings section for every value this tab reads or writes; kList prefixes the grid's own keys.
constexpr const char* kForm = "TFormMain";
constexpr const char* kList = "lvDrawsStat";
// Window length used when none is stored.
constexpr int kDefaultWindow = 1000;
constexpr int kDefaultChartHeight = 260;
constexpr int kPrefetchColumnWidth = 80;
// Columns 3 to 5 are shown only while prefetching is on, each 80 pixels wide.
constexpr int kFirstPrefetchColumn = 3;
constexpr int kLastPrefetchColumn = 5;

// ListKey("SortType") gives "lvDrawsStat.SortType".
std::string ListKey(const char* what) { return std::string(kList) + "." + what; }

}  // namespace

// Each item carries its registry index i as data, so the combo's line and the registry index can
// differ once entries are skipped or sorted.
void FillMethodCombo(QComboBox& combo, const TStatList& stats, bool onlyVisible, bool onlyGraphs) {
    struct Entry {
        QString Text;
        int Index;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < stats.Count(); ++i) {
        const TStatClass& cls = *stats.Item(i).StatClass;
        if (!cls.Enabled || !cls.Listed || (onlyVisible && !stats.IsVisible(i)) || (onlyGraphs && !cls.Graph)) continue;
        entries.push_back({Q(stats.GetMethodText(i, true)), i});
    }
    // The sort is stable, so names that compare equal case-insensitively keep their registry
    // order.
    if (stats.Ordered)
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
        });
    // With signals blocked, clear() and addItem() do not emit currentIndexChanged, which the tab
    // would otherwise turn into a Refresh.
    const QSignalBlocker block(&combo);
    combo.clear();
    for (const Entry& e : entries) combo.addItem(e.Text, e.Index);
}

StatsTab::StatsTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("StatsTab"));
    // After the hub is destroyed, the lambdas below skip their writes to ctx_.View.
    connect(&ctx_.Hub, &QObject::destroyed, this, [this] { contextAlive_ = false; });

    // The engine's prefetch switch follows the stored value and is off when none is stored.
    ctx_.Ws.Statistics().SetPrefetchsEnabled(ctx_.View.ReadBool(kForm, "PrefetchsEnabled", false));
    showTotalLine_ = ctx_.View.ReadBool(kForm, "ShowTotalLine", true);
    // On the first run the flag is set, and the engine's current switch is written so that the key
    // exists from then on.
    if (!ctx_.View.ReadBool(kForm, "PrefetchsInit", false)) {
        ctx_.View.WriteBool(kForm, "PrefetchsInit", true);
        ctx_.View.WriteBool(kForm, "PrefetchsEnabled", ctx_.Ws.Statistics().PrefetchsEnabled());
    }

    // Order matters: BuildLayout uses the actions made here; FillMethods needs the model and chart
    // from BuildLayout; ShowPrefetchColumns needs the table.
    BuildActions();
    BuildLayout();
    FillMethods(false);
    ShowPrefetchColumns();

    // A settings change can rebuild the registry, so the list is refilled and keeps the chosen
    // method where it can.
    connect(&ctx_.Hub, &ViewHub::settingsChanged, this, [this] { FillMethods(true); });
}

void StatsTab::BuildActions() {
    ActionList& a = ctx_.Actions;
    calc_ = a.Add(
        "DrawsStatCalc", Q(texts::kStatsTabCalc), QKeySequence(), Q(texts::kStatsTabCalcHint),
        [this] { return CanCalculate(); }, [this] { Refresh(true); });
    prefetch_ = a.Add(
        "DrawsStatePrefetchsEnabled", Q(texts::kStatsTabPrefetch), QKeySequence(), {},
        [this] {
            // The check mark always tells the engine's switch.
            prefetch_->setChecked(ctx_.Ws.Statistics().PrefetchsEnabled());
            return true;
        },
        [this] { TogglePrefetch(); });
    prefetch_->setCheckable(true);
    prefetch_->setChecked(ctx_.Ws.Statistics().PrefetchsEnabled());
    totalLine_ = a.Add(
        "DrawsStatShowTotalLine", Q(texts::kStatsTabTotalLine), QKeySequence(), {},
        [this] {
            totalLine_->setChecked(showTotalLine_);
            // The total-line toggle is available only while prefetching is on; its check mark
            // follows showTotalLine_.
            return ctx_.Ws.Statistics().PrefetchsEnabled();
        },
        [this] { ToggleTotalLine(); });
    totalLine_->setCheckable(true);
    totalLine_->setChecked(showTotalLine_);
    include_ = a.Add(
        "StatFilter_Include", Q(texts::kGuiKeepSelected), QKeySequence(Qt::Key_F7), Q(texts::kStatsTabKeepSelectedHint),
        [this] { return CanFilter(); }, [this] { Filter(false); });
    exclude_ = a.Add(
        "StatFilter_Exclude", Q(texts::kGuiDeleteSelected), QKeySequence(Qt::CTRL | Qt::Key_F7),
        Q(texts::kStatsTabDeleteSelectedHint), [this] { return CanFilter(); }, [this] { Filter(true); });
    definition_ = a.Add(
        "StatFilter_Definition", Q(texts::kStatsTabApplyFilter), QKeySequence(), Q(texts::kStatsTabApplyFilterHint),
        [this] { return CanApplyDefinition(); }, [this] { ApplyDefinition(); });
    xls_ = a.Add(
        "DrawsStatExportToExcel", Q(texts::kDrawsStatExportToExcel), QKeySequence(), {},
        [this] { return model_ && model_->rowCount() > 0; },
        [this] { ExportViewToSheet(ctx_, table_, Q(texts::kMainWindowStats), kForm); });
    xls_->setIconText(Q(texts::kExportIcon));
    // The null entries split the commands into groups.
    menuActions_ = {calc_, nullptr, prefetch_, totalLine_, nullptr, include_, exclude_, definition_, nullptr, xls_};
    // The filters manager: favourites, captions and the method's description.
    const QList<QAction*> favourites = CreateFavoritesActions(ctx_, this, [this] { return SelectedMethod(); });
    // The first favourites action is the one the button beside the method list triggers, so the
    // list returned must not be empty.
    favourites_ = favourites.front();
    menuActions_ << nullptr << favourites;
}

void StatsTab::BuildLayout() {
    methods_ = new QComboBox(this);
    methods_->setObjectName(QStringLiteral("cbStatType"));
    methods_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    methods_->setMinimumContentsLength(30);
    methods_->setStatusTip(Q(texts::kStatsTabMethodHint));

    window_ = new QSpinBox(this);
    window_->setObjectName(QStringLiteral("seDrawsStatLen"));
    window_->setRange(1, std::numeric_limits<int>::max());
    // A stored value of 0 or less becomes 1, which keeps the box within its range.
    window_->setValue(std::max(1, ctx_.View.ReadInt(kForm, "DrawsStatLen", kDefaultWindow)));
    // valueChanged fires on committed values, not on each typed digit, so the stored length is
    // written once per edit.
    window_->setKeyboardTracking(false);
    const QString windowHint = Q(texts::kStatsTabWindowHint);
    window_->setToolTip(windowHint);
    window_->setStatusTip(windowHint);
    window_->installEventFilter(this);
    // Key presses reach the spin box's inner line edit, so the filter is installed there too;
    // otherwise eventFilter would not see Enter.
    if (auto* edit = window_->findChild<QLineEdit*>()) edit->installEventFilter(this);

    // The commands wrap onto further rows when the panel is narrow.
    auto* tools = new ToolStrip(this);
    tools->setObjectName(QStringLiteral("StatsToolBar"));
    tools->AddGroup({calc_});
    tools->AddGroup({prefetch_});
    tools->AddGroup({totalLine_});
    tools->AddGroup({include_, exclude_});
    tools->AddGroup({definition_});
    tools->AddGroup({xls_});

    auto* favourites = new QToolButton(this);
    favourites->setObjectName(QStringLiteral("btFavorites"));
    favourites->setText(Q(texts::kFiltersManagerButton));
    favourites->setToolTip(favourites_->toolTip());
    connect(favourites, &QToolButton::clicked, favourites_, &QAction::trigger);
    // The button follows the action's enabled state each time the action changes.
    connect(favourites_, &QAction::changed, favourites,
            [this, favourites] { favourites->setEnabled(favourites_->isEnabled()); });

    auto* top = new QHBoxLayout;
    top->addWidget(methods_, 1);
    top->addWidget(favourites);
    auto* windowLabel = new QLabel(Q(texts::kStatsTabWindowLabel), this);
    windowLabel->setBuddy(window_);
    top->addWidget(windowLabel);
    top->addWidget(window_);

    model_ = new StatsTableModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("lvDrawsStat"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    table_->addActions({include_, exclude_});
    AddRowCopyAction(*table_);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSectionsMovable(true);  // widths and order are kept by the main window
    int sortColumn = 1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    // The stored sort holds two ints: the column and a descending flag. For example, {2, 1} sorts
    // column 2 descending. A missing value or a column outside 0..kStatColumns-1 falls back to
    // column 1 ascending.
    if (const auto sort = ctx_.View.ReadInts(kForm, ListKey("SortType"), 2);
        sort && (*sort)[0] >= 0 && (*sort)[0] < kStatColumns) {
        sortColumn = (*sort)[0];
        sortOrder = (*sort)[1] ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    header->setSortIndicator(sortColumn, sortOrder);
    // Enabled after the indicator is set, so the first sort already uses the stored column.
    table_->setSortingEnabled(true);  // sorts the model by the indicator
    connect(model_, &StatsTableModel::sortChanged, this, [this](int column, Qt::SortOrder order) {
        // Stored as {column, 1 when descending else 0}, the same shape that is read above.
        if (contextAlive_) ctx_.View.WriteInts(kForm, ListKey("SortType"), {column, order == Qt::DescendingOrder});
    });

    chart_ = new StatsChart(this);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("StatsSplitter"));
    splitter_->addWidget(table_);
    splitter_->addWidget(chart_);
    // The table takes all extra height; the chart keeps its own height.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setChildrenCollapsible(false);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        if (contextAlive_ && splitter_->sizes().size() == 2)
            ctx_.View.WriteInt(kForm, "DrawsStatHeight", splitter_->sizes().at(1));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(tools);
    layout->addWidget(splitter_, 1);

    // A line of -1 (list emptied) leaves the remembered line and code unchanged. The unforced
    // Refresh runs only when it can compute and no long operation is under way.
    connect(methods_, &QComboBox::currentIndexChanged, this, [this](int line) {
        if (line >= 0) {
            selectedLine_ = line;
            selectedCode_ = ctx_.Ws.Statistics().Registry().Item(methods_->itemData(line).toInt()).Code();
        }
        if (CanCalculate() && ctx_.Hooks.IsIdle()) Refresh(false);
    });
    connect(window_, &QSpinBox::valueChanged, this, [this](int value) {
        if (contextAlive_) ctx_.View.WriteInt(kForm, "DrawsStatLen", value);
    });
}

void StatsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The splitter has its real height only once shown, so the sizes are set once, on the first
    // show.
    if (sized_) return;
    sized_ = true;
    // The table takes what the window gives beyond the chart's height (the
    // chart keeps its height when the window is resized).
    const int chart = std::max(60, ctx_.View.ReadInt(kForm, "DrawsStatHeight", kDefaultChartHeight));
    // For example, a 700-pixel splitter with a stored 260 gives {440, 260}. A stored height under
    // 60 becomes 60, and so does the table's share.
    splitter_->setSizes({std::max(60, splitter_->height() - chart), chart});
}

bool StatsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the window length computes with the typed value, when
            // it lies within the box's limits.
            if (window_->hasAcceptableInput()) {
                window_->interpretText();
                // interpretText commits the value, which stores it through valueChanged; Refresh
                // is unforced, so an unchanged Key keeps the table.
                if (CanCalculate() && ctx_.Hooks.IsIdle()) Refresh(false);
            }
            // Enter is consumed even when the text is out of range, so no other widget acts on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The item's data is its registry index, not its line in the list.
int StatsTab::SelectedMethod() const { return methods_->currentIndex() < 0 ? -1 : methods_->currentData().toInt(); }

bool StatsTab::CanCalculate() const { return !ctx_.Ws.Archive().Draws().empty() && SelectedMethod() >= 0; }

bool StatsTab::CanFilter() const {
    // Uses the method the shown table was computed for; a table, a non-empty combinations list and
    // a grid selection are all required.
    return model_->Method() >= 0 && !ctx_.Ws.Combinations().List().Current().Empty() &&
           table_->selectionModel()->hasSelection();
}

void StatsTab::FillMethods(bool keepSelection) {
    // The registry may have been rebuilt: the indexes behind the shown rows
    // are no longer valid.
    model_->Clear();
    chart_->Clear();
    // Resetting the key makes the next Refresh recompute even when it is not forced.
    key_.reset();

    FillMethodCombo(*methods_, ctx_.Ws.Statistics().Registry(), true);
    int line = 0;
    if (keepSelection) {
        line = -1;
        for (int i = 0; i < methods_->count() && line < 0; ++i)
            if (ctx_.Ws.Statistics().Registry().Item(methods_->itemData(i).toInt()).Code() == selectedCode_) line = i;
        if (line < 0) line = selectedLine_ < methods_->count() ? selectedLine_ : 0;
    }
    // Selecting the line does not trigger a recompute here; the table stays cleared until the next
    // Refresh.
    const QSignalBlocker block(methods_);
    methods_->setCurrentIndex(methods_->count() ? line : -1);
    if (methods_->currentIndex() >= 0) {
        selectedLine_ = methods_->currentIndex();
        selectedCode_ = ctx_.Ws.Statistics().Registry().Item(SelectedMethod()).Code();
    }
}

void StatsTab::Refresh(bool force) {
    const int method = SelectedMethod();
    app::TRevisions revisions = ctx_.Ws.Revisions();
    revisions.Combs = 0;  // the list is no input of the table
    const Key key{revisions, window_->value(), method};
    // key_ is set before the empty-case return, so repeated unforced calls with no method or no
    // draws return early.
    if (!force && key_ && *key_ == key) return;
    key_ = key;
    chart_->Clear();
    if (method < 0 || ctx_.Ws.Archive().Draws().empty()) {
        model_->Clear();
        return;
    }
    ctx_.Ws.Statistics().ComputeTable(method, key.Window, force);
    const TStatTable& table = ctx_.Ws.Statistics().Table();
    // Kept so that RebuildChart, run later from ToggleTotalLine without recomputing, uses the same
    // cache flag and factor.
    prefetchUsed_ = table.PrefetchUsed;
    factor_ = table.Factor;
    model_->SetTable(table.Rows, method);
    RebuildChart();
}

void StatsTab::RebuildChart() {
    chart_->Clear();
    const int method = model_->Method();
    if (method < 0) return;
    // When the operation does not report success, the chart is cleared so that no partial drawing
    // stays.
    const bool built = app::RunOperation(ctx_.Hooks, {}, [&] {
        std::optional<TPrefetchData> prefetch;
        // The prefetch file is opened only when the table was computed with one.
        if (prefetchUsed_) prefetch = ctx_.Ws.Statistics().OpenPrefetch(method);
        const auto stat = ctx_.Ws.Statistics().Registry().CreateStat(method);
        // The stat object formats chart values and is captured by reference; it lives only for
        // this operation.
        chart_->Build(model_->Rows(), prefetch ? &*prefetch : nullptr, factor_, showTotalLine_,
                      [&stat](const TStatDrawRec& v) { return stat->ValueToText(v); });
    });
    if (!built) chart_->Clear();
}

void StatsTab::Filter(bool exclude) {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    // Sorted by row, so the values and the text follow the grid's order rather than the order of
    // clicks.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    TStatDrawArray values;
    std::string text;
    for (const QModelIndex& index : rows) {
        const TStatTableRow& row = model_->Row(index.row());
        values.push_back(row.Value);
        // The first cells are joined with "; ", so rows "3" and "7" give "3; 7".
        text += (text.empty() ? "" : "; ") + row.Cells[0];
    }
    // Uses the table's method, not the combo's current line, so the filter matches the shown rows.
    ctx_.Ws.Combinations().Filter(model_->Method(), values, text, exclude);
}

bool StatsTab::CanApplyDefinition() const {
    // Requires draws, at least two combinations and a non-empty registry.
    return !ctx_.Ws.Archive().Draws().empty() && ctx_.Ws.Combinations().List().Current().Count() > 1 &&
           ctx_.Ws.Statistics().Registry().Count() > 0;
}

void StatsTab::ApplyDefinition() {
    TFilterItem item = lastDefinition_;
    // An inactive last definition is seeded from the tab; an active one reopens as last applied.
    if (!item.Active) {
        // A first definition starts from what the tab shows: the chosen method
        // over the window length in the box.
        item.Method = SelectedMethod();
        item.DrawsLen = std::to_string(window_->value());
        item.CDL = ctx_.Ws.Statistics().Registry().Settings.CDLDefault;
    }
    if (!EditFilterItem(ctx_, item, window())) return;
    // Stored only after OK, so a cancelled dialog leaves the previous definition.
    lastDefinition_ = item;
    ctx_.Ws.Combinations().ApplyFilterDefinition(item);
}

void StatsTab::SaveToggle(const char* key, bool value) {
    ctx_.View.WriteBool(kForm, key, value);
    // The view settings are saved at once, not only when the window closes.
    ctx_.Ws.Settings().SaveView();
}

void StatsTab::TogglePrefetch() {
    ctx_.Ws.Statistics().SetPrefetchsEnabled(!ctx_.Ws.Statistics().PrefetchsEnabled());
    prefetch_->setChecked(ctx_.Ws.Statistics().PrefetchsEnabled());
    SaveToggle("PrefetchsEnabled", ctx_.Ws.Statistics().PrefetchsEnabled());
    // Builds the prefetch files, then shows or hides their columns; the forced Refresh recomputes
    // with the new switch.
    ctx_.Ws.Statistics().BuildPrefetchFiles(false, 0);
    ShowPrefetchColumns();
    Refresh(true);
}

void StatsTab::ToggleTotalLine() {
    showTotalLine_ = !showTotalLine_;
    totalLine_->setChecked(showTotalLine_);
    SaveToggle("ShowTotalLine", showTotalLine_);
    ctx_.Hooks.ShowStatus(texts::kStatsTabCharting);
    // Only the chart changes; the table and its selection stay as they are.
    RebuildChart();
    ctx_.Hooks.ShowStatus("");
}

void StatsTab::ShowPrefetchColumns() {
    const bool on = ctx_.Ws.Statistics().PrefetchsEnabled();
    for (int c = kFirstPrefetchColumn; c <= kLastPrefetchColumn; ++c) {
        table_->setColumnHidden(c, !on);
        // The width is reset each time the columns are shown again.
        if (on) table_->setColumnWidth(c, kPrefetchColumnWidth);
    }
}

}  // namespace corvel::gui
