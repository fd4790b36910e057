/*
 * Shows the open stakes file as a grid over StakesModel, with a toolbar, a menu list and a footer
 * that sums the file up. Every command is registered in the shared ActionList with a lambda
 * deciding when it is enabled and a lambda doing the work. Stakes are added one at a time through
 * StakeDialog, or in bulk from the combinations tab through MultiStakeDialog and the service's
 * AddGenerated. While a bulk add runs, adding_ is set: the footer is left alone and the grid
 * follows the end only when scroll_ is checked. After each change the model is reset through
 * Refresh, and the scroll and log choices are written to the view settings.
 */
#include "tabs/StakesTab.h"
#include "ListLayout.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "ActionList.h"
#include "GraphShow.h"
#include "GuiText.h"
#include "LogsDeletion.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "RatingsRebuild.h"
#include "StakesDelegate.h"
#include "ToolStrip.h"
#include "app/StakeInput.h"
#include "app/StakesService.h"
#include "app/UserOperation.h"
#include "dialogs/MultiStakeDialog.h"
#include "dialogs/StakeConditionDialog.h"
#include "dialogs/StakeDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "models/StakesModel.h"
#include "tabs/CombsTab.h"

namespace corvel::gui {
namespace {

// Section and keys of the view settings that keep the scroll and log toggles between runs.
constexpr const char* kForm = "TFormMain";
constexpr const char* kScrollKey = "StakesScrollEnabled";
constexpr const char* kLogKey = "StakesLogEnabled";

// Two draws of the random device make one 64-bit seed: the first is shifted into the high half and
// the second is XORed in.
std::uint64_t DrawSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

StakesTab::StakesTab(GuiContext& ctx, CombsTab& combs, QWidget* parent) : QWidget(parent), ctx_(ctx), combs_(combs) {
    setObjectName(QStringLiteral("StakesTab"));
    // Drawn once per tab, so every random stake of the session comes from one generator whose seed
    // the random-stake dialog shows.
    SetRandomSeed(DrawSeed());
    // Must be set before BuildActions, because log_ takes its checked state from this flag.
    ctx_.Ws.Stakes().LogEnabled = ctx_.View.ReadBool(kForm, kLogKey, false);

    model_ = new StakesModel(ctx_.Ws.Stakes().File(), this);
    // Deleting takes one range of rows.
    view_ = NewRecordList(this, QStringLiteral("StakesView"), model_, QAbstractItemView::ContiguousSelection);
    view_->setItemDelegate(new StakesDelegate(view_));
    QHeaderView* columns = view_->horizontalHeader();
    columns->setMinimumSectionSize(20);
    // The grid's widths, widened where a caption or the size of a whole list
    // would not fit them.
    const int sampleWidth = fontMetrics().horizontalAdvance(QStringLiteral("88888888")) + 4 * StakesDelegate::kMargin;
    for (int c = 0; c < StakesModel::ColumnCount; ++c) {
        // The larger of the model's fixed width and the header's hint, so captions stay readable.
        int width = std::max(StakesModel::ColumnWidth(c), columns->sectionSizeHint(c));
        if (c == StakesModel::SampleColumn) width = std::max(width, sampleWidth);
        columns->resizeSection(c, width);
    }

    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("StakesFooter"));
    footer_->setContentsMargins(6, 2, 6, 2);
    footer_->setTextFormat(Qt::RichText);
    footer_->setWordWrap(true);
    footer_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    BuildActions();

