/*
 * Builds the scenario tab: a record list over the workspace's scenario list, a footer with the
 * line count, the run control's status panels, and the script library panel. The list and panels
 * sit in a vertical splitter, and the scenario commands are registered in the shared ActionList.
 * Every command acts through the scenario service (Open, SaveAs, Append, Add, Replace, Delete,
 * Clear, SwapWithNext) and the list only follows: the hub's scenarioChanged and settingsChanged
 * signals call Refresh, which resets the model and rewrites the count. Commands on one line pick
 * their row through ChosenRow, and after an edit, an addition or a move SelectRow puts the cursor
 * on the affected line. The library panel's height is applied on the first show and when the panel
 * is switched on, and stored when the splitter is dragged.
 */
#include "tabs/ScenarioTab.h"
#include "ListLayout.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "ActionList.h"
#include "ScenarioRunControl.h"
#include "FileDialog.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "SheetExportRun.h"
#include "ToolStrip.h"
#include "app/ScriptInput.h"
#include "dialogs/ScriptItemDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "models/ScenarioModel.h"
#include "tabs/CombsTab.h"
#include "tabs/ScriptLibraryPanel.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
constexpr const char* kLibraryHeightKey = "ScriptLibraryHeight";
// The library panel's height in pixels when the view settings hold none.
constexpr int kDefaultLibraryHeight = 220;

std::filesystem::path ToPath(const QString& file) {
    // encodeName gives the local 8-bit file name bytes that std::filesystem passes to the system.
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

}  // namespace

ScenarioTab::ScenarioTab(GuiContext& ctx, CombsTab& combs, QWidget* parent)
    : QWidget(parent), ctx_(ctx), combs_(combs) {
    setObjectName(QStringLiteral("ScenarioTab"));
    // The model shows the scenario service's list, read through the statistics registry; it is
    // reset in Refresh.
    model_ = new ScenarioModel(ctx_.Ws.Scenario().List(), ctx_.Ws.Statistics().Registry(), this);
    view_ = NewRecordList(this, QStringLiteral("ScenarioView"), model_, QAbstractItemView::ExtendedSelection);
    QHeaderView* columns = view_->horizontalHeader();
    for (int c = 0; c < ScenarioModel::ColumnCount; ++c)
        columns->resizeSection(c, std::max(ScenarioModel::ColumnWidth(c), columns->sectionSizeHint(c)));

    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("ScenarioFooter"));
    footer_->setContentsMargins(6, 2, 6, 2);
    run_ = new ScenarioRunControl(ctx_, this);
    library_ = new ScriptLibraryPanel(ctx_, this);

    BuildActions();
    connect(&ctx_.Hub, &ViewHub::scenarioChanged, this, &ScenarioTab::Refresh);
    // A new registry may read the filters otherwise.
    connect(&ctx_.Hub, &ViewHub::settingsChanged, this, &ScenarioTab::Refresh);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &ctx_.Actions, &ActionList::UpdateAll);
    // ChosenRow depends on both the selection and the current row, so a change of either
    // re-evaluates the enabled checks.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, &ctx_.Actions, &ActionList::UpdateAll);
    Refresh();
}

