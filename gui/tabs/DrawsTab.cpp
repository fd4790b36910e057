/*
 * Shows the draws archive as a table, with commands to add, edit, delete, import, export and
 * download draws, a sorted-order switch, channel colours, and a spin box for the archive offset.
 * The constructor restores the sorted flag into the archive before building the model. Refresh
 * copies the archive's count, offset and sorted flag back into the widgets while the offset box's
 * signals are blocked, and swaps the table for an empty-archive panel when there are no draws.
 * Rows map to archive indexes through the model's ArchiveIndex, and the edit, delete and details
 * commands all act on those indexes.
 */
#include "tabs/DrawsTab.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "FileDialog.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "RowCopy.h"
#include "ToolStrip.h"
#include "dialogs/DrawDialog.h"
#include "dialogs/DetailsDialog.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "models/DrawsModel.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
constexpr const char* kDownloadModeKey = "DownloadDrawsOnStart";
constexpr const char* kSortedKey = "SortedDraws";
constexpr const char* kColoursKey = "ColorDraws";

QString DrawCaption() { return Q(texts::kDrawsTabNewDrawCaption); }

}  // namespace

DrawsTab::DrawsTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("DrawsTab"));
    // Set before the model is created and the first Refresh, so both see the stored order.
    ctx_.Ws.Archive().SetSorted(ctx_.View.ReadBool(kForm, kSortedKey, false));

    model_ = new DrawsModel(ctx_.Ws, this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("DrawsList"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    // Narrow columns, so that the whole row fits the left panel.
    const QFontMetrics metrics = view_->fontMetrics();
    view_->horizontalHeader()->setMinimumSectionSize(10);
    // Every column defaults to the two-digit width; the number, sum and date columns are then
    // given their own widths.
    view_->horizontalHeader()->setDefaultSectionSize(metrics.horizontalAdvance(QStringLiteral("88")) + 10);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setColumnWidth(DrawsModel::kNumber, metrics.horizontalAdvance(Q(texts::kDrawsNumberColumn)) + 12);
    view_->setColumnWidth(DrawsModel::kSum, metrics.horizontalAdvance(QStringLiteral("888")) + 10);
    view_->setColumnWidth(DrawsModel::kDate, metrics.horizontalAdvance(QStringLiteral("88.88.8888")) + 12);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->horizontalHeader()->setSectionsMovable(true);
    AddRowCopyAction(*view_);

    auto* add = ctx_.Actions.Add("DrawsAdd", Q(texts::kDrawsTabAdd), {}, Q(texts::kDrawsTabAddHint), nullptr,
                                 [this] { AddDraw(); });
    // Edit and details need a focused row that maps to an archive index.
    auto* edit = ctx_.Actions.Add(
        "DrawsEdit", Q(texts::kDrawsTabEdit), {}, {}, [this] { return FocusedArchiveIndex() >= 0; },
        [this] { EditDraw(); });
    auto* del = ctx_.Actions.Add(
        "DrawsDel", Q(texts::kDrawsTabDelete), {}, {}, [this] { return !SelectedRows().empty(); },
        [this] { DeleteDraws(); });
    sorted_ = ctx_.Actions.Add("DrawsSorted", Q(texts::kDrawsTabSorted), {}, {}, nullptr, [this] { ToggleSorted(); });
    sorted_->setCheckable(true);
    sorted_->setChecked(ctx_.Ws.Archive().Sorted());
    auto* info = ctx_.Actions.Add(
        "DrawsInfo", Q(texts::kDrawsInfo), {}, {}, [this] { return FocusedArchiveIndex() >= 0; },
        [this] { ShowDetails(); });
    connect(view_, &QAbstractItemView::doubleClicked, info, &QAction::trigger);
    auto* import = ctx_.Actions.Add("DrawsImport", Q(texts::kDrawsTabImport), {}, Q(texts::kDrawsTabImportHint),
                                    nullptr, [this] { ImportDraws(); });
    auto* exportDraws = ctx_.Actions.Add(
        "DrawsExport", Q(texts::kDrawsTabExport), {}, Q(texts::kDrawsTabExportHint),
        [this] { return !ctx_.Ws.Archive().Draws().empty(); }, [this] { ExportDraws(); });
    auto* xls = ctx_.Actions.Add(
        "DrawsXlsExport", Q(texts::kDrawsXlsExport), {}, Q(texts::kDrawsXlsExportHint),
        [this] { return !ctx_.Ws.Archive().Draws().empty(); },
        [this] { ExportViewToSheet(ctx_, view_, Q(texts::kMainWindowDrawsTab), kForm); });
    xls->setIconText(Q(texts::kExportIcon));
    auto* download = ctx_.Actions.Add("DrawsDownload", Q(texts::kDrawsTabDownload), QKeySequence(Qt::Key_F3),
                                      Q(texts::kDrawsTabDownloadHint), nullptr, [this] { DownloadDraws(); });
    // The download at start-up: ask, do it, or never (one radio group).
    auto* modes = new QActionGroup(this);
    // Read once to check the right radio action; each action writes its own index back.
    const int mode = ctx_.View.ReadInt(kForm, kDownloadModeKey, 0);
    const i18n::TextId captions[] = {texts::kDrawsAutoDownload0, texts::kDrawsAutoDownload1,
                                     texts::kDrawsAutoDownload2};
    const i18n::TextId hints[] = {texts::kDrawsAutoDownload0Hint, texts::kDrawsAutoDownload1Hint,
                                  texts::kDrawsAutoDownload2Hint};
    QList<QAction*> modeActions;
    for (int m = 0; m < 3; ++m) {
        QAction* action =
            ctx_.Actions.Add("AutoDownload" + std::to_string(m), Q(captions[m]), {}, Q(hints[m]), nullptr, [this, m] {
                ctx_.View.WriteInt(kForm, kDownloadModeKey, m);
                ctx_.Ws.Settings().SaveView(true);
            });
        action->setCheckable(true);
        // A stored mode outside 0 to 2 checks the first action, so exactly one mode is checked;
        // for example, 5 checks mode 0.
        action->setChecked(m == mode || (m == 0 && (mode < 0 || mode > 2)));
        modes->addAction(action);
        modeActions << action;
    }
    menuActions_ = {add,      edit,   del,         nullptr, sorted_, nullptr,        info,           nullptr,
                    download, import, exportDraws, xls,     nullptr, modeActions[0], modeActions[1], modeActions[2]};
    colours_ =
        ctx_.Actions.Add("ViewColorDraws", Q(texts::kViewColorDraws), {}, {}, nullptr, [this] { ToggleColours(); });
    colours_->setCheckable(true);
    colours_->setChecked(ctx_.View.ReadBool(kForm, kColoursKey, true));
    // The stored colour switch reaches the model before the first Refresh fills it.
    model_->SetChannelColours(colours_->isChecked());

    offset_ = new QSpinBox(this);
    offset_->setObjectName(QStringLiteral("DrawsOffset"));
    // The range stays 0 to 0 until Refresh sets the maximum from the draw count.
    offset_->setRange(0, 0);
    offset_->setMinimumWidth(offset_->fontMetrics().horizontalAdvance(QStringLiteral("8888888")) + 24);
    offset_->setKeyboardTracking(false);  // a typed value counts once it is complete
    const QString offsetHint = Q(texts::kDrawsTabOffsetHint);
    offset_->setToolTip(offsetHint);
    offset_->setStatusTip(offsetHint);
    // With keyboard tracking off, OffsetEdited runs once per committed value, not on each
    // keystroke.
    connect(offset_, &QSpinBox::valueChanged, this, &DrawsTab::OffsetEdited);

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("DrawsToolbar"));
    toolbar->AddGroup({add, edit, del});
    toolbar->AddGroup({sorted_});
    toolbar->AddGroup({download});
    toolbar->AddGroup({xls});

    auto* offsetRow = new QHBoxLayout;
    offsetRow->setContentsMargins(6, 2, 6, 2);
    auto* offsetLabel = new QLabel(Q(texts::kDrawsTabOffsetLabel), this);
    offsetLabel->setBuddy(offset_);
    offsetRow->addWidget(offsetLabel);
    offsetRow->addWidget(offset_);
    offsetRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addLayout(offsetRow);
    layout->addWidget(view_, 1);

    // An empty archive says so where the draws would be, and offers the two
    // ways in besides typing each draw.
    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("DrawsEmptyArchive"));
    auto* emptyLayout = new QVBoxLayout(empty_);
    auto* emptyText = new QLabel(Q(texts::kDrawsTabEmptyArchive), empty_);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyText);
    for (QAction* action : {download, import}) {
        // Each button takes its action's text and object name and triggers that action, so it
        // behaves exactly like the command.
        auto* button = new QPushButton(action->text(), empty_);
        button->setObjectName(action->objectName());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        emptyLayout->addWidget(button, 0, Qt::AlignHCenter);
    }
    emptyLayout->addStretch(2);
    layout->addWidget(empty_, 1);
    // Hidden until Refresh, which shows it only when the archive has no draws.
    empty_->hide();

    // The edit and delete commands follow the selection at once.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, &ctx_.Actions, &ActionList::UpdateAll);

    // A double click does nothing yet: it is kept for the draw details, and
    // opening the edit dialog by it changed old draws by accident.

    Refresh(true);
}

