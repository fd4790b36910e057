/*
 * Collects the settings for sending a sheet view to a workbook on two tabbed pages: sheet texts
 * and page options, and an ordered, checkable field list. The constructor builds both pages before
 * the parameters-button menu, because BuildActions creates the open and save actions that the menu
 * adds. It then loads the given parameters through ShowParameters. The field tree holds the only
 * copy of the columns: every edit reads it back with FieldsShown, changes a copy and shows it
 * again with ShowFields, which regroups the fields and sets the current row. Column widths and the
 * open-after box are stored in the view settings whenever the dialog finishes.
 */
#include "dialogs/ExportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "FileDialog.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "dialogs/ExportFieldDialog.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// Settings section under which the column widths and the open-after choice are stored.
constexpr const char* kForm = "TFormExpExcel";
constexpr const char* kWidthsKey = "FieldsWidths";
constexpr const char* kOpenKey = "OpenAfterExport";
// The four columns are caption, alignment, width and physical name. This count sizes both the tree
// and the stored width list.
constexpr int kFieldColumns = 4;
constexpr int kSheetNameLength = 128;
// Hidden per-row data on column 0 holds the field's source id and alignment code, which the
// visible texts do not carry; FieldsShown reads them back.
constexpr int kSourceRole = Qt::UserRole;
constexpr int kAlignRole = Qt::UserRole + 1;

// The same hint goes into the tooltip and the status bar.
void SetHint(QWidget* w, const i18n::TextId& hint) {
    w->setToolTip(Q(hint));
    w->setStatusTip(Q(hint));
}

}  // namespace

// The order of steps matters here: both pages are built first because BuildColumnsPage creates
// fields_ and, through BuildActions, the open and save actions used by the menu below.
ExportDialog::ExportDialog(GuiContext& ctx, app::TSheetView view, const TExportParameters& parameters, bool keepAllowed,
                           std::uint64_t allRows, std::uint64_t selectedRows, int startMode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), view_(std::move(view)), allRows_(allRows), selectedRows_(selectedRows) {
    setObjectName(QStringLiteral("TFormExpExcel"));
    setWindowTitle(Q(texts::kExportDialogTitle));

    pages_ = new QTabWidget(this);
    auto* sheetPage = new QWidget(pages_);
    auto* columnsPage = new QWidget(pages_);
    pages_->addTab(sheetPage, Q(texts::kExportSheetPage));
    pages_->addTab(columnsPage, Q(texts::kExportColumnsPage));
    BuildSheetPage(sheetPage);
    BuildColumnsPage(columnsPage);

    keep_ = new QCheckBox(Q(texts::kExportKeepParameters), this);
    keep_->setObjectName(QStringLiteral("SaveCheckBox"));
    keep_->setEnabled(keepAllowed);
    // The keep box can be ticked only when keeping is allowed, whatever Restore says.
    keep_->setChecked(keepAllowed && parameters.Restore);
    open_ = new QCheckBox(Q(texts::kExportOpenAfter), this);
    open_->setObjectName(QStringLiteral("OpenCheckBox"));
    // The open-after box starts ticked when nothing is stored.
    open_->setChecked(ctx_.View.ReadBool(kForm, kOpenKey, true));

    parametersButton_ = new QPushButton(Q(texts::kExportParametersButton), this);
    parametersButton_->setObjectName(QStringLiteral("ParamsButton"));
    SetHint(parametersButton_, texts::kExportParametersButtonHint);
    auto* menu = new QMenu(parametersButton_);
    menu->addAction(openFile_);
    menu->addAction(saveFile_);
    parametersButton_->setMenu(menu);
    // When keeping is not allowed, the parameter-file menu is hidden, not just disabled.
    parametersButton_->setVisible(keepAllowed);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Ok)->setToolTip(Q(texts::kExportOkHint));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    buttons_->button(QDialogButtonBox::Cancel)->setToolTip(Q(texts::kExportCancelHint));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // finished is emitted for both OK and Cancel, so the column widths and the open-after choice
    // are stored either way.
    connect(this, &QDialog::finished, this, [this] {
        QHeaderView* header = fields_->header();
        std::vector<int> widths;
        for (int c = 0; c < kFieldColumns; ++c) widths.push_back(header->sectionSize(c));
        ctx_.View.WriteInts(kForm, kWidthsKey, widths);
        ctx_.View.WriteBool(kForm, kOpenKey, open_->isChecked());
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(parametersButton_);
    bottom->addStretch(1);
    bottom->addWidget(buttons_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(keep_);
    layout->addWidget(open_);
    layout->addLayout(bottom);

    // startMode is clamped to the two modes, so 5 becomes 1. UpdateRowCount is also called
    // directly, because no index change is signalled when the index stays at 0.
    mode_->setCurrentIndex(std::clamp(startMode, 0, 1));
    UpdateRowCount();
    // Nothing is selected yet, so this first fill makes the first field current.
    ShowParameters(parameters, true);
    // Switching tabs moves the focus to the title on the first page and to the field list on the
    // second.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            title_->setFocus();
        else
            fields_->setFocus();
    });
    title_->setFocus();
    resize(640, 480);
}

