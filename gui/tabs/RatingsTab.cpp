/*
 * Builds the ratings tab's list, toolbar and menu commands over the workspace's ratings service
 * and keeps them in step with it. The constructor puts a RatingsModel over the service's table
 * into a record list. BuildActions then registers every command with the shared ActionList; their
 * enabled checks read the current selection, so each selection change re-runs
 * ActionList::UpdateAll. Header clicks go to SortBy, which asks the service to sort. Both that
 * path and the hub's ratingsChanged signal end in Refresh, which resets the model, mirrors the
 * service's sort column and direction on the header, and widens the columns. The efficiency mode
 * is one of three checkable actions, kept in the view settings and restored on construction.
 */
#include "tabs/RatingsTab.h"
#include "ListLayout.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "ActionList.h"
#include "GraphShow.h"
#include "FileDialog.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "RatingsRebuild.h"
#include "SheetExportRun.h"
#include "ToolStrip.h"
#include "i18n/Texts.h"
#include "models/RatingsModel.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
// The chosen efficiency mode is kept under this key in the "TFormMain" section. kDefaultMode is
// used when nothing is stored or the stored value is not 0, 1 or 2.
constexpr const char* kModeKey = "RatingsEffMode";
constexpr int kDefaultMode = 1;

}  // namespace

RatingsTab::RatingsTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("RatingsTab"));
    // The model is built over the service's table; it is reset in Refresh each time the hub
    // announces a ratings change.
    model_ = new RatingsModel(ctx_.Ws.Ratings().Table(), this);
    view_ = NewRecordList(this, QStringLiteral("RatingsView"), model_, QAbstractItemView::ExtendedSelection);
    QHeaderView* columns = view_->horizontalHeader();
    columns->setMinimumSectionSize(20);
    // The service sorts (and saves); the header only shows its order.
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // The list's widths, widened where a caption with the sort mark would not fit.
    for (int c = 0; c < kRatingColumns; ++c)
        columns->resizeSection(c, std::max(RatingsModel::ColumnWidth(c), columns->sectionSizeHint(c)));
    // A click only reaches SortBy. The arrow the header draws is then set again by Refresh from
    // the service's own column and direction.
    connect(columns, &QHeaderView::sectionClicked, this, &RatingsTab::SortBy);

    BuildActions();
    connect(&ctx_.Hub, &ViewHub::ratingsChanged, this, &RatingsTab::Refresh);
    // The enabled checks of the graph and scenario commands depend on the selection, so every
    // selection change re-evaluates all actions.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);
    // The first fill: it clears the selection, resets the model, sets the sort indicator and
    // widens the columns to their values.
    Refresh();
}