void ScenarioTab::BuildActions() {
    ActionList& a = ctx_.Actions;
    // Shared enabled check: save, separator, clear and sheet export need at least one line.
    auto hasLines = [this] { return Lines() > 0; };
    auto* open = a.Add("ScriptOpen", Q(texts::kScenarioTabOpen), QKeySequence(Qt::CTRL | Qt::Key_J),
                       Q(texts::kScenarioTabOpenHint), nullptr, [this] { Open(); });
    auto* save = a.Add("ScriptSave", Q(texts::kScenarioTabSave), QKeySequence(Qt::CTRL | Qt::Key_I),
                       Q(texts::kScenarioTabSaveHint), hasLines, [this] { Save(); });
    // A fresh item (fresh true, replace -1) starts from an empty line and is appended at the end.
    auto* add = a.Add("ScriptAdd", Q(texts::kScenarioTabAdd), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                      Q(texts::kScenarioTabAddHint), nullptr,
                      [this] { EditLine(Q(texts::kScriptItemNewTitle), {}, true, -1); });
    auto* empty = a.Add("ScriptEmpty", Q(texts::kScenarioTabEmpty), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Insert),
                        Q(texts::kScenarioTabEmptyHint), hasLines, [this] { AddSeparator(); });
    auto* load = a.Add("ScriptLoad", Q(texts::kScenarioTabLoad), {}, Q(texts::kScenarioTabLoadHint), nullptr,
                       [this] { Load(); });
    auto isLine = [this] { return ChosenIsLine(); };
    // Cloning opens the chosen line's text as a new item and appends it. Separators cannot be
    // cloned or edited, since isLine excludes them.
    auto* clone = a.Add("ScriptClone", Q(texts::kScenarioTabClone), QKeySequence(Qt::CTRL | Qt::Key_K),
                        Q(texts::kScenarioTabCloneHint), isLine, [this] {
                            const int row = ChosenRow();
                            EditLine(Q(texts::kScriptItemNewTitle),
                                     ctx_.Ws.Scenario().List().Line(static_cast<std::size_t>(row)), false, -1);
                        });
    // Editing passes the chosen row as replace, so OK overwrites that line in place.
    auto* edit = a.Add("ScriptEdit", Q(texts::kScenarioTabEdit), QKeySequence(Qt::CTRL | Qt::Key_Return),
                       Q(texts::kScenarioTabEditHint), isLine, [this] {
                           const int row = ChosenRow();
                           EditLine(Q(texts::kScriptItemEditTitle),
                                    ctx_.Ws.Scenario().List().Line(static_cast<std::size_t>(row)), false, row);
                       });
    // The menu shows the first key: "Ctrl+Enter", as the key is called; the
    // main Enter key (Return to the toolkit) works the same.
    edit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_Return)});
    auto* del = a.Add(
        "ScriptDel", Q(texts::kScenarioTabDelete), QKeySequence(Qt::ALT | Qt::Key_Delete),
        Q(texts::kScenarioTabDeleteHint), [this] { return !SelectedRows().empty(); }, [this] { DeleteSelected(); });
    auto* clear = a.Add("ScriptClr", Q(texts::kScenarioTabClear), {}, Q(texts::kScenarioTabClearHint), hasLines,
                        [this] { Clear(); });
    auto* up = a.Add(
        "ScriptUp", Q(texts::kScenarioTabUp), QKeySequence(Qt::CTRL | Qt::Key_Up), {},
        [this] { return ChosenRow() > 0; }, [this] { Move(true); });
    auto* down = a.Add(
        "ScriptDown", Q(texts::kScenarioTabDown), QKeySequence(Qt::CTRL | Qt::Key_Down), {},
        [this] {
            const int row = ChosenRow();
            // Example: with 5 lines, row 3 can move down (3 + 1 < 5) but row 4, the last, cannot.
            return row >= 0 && static_cast<std::size_t>(row) + 1 < Lines();
        },
        [this] { Move(false); });

    add->setIconText(Q(texts::kScenarioTabAddIcon));
    empty->setIconText(Q(texts::kScenarioTabEmptyIcon));
    up->setIconText(Q(texts::kScenarioTabUpIcon));
    down->setIconText(Q(texts::kScenarioTabDownIcon));

    auto* xls = a.Add("ScriptXlsExport", Q(texts::kScenarioXlsExport), {}, {}, hasLines,
                      [this] { ExportViewToSheet(ctx_, view_, Q(texts::kMainWindowScenarioTab), kForm); });
    xls->setIconText(Q(texts::kExportIcon));

    menuActions_ = {open, save,    load, xls,   nullptr, add, empty, clone,
                    edit, nullptr, del,  clear, nullptr, up,  down,  nullptr};
    // The run control's and the catalogue's commands follow the tab's own in the menu, after a
    // separator.
    menuActions_ += run_->MenuActions();
    menuActions_ << nullptr << library_->MenuActions();

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("ScenarioToolBar"));
    toolbar->AddGroup({open, save, load});
    toolbar->AddGroup({add, empty, clone, edit});
    toolbar->AddGroup({del, clear});
    toolbar->AddGroup({up, down});
    const QList<QAction*> runActions = run_->ToolbarActions();
    // Only the first three of the run control's toolbar actions go into this strip.
    toolbar->AddGroup({runActions[0], runActions[1], runActions[2]});

    // The commands on the selected lines take their keys only in this list:
    // Ctrl+Up in another list must not move scenario lines.
    view_->addActions({add, empty, clone, edit, del, clear, up, down});
    // Add, separator and clear keep their default context, so their keys also work outside the
    // list.
    for (QAction* action : {clone, edit, del, up, down}) action->setShortcutContext(Qt::WidgetShortcut);
    // A double-click triggers the edit command.
    connect(view_, &QAbstractItemView::doubleClicked, this, [edit] { edit->trigger(); });

    // The editor: the lines, then the status bar of the lines and of the
    // running scenario's cycle, line, stakes made and variant.
    auto* editor = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(2);
    editorLayout->addWidget(view_, 1);
    auto* panels = new QHBoxLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(footer_);
    // Four panels, filled by the run control: cycle, line, stakes made and variant text.
    QLabel* labels[4];
    for (QLabel*& label : labels) {
        label = new QLabel(editor);
        label->setContentsMargins(6, 2, 6, 2);
        panels->addWidget(label);
    }
    labels[0]->setObjectName(QStringLiteral("ScenarioCyclePanel"));
    labels[1]->setObjectName(QStringLiteral("ScenarioLinePanel"));
    labels[2]->setObjectName(QStringLiteral("ScenarioStakesPanel"));
    labels[3]->setObjectName(QStringLiteral("ScenarioTextPanel"));
    // The footer is item 0 and the labels items 1 to 4, so stretch 1 at index 4 lets the text
    // panel take the spare width.
    panels->setStretch(4, 1);
    run_->SetPanels(labels[0], labels[1], labels[2], labels[3]);
    editorLayout->addLayout(panels);

    // The online catalogue under the editor.
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("ScriptLibrarySplitter"));
    splitter_->addWidget(editor);
    splitter_->addWidget(library_);
    // The editor takes any extra height, and the catalogue keeps its size; neither can be
    // collapsed to nothing by the handle.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setChildrenCollapsible(false);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // The height is stored only while the panel is shown, so a hidden panel never overwrites
        // the kept value.
        if (library_->isVisible()) ctx_.View.WriteInt(kForm, kLibraryHeightKey, library_->height());
    });
    connect(library_, &ScriptLibraryPanel::switchedOn, this, [this] {
        // Before the first show the splitter has no real height; showEvent applies the height
        // then.
        if (sized_) ApplyLibraryHeight();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(splitter_, 1);
}

void ScenarioTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show sizes the splitter; later shows keep wherever the person dragged the
    // handle.
    if (sized_) return;
    sized_ = true;
    ApplyLibraryHeight();
}