void ExportDialog::BuildSheetPage(QWidget* page) {
    title_ = new QLineEdit(page);
    title_->setObjectName(QStringLiteral("edTitle"));
    notes_ = new QLineEdit(page);
    notes_->setObjectName(QStringLiteral("edNotes"));
    dateLine_ = new QCheckBox(Q(texts::kExportDateLine), page);
    dateLine_->setObjectName(QStringLiteral("DateCreateCheckBox"));

    auto* sheetGroup = new QGroupBox(Q(texts::kExportSheetGroup).trimmed(), page);
    sheetName_ = new QLineEdit(sheetGroup);
    sheetName_->setObjectName(QStringLiteral("edPageName"));
    sheetName_->setMaxLength(kSheetNameLength);
    orientation_ = new QComboBox(sheetGroup);
    orientation_->setObjectName(QStringLiteral("edOrientation"));
    orientation_->addItems({Q(texts::kExportOrientationNone), Q(texts::kExportOrientationPortrait),
                            Q(texts::kExportOrientationLandscape)});
    fontSize_ = new QSpinBox(sheetGroup);
    fontSize_->setObjectName(QStringLiteral("edFontSize"));
    // Font sizes run from 1 to 100; the spin box clamps a stored value outside that range.
    fontSize_->setRange(1, 100);
    auto* sheetForm = new QFormLayout(sheetGroup);
    sheetForm->addRow(Q(texts::kExportSheetNameLabel), sheetName_);
    sheetForm->addRow(Q(texts::kExportOrientationLabel), orientation_);
    sheetForm->addRow(Q(texts::kExportFontSizeLabel), fontSize_);

    auto* modeGroup = new QGroupBox(Q(texts::kExportModeGroup).trimmed(), page);
    mode_ = new QComboBox(modeGroup);
    mode_->setObjectName(QStringLiteral("edSendMode"));
    mode_->addItems({Q(texts::kExportModeAll), Q(texts::kExportModeSelected)});
    rows_ = new QLineEdit(modeGroup);
    rows_->setObjectName(QStringLiteral("edRecNum"));
    // The row count is shown only; it follows the mode through UpdateRowCount.
    rows_->setReadOnly(true);
    auto* modeForm = new QFormLayout(modeGroup);
    modeForm->addRow(mode_);
    modeForm->addRow(Q(texts::kExportRowsLabel), rows_);
    connect(mode_, &QComboBox::currentIndexChanged, this, &ExportDialog::UpdateRowCount);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(Q(texts::kExportTitleLabel), page));
    layout->addWidget(title_);
    layout->addWidget(new QLabel(Q(texts::kExportNotesLabel), page));
    layout->addWidget(notes_);
    layout->addWidget(dateLine_);
    layout->addWidget(sheetGroup);
    layout->addWidget(modeGroup);
    layout->addStretch(1);
}