void RatingsTab::BuildActions() {
    ActionList& a = ctx_.Actions;
    auto* refresh = a.Add(
        "RatingsRefresh", Q(texts::kRatingsTabRefresh), QKeySequence(Qt::Key_F5), Q(texts::kRatingsTabRefreshHint),
        [this] { return ctx_.Ws.Stakes().IsOpen(); }, [this] { RebuildRatingsAsked(ctx_); });
    auto* toScript = a.Add(
        "RatingsToScript", Q(texts::kRatingsTabToScript), {}, Q(texts::kRatingsTabToScriptHint),
        [this] { return !SelectedRows().empty(); }, [this] { AddToScenario(); });
    auto* exportCsv = a.Add(
        "RatingsExport", Q(texts::kRatingsTabExport), {}, {}, [this] { return !ctx_.Ws.Ratings().Table().Empty(); },
        [this] { Export(); });
    exportCsv->setIconText(Q(texts::kRatingsTabExportIcon));
    auto* xls = a.Add(
        "RatingsXlsExport", Q(texts::kRatingsXlsExport), {}, {}, [this] { return !ctx_.Ws.Ratings().Table().Empty(); },
        [this] { ExportViewToSheet(ctx_, view_, Q(texts::kMainWindowRatingTab), kForm); });
    xls->setIconText(Q(texts::kExportIcon));
    // The graphs of the selected rows' stakes and of their match counts.
    auto stakesGraphEnabled = [this] {
        // The stakes graphs need an open stakes file with at least one record, plus at least one
        // selected row.
        return ctx_.Ws.Stakes().IsOpen() && ctx_.Ws.Stakes().File().Count() > 0 && !SelectedRows().empty();
    };
    auto* hitsGraph = a.Add("StakesGraphOverlap", Q(texts::kGraphStakeHitsCaption), QKeySequence(Qt::CTRL | Qt::Key_F6),
                            {}, stakesGraphEnabled, [this] { ShowStakesGraph(TStakeGraphValue::Hits); });
    auto* profitsGraph =
        a.Add("StakesGraphProfits", Q(texts::kGraphStakeProfitsCaption), QKeySequence(Qt::ALT | Qt::Key_F6), {},
              stakesGraphEnabled, [this] { ShowStakesGraph(TStakeGraphValue::Profit); });
    auto* matchesGraph = a.Add(
        "RatingsGraphOverlap", Q(texts::kGraphMatchCountsCaption), {}, {}, [this] { return !SelectedRows().empty(); },
        [this] { ShowGraph(this, ctx_.Ws.Ratings().MatchCountsGraph(SelectedRows())); });
    // A double-click on a row runs the match-count graph command.
    connect(view_, &QTableView::doubleClicked, matchesGraph, &QAction::trigger);
    hitsGraph->setIconText(Q(texts::kRatingsTabHitsGraphIcon));
    profitsGraph->setIconText(Q(texts::kRatingsTabProfitsGraphIcon));
    matchesGraph->setIconText(Q(texts::kRatingsTabMatchesGraphIcon));

    const i18n::TextId* captions[3] = {&texts::kRatingsTabEffMode0, &texts::kRatingsTabEffMode1,
                                       &texts::kRatingsTabEffMode2};
    const i18n::TextId* icons[3] = {&texts::kRatingsTabEffMode0Icon, &texts::kRatingsTabEffMode1Icon,
                                    &texts::kRatingsTabEffMode2Icon};
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    int mode = ctx_.View.ReadInt(kForm, kModeKey, kDefaultMode);
    // An out-of-range stored value, such as 5 or -1, falls back to 1, so the index into modes_
    // below stays within the three actions.
    if (mode < 0 || mode > 2) mode = kDefaultMode;
    for (int i = 0; i < 3; ++i) {
        QAction* action =
            a.Add("RatingsEffMode" + std::to_string(i), Q(*captions[i]), {}, {}, nullptr, [this, i] { SetMode(i); });
        action->setCheckable(true);
        action->setIconText(Q(*icons[i]));
        group->addAction(action);
        modes_ << action;
    }
    // The model gets the stored mode directly rather than through SetMode, so building the tab
    // neither rewrites nor saves the setting.
    modes_[mode]->setChecked(true);
    model_->SetMode(static_cast<TEfficiencyMode>(mode));

    menuActions_ = {refresh,      nullptr,      toScript, exportCsv, xls,       nullptr,  hitsGraph,
                    profitsGraph, matchesGraph, nullptr,  modes_[0], modes_[1], modes_[2]};

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("RatingsToolBar"));
    toolbar->AddGroup({refresh});
    toolbar->AddGroup({toScript, exportCsv, xls});
    toolbar->AddGroup({hitsGraph, profitsGraph, matchesGraph});
    toolbar->AddGroup({modes_[0], modes_[1], modes_[2]});
    view_->addActions({refresh, toScript, exportCsv, hitsGraph, profitsGraph, matchesGraph});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(view_, 1);
}