    // Any announced change rereads the grid without forcing a scroll; Refresh still scrolls during
    // a bulk add when scroll_ is checked.
    connect(&ctx_.Hub, &ViewHub::stakesChanged, this, [this] { Refresh(false); });
    // A selection change re-evaluates the actions' conditions, e.g. StakeDel needs a selected
    // range that reaches a record.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);
    // A double click on a combination stakes it.
    connect(combs_.CombsView(), &QAbstractItemView::doubleClicked, this, [this] { add_->trigger(); });
    UpdateFooter();
}

void StakesTab::BuildActions() {
    ActionList& a = ctx_.Actions;
    auto fileOpen = [this] { return FileOpen(); };
    auto hasRecords = [this] { return Records() > 0; };
    add_ = a.Add("StakeAdd", Q(texts::kStakesTabAdd), QKeySequence(Qt::Key_F4), Q(texts::kStakesTabAddHint), fileOpen,
                 [this] { AddStake(); });
    auto* random = a.Add(
        "StakeAddRandom", Q(texts::kStakesTabAddRandom), QKeySequence(Qt::CTRL | Qt::Key_F4),
        Q(texts::kStakesTabAddRandomHint), [this] { return FileOpen() && HasCombs(); }, [this] { AddRandomStake(); });
    auto* selected = a.Add(
        "StakeAddSelected", Q(texts::kStakesTabAddSelected), QKeySequence(Qt::SHIFT | Qt::Key_F4),
        Q(texts::kStakesTabAddSelectedHint),
        [this] {
            const QItemSelectionModel* selection = combs_.CombsView()->selectionModel();
            return FileOpen() && HasCombs() && selection && selection->hasSelection();
        },
        [this] { AddSelectedStakes(); });
    auto* all = a.Add(
        "StakeAddAll", Q(texts::kStakesTabAddAll), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4),
        Q(texts::kStakesTabAddAllHint), [this] { return FileOpen() && HasCombs(); }, [this] { AddAllStakes(); });
    auto* del = a.Add(
        "StakeDel", Q(texts::kStakesTabDelete), QKeySequence(Qt::Key_Delete), Q(texts::kStakesTabDeleteHint),
        [this] {
            // The bounds are discarded here; only whether the selection reaches a record counts.
            std::int64_t first = 0, last = 0;
            return Records() > 0 && SelectedRange(first, last);
        },
        [this] { DeleteSelected(); });
    auto* filter = a.Add("StakeFilter", Q(texts::kStakesTabFilter), QKeySequence(Qt::ALT | Qt::Key_D),
                         Q(texts::kStakesTabFilterHint), hasRecords, [this] { DeleteByCondition(); });
    auto* clear = a.Add("StakeClear", Q(texts::kStakesTabClear), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                        Q(texts::kStakesTabClearHint), hasRecords, [this] { Clear(); });
    auto* check = a.Add("StakesCheckManual", Q(texts::kStakesTabCheck), QKeySequence(Qt::CTRL | Qt::Key_F5),
                        Q(texts::kStakesTabCheckHint), hasRecords, [this] { CheckManual(); });
    // The scroll choice defaults to on when the settings hold none.
    scroll_ = a.Add("StakesScroll", Q(texts::kStakesTabScroll), {}, Q(texts::kStakesTabScrollHint), nullptr,
                    [this] { ToggleScroll(); });
    scroll_->setCheckable(true);
    scroll_->setChecked(ctx_.View.ReadBool(kForm, kScrollKey, true));
    log_ =
        a.Add("LogStakes", Q(texts::kStakesTabLog), {}, Q(texts::kStakesTabLogHint), nullptr, [this] { ToggleLog(); });
    log_->setCheckable(true);
    log_->setChecked(ctx_.Ws.Stakes().LogEnabled);
    auto* graph = a.Add("StakesGraphDraws", Q(texts::kGraphDrawProfitsCaption), QKeySequence(Qt::Key_F6), {},
                        hasRecords, [this] { ShowGraph(this, ctx_.Ws.Stakes().DrawProfitsGraph()); });
    auto* logDelete = a.Add("LogStakesDelete", Q(texts::kStakesTabLogDelete), {}, Q(texts::kStakesTabLogDeleteHint),
                            nullptr, [this] { DeleteLogs(); });

