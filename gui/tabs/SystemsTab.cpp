/*
 * Lists the systems of an online catalogue, plus the system files in the local folder that came
 * from no downloaded entry, and offers commands to refresh, download, add, edit and delete
 * catalogue systems, make or check wheels, and play a system into the stakes file. Each catalogue
 * row stores its index into catalogue_ on its title cell, and SystemAt maps a grid row back to
 * that entry. shown_, ready_ and catalogueAsked_ decide when the catalogue is read: at once on
 * SetShown(true), or on the first show through a zero timer that waits until no long operation is
 * under way. Commands that change the list end with Refresh, which rebuilds every row and
 * reselects by system id.
 */
#include "tabs/SystemsTab.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "GuiText.h"
#include "ListLayout.h"
#include "QtUiHooks.h"
#include "ToolStrip.h"
#include "dialogs/MultiStakeDialog.h"
#include "dialogs/SystemDialog.h"
#include "dialogs/WheelCheckDialog.h"
#include "dialogs/WheelMakeDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// Column order in the model; kColumns sizes the caption and width arrays below.
enum Column {
    kTitle,
    kAuthor,
    kNumbers,
    kBlock,
    kLines,
    kCreated,
    kStatus,
    kDownloads,
    kLast,
    kComments,
    kUrl,
    kColumns
};

// The index of the catalogue row a list row shows (on its first cell); the
// placeholder and the folder's files have none.
constexpr int kCatalogueRole = Qt::UserRole + 1;

// Separator entries for the grid's own action list.
QAction* Separator(QObject* parent) {
    auto* s = new QAction(parent);
    s->setSeparator(true);
    return s;
}

}  // namespace

SystemsTab::SystemsTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("SystemsTab"));
    model_ = new QStandardItemModel(0, kColumns, this);
    const i18n::TextId* captions[kColumns] = {
        &texts::kSystemsColTitle, &texts::kSystemsColAuthor,   &texts::kSystemsColNumbers, &texts::kSystemsColBlock,
        &texts::kSystemsColLines, &texts::kSystemsColCreated,  &texts::kSystemsColStatus,  &texts::kSystemsColDownloads,
        &texts::kSystemsColLast,  &texts::kSystemsColComments, &texts::kSystemsColUrl};
    for (int c = 0; c < kColumns; ++c) model_->setHorizontalHeaderItem(c, new QStandardItem(Q(*captions[c])));
    view_ = NewRecordList(this, QStringLiteral("SystemsView"), model_, QAbstractItemView::ExtendedSelection);
    // One's own rows are bold: the dates get the room of a bold date.
    QFont bold = view_->font();
    bold.setBold(true);
    // Width of the sample date text in bold, plus 14 pixels of margin.
    const int date = QFontMetrics(bold).horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 14;
    const int widths[kColumns] = {200, 120, 50, 50, 90, date, 80, 70, date, 260, 160};
    for (int c = 0; c < kColumns; ++c)
        view_->horizontalHeader()->resizeSection(c, std::max(widths[c], view_->horizontalHeader()->sectionSizeHint(c)));
    BuildActions();
    // The command predicates depend on the selection and the current row, so both changes
    // re-evaluate them.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, &ctx_.Actions, &ActionList::UpdateAll);
}

