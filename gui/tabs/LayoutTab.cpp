/*
 * Shows how the numbers lay out over recent draws, counting only the draws behind the archive
 * offset. A matrix comes from the workspace's Layout view for one window length, and five compare
 * lists each come from CompareList for their own length. Refresh rebuilds both while the tab is
 * shown, but only when the archive or offset revision differs from what the last BuildMatrix
 * recorded, unless forced; SetShown(true) forces it. Matrix cells hold number sets, and the keep
 * and remove commands hand the distinct numbers of the selected cells to the combination filter.
 * Lengths, the gradient switch and the compare panel height live in the view settings.
 */
#include "tabs/LayoutTab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <climits>
#include <set>

#include "ActionList.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "ToolStrip.h"
#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
// Default window lengths of the five compare lists, in order, used when the view settings hold
// none.
constexpr int kCompareDefaults[LayoutTab::kCompareLists] = {50, 100, 200, 300, 400};

// A compare list as wide as its count column, the caption of its window
// ("1451 - 1500") and the frame and scroll bar around them.
int CompareListWidth(const QTableWidget* list) {
    // The sample caption of two five-digit draw numbers leaves room for any caption up to that
    // size, plus 24 pixels of padding.
    const int caption = list->fontMetrics().horizontalAdvance(QStringLiteral("99999 - 99999")) + 24;
    return list->columnWidth(0) + caption + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
}

QTableWidget* NewGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Each row is one text line plus 6 pixels high.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

}  // namespace