void ScenarioTab::ApplyLibraryHeight() {
    // Example: a splitter 600 high with a 5 px handle gives total 595. A stored 220 gives panel =
    // clamp(220, 80, 475) = 220 and editor 375. A stored 900 gives panel 475 and editor 120. With
    // total 150 the panel gets 80 and the editor max(60, 70) = 70.
    const int total = splitter_->height() - splitter_->handleWidth();
    // A stored height below 80 is raised to 80.
    const int wanted = std::max(80, ctx_.View.ReadInt(kForm, kLibraryHeightKey, kDefaultLibraryHeight));
    // The editor keeps room for a few lines whatever the stored height.
    const int panel = std::clamp(wanted, 80, std::max(80, total - 120));
    splitter_->setSizes({std::max(60, total - panel), panel});
}

std::size_t ScenarioTab::Lines() const { return ctx_.Ws.Scenario().List().Count(); }

std::vector<std::size_t> ScenarioTab::SelectedRows() const {
    std::vector<std::size_t> rows;
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return rows;
    for (const QModelIndex& index : selection->selectedRows())
        if (static_cast<std::size_t>(index.row()) < Lines()) rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Example: with rows 1 and 3 selected, a current row of 3 gives 3, but a current row of 2 (not
// selected) gives 1.
int ScenarioTab::ChosenRow() const {
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return -1;
    const int current = view_->currentIndex().row();
    if (current >= 0 && static_cast<std::size_t>(current) < Lines() && selection->isRowSelected(current))
        return current;
    const std::vector<std::size_t> rows = SelectedRows();
    return rows.empty() ? -1 : static_cast<int>(rows.front());
}

bool ScenarioTab::ChosenIsLine() const {
    const int row = ChosenRow();
    // An empty line is a separator, which IsScriptSeparator tells apart.
    return row >= 0 && !IsScriptSeparator(ctx_.Ws.Scenario().List().Line(static_cast<std::size_t>(row)));
}

void ScenarioTab::Refresh() {
    model_->Reset();
    // The footer is rewritten together with the model, so the count matches the list after every
    // change.
    footer_->setText(Q(Format(texts::kScenarioStatusLines, {Lines()})));
}

void ScenarioTab::SelectRow(int row) {
    // An out-of-range row is ignored. Setting the current index as well as the selection makes
    // ChosenRow return this row.
    if (row < 0 || row >= model_->rowCount()) return;
    view_->setCurrentIndex(model_->index(row, 0));
    view_->selectRow(row);
    view_->scrollTo(model_->index(row, 0));
}

QString ScenarioTab::ChooseFile(bool save) {
    // An injected chooser answers instead of the native dialog; save picks a save dialog, with the
    // "lsc" suffix.
    if (chooseFile_) return chooseFile_(save);
    return FileDialog::Choose(this, QString(), QString::fromStdString(ctx_.Ws.Files().Folder.string()),
                              Q(texts::kScenarioFileFilter), save, QStringLiteral("lsc"));
}

void ScenarioTab::Open() {
    const QString file = ChooseFile(false);
    if (file.isEmpty()) return;
    // The selection is cleared first because its row numbers mean nothing in the opened file.
    view_->clearSelection();
    ctx_.Ws.Scenario().Open(ToPath(file));
}

void ScenarioTab::Save() {
    const QString file = ChooseFile(true);
    if (file.isEmpty()) return;
    ctx_.Ws.Scenario().SaveAs(ToPath(file));
}

void ScenarioTab::Load() {
    const QString file = ChooseFile(false);
    if (file.isEmpty()) return;
    // Unlike Open, the file's lines are added after the current ones.
    ctx_.Ws.Scenario().Append(ToPath(file));
}

void ScenarioTab::EditLine(const QString& title, const std::string& line, bool fresh, std::ptrdiff_t replace) {
    ScriptItemDialog dialog(ctx_, window());
    dialog.setWindowTitle(title);
    // An empty line gives a default item for a new line; a clone or an edit starts from the parsed
    // line.
    TScriptItem item = app::ParseScriptItem(line);
    // A new line starts from the count of newest draws the combinations tab excludes.
    if (fresh) item.Options.ExcludeDraws = combs_.DrawsExcludeBox()->value();
    dialog.SetItem(item);
    if (dialog.exec() != QDialog::Accepted) return;
    if (replace >= 0) {
        // The edited line is selected again only when the service accepts the replacement.
        if (ctx_.Ws.Scenario().Replace(static_cast<std::size_t>(replace), dialog.Line()))
            SelectRow(static_cast<int>(replace));
        return;
    }
    // An accepted new line is the last one, so the cursor goes to row Lines() - 1.
    if (ctx_.Ws.Scenario().Add(dialog.Line())) SelectRow(static_cast<int>(Lines()) - 1);
}

void ScenarioTab::AddSeparator() {
    // A separator is stored as an empty line.
    if (ctx_.Ws.Scenario().Add(std::string())) SelectRow(static_cast<int>(Lines()) - 1);
}

void ScenarioTab::DeleteSelected() {
    const std::vector<std::size_t> rows = SelectedRows();
    // The confirmation shows how many lines will go; declining deletes nothing.
    if (rows.empty() || !ctx_.Hooks.ConfirmDelete(static_cast<int>(rows.size()))) return;
    // The selection is cleared before deleting because the remaining rows shift up.
    view_->clearSelection();
    ctx_.Ws.Scenario().Delete(rows);
}

void ScenarioTab::Clear() {
    if (Lines() == 0 || !ctx_.Hooks.ConfirmDelete(static_cast<int>(Lines()))) return;
    view_->clearSelection();
    ctx_.Ws.Scenario().Clear();
}

void ScenarioTab::Move(bool up) {
    const int row = ChosenRow();
    if (row < 0) return;
    const int first = up ? row - 1 : row;
    if (first < 0 || static_cast<std::size_t>(first) + 1 >= Lines()) return;
    if (ctx_.Ws.Scenario().SwapWithNext(static_cast<std::size_t>(first))) SelectRow(up ? row - 1 : row + 1);
}

}  // namespace corvel::gui