void DrawsTab::Refresh(bool force) {
    model_->Refresh(force);
    const int count = static_cast<int>(ctx_.Ws.Archive().Draws().size());
    // The blocker keeps setMaximum, which may clamp the value, and setValue from calling
    // OffsetEdited. With 120 draws the offsets run 0 to 119; an empty archive allows only 0.
    const QSignalBlocker block(offset_);
    offset_->setMaximum(std::max(0, count - 1));
    offset_->setValue(ctx_.Ws.Archive().Offset());
    sorted_->setChecked(ctx_.Ws.Archive().Sorted());
    // Exactly one of the panel and the table is visible.
    empty_->setVisible(count == 0);
    view_->setVisible(count > 0);
}

std::vector<int> DrawsTab::SelectedRows() const {
    std::vector<int> rows;
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return rows;
    for (const QModelIndex& index : selection->selectedRows())
        if (model_->ArchiveIndex(index.row()) >= 0) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<>());
    return rows;
}

int DrawsTab::FocusedArchiveIndex() const {
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return -1;
    const QModelIndex current = selection->currentIndex();
    // Returns -1 with no selection model, no current index, or a row the model maps to no draw.
    return current.isValid() ? model_->ArchiveIndex(current.row()) : -1;
}

void DrawsTab::ShowDetails() {
    const int index = FocusedArchiveIndex();
    const TDrawsArray& draws = ctx_.Ws.Archive().Draws();
    // The index is checked against the draw count before the record is read.
    if (index < 0 || index >= static_cast<int>(draws.size())) return;
    const bool sorted = ctx_.Ws.Archive().Sorted();
    const auto rows = ctx_.Ws.Views().DrawDetails(index, sorted);
    DetailsDialog dialog(rows, draws[static_cast<std::size_t>(index)].Numbers,
                         ctx_.Ws.Statistics().Registry().Settings.Config.MatrixCols,
                         ctx_.Ws.Statistics().Registry().Settings.Config.ChannelSize, window());
    dialog.exec();
}