void SystemsTab::BuildActions() {
    ActionList& a = ctx_.Actions;
    // Every command needs shown_; SetShown(false) therefore disables them all.
    auto* refresh = a.Add(
        "SystemsRefresh", Q(texts::kSystemsRefresh), {}, Q(texts::kSystemsRefreshHint), [this] { return shown_; },
        [this] { Refresh(); });
    auto* download = a.Add(
        "SystemsDownload", Q(texts::kSystemsDownload), {}, Q(texts::kSystemsDownloadHint),
        [this] { return shown_ && !SelectedSystems().empty(); }, [this] { Download(); });
    auto* add = a.Add(
        "SystemsAdd", Q(texts::kSystemsAdd), {}, Q(texts::kSystemsAddHint), [this] { return shown_ && available_; },
        [this] { Add(); });
    auto* prop = a.Add(
        "SystemsProp", Q(texts::kSystemsProp), {}, Q(texts::kSystemsPropHint),
        [this] { return shown_ && ChosenSystem() != nullptr; }, [this] { Properties(); });
    auto* del = a.Add(
        "SystemsDel", Q(texts::kSystemsDel), {}, Q(texts::kSystemsDelHint),
        [this] {
            // Only one's own systems can go: every selected row must be one.
            const auto selected = SelectedSystems();
            // Delete also skips rows that are not one's own, so the two checks agree.
            return shown_ && !selected.empty() &&
                   std::all_of(selected.begin(), selected.end(), [](const auto* s) { return s->Mine; });
        },
        [this] { Delete(); });
    auto* make = a.Add(
        "SystemsMake", Q(texts::kWheelMakeAction), {}, Q(texts::kWheelMakeActionHint), [this] { return shown_; },
        [this] { MakeSystem(); });
    auto* check = a.Add(
        "SystemsCheck", Q(texts::kWheelCheckAction), {}, Q(texts::kWheelCheckActionHint), [this] { return shown_; },
        [this] { CheckSystem(); });
    make->setIconText(Q(texts::kWheelMakeActionIcon));
    check->setIconText(Q(texts::kWheelCheckActionIcon));
    // Playing needs numbers to play and a stakes file to write to.
    auto canPlay = [this] {
        return shown_ && !ctx_.Ws.Combinations().List().Current().Empty() && ctx_.Ws.Stakes().IsOpen();
    };
    auto* all = a.Add("SystemStakeAll", Q(texts::kSystemStakeAll), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J),
                      Q(texts::kSystemStakeAllHint), canPlay, [this] { Play(false); });
    auto* filtered = a.Add("SystemStakeFilter", Q(texts::kSystemStakeFilter), QKeySequence(Qt::ALT | Qt::Key_J),
                           Q(texts::kSystemStakeFilterHint), canPlay, [this] { Play(true); });
    refresh->setIconText(Q(texts::kSystemsRefresh));
    all->setIconText(Q(texts::kSystemStakeAllIcon));
    filtered->setIconText(Q(texts::kSystemStakeFilterIcon));
    menuActions_ = {refresh, download, add, prop, del, nullptr, make, check, nullptr, all, filtered};

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("SystemsToolBar"));
    toolbar->AddGroup({refresh, download});
    toolbar->AddGroup({add, prop, del});
    toolbar->AddGroup({make, check});
    toolbar->AddGroup({all, filtered});
    // The grid carries the same commands, in the toolbar's groups, split by separators.
    view_->addActions({refresh, download, Separator(view_), add, prop, del, Separator(view_), make, check,
                       Separator(view_), all, filtered});
    connect(view_, &QAbstractItemView::doubleClicked, this, [this, prop] {
        // Update first, so that prop's state reflects the row just double-clicked before it is
        // tested.
        ctx_.Actions.UpdateAll();
        if (prop->isEnabled()) prop->trigger();
    });

    // The layout is built here because the toolbar is created in this method.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(view_, 1);
}

void SystemsTab::SetShown(bool shown) {
    shown_ = shown;
    if (shown) {
        Refresh();
        return;
    }
    // Hiding empties everything and clears catalogueAsked_, so the next show reads the catalogue
    // again.
    model_->removeRows(0, model_->rowCount());
    catalogue_.clear();
    available_ = false;
    catalogueAsked_ = false;
}

void SystemsTab::SetReady() {
    ready_ = true;
    // When the tab is not visible, the first showEvent does the reading instead.
    if (shown_ && isVisible()) Refresh();
}

void SystemsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The catalogue is read when the tab first comes on the screen, after
    // the tab switch has been drawn.
    if (shown_ && ready_ && !catalogueAsked_) QTimer::singleShot(0, this, &SystemsTab::ReadWhenIdle);
}

void SystemsTab::ReadWhenIdle() {
    // State may change before the timer fires, so it is checked again.
    if (!shown_ || catalogueAsked_ || !isVisible()) return;
    // A long operation under way (the tab switch's own work, for one) ends first.
    if (!ctx_.Hooks.IsIdle()) {
        // Retries every 100 ms until no long operation is under way.
        QTimer::singleShot(100, this, &SystemsTab::ReadWhenIdle);
        return;
    }
    Refresh();
}