void ExportDialog::BuildColumnsPage(QWidget* page) {
    fields_ = new QTreeWidget(page);
    fields_->setObjectName(QStringLiteral("FieldsList"));
    fields_->setRootIsDecorated(false);
    fields_->setColumnCount(kFieldColumns);
    fields_->setHeaderLabels({Q(texts::kExportFieldsCaption), Q(texts::kExportFieldsAlign),
                              Q(texts::kExportFieldsWidth), Q(texts::kExportFieldsPhysical)});
    fields_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stored widths are used only when ReadInts returns a value; otherwise the widths are 200,
    // 120, 70 and 160. Each width is clamped to 20..1000, so a stored 5 becomes 20.
    const std::vector<int> widths =
        ctx_.View.ReadInts(kForm, kWidthsKey, kFieldColumns).value_or(std::vector<int>{200, 120, 70, 160});
    for (int c = 0; c < kFieldColumns; ++c) fields_->header()->resizeSection(c, std::clamp(widths[c], 20, 1000));
    // Only column 0 carries a check box. Changes made while filling_ is set come from ShowFields
    // itself and are ignored.
    connect(fields_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        // A check box changed: the list is rebuilt once the click is handled.
        if (!filling_ && column == 0) QMetaObject::invokeMethod(this, &ExportDialog::Regroup, Qt::QueuedConnection);
    });
    connect(fields_, &QTreeWidget::itemSelectionChanged, this, &ExportDialog::UpdateActions);
    // A double click opens the same field editor as the Rename action.
    connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this] { EditField(); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(Q(texts::kExportFieldsLabel), page));
    auto* row = new QHBoxLayout;
    row->addWidget(fields_, 1);
    auto* side = new QVBoxLayout;
    row->addLayout(side);
    layout->addLayout(row, 1);
    BuildActions(page, side);
}