void DrawsTab::AddDraw() {
    TDrawRec rec;
    // The dialog starts from a record carrying the archive's next draw number.
    rec.Number = ctx_.Ws.Archive().NewDrawNumber();
    const auto entered = DrawDialog::Run(ctx_.Hooks, window(), DrawCaption(), rec);
    if (!entered) return;
    // A saved change is announced by the archive, and every view follows it.
    if (!ctx_.Ws.Archive().AddDraw(*entered)) Refresh(false);
}

void DrawsTab::EditDraw() {
    const int index = FocusedArchiveIndex();
    if (index < 0) return;
    // The stored record, numbers in drawing order, whatever the list shows.
    const TDrawRec rec = ctx_.Ws.Archive().Draws()[static_cast<std::size_t>(index)];
    const auto entered = DrawDialog::Run(ctx_.Hooks, window(), DrawCaption(), rec);
    if (!entered) return;
    if (!ctx_.Ws.Archive().ReplaceDraw(index, *entered)) Refresh(false);
}

void DrawsTab::DeleteDraws() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // Nothing is deleted unless the user confirms the count of selected draws.
    if (!ctx_.Hooks.ConfirmDelete(static_cast<int>(rows.size()))) return;
    // By archive index: numbers may repeat in an imported archive.
    std::vector<int> indexes;
    indexes.reserve(rows.size());
    for (int row : rows) indexes.push_back(model_->ArchiveIndex(row));
    // The selection is cleared before the draws go; Refresh(true) then makes the model reload in
    // full.
    view_->clearSelection();
    ctx_.Ws.Archive().DeleteDrawsAt(indexes);
    Refresh(true);
}