void SystemsTab::Refresh() {
    std::vector<int> selected;
    // Ids are collected before the rows are removed, so the selection survives the rebuild through
    // SelectIds.
    for (const app::TCatalogueSystem* s : SelectedSystems()) selected.push_back(s->Info.Id);
    model_->removeRows(0, model_->rowCount());
    catalogue_.clear();
    available_ = false;
    // Without a service address there is no catalogue to ask for.
    if (ready_) {
        // Set even without an address, so later shows do not ask again.
        catalogueAsked_ = true;
        app::LibraryService& library = ctx_.Ws.Library();
        if (!library.Settings().Url.empty())
            if (auto rows = library.ListSystems()) {
                catalogue_ = std::move(*rows);
                available_ = true;
            }
    }

    app::BusyGuard busy(ctx_.Hooks);
    ctx_.Hooks.ShowStatus(texts::kSystemsLoading);
    // The placeholder row carries no catalogue index, so SystemAt returns null for it.
    if (!available_) model_->appendRow(new QStandardItem(Q(texts::kSystemsListUnavailable)));
    std::vector<std::string> downloaded;
    const QIcon downloadedMark = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (std::size_t i = 0; i < catalogue_.size(); ++i) {
        const app::TCatalogueSystem& r = catalogue_[i];
        const net::TSystemInfo& s = r.Info;
        // File stems of downloaded entries keep the local loop below from listing the same file
        // twice.
        if (r.Downloaded) downloaded.push_back(ctx_.Ws.Library().SystemFile(s).stem().string());
        QList<QStandardItem*> row;
        for (int c = 0; c < kColumns; ++c) row << new QStandardItem();
        row[kTitle]->setText(Q(s.Title));
        row[kTitle]->setData(static_cast<int>(i), kCatalogueRole);
        if (r.Downloaded) row[kTitle]->setIcon(downloadedMark);
        row[kAuthor]->setText(Q(s.Author));
        // Pads to two digits: 6 numbers show as "06".
        row[kNumbers]->setText(Q(Format("%.2d", {s.Nums})));
        row[kBlock]->setText(QString::number(s.Olap));
        row[kLines]->setText(QString::number(s.CSize));
        row[kCreated]->setText(Q(net::LocalTimeText(s.Created)));
        if (r.Downloaded) row[kStatus]->setText(Q(texts::kLibSystemDownloaded));
        row[kDownloads]->setText(QString::number(s.Downloads));
        row[kLast]->setText(Q(net::LocalTimeText(s.LastDownload)));
        row[kComments]->setText(Q(s.Description));
        row[kUrl]->setText(Q(s.Url));
        for (QStandardItem* item : row) {
            item->setEditable(false);
            if (r.Mine) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
        model_->appendRow(row);
    }
    // The folder's other systems (the wheel generator's, or copied in) can
    // be played as well.
    for (const app::TLocalSystem& s : ctx_.Ws.Systems().LocalSystems()) {
        if (std::find(downloaded.begin(), downloaded.end(), s.Name) != downloaded.end()) continue;
        QList<QStandardItem*> row;
        for (int c = 0; c < kColumns; ++c) row << new QStandardItem();
        row[kTitle]->setText(Q(s.Name));
        // Local files get -1: they can be shown but not chosen by the catalogue commands.
        row[kTitle]->setData(-1, kCatalogueRole);
        row[kNumbers]->setText(Q(Format("%.2d", {s.Numbers})));
        row[kBlock]->setText(QString::number(s.Block));
        row[kLines]->setText(QString::number(s.Lines));
        row[kCreated]->setText(Q(s.Created));
        row[kStatus]->setText(Q(texts::kSystemDownloaded));
        // A file that cannot be played says why.
        row[kComments]->setText(Q(s.Error));
        for (QStandardItem* item : row) item->setEditable(false);
        model_->appendRow(row);
    }
    ctx_.Hooks.ShowStatus("");
    // Only catalogue rows carry ids, so a selected local row is not reselected.
    SelectIds(selected);
}

const app::TCatalogueSystem* SystemsTab::SystemAt(int row) const {
    const QStandardItem* item = model_->item(row, kTitle);
    // A row outside the model gives no item.
    if (!item) return nullptr;
    const QVariant index = item->data(kCatalogueRole);
    if (!index.isValid()) return nullptr;
    const int i = index.toInt();
    // An invalid role, -1, or an index beyond catalogue_ all give null.
    return i >= 0 && static_cast<std::size_t>(i) < catalogue_.size() ? &catalogue_[static_cast<std::size_t>(i)]
                                                                     : nullptr;
}

std::vector<const app::TCatalogueSystem*> SystemsTab::SelectedSystems() const {
    std::vector<const app::TCatalogueSystem*> out;
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return out;
    QList<int> rows;
    for (const QModelIndex& index : selection->selectedRows()) rows << index.row();
    // Sorted by row, so the result runs top to bottom whatever the order of clicks; placeholder
    // and local rows are dropped, so the result can be empty while rows are selected.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (const app::TCatalogueSystem* s = SystemAt(row)) out.push_back(s);
    return out;
}

const app::TCatalogueSystem* SystemsTab::ChosenSystem() const {
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return nullptr;
    const int current = view_->currentIndex().row();
    // The current row wins when it is selected and is a catalogue row; otherwise the topmost
    // selected catalogue row is used.
    if (current >= 0 && selection->isRowSelected(current))
        if (const app::TCatalogueSystem* s = SystemAt(current)) return s;
    const auto selected = SelectedSystems();
    return selected.empty() ? nullptr : selected.front();
}

void SystemsTab::SelectIds(const std::vector<int>& ids) {
    view_->clearSelection();
    bool first = true;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const app::TCatalogueSystem* s = SystemAt(row);
        if (!s || std::find(ids.begin(), ids.end(), s->Info.Id) == ids.end()) continue;
        const QModelIndex index = model_->index(row, 0);
        // Whole rows are added; an empty id list leaves nothing selected.
        view_->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (first) {
            // NoUpdate moves the current row to the first match without changing the selection.
            view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            view_->scrollTo(index);
            first = false;
        }
    }
}