LayoutTab::LayoutTab(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("LayoutTab"));
    length_ = new QSpinBox(this);
    length_->setObjectName(QStringLiteral("LayoutLen"));
    length_->setRange(1, INT_MAX);
    length_->setValue(std::max(1, ctx_.View.ReadInt(kForm, "LayoutLen", 100)));
    // The matrix is rebuilt from this box only on Enter in its text or through the command;
    // changing the value alone does not rebuild it.
    connect(length_->findChild<QLineEdit*>(), &QLineEdit::returnPressed, this, &LayoutTab::BuildMatrix);
    matrix_ = NewGrid(this, QStringLiteral("LayoutMatrix"));
    // A selection change re-evaluates every command's state, so the filter commands follow whether
    // the selection lies in number cells.
    connect(matrix_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);

    ActionList& a = ctx_.Actions;
    // Both calculate commands are enabled only while the tab is shown and the archive has draws.
    auto visible = [this] { return shown_ && !ctx_.Ws.Archive().Draws().empty(); };
    auto* calc = a.Add("LayoutCalc", Q(texts::kLayoutCalc), {}, {}, visible, [this] { BuildMatrix(); });
    auto* cmpCalc = a.Add("LayoutCmpCalc", Q(texts::kLayoutCmpCalc), {}, {}, visible, [this] { BuildCompareLists(); });
    gradient_ = a.Add(
        "ViewShemaGradient", Q(texts::kViewShemaGradient), {}, {}, [this] { return shown_; },
        [this] {
            ctx_.View.WriteBool(kForm, "LayoutGradient", gradient_->isChecked());
            // The switch is written and saved at once, and only the colours are repainted, without
            // rebuilding the matrix.
            ctx_.Ws.Settings().SaveView();
            Paint();
        });
    gradient_->setCheckable(true);
    gradient_->setChecked(ctx_.View.ReadBool(kForm, "LayoutGradient", true));
    auto canFilter = [this] {
        // Filtering needs a non-empty current combination list and a selection lying wholly in
        // number columns.
        return shown_ && !ctx_.Ws.Combinations().List().Current().Empty() && SelectionInNumbers();
    };
    auto* keep =
        a.Add("LayoutFilter_Include", Q(texts::kGridFilterKeep), {}, {}, canFilter, [this] { FilterSelected(false); });
    auto* remove =
        a.Add("LayoutFilter_Exclude", Q(texts::kGridFilterRemove), {}, {}, canFilter, [this] { FilterSelected(true); });
    auto* xls = a.Add(
        "LayoutXlsExport", Q(texts::kLayoutXlsExport), {}, {},
        [this] { return shown_ && matrix_->columnCount() > 2 && matrix_->rowCount() > 0; },
        [this] { ExportViewToSheet(ctx_, matrix_, Q(texts::kMainWindowSchemeTab), kForm); });
    xls->setIconText(Q(texts::kExportIcon));
    menuActions_ = {calc, cmpCalc, nullptr, keep, remove, nullptr, gradient_, nullptr, xls};
    matrix_->addActions({keep, remove});
    matrix_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("LayoutToolBar"));
    toolbar->AddGroup({calc}, {new QLabel(Q(texts::kLayoutLength), this), length_});
    toolbar->AddGroup({keep, remove});
    toolbar->AddGroup({gradient_});
    toolbar->AddGroup({xls});

    auto* comparePanel = new QWidget(this);
    auto* panelRow = new QHBoxLayout(comparePanel);
    panelRow->setContentsMargins(0, 0, 0, 0);
    // The five lists share the panel's width while each can show its window's
    // draws and a few numbers; on a narrower panel they scroll sideways
    // rather than cut their texts to a character or two.
    auto* lists = new QWidget;
    auto* compareRow = new QHBoxLayout(lists);
    compareRow->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(comparePanel);
    scroller->setObjectName(QStringLiteral("LayoutCompareScroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(lists);
    panelRow->addWidget(scroller, 1);
    for (int k = 0; k < kCompareLists; ++k) {
        auto* column = new QVBoxLayout;
        auto* box = new QSpinBox(lists);
        box->setObjectName(QStringLiteral("LayoutCompareLen%1").arg(k + 1));
        box->setRange(1, INT_MAX);
        box->setMinimumWidth(40);
        // The ignored horizontal policy lets each box shrink with its column down to 40 pixels, so
        // the lists set the row's width.
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        box->setValue(
            std::max(1, ctx_.View.ReadInt(kForm, Format("LayoutCompareLen%d", {k + 1}), kCompareDefaults[k])));
        connect(box->findChild<QLineEdit*>(), &QLineEdit::returnPressed, this, &LayoutTab::BuildCompareLists);
        auto* list = NewGrid(lists, QStringLiteral("LayoutCompare%1").arg(k + 1));
        list->setColumnCount(2);
        list->setHorizontalHeaderLabels({Q(texts::kLayoutCountColumn), QString()});
        list->horizontalHeader()->setStretchLastSection(true);
        list->setColumnWidth(0, list->fontMetrics().horizontalAdvance(Q(texts::kLayoutCountColumn)) + 30);
        // Long lists of numbers wrap onto further lines of their row.
        list->setWordWrap(true);
        // Rows grow to fit their wrapped text, so a long set of numbers stays readable.
        list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The minimum width keeps the count column and the caption visible; when the five minimums
        // exceed the panel, the scroll area scrolls sideways.
        list->setMinimumWidth(CompareListWidth(list));
        list->setSortingEnabled(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        column->addWidget(box);
        column->addWidget(list, 1);
        compareRow->addLayout(column, 1);
        compareLength_[static_cast<std::size_t>(k)] = box;
        compare_[static_cast<std::size_t>(k)] = list;
    }
    auto* cmpButton = new QPushButton(Q(texts::kLayoutCalc), comparePanel);
    cmpButton->setObjectName(QStringLiteral("LayoutCmpCalcButton"));
    // The button fires the same action as the menu command.
    connect(cmpButton, &QPushButton::clicked, cmpCalc, &QAction::trigger);
    panelRow->addWidget(cmpButton, 0, Qt::AlignTop);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(matrix_);
    split->addWidget(comparePanel);
    // The matrix starts at 400 pixels and the compare panel at its saved height, which is never
    // below 80.
    split->setSizes({400, std::max(80, ctx_.View.ReadInt(kForm, "LayoutCompareHeight", 200))});
    connect(split, &QSplitter::splitterMoved, this,
            [this, comparePanel] { ctx_.View.WriteInt(kForm, "LayoutCompareHeight", comparePanel->height()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(split, 1);
    connect(&ctx_.Hub, &ViewHub::archiveChanged, this, [this] { Refresh(false); });
    // Both hub signals refresh without force, so a signal that leaves the archive and offset
    // revisions unchanged returns at once.
    connect(&ctx_.Hub, &ViewHub::offsetChanged, this, [this] { Refresh(false); });
}

void LayoutTab::SetShown(bool shown) {
    shown_ = shown;
    // Showing the tab forces a rebuild, while hiding it only stops further refreshes.
    if (shown) Refresh(true);
}

void LayoutTab::Refresh(bool force) {
    if (!shown_) return;
    const app::TRevisions& now = ctx_.Ws.Revisions();
    // Only BuildMatrix records these revisions, so a rebuild by Enter or the command also counts
    // as up to date here.
    if (!force && now.Archive == builtArchive_ && now.Offset == builtOffset_) return;
    BuildMatrix();
    BuildCompareLists();
}

void LayoutTab::BuildMatrix() {
    builtArchive_ = ctx_.Ws.Revisions().Archive;
    builtOffset_ = ctx_.Ws.Revisions().Offset;
    ctx_.View.WriteInt(kForm, "LayoutLen", length_->value());
    app::BusyGuard busy(ctx_.Hooks);
    ctx_.Hooks.ShowStatus(texts::kLayoutBuilding);
    built_ = ctx_.Ws.Views().Layout(length_->value(), ctx_.Ws.Archive().Offset());
    matrix_->clear();
    matrix_->setRowCount(static_cast<int>(built_.Counts.size()));
    // There is one column per draw of the window after the count column; for example, three
    // LastDraws give four columns, headed by the count caption and the three draw numbers.
    matrix_->setColumnCount(static_cast<int>(built_.LastDraws.size()) + 1);
    QStringList header{Q(texts::kLayoutCountColumn)};
    for (const int draw : built_.LastDraws) header << QString::number(draw);
    matrix_->setHorizontalHeaderLabels(header);
    matrix_->setColumnWidth(0, 50);
    // Rows follow Cells while the row count came from Counts; each row's count goes to column 0,
    // and its cells shift one column right.
    for (std::size_t r = 0; r < built_.Cells.size(); ++r) {
        auto* count = new QTableWidgetItem(QString::number(built_.Counts[r]));
        // With only the enabled flag set, the count cell cannot be selected.
        count->setFlags(Qt::ItemIsEnabled);
        matrix_->setItem(static_cast<int>(r), 0, count);
        for (std::size_t c = 0; c < built_.Cells[r].size(); ++c) {
            auto* item = new QTableWidgetItem(Q(LayoutCellText(built_, built_.Cells[r][c])));
            item->setTextAlignment(Qt::AlignCenter);
            matrix_->setItem(static_cast<int>(r), static_cast<int>(c) + 1, item);
        }
    }
    // Each column as wide as its widest text, at least 40 pixels.
    const QFontMetrics metrics = matrix_->fontMetrics();
    for (int c = 1; c < matrix_->columnCount(); ++c) {
        // Each width starts from the header text plus 10 pixels, at least 40, and widens to the
        // widest cell text plus 10.
        int width = std::max(40, metrics.horizontalAdvance(header[c]) + 10);
        for (int r = 0; r < matrix_->rowCount(); ++r)
            if (const QTableWidgetItem* item = matrix_->item(r, c))
                width = std::max(width, metrics.horizontalAdvance(item->text()) + 10);
        matrix_->setColumnWidth(c, width);
    }
    Paint();
    ctx_.Hooks.ShowStatus("");
}

void LayoutTab::BuildCompareLists() {
    for (int k = 0; k < kCompareLists; ++k) {
        QSpinBox* box = compareLength_[static_cast<std::size_t>(k)];
        QTableWidget* list = compare_[static_cast<std::size_t>(k)];
        ctx_.View.WriteInt(kForm, Format("LayoutCompareLen%d", {k + 1}), box->value());
        const TCompareList built = ctx_.Ws.Views().CompareList(box->value(), ctx_.Ws.Archive().Offset());
        // Sorting stays off while filling, because with it on each setItem could move the row
        // being filled and later items would land in the wrong rows.
        list->setSortingEnabled(false);
        list->setRowCount(static_cast<int>(built.Rows.size()));
        // The second header shows the caption the build returns for this list.
        list->setHorizontalHeaderLabels({Q(texts::kLayoutCountColumn), Q(built.Caption)});
        for (std::size_t i = 0; i < built.Rows.size(); ++i) {
            auto* count = new QTableWidgetItem;
            // The count is stored as a number, so sorting puts 10 above 9 instead of ordering the
            // texts.
            count->setData(Qt::DisplayRole, built.Rows[i].Count);
            list->setItem(static_cast<int>(i), 0, count);
            auto* numbers = new QTableWidgetItem(Q(built.Rows[i].Numbers));
            // The tooltip shows the whole numbers text when the column cuts it short.
            numbers->setToolTip(numbers->text());
            list->setItem(static_cast<int>(i), 1, numbers);
        }
        list->setSortingEnabled(true);
        // Each list shows its highest counts first.
        list->sortByColumn(0, Qt::DescendingOrder);
    }
}

void LayoutTab::Paint() {
    for (int r = 0; r < matrix_->rowCount(); ++r)
        for (int c = 1; c < matrix_->columnCount(); ++c)
            if (QTableWidgetItem* item = matrix_->item(r, c))
                item->setBackground(QColor(
                    static_cast<QRgb>(0xFF000000u | LayoutCellColour(built_, r + 1, c, gradient_->isChecked()))));
}

bool LayoutTab::SelectionInNumbers() const {
    const QModelIndexList cells = matrix_->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) return false;
    for (const QModelIndex& i : cells)
        if (i.column() < 1) return false;
    return true;
}

std::vector<int> LayoutTab::SelectedNumbers() const {
    std::set<int> numbers;
    for (const QModelIndex& i : matrix_->selectionModel()->selectedIndexes()) {
        // Count-column cells and indices outside the last build are skipped.
        if (i.column() < 1 || i.row() >= static_cast<int>(built_.Cells.size())) continue;
        const auto& row = built_.Cells[static_cast<std::size_t>(i.row())];
        if (static_cast<std::size_t>(i.column() - 1) >= row.size()) continue;
        for (const std::uint8_t n : row[static_cast<std::size_t>(i.column() - 1)].Numbers) numbers.insert(n);
    }
    // The set drops duplicates and sorts, so cells holding {3, 7} and {7, 12} give 3, 7, 12.
    return {numbers.begin(), numbers.end()};
}

void LayoutTab::FilterSelected(bool exclude) {
    // The remove command passes exclude as true and keep passes false; the tab caption goes to the
    // filter along with the numbers.
    ctx_.Ws.Combinations().FilterByNumbers(SelectedNumbers(), Q(texts::kMainWindowSchemeTab).toStdString(), exclude);
}

}  // namespace corvel::gui