void ExportDialog::BuildActions(QWidget* page, QVBoxLayout* side) {
    // Each action is also added to the dialog with a WidgetWithChildrenShortcut context, so its
    // shortcut works anywhere inside the dialog.
    auto make = [this](const char* name, const i18n::TextId& caption, const i18n::TextId& hint, QKeySequence key) {
        auto* a = new QAction(Q(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(Q(hint));
        a->setStatusTip(Q(hint));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    openFile_ =
        make("OpenFile", texts::kExportOpenFile, texts::kExportOpenFileHint, QKeySequence(Qt::CTRL | Qt::Key_O));
    saveFile_ =
        make("SaveFile", texts::kExportSaveFile, texts::kExportSaveFileHint, QKeySequence(Qt::CTRL | Qt::Key_S));
    moveUp_ = make("MoveUp", texts::kExportMoveUp, texts::kExportMoveUpHint, QKeySequence(Qt::CTRL | Qt::Key_Up));
    moveDown_ =
        make("MoveDown", texts::kExportMoveDown, texts::kExportMoveDownHint, QKeySequence(Qt::CTRL | Qt::Key_Down));
    rename_ = make("Rename", texts::kExportRename, texts::kExportRenameHint, QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(openFile_, &QAction::triggered, this, &ExportDialog::LoadFile);
    connect(saveFile_, &QAction::triggered, this, &ExportDialog::SaveFile);
    connect(moveUp_, &QAction::triggered, this, [this] { Move(-1); });
    connect(moveDown_, &QAction::triggered, this, [this] { Move(1); });
    connect(rename_, &QAction::triggered, this, &ExportDialog::EditField);

    // Only the move and rename actions get side buttons; open and save are reached through the
    // parameters menu. Each button triggers its action and follows the action's enabled state
    // through the changed signal.
    for (QAction* a : {moveUp_, moveDown_, rename_}) {
        auto* button = new QPushButton(a->text(), page);
        button->setObjectName(a->objectName() + QStringLiteral("Button"));
        button->setToolTip(a->toolTip());
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, button, [a, button] { button->setEnabled(a->isEnabled()); });
        side->addWidget(button);
    }
    side->addStretch(1);
}

// With withTitle false, the title line keeps whatever is in it now.
void ExportDialog::ShowParameters(const TExportParameters& p, bool withTitle) {
    if (withTitle) title_->setText(Q(p.Title));
    notes_->setText(Q(p.Notes));
    dateLine_->setChecked(p.ShowCreateTime);
    sheetName_->setText(Q(p.SheetName));
    // Orientation codes outside 0..2 are clamped, so 7 shows as the third entry, landscape.
    orientation_->setCurrentIndex(std::clamp(p.Orientation, 0, 2));
    fontSize_->setValue(p.BaseFontSize);
    // The row selected now is handed to ShowFields as the one to keep current.
    ShowFields(p.Fields, SelectedField());
}

// A selection of -1 is passed on as fields.size(), an index past the end. The index
// RegroupCheckedFields returns becomes the current row, and any value at or past the end falls
// back to row 0.
void ExportDialog::ShowFields(std::vector<TExportField> fields, int selected) {
    const std::size_t at =
        RegroupCheckedFields(fields, selected < 0 ? fields.size() : static_cast<std::size_t>(selected));
    // filling_ stays set while the items are created, so the setCheckState calls below do not
    // queue a Regroup through itemChanged.
    filling_ = true;
    fields_->clear();
    for (const TExportField& f : fields) {
        auto* item = new QTreeWidgetItem(fields_);
        // Items can be checked but not edited in place; captions change only through the field
        // editor.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setText(0, Q(f.Caption));
        item->setCheckState(0, f.Checked ? Qt::Checked : Qt::Unchecked);
        item->setText(1, Q(ExportAlignText(f.Align)));
        item->setText(2, Q(f.WidthText));
        item->setText(3, Q(f.PhysicalName));
        item->setData(0, kSourceRole, f.SourceId);
        item->setData(0, kAlignRole, f.Align);
    }
    filling_ = false;
    const int row = at < fields.size() ? static_cast<int>(at) : 0;
    if (QTreeWidgetItem* item = fields_->topLevelItem(row)) {
        fields_->setCurrentItem(item);
        fields_->scrollToItem(item);
    }
    // The move and rename actions are enabled again to match the new current row.
    UpdateActions();
}

// Rebuilds the fields from the tree rows in their shown order. Source id and alignment come from
// the hidden roles; caption, width and physical name come from the column texts.
std::vector<TExportField> ExportDialog::FieldsShown() const {
    std::vector<TExportField> fields;
    for (int i = 0; i < fields_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = fields_->topLevelItem(i);
        TExportField f;
        f.SourceId = item->data(0, kSourceRole).toInt();
        f.Caption = S(item->text(0));
        f.Checked = item->checkState(0) == Qt::Checked;
        f.Align = item->data(0, kAlignRole).toInt();
        f.WidthText = S(item->text(2));
        f.PhysicalName = S(item->text(3));
        fields.push_back(std::move(f));
    }
    return fields;
}

// Every value is read from the widgets: the keep box becomes Restore and the fields come in their
// shown order.
TExportParameters ExportDialog::Parameters() const {
    TExportParameters p;
    p.Title = S(title_->text());
    p.Notes = S(notes_->text());
    p.ShowCreateTime = dateLine_->isChecked();
    p.SheetName = S(sheetName_->text());
    p.Orientation = orientation_->currentIndex();
    p.BaseFontSize = fontSize_->value();
    p.Restore = keep_->isChecked();
    p.Fields = FieldsShown();
    return p;
}

int ExportDialog::SendMode() const { return mode_->currentIndex(); }

bool ExportDialog::OpenAfter() const { return open_->isChecked(); }

// Returns -1 unless the current item is also selected, so a current item left over after the
// selection was cleared does not count.
int ExportDialog::SelectedField() const {
    QTreeWidgetItem* item = fields_->currentItem();
    return item && item->isSelected() ? fields_->indexOfTopLevelItem(item) : -1;
}

// Runs queued after a check box change; reading the tree back and showing it again regroups the
// checked fields.
void ExportDialog::Regroup() { ShowFields(FieldsShown(), SelectedField()); }

// Swaps the selected field with its neighbour and rebuilds the list with the moved field current.
// For example, at 2 with by -1 swaps rows 2 and 1. Nothing happens with no selection or at either
// end of the list.
void ExportDialog::Move(int by) {
    const int at = SelectedField();
    std::vector<TExportField> fields = FieldsShown();
    const int to = at + by;
    if (at < 0 || to < 0 || to >= static_cast<int>(fields.size())) return;
    std::swap(fields[static_cast<std::size_t>(at)], fields[static_cast<std::size_t>(to)]);
    ShowFields(std::move(fields), to);
}

// Edits a copy of the selected field in ExportFieldDialog. On OK the edited field replaces it and
// the list is rebuilt with the same index selected.
void ExportDialog::EditField() {
    const int at = SelectedField();
    if (at < 0) return;
    std::vector<TExportField> fields = FieldsShown();
    ExportFieldDialog dialog(fields[static_cast<std::size_t>(at)], this);
    if (dialog.exec() != QDialog::Accepted) return;
    fields[static_cast<std::size_t>(at)] = dialog.Field();
    ShowFields(std::move(fields), at);
}

// A hook set through SetChooseFile makes the choice when present. Otherwise the file dialog opens
// in the workspace folder with the parameter-file filter and the exp extension. An empty result
// means no file was chosen.
QString ExportDialog::ChooseFile(bool save) {
    if (chooseFile_) return chooseFile_(save);
    return FileDialog::Choose(this, QString(), QString::fromStdString(ctx_.Ws.Files().Folder.string()),
                              Q(texts::kExportParamsFilter), save, QStringLiteral("exp"));
}

void ExportDialog::LoadFile() {
    const QString file = ChooseFile(false);
    if (file.isEmpty()) return;
    // The file is read into a copy of the parameters shown now; the widgets change only if the
    // load succeeds.
    TExportParameters p = Parameters();
    try {
        // The busy guard is destroyed when the try block ends, which is before the handler shows
        // the error.
        app::BusyGuard busy(ctx_.Hooks);
        app::LoadViewSheetFile(std::filesystem::path(QFile::encodeName(file).toStdString()), view_, p);
    } catch (const std::exception& e) {
        ctx_.Hooks.Error(e.what());
        return;
    }
    ShowParameters(p, true);
}

void ExportDialog::SaveFile() {
    const QString file = ChooseFile(true);
    if (file.isEmpty()) return;
    try {
        app::BusyGuard busy(ctx_.Hooks);
        // What is saved is exactly what the dialog shows at this moment, the keep box included.
        app::SaveViewSheetFile(std::filesystem::path(QFile::encodeName(file).toStdString()), view_, Parameters());
    } catch (const std::exception& e) {
        ctx_.Hooks.Error(e.what());
    }
}

// Move up needs a row above, move down a row below, and rename any selection. For example, with 3
// rows and row 2 selected, only move up and rename are enabled.
void ExportDialog::UpdateActions() {
    const int at = SelectedField();
    const int count = fields_->topLevelItemCount();
    moveUp_->setEnabled(at > 0);
    moveDown_->setEnabled(at >= 0 && at + 1 < count);
    rename_->setEnabled(at >= 0);
    // keep_ is null if this runs before the constructor creates it. After that, the file actions
    // follow whether keeping is allowed.
    const bool files = keep_ == nullptr || keep_->isEnabled();
    openFile_->setEnabled(files);
    saveFile_->setEnabled(files);
}

void ExportDialog::UpdateRowCount() {
    // Mode 1 shows the count of selected rows; any other mode shows the count of all rows.
    rows_->setText(QString::number(mode_->currentIndex() == 1 ? selectedRows_ : allRows_));
}

}  // namespace corvel::gui
