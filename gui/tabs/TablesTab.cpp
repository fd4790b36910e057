/*
 * Shows the regulars of the workspace's tables service in a TablesModel and offers their commands.
 * You can add a regular from the rows picked in the combinations tab, delete the selected
 * regulars, make the next stake of one regular through the stake dialog, test the selected ones
 * over past draws, and export the view to a sheet. Each action's enabling check reads the tables,
 * stakes and archive state plus the selection. A tablesChanged signal from the hub clears the
 * selection and resets the model. A made stake or a test refreshes the stakes tab.
 */
#include "tabs/TablesTab.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "GuiText.h"
#include "TestCountInput.h"
#include "ListLayout.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "ToolStrip.h"
#include "dialogs/StakeDialog.h"
#include "dialogs/TableDialog.h"
#include "i18n/Texts.h"
#include "models/TablesModel.h"
#include "tabs/CombsTab.h"
#include "tabs/StakesTab.h"

namespace corvel::gui {

TablesTab::TablesTab(GuiContext& ctx, CombsTab& combs, StakesTab& stakes, QWidget* parent)
    : QWidget(parent), ctx_(ctx), combs_(combs), stakes_(stakes) {
    setObjectName(QStringLiteral("TablesTab"));
    model_ = new TablesModel(ctx_.Ws.Tables().Rows(), this);
    view_ = NewRecordList(this, QStringLiteral("TablesView"), model_, QAbstractItemView::ExtendedSelection);
    for (int c = 0; c < TablesModel::ColumnCount; ++c)
        view_->horizontalHeader()->resizeSection(c, TablesModel::ColumnWidth(c));
    BuildActions();
    connect(&ctx_.Hub, &ViewHub::tablesChanged, this, &TablesTab::Refresh);
    // Delete, stake and test are enabled by how many rows are selected, so every selection change
    // re-runs the action checks.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);
    Refresh();
}

void TablesTab::BuildActions() {
    ActionList& a = ctx_.Actions;
    // Every command needs the tables loaded; the other predicates build on this one.
    auto loaded = [this] { return ctx_.Ws.Tables().Loaded(); };
    auto* add = a.Add("TablesAdd", Q(texts::kTablesAddAction), {}, {}, loaded, [this] { Add(); });
    auto* del = a.Add(
        "TablesDel", Q(texts::kTablesDelAction), {}, {}, [this, loaded] { return loaded() && !SelectedRows().empty(); },
        [this] { Delete(); });
    // A stake needs the stakes open and at least one draw in the archive. The test action asks for
    // more than one draw on top of this.
    auto canStake = [this, loaded] {
        return loaded() && ctx_.Ws.Stakes().IsOpen() && !ctx_.Ws.Archive().Draws().empty();
    };
    auto* stake = a.Add(
        "TablesStakeAdd", Q(texts::kTablesStakeAddAction), {}, {},
        [this, canStake] { return canStake() && SelectedRows().size() == 1; }, [this] { MakeStake(); });
    auto* test = a.Add(
        "TablesStakeTest", Q(texts::kTablesStakeTestAction), {}, {},
        [this, canStake] { return canStake() && ctx_.Ws.Archive().Draws().size() > 1 && !SelectedRows().empty(); },
        [this] { Test(); });
    auto* xls = a.Add(
        "TablesXlsExport", Q(texts::kTablesXlsExport), {}, {}, [this] { return model_->rowCount() > 0; },
        [this] { ExportViewToSheet(ctx_, view_, Q(texts::kMainWindowRegularsTab), "TFormMain"); });
    xls->setIconText(Q(texts::kExportIcon));
    // The null entries sit between the same three groups that the toolbar gets below.
    menuActions_ = {add, del, nullptr, stake, test, nullptr, xls};

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("TablesToolBar"));
    toolbar->AddGroup({add, del});
    toolbar->AddGroup({stake, test});
    toolbar->AddGroup({xls});
    view_->addActions({add, del, stake, test});
    // A double click goes through the stake action, and MakeStake itself returns unless exactly
    // one row is selected.
    connect(view_, &QTableView::doubleClicked, stake, &QAction::trigger);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(view_, 1);
}

void TablesTab::Refresh() {
    // The selection is cleared before the reset so no row index picked against the old rows stays
    // selected.
    view_->clearSelection();
    model_->Reset();
}

// Returns the selected row indexes in ascending order. The list is empty when there is no
// selection or no selection model.
std::vector<std::size_t> TablesTab::SelectedRows() const {
    std::vector<std::size_t> rows;
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return rows;
    for (const QModelIndex& index : selection->selectedRows()) rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TablesTab::Add() {
    const TCombsArray& list = ctx_.Ws.Combinations().List().Current();
    std::vector<app::TSelectedComb> selected;
    // Combination rows become 1-based numbers paired with their combination, so row 0 is sent as
    // number 1. Rows past the current list's count are dropped.
    for (std::size_t row : combs_.SelectedRows())
        if (row < list.Count()) selected.push_back({row + 1, list[row]});
    TableDialog dialog(ctx_.Hooks, ctx_.Ws.Tables(), std::move(selected), window());
    if (dialog.exec() != QDialog::Accepted) return;
    // The tables change only after acceptance, using the dialog's draft and its final selection.
    ctx_.Ws.Tables().Add(dialog.Draft(), dialog.Selected());
}

void TablesTab::Delete() {
    const std::vector<std::size_t> rows = SelectedRows();
    if (rows.empty() || !ctx_.Hooks.ConfirmDelete(static_cast<int>(rows.size()))) return;
    ctx_.Ws.Tables().Delete(rows);
}

void TablesTab::MakeStake() {
    const std::vector<std::size_t> rows = SelectedRows();
    if (rows.size() != 1) return;
    // NextStake may yield nothing for this regular, and then no dialog opens.
    const auto made = ctx_.Ws.Tables().NextStake(rows.front());
    if (!made) return;
    StakeDialog dialog(ctx_.Hooks, window());
    dialog.SetRecord(made->Stake, 1);
    // Cancelled: the regular stays as it was.
    if (dialog.exec() != QDialog::Accepted) return;
    // The stakes tab is refreshed only when AddStake reports that the stake was added.
    if (ctx_.Ws.Tables().AddStake(*made, dialog.Record(), dialog.DrawsCount())) stakes_.Refresh(true);
}

void TablesTab::Test() {
    const std::vector<std::size_t> rows = SelectedRows();
    // One draw is kept out of the tests, so 10 draws allow at most 9 tests, and the proposal is
    // min(kProposedTests, 9).
    const int maximum = static_cast<int>(ctx_.Ws.Archive().Draws().size()) - 1;
    if (rows.empty() || maximum < 1) return;
    const int proposed = std::min(kProposedTests, maximum);
    int count = 0;
    // When askCount_ is set, it takes the place of the count dialog. A count of 0 or less cancels
    // the test.
    if (askCount_) {
        count = askCount_(maximum, proposed);
    } else {
        count = AskTestCount(window(), maximum);
    }
    if (count <= 0) return;
    ctx_.Ws.Tables().Test(rows, count);
    stakes_.Refresh(true);
}

}  // namespace corvel::gui