void SystemsTab::Download() {
    // The list is read anew afterwards: keep what to download.
    std::vector<net::TSystemInfo> systems;
    for (const app::TCatalogueSystem* s : SelectedSystems()) systems.push_back(s->Info);
    for (const net::TSystemInfo& s : systems)
        if (!ctx_.Ws.Library().DownloadSystem(s)) break;
    Refresh();
}

void SystemsTab::Add() {
    SystemDialog dialog(ctx_, true, window());
    net::TSystemData fresh;
    // A new system starts with the user's name as author.
    fresh.Info.Author = ctx_.Ws.Library().Settings().UserName;
    dialog.LoadFrom(fresh);
    if (dialog.exec() != QDialog::Accepted) return;
    Refresh();
    // The new system is selected only when the dialog reports the id it stored.
    if (dialog.StoredId()) SelectIds({*dialog.StoredId()});
}

void SystemsTab::Properties() {
    const app::TCatalogueSystem* chosen = ChosenSystem();
    if (!chosen) return;
    // Copies are taken while the pointer into catalogue_ is still valid.
    const net::TSystemInfo info = chosen->Info;
    const bool mine = chosen->Mine;
    const std::optional<std::string> text = ctx_.Ws.Library().SystemText(info);
    // When the text cannot be read, no dialog opens.
    if (!text) return;
    // Passes mine where Add passes true.
    SystemDialog dialog(ctx_, mine, window());
    dialog.LoadFrom({info, *text});
    if (dialog.exec() != QDialog::Accepted) return;
    Refresh();
}

void SystemsTab::Delete() {
    std::vector<net::TSystemInfo> systems;
    for (const app::TCatalogueSystem* s : SelectedSystems())
        if (s->Mine) systems.push_back(s->Info);
    for (const net::TSystemInfo& s : systems)
        if (!ctx_.Ws.Library().DeleteSystem(s)) break;
    Refresh();
}

void SystemsTab::MakeSystem() {
    WheelMakeDialog dialog(ctx_, window());
    // A saved system joins the list at once, while the dialog stays open.
    connect(&dialog, &WheelMakeDialog::systemSaved, this, &SystemsTab::Refresh);
    dialog.exec();
}

void SystemsTab::CheckSystem() {
    WheelCheckDialog dialog(ctx_, window());
    // The dialog opens only once a file has been chosen.
    if (!dialog.ChooseFile()) return;
    dialog.exec();
}

void SystemsTab::Play(bool listOnly) {
    // listOnly is true for the filtered command and false for the all command; no prepared play
    // means nothing is shown.
    const std::optional<TSystemPlay> play = ctx_.Ws.Systems().Prepare(listOnly);
    if (!play) return;
    MultiStakeDialog dialog(ctx_.Hooks, ctx_.Ws.Archive().NextDrawNumber(), window());
    dialog.setWindowTitle(Q(play->Title));
    // The play's title serves as both the window title and the default stake comment.
    dialog.CommentField()->setText(Q(play->Title));
    if (dialog.exec() != QDialog::Accepted) return;
    // The draw, the draw count and the comment come from the dialog, which starts at the archive's
    // next draw number.
    ctx_.Ws.Systems().Play(*play, dialog.Draw(), dialog.DrawsCount(), dialog.Comment());
}

}  // namespace corvel::gui