    add_->setIconText(Q(texts::kStakesTabAddIcon));
    random->setIconText(Q(texts::kStakesTabAddRandomIcon));
    selected->setIconText(Q(texts::kStakesTabAddSelectedIcon));
    all->setIconText(Q(texts::kStakesTabAddAllIcon));
    del->setIconText(Q(texts::kStakesTabDeleteIcon));
    filter->setIconText(Q(texts::kStakesTabFilterIcon));
    clear->setIconText(Q(texts::kStakesTabClearIcon));
    check->setIconText(Q(texts::kStakesTabCheckIcon));
    scroll_->setIconText(Q(texts::kStakesTabScrollIcon));
    log_->setIconText(Q(texts::kStakesTabLogIcon));
    logDelete->setIconText(Q(texts::kStakesTabLogDeleteIcon));
    graph->setIconText(Q(texts::kStakesTabGraphIcon));

    auto* xls = a.Add("StakesXlsExport", Q(texts::kStakesXlsExport), {}, {}, hasRecords,
                      [this] { ExportViewToSheet(ctx_, view_, Q(texts::kMainWindowStakesTab), kForm); });
    xls->setIconText(Q(texts::kExportIcon));

    // Null entries mark the breaks between the same four groups the toolbar gets below.
    menuActions_ = {add_,    random, selected, all, nullptr, del,     filter, clear,
                    nullptr, check,  graph,    xls, nullptr, scroll_, log_,   logDelete};

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("StakesToolBar"));
    toolbar->AddGroup({add_, random, selected, all});
    toolbar->AddGroup({del, filter, clear});
    toolbar->AddGroup({check, graph, xls});
    toolbar->AddGroup({scroll_, log_, logDelete});

    // Delete removes stakes only while the grid has the focus: in another
    // list the key must not delete rows of this one.
    view_->addActions({add_, del, filter, check});
    del->setShortcutContext(Qt::WidgetShortcut);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
}

// seed_ is kept only to be shown; reseeding restarts the random sequence from the beginning.
void StakesTab::SetRandomSeed(std::uint64_t seed) {
    seed_ = seed;
    random_.seed(seed);
}

bool StakesTab::FileOpen() const { return ctx_.Ws.Stakes().IsOpen(); }

// Zero while the file is closed, so conditions using it never read a closed file.
std::int64_t StakesTab::Records() const { return FileOpen() ? ctx_.Ws.Stakes().File().Count() : 0; }

bool StakesTab::HasCombs() const { return !ctx_.Ws.Combinations().List().Current().Empty(); }

bool StakesTab::SelectedRange(std::int64_t& first, std::int64_t& last) const {
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return false;
    bool any = false;
    for (const QItemSelectionRange& range : selection->selection()) {
        const std::int64_t top = range.top();
        const std::int64_t bottom = std::min<std::int64_t>(range.bottom(), model_->Records() - 1);
        if (bottom < top) continue;
        first = any ? std::min(first, top) : top;
        last = any ? std::max(last, bottom) : bottom;
        any = true;
    }
    return any;
}

void StakesTab::Refresh(bool scroll) {
    model_->Reset();
    // scroll forces a jump to the end; during a bulk add, the scroll_ toggle alone decides.
    if (scroll || (adding_ && scroll_->isChecked())) ScrollToEnd();
    UpdateFooter();
}

// The last row is made current and selected as well as scrolled to, so keyboard moves start from
// it.
void StakesTab::ScrollToEnd() {
    if (model_->Records() <= 0) return;
    const int last = static_cast<int>(model_->Records() - 1);
    view_->setCurrentIndex(model_->index(last, 0));
    view_->selectRow(last);
    view_->scrollToBottom();
}

void StakesTab::UpdateFooter() {
    // The summary reads the whole file: once a bulk add has ended, not per step.
    if (adding_) return;
    QStringList parts;
    // Labels and values are HTML-escaped because the footer shows rich text.
    for (const auto& [label, value] : StakesSummaryRows(ctx_.Ws.Stakes().Summary()))
        parts << QStringLiteral("%1: <b>%2</b>").arg(Q(label).toHtmlEscaped(), Q(value).toHtmlEscaped());
    footer_->setText(parts.join(QStringLiteral(" &nbsp; ")));
}