void DrawsTab::ToggleColours() {
    // Only the model's colouring changes; the switch is then stored and saved.
    model_->SetChannelColours(colours_->isChecked());
    ctx_.View.WriteBool(kForm, kColoursKey, colours_->isChecked());
    ctx_.Ws.Settings().SaveView();
}

void DrawsTab::ToggleSorted() {
    // The switch is saved before the archive changes order; Refresh then resyncs the action and
    // the rows.
    ctx_.View.WriteBool(kForm, kSortedKey, sorted_->isChecked());
    ctx_.Ws.Settings().SaveView(true);
    // The archive announces the new order, and every view follows it.
    ctx_.Ws.Archive().SetSorted(sorted_->isChecked());
    Refresh(false);
}

void DrawsTab::OffsetEdited(int value) {
    // While an operation runs, the box is put back to the archive's offset, with signals blocked
    // so this does not run again.
    if (!ctx_.Hooks.IsIdle()) {
        // Nothing may change under a running operation: back to the offset in use.
        const QSignalBlocker block(offset_);
        offset_->setValue(ctx_.Ws.Archive().Offset());
        return;
    }
    // An unchanged value skips SetOffset and the refresh.
    if (value == ctx_.Ws.Archive().Offset()) return;
    ctx_.Ws.Archive().SetOffset(value);
    Refresh(false);
}

QString DrawsTab::ChooseDrawsFile(bool save) {
    // chooseFile_, when set, replaces the file dialog; import and export share this chooser.
    if (chooseFile_) return chooseFile_(save);
    return FileDialog::Choose(this, QString(), QString::fromStdString(ctx_.Ws.Files().Folder.string()),
                              Q(texts::kDrawsFileFilter), save, QStringLiteral("csv"));
}

void DrawsTab::ImportDraws() {
    const QString file = ChooseDrawsFile(false);
    if (file.isEmpty()) return;
    const auto outcome = ctx_.Ws.Archive().ImportCsv(std::filesystem::path(QFile::encodeName(file).toStdString()));
    // A summary is shown only when ImportCsv returns a result.
    if (outcome) ctx_.Hooks.Info(app::DrawsImportText(*outcome));
}

void DrawsTab::DownloadDraws() {
    const auto outcome = ctx_.Ws.Download().Download();
    // A summary is shown only when the download returns a result.
    if (outcome) ctx_.Hooks.Info(app::DownloadText(*outcome));
}

void DrawsTab::DownloadAtStart() {
    // Only with the operator's address in the settings: the built-in one is
    // a stand-in, and asking at every start to fetch from it helps nobody.
    if (ctx_.Ws.Settings().Proxy().ArchiveUrl.empty()) return;
    const int mode = ctx_.View.ReadInt(kForm, kDownloadModeKey, 0);
    // Mode 2 never downloads and mode 1 downloads without asking. Mode 0, or any other value, asks
    // first.
    if (mode == 2) return;
    if (mode == 1 || ctx_.Hooks.Ask(texts::kDrawsDownloadStartQuestion, true)) DownloadDraws();
}

void DrawsTab::ExportDraws() {
    const QString file = ChooseDrawsFile(true);
    if (file.isEmpty()) return;
    // The widest int64 bounds are passed, so the export range has no limit.
    ctx_.Ws.Archive().ExportCsv(std::filesystem::path(QFile::encodeName(file).toStdString()), INT64_MIN, INT64_MAX);
}

}  // namespace corvel::gui