void RatingsTab::Refresh() {
    // The selection is cleared before the reset because its row numbers would point at other rows
    // of the rebuilt table.
    view_->clearSelection();
    model_->Reset();
    const auto& service = ctx_.Ws.Ratings();
    // The indicator comes from the service, not from the click, so it shows the order the table
    // actually has.
    view_->horizontalHeader()->setSortIndicator(service.SortColumn,
                                                service.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    FitColumns();
}

// Example: if the widest text in a column is 86 px, needed is 100. A section of 120 px stays at
// 120, and one of 90 px grows to 100. A comment 500 px wide gets only 360 in column 0.
void RatingsTab::FitColumns() {
    // A column is widened to its widest value, never narrowed: a sum or a
    // count cut to "5..." reads as another number. The comment column is the
    // only one allowed to cut its texts, past a width.
    constexpr int kPadding = 14;
    constexpr int kCommentLimit = 360;
    QHeaderView* columns = view_->horizontalHeader();
    const QFontMetrics metrics(view_->font());
    // Every cell of every row is measured, so the cost grows with rows times columns.
    const int rows = model_->rowCount();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, metrics.horizontalAdvance(model_->index(r, c).data().toString()));
        int needed = widest + kPadding;
        if (c == 0) needed = std::min(needed, kCommentLimit);
        // Sections only ever grow here; a narrower content never shrinks a column the person
        // widened.
        if (columns->sectionSize(c) < needed) columns->resizeSection(c, needed);
    }
}

void RatingsTab::SetMode(int mode) {
    // The "E" columns change their texts with the mode, so the widths are fitted again before the
    // choice is stored and the view settings saved.
    model_->SetMode(static_cast<TEfficiencyMode>(mode));
    FitColumns();
    ctx_.View.WriteInt(kForm, kModeKey, mode);
    ctx_.Ws.Settings().SaveView(true);
}

void RatingsTab::SortBy(int column) {
    auto& service = ctx_.Ws.Ratings();
    // The same column again turns the order round; a new one starts with the
    // largest figures first (the comments from A).
    const bool descending = column == service.SortColumn ? !service.Descending : column != 0;
    // While another operation runs the service is not asked to sort. Refresh only puts the
    // header's indicator back to the service's order, undoing the arrow the click moved.
    if (!ctx_.Hooks.IsIdle()) {
        Refresh();
        return;
    }
    service.Sort(column, descending);
    Refresh();
}

std::vector<std::size_t> RatingsTab::SelectedRows() const {
    std::vector<std::size_t> rows;
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return rows;
    // Only rows that selectedRows reports as whole selected rows are taken. The sort makes the
    // order ascending whatever order they were clicked in.
    for (const QModelIndex& index : selection->selectedRows()) rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RatingsTab::ShowStakesGraph(TStakeGraphValue value) {
    ShowGraph(this, ctx_.Ws.Ratings().StakesGraph(ctx_.Ws.Stakes(), SelectedRows(), value));
}

void RatingsTab::AddToScenario() {
    const std::vector<std::size_t> rows = SelectedRows();
    if (rows.empty()) return;
    // The signal goes out only when the service reports at least one line added, so an empty
    // result does not switch tabs.
    if (ctx_.Ws.Ratings().AddToScenario(rows, ctx_.Ws.Statistics(), ctx_.Ws.Scenario()) > 0)
        emit linesAddedToScenario();
}

void RatingsTab::Export() {
    QString file;
    // An injected chooser replaces the dialog. Otherwise a save dialog opens in the workspace
    // folder with the CSV filter and the "csv" suffix.
    if (chooseFile_) {
        file = chooseFile_();
    } else {
        file = FileDialog::Choose(this, QString(), QString::fromStdString(ctx_.Ws.Files().Folder.string()),
                                  Q(texts::kRatingsCsvFileFilter), true, QStringLiteral("csv"));
    }
    if (file.isEmpty()) return;
    // encodeName gives the file name in the local 8-bit encoding, the bytes std::filesystem hands
    // to the system.
    ctx_.Ws.Ratings().ExportCsv(std::filesystem::path(QFile::encodeName(file).toStdString()));
}

}  // namespace corvel::gui