void StakesTab::AddThroughDialog(const TStakeRec& rec, const QString& title, const QString& note) {
    StakeDialog dialog(ctx_.Hooks, window());
    dialog.setWindowTitle(title);
    dialog.SetNote(note);
    dialog.SetRecord(rec, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    // The service adds, checks and announces; the grid follows.
    if (ctx_.Ws.Stakes().Add(dialog.Record(), dialog.DrawsCount())) Refresh(true);
}

void StakesTab::AddStake() {
    const TCombsArray& list = ctx_.Ws.Combinations().List().Current();
    const auto sample = static_cast<std::int32_t>(list.Count());
    // The focused combination when it is selected, else the first selected one.
    std::optional<TCombination> chosen;
    const int focused = combs_.FocusedRow();
    const QItemSelectionModel* selection = combs_.CombsView()->selectionModel();
    // The focused row wins only when it is itself selected; otherwise the first selected row is
    // used, provided it lies inside the list.
    if (focused >= 0 && selection && selection->isRowSelected(focused))
        chosen = list[static_cast<std::size_t>(focused)];
    else if (selection && selection->hasSelection())
        if (const std::vector<std::size_t> rows = combs_.SelectedRows(); !rows.empty() && rows.front() < list.Count())
            chosen = list[rows.front()];
    // Without a chosen combination an empty one is passed and the stake numbers are then cleared,
    // so the dialog opens blank but keeps the other fields NewStake fills.
    TStakeRec rec = ctx_.Ws.Stakes().NewStake(chosen.value_or(TCombination{}), sample);
    if (!chosen) rec.Stake = TStakeNumbers{};
    AddThroughDialog(rec, Q(texts::kStakeDialogTitle));
}

void StakesTab::AddRandomStake() {
    const TCombsArray& list = ctx_.Ws.Combinations().List().Current();
    // Needed because Count() - 1 on an empty list would wrap around.
    if (list.Empty()) return;
    // Inclusive bounds: a list of 10 gives indices 0 to 9.
    std::uniform_int_distribution<std::size_t> pick(0, list.Count() - 1);
    const std::size_t index = pick(random_);
    const TStakeRec rec = ctx_.Ws.Stakes().NewStake(list[index], static_cast<std::int32_t>(list.Count()));
    // The seed stands in the dialog, where it can be read whole and copied.
    AddThroughDialog(rec, Q(texts::kStakesTabRandomTitle),
                     Q(Format(texts::kStakesTabRandomSeed, {std::to_string(seed_)})));
}

void StakesTab::AddSelectedStakes() {
    const std::vector<std::size_t> rows = combs_.SelectedRows();
    if (rows.empty()) return;
    AddForCombinations(&rows);
}

void StakesTab::AddAllStakes() {
    const std::size_t count = ctx_.Ws.Combinations().List().Current().Count();
    if (count == 0) return;
    // Millions of stakes take gigabytes: the person sees how many first.
    const std::string question = Format(
        texts::kStakesTabAddAllQuestion,
        {count, ByteSizeText(app::StakesFileGrowth(count, 1)), ByteSizeText(app::StakesFileGrowth(count, 2) / 2)});
    if (!ctx_.Hooks.Ask(question, false)) return;
    AddForCombinations(nullptr);
}

// A null rows pointer means every combination of the current list, in list order.
void StakesTab::AddForCombinations(const std::vector<std::size_t>* rows) {
    const TCombsArray& list = ctx_.Ws.Combinations().List().Current();
    const std::size_t total = rows ? rows->size() : list.Count();
    if (total == 0) return;
    MultiStakeDialog dialog(ctx_.Hooks, ctx_.Ws.Archive().NextDrawNumber(), window());
    if (dialog.exec() != QDialog::Accepted) return;
    const int draws = dialog.DrawsCount();

    // One record made in full, the others copied from it with their numbers.
    TStakeRec model =
        ctx_.Ws.Stakes().NewStake(list[rows ? rows->front() : 0], static_cast<std::int32_t>(list.Count()));
    model.Draw = dialog.Draw();
    model.SetComment(dialog.Comment());

    bool added = false;
    {
        // adding_ is raised and lowered inside the busy guard's scope, so the final Refresh below
        // runs with it false and updates the footer.
        app::BusyGuard busy(ctx_.Hooks);
        adding_ = true;
        app::ProgressWindow progress(ctx_.Hooks, texts::kStakesCreating, 100);
        ctx_.Hooks.ShowProgressCancel();
        std::size_t percentShown = 0;
        const auto count = static_cast<std::int64_t>(total);
        // The stakes are made as the file takes them, in list order; the gauge
        // and the grid follow once per percent.
        added = ctx_.Ws.Stakes().AddGenerated(
            count,
            [&](std::int64_t i) {
                const auto at = static_cast<std::size_t>(i);
                // Integer percent: with total 250, item 5 gives 2, steps the gauge by 2 and
                // rereads the grid. With fewer than 100 items one item can jump several percent.
                if (const std::size_t percent = 100 * at / total; percent > percentShown) {
                    ctx_.Hooks.StepProgress(static_cast<int>(percent - percentShown));
                    percentShown = percent;
                    Refresh(false);
                }
                TCombination numbers = list[rows ? (*rows)[at] : at];
                // Numbers are sorted before being written into the record's values.
                SortNumbers(numbers);
                TStakeRec rec = model;
                for (std::size_t k = 0; k < numbers.size(); ++k) rec.Stake.Values[k] = numbers[k];
                return rec;
            },
            draws);
        adding_ = false;
    }
    // The staked combinations are deselected so they are not staked twice by mistake.
    combs_.CombsView()->clearSelection();
    // Scrolls to the end only when the records were added.
    Refresh(added);
    // A stop leaves the file as it was, and says so.
    if (!added && ctx_.Hooks.StopRequested()) ctx_.Hooks.Info(texts::kStakesTabBulkStopped);
}

void StakesTab::DeleteSelected() {
    std::int64_t first = 0, last = 0;
    if (!SelectedRange(first, last)) return;
    // Asks with the number of rows in the merged span.
    if (!ctx_.Hooks.ConfirmDelete(static_cast<int>(last - first + 1))) return;
    view_->clearSelection();
    // The file is checked again only when the deletion succeeded.
    if (ctx_.Ws.Stakes().DeleteRange(first, last)) ctx_.Ws.Stakes().Check();
    Refresh(false);
}

void StakesTab::DeleteByCondition() {
    StakeConditionDialog dialog(window());
    if (dialog.exec() != QDialog::Accepted) return;
    view_->clearSelection();
    if (ctx_.Ws.Stakes().DeleteByCondition(dialog.Condition(), dialog.Value())) ctx_.Ws.Stakes().Check();
    Refresh(false);
}

void StakesTab::Clear() {
    const std::int64_t records = Records();
    if (records <= 0) return;
    // ConfirmDelete takes an int, so a larger count is clamped to INT32_MAX.
    if (!ctx_.Hooks.ConfirmDelete(static_cast<int>(std::min<std::int64_t>(records, INT32_MAX)))) return;
    view_->clearSelection();
    ctx_.Ws.Stakes().Clear();
    Refresh(false);
    // The ratings keep the deleted stakes until they are rebuilt from the file.
    RebuildRatingsAsked(ctx_);
}

void StakesTab::CheckManual() {
    ctx_.Ws.Stakes().Check();
    Refresh(false);
}

void StakesTab::ToggleScroll() {
    // The scroll choice is written and saved at once.
    ctx_.View.WriteBool(kForm, kScrollKey, scroll_->isChecked());
    ctx_.Ws.Settings().SaveView(true);
}

void StakesTab::ToggleLog() {
    // The service uses the new log setting immediately; it is also saved for the next run.
    ctx_.Ws.Stakes().LogEnabled = log_->isChecked();
    ctx_.View.WriteBool(kForm, kLogKey, log_->isChecked());
    ctx_.Ws.Settings().SaveView(true);
}

void StakesTab::DeleteLogs() {
    // The helper gets the searching and not-found texts plus the service call that deletes the
    // logs.
    DeleteLogsShowingOutcome(ctx_.Hooks, texts::kStakeLogsSearching, texts::kStakeLogsNotFound,
                             [this] { return ctx_.Ws.Stakes().DeleteLogs(); });
}

}  // namespace corvel::gui
