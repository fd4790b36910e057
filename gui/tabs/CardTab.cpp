/*
 * Shows the card built from the current combinations list as a grid and lets the user keep or
 * remove combinations by the numbers of selected cells. It can also colour channels and sequences
 * and export the grid to a sheet. The grid is rebuilt only while the tab is shown: either forced
 * when it becomes visible, or when the archive or settings revision differs from the pair recorded
 * at the last build. Both colour toggles share one handler, which writes the two switches, saves
 * the view settings and recolours the model with the game's channel size. The keep and remove
 * commands depend on SelectionInNumbers to enable and SelectedNumbers to act.
 */
#include "tabs/CardTab.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "ActionList.h"
#include "GuiText.h"
#include "ListLayout.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "ToolStrip.h"
#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "models/CardModel.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";

}  // namespace

CardTab::CardTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("CardTab"));
    model_ = new CardModel(this);
    view_ = NewRecordList(this, QStringLiteral("CardView"), model_, QAbstractItemView::ExtendedSelection);
    // Cells, not rows: the numbers of a selected range make the filter.
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    QHeaderView* header = view_->horizontalHeader();
    header->setMinimumSectionSize(18);
    header->resizeSection(0, 50);
    // Two digits and a little room: the whole card fits a wide window.
    const int side = view_->fontMetrics().horizontalAdvance(QStringLiteral("88")) + 8;
    // Column 0 keeps its 50 pixels; every later column, up to kColumns - 1, gets the two-digit
    // width.
    for (int c = 1; c < CardModel::kColumns; ++c) header->resizeSection(c, side);

    ActionList& a = ctx_.Actions;
    // Whichever toggle is clicked, both states are written and saved, so the stored pair always
    // matches the two actions. The model is only recoloured; its rows are not reloaded.
    auto repaint = [this] {
        ctx_.View.WriteBool(kForm, "ColorCard", channels_->isChecked());
        ctx_.View.WriteBool(kForm, "ColorCardSequences", sequences_->isChecked());
        ctx_.Ws.Settings().SaveView();
        model_->SetColours(channels_->isChecked(), sequences_->isChecked(),
                           ctx_.Ws.Settings().Game().Config.ChannelSize);
    };
    // The enable test returns shown_, so both toggles are disabled while the tab is hidden.
    channels_ = a.Add(
        "ViewColorCard", Q(texts::kViewColorCard), {}, {}, [this] { return shown_; }, repaint);
    sequences_ = a.Add(
        "ViewColorCardSequences", Q(texts::kViewColorCardSequences), {}, {}, [this] { return shown_; }, repaint);
    for (QAction* toggle : {channels_, sequences_}) toggle->setCheckable(true);
    // With nothing stored, both switches start on. They are set here, before any Refresh, because
    // Refresh reads them.
    channels_->setChecked(ctx_.View.ReadBool(kForm, "ColorCard", true));
    sequences_->setChecked(ctx_.View.ReadBool(kForm, "ColorCardSequences", true));
    // Filtering needs all three: a shown tab, a non-empty current list, and a selection lying
    // wholly inside the number columns.
    auto canFilter = [this] {
        return shown_ && !ctx_.Ws.Combinations().List().Current().Empty() && SelectionInNumbers();
    };
    auto* keep =
        a.Add("CardFilter_Include", Q(texts::kGridFilterKeep), {}, {}, canFilter, [this] { FilterSelected(false); });
    auto* remove =
        a.Add("CardFilter_Exclude", Q(texts::kGridFilterRemove), {}, {}, canFilter, [this] { FilterSelected(true); });
    auto* xls = a.Add(
        "CardXlsExport", Q(texts::kCardXlsExport), {}, {},
        [this] { return shown_ && model_->columnCount() > 2 && model_->rowCount() > 0; },
        [this] { ExportViewToSheet(ctx_, view_, Q(texts::kMainWindowMapTab), kForm); });
    xls->setIconText(Q(texts::kExportIcon));
    menuActions_ = {keep, remove, nullptr, channels_, sequences_, nullptr, xls};

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("CardToolBar"));
    toolbar->AddGroup({keep, remove});
    toolbar->AddGroup({channels_, sequences_});
    toolbar->AddGroup({xls});
    view_->addActions({keep, remove});
    // Each selection change re-evaluates every action's enable test, so keep and remove follow the
    // selected cells at once.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(view_, 1);
    // Archive and settings changes only rebuild when the tab is shown and a revision moved; a
    // hidden tab catches up in SetShown.
    connect(&ctx_.Hub, &ViewHub::archiveChanged, this, [this] { Refresh(false); });
    connect(&ctx_.Hub, &ViewHub::settingsChanged, this, [this] { Refresh(false); });
}

// Showing the tab forces a rebuild, because Refresh skipped every change made while the tab was
// hidden.
void CardTab::SetShown(bool shown) {
    shown_ = shown;
    if (shown) Refresh(true);
}

void CardTab::Refresh(bool force) {
    if (!shown_) return;
    const app::TRevisions& now = ctx_.Ws.Revisions();
    // Without force, equal archive and settings revisions mean the grid is current. The new
    // revisions are recorded before the rows are built.
    if (!force && now.Archive == builtArchive_ && now.Settings == builtSettings_) return;
    builtArchive_ = now.Archive;
    builtSettings_ = now.Settings;
    // The busy guard lasts for the rest of the method. The status text stays up while SetRows and
    // SetColours run.
    app::BusyGuard busy(ctx_.Hooks);
    ctx_.Hooks.ShowStatus(texts::kCardUpdating);
    model_->SetRows(ctx_.Ws.Views().Card());
    model_->SetColours(channels_->isChecked(), sequences_->isChecked(), ctx_.Ws.Settings().Game().Config.ChannelSize);
    ctx_.Hooks.ShowStatus("");
}

// Finds the lowest and highest selected column. For example, cells in columns 3 and 7 pass, but a
// single cell in column 0 fails. low starts at kColumns and high at -1, so any one cell moves
// both.
bool CardTab::SelectionInNumbers() const {
    const QModelIndexList cells = view_->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) return false;
    int low = CardModel::kColumns, high = -1;
    for (const QModelIndex& i : cells) {
        low = std::min(low, i.column());
        high = std::max(high, i.column());
    }
    return low >= 1 && high <= kMaxNumber;
}

// Keeps a cell only if its row's combination Has that column's number. The set drops repeats and
// yields the numbers ascending; for example, column 5 selected in three rows, two of which hold 5,
// gives {5}.
std::vector<int> CardTab::SelectedNumbers() const {
    std::set<int> numbers;
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes()) {
        const auto row = static_cast<std::size_t>(i.row());
        if (i.column() >= 1 && i.column() <= kMaxNumber && row < model_->Rows().size() &&
            model_->Rows()[row].Has(i.column()))
            numbers.insert(i.column());
    }
    return {numbers.begin(), numbers.end()};
}

// The keep command passes false and the remove command true; the map tab caption goes along with
// the numbers.
void CardTab::FilterSelected(bool exclude) {
    ctx_.Ws.Combinations().FilterByNumbers(SelectedNumbers(), Q(texts::kMainWindowMapTab).toStdString(), exclude);
}

}  // namespace corvel::gui
