/*
 * Lets the person mark favourite statistics methods in a two-level tree of groups and methods,
 * rename the methods and set three list options. The tree is filled from the service's draft.
 * Draft reads it back into a draft, which accept hands to the service's Apply. Item data roles
 * carry each method's registry index, standard caption and code between the two. Commands are
 * actions kept by name in commands_; each is shown as a button and in the tree's context menu, and
 * UpdateCommands enables or disables them.
 */
#include "dialogs/FavoritesDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FileDialog.h"
#include "GuiText.h"
#include "HelpWindow.h"
#include "QtUiHooks.h"
#include "WindowPlacement.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// This name is both the dialog's object name and the key for its stored window placement.
constexpr const char* kForm = "TFormFilters";
constexpr int kIndexRole = Qt::UserRole;         // registry index of a method node, -1 for a group
constexpr int kStandardRole = Qt::UserRole + 1;  // the method's standard caption
constexpr int kCodeRole = Qt::UserRole + 2;      // the method's code

QString NamesFilter() { return Q(texts::kFavoritesNamesFilter); }

}  // namespace

FavoritesDialog::FavoritesDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx), service_(ctx.Ws) {
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(Q(texts::kFavoritesTitle));
    setSizeGripEnabled(true);

    auto* prompt = new QLabel(Q(texts::kFavoritesPrompt), this);
    prompt->setWordWrap(true);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lbTotal"));

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("tvFilters"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The event filter lets the space key toggle a method's mark; see eventFilter.
    tree_->installEventFilter(this);
    // A click (a double click too) on a method toggles its mark: the marks
    // are not the view's own check boxes, which would toggle a second time.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Toggle(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, &FavoritesDialog::UpdateCommands);

    // Each row gives a command's object name, caption, hint and an optional member to run. Rows
    // without a member get their handlers from the lambdas below.
    struct CommandRow {
        const char* Name;
        const i18n::TextId& Caption;
        const i18n::TextId& Hint;
        void (FavoritesDialog::*Run)();
    };
    const CommandRow rows[] = {
        {"CheckNone", texts::kFavoritesCheckNone, texts::kFavoritesCheckNoneHint, nullptr},
        {"CheckAll", texts::kFavoritesCheckAll, texts::kFavoritesCheckAllHint, nullptr},
        {"GroupNone", texts::kFavoritesGroupNone, texts::kFavoritesGroupNoneHint, nullptr},
        {"GroupAll", texts::kFavoritesGroupAll, texts::kFavoritesGroupAllHint, nullptr},
        {"Rename", texts::kFavoritesRename, texts::kFavoritesRenameHint, &FavoritesDialog::Rename},
        {"ResetName", texts::kFavoritesResetName, texts::kFavoritesResetNameHint, nullptr},
        {"Info", texts::kFavoritesInfo, texts::kFavoritesInfoHint, nullptr},
        {"NamesImport", texts::kFavoritesNamesImport, texts::kFavoritesNamesImportHint, &FavoritesDialog::Import},
        {"NamesExport", texts::kFavoritesNamesExport, texts::kFavoritesNamesExportHint, &FavoritesDialog::Export},
    };
    auto* commandColumn = new QVBoxLayout;
    for (const CommandRow& row : rows) {
        auto* action = new QAction(Q(row.Caption), this);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setToolTip(Q(row.Hint));
        action->setStatusTip(Q(row.Hint));
        // Each action is stored in commands_ under its name, added to the tree's context menu and
        // placed on a tool button that mirrors it.
        if (row.Run) connect(action, &QAction::triggered, this, row.Run);
        commands_[row.Name] = action;
        tree_->addAction(action);
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        commandColumn->addWidget(button);
        // A gap after GroupAll and after Info splits the buttons into three blocks.
        if (std::string_view(row.Name) == "GroupAll" || std::string_view(row.Name) == "Info")
            commandColumn->addSpacing(8);
    }
    commandColumn->addStretch(1);
    auto current = [this] { return tree_->currentItem(); };
    connect(commands_["CheckNone"], &QAction::triggered, this, [this] { SetChecks(nullptr, false); });
    connect(commands_["CheckAll"], &QAction::triggered, this, [this] { SetChecks(nullptr, true); });
    // A group command acts on the current method's group, or on the current group itself. With no
    // current item, UpdateCommands keeps these commands disabled.
    auto groupOf = [](QTreeWidgetItem* item) { return IsMethod(item) ? item->parent() : item; };
    connect(commands_["GroupNone"], &QAction::triggered, this,
            [this, current, groupOf] { SetChecks(groupOf(current()), false); });
    connect(commands_["GroupAll"], &QAction::triggered, this,
            [this, current, groupOf] { SetChecks(groupOf(current()), true); });
    // ResetName puts back the standard caption stored in kStandardRole. It changes only the tree;
    // the service sees the change when accept applies the draft.
    connect(commands_["ResetName"], &QAction::triggered, this, [this, current] {
        if (QTreeWidgetItem* item = current(); IsMethod(item))
            item->setText(0, item->data(0, kStandardRole).toString());
    });
    // Info looks the method up in the registry by the index kept in kIndexRole.
    connect(commands_["Info"], &QAction::triggered, this, [this, current] {
        if (QTreeWidgetItem* item = current(); IsMethod(item))
            ShowMethodHelp(ctx_, this, ctx_.Ws.Statistics().Registry().Item(item->data(0, kIndexRole).toInt()));
    });

    auto* options = new QGroupBox(Q(texts::kFavoritesOptions), this);
    ordered_ = new QCheckBox(Q(texts::kFavoritesOrdered), options);
    ordered_->setObjectName(QStringLiteral("cbOrdered"));
    groupName_ = new QCheckBox(Q(texts::kFavoritesShowGroupName), options);
    groupName_->setObjectName(QStringLiteral("cbShowGroupName"));
    methodFlags_ = new QCheckBox(Q(texts::kFavoritesShowMethodFlags), options);
    methodFlags_->setObjectName(QStringLiteral("cbShowMethodFlags"));
    auto* optionsLayout = new QVBoxLayout(options);
    for (QCheckBox* box : {ordered_, groupName_, methodFlags_}) optionsLayout->addWidget(box);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &FavoritesDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &FavoritesDialog::reject);

    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(prompt);
    treeColumn->addWidget(tree_, 1);
    treeColumn->addWidget(total_);
    auto* middle = new QHBoxLayout;
    middle->addLayout(treeColumn, 1);
    middle->addLayout(commandColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addWidget(options);
    layout->addWidget(buttons_);

    // The option boxes and the tree start from the service's current options and draft.
    const app::TListOptions listOptions = service_.Options();
    ordered_->setChecked(listOptions.Ordered);
    groupName_->setChecked(listOptions.ShowGroupName);
    methodFlags_->setChecked(listOptions.ShowMethodFlags);
    BuildTree();
    RestoreWindowPlacement(ctx_.View, kForm, *this, QSize(720, 620));
}

// Shows the dialog modally and stores its placement whether it was accepted or cancelled. It
// returns true only when the dialog closed as accepted, which accept allows only after Apply
// succeeds.
bool FavoritesDialog::Run(GuiContext& ctx, QWidget* parent) {
    FavoritesDialog dialog(ctx, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    SaveWindowPlacement(ctx.View, kForm, dialog);
    return accepted;
}

void FavoritesDialog::BuildTree() {
    // Group nodes get index -1 so IsMethod can tell them apart from methods. Each method stores
    // its index, standard caption and code in the roles that Draft reads back.
    const app::TFavoritesDraft draft = service_.Draft();
    tree_->clear();
    for (const app::TFavoriteGroup& group : draft.Groups) {
        auto* node = new QTreeWidgetItem(tree_, {Q(group.Heading)});
        node->setData(0, kIndexRole, -1);
        for (const app::TFavoriteMethod& m : group.Methods) {
            auto* item = new QTreeWidgetItem(node, {Q(m.Caption)});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setData(0, kIndexRole, m.Index);
            item->setData(0, kStandardRole, Q(m.StandardCaption));
            item->setData(0, kCodeRole, Q(m.Code));
            item->setToolTip(0, Q(m.Code));
            item->setCheckState(0, m.Favorite ? Qt::Checked : Qt::Unchecked);
        }
    }
    tree_->expandAll();
    // The total shown is the registry's count of methods.
    total_->setText(Q(Format(texts::kFavoritesTotal, {ctx_.Ws.Statistics().Registry().Count()})));
    UpdateCommands();
}

// A null item or a group node, with index -1, is not a method.
bool FavoritesDialog::IsMethod(const QTreeWidgetItem* item) { return item && item->data(0, kIndexRole).toInt() >= 0; }

void FavoritesDialog::UpdateCommands() {
    // All commands are disabled while the hooks report that the program is busy. Group commands
    // also need a current item, and method commands a current method.
    const bool idle = ctx_.Hooks.IsIdle();
    QTreeWidgetItem* item = tree_->currentItem();
    for (const char* name : {"CheckNone", "CheckAll", "NamesImport", "NamesExport"}) commands_[name]->setEnabled(idle);
    for (const char* name : {"GroupNone", "GroupAll"}) commands_[name]->setEnabled(idle && item);
    for (const char* name : {"Rename", "ResetName", "Info"}) commands_[name]->setEnabled(idle && IsMethod(item));
}

// Looks up a command by name without inserting one; an unknown name gives null.
QAction* FavoritesDialog::Command(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second;
}

// Returns the first method whose code matches, searching the groups in order, or null when none
// does.
QTreeWidgetItem* FavoritesDialog::MethodItem(const QString& code) const {
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, kCodeRole).toString() == code) return group->child(i);
    }
    return nullptr;
}

// Groups and null items are ignored.
void FavoritesDialog::Toggle(QTreeWidgetItem* item) {
    if (!IsMethod(item)) return;
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// With group null, the methods of every group are set; otherwise only that group's. For example,
// GroupAll on a method sets every method of its parent group.
void FavoritesDialog::SetChecks(QTreeWidgetItem* group, bool on) {
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* node = tree_->topLevelItem(g);
        if (group && node != group) continue;
        for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

// Space on a current method toggles it and consumes the key, so the view's own space handling does
// not run. Every other event is passed on as usual.
bool FavoritesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && IsMethod(tree_->currentItem())) {
        Toggle(tree_->currentItem());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Builds a draft from the tree as shown: each group's heading and, for each method, its index,
// code, shown caption, standard caption and mark, plus the three option boxes.
app::TFavoritesDraft FavoritesDialog::Draft() const {
    app::TFavoritesDraft draft;
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* node = tree_->topLevelItem(g);
        app::TFavoriteGroup group;
        group.Heading = S(node->text(0));
        for (int i = 0; i < node->childCount(); ++i) {
            const QTreeWidgetItem* item = node->child(i);
            group.Methods.push_back({item->data(0, kIndexRole).toInt(), S(item->data(0, kCodeRole).toString()),
                                     S(item->text(0)), S(item->data(0, kStandardRole).toString()),
                                     item->checkState(0) == Qt::Checked});
        }
        draft.Groups.push_back(std::move(group));
    }
    draft.Options = {ordered_->isChecked(), groupName_->isChecked(), methodFlags_->isChecked()};
    return draft;
}

// The caption is trimmed and checked before use; if the check fails, an error is shown and the
// name stays as it was.
void FavoritesDialog::RenameSelected(const QString& caption) {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!IsMethod(item)) return;
    const std::string text = S(caption.trimmed());
    if (const TCheck check = app::CheckCaption(text); !check) {
        ctx_.Hooks.Error(check.Error());
        return;
    }
    // An empty name is the standard one.
    item->setText(0, text.empty() ? item->data(0, kStandardRole).toString() : Q(text));
}

// Asks for a new name, starting from the one shown; a cancelled prompt changes nothing.
void FavoritesDialog::Rename() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!IsMethod(item)) return;
    bool ok = false;
    const QString caption = QInputDialog::getText(
        this, Q(texts::kFavoritesRenameTitle), Q(texts::kFavoritesRenamePrompt), QLineEdit::Normal, item->text(0), &ok);
    if (ok) RenameSelected(caption);
}

// When the service import fails, this returns false and leaves the tree untouched.
bool FavoritesDialog::ImportNames(const QString& file) {
    if (!service_.ImportNames(file.toStdString())) return false;
    // The captions come from the registry; the marks stay as they are in the tree.
    const TStatList& list = ctx_.Ws.Statistics().Registry();
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* node = tree_->topLevelItem(g);
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* item = node->child(i);
            // Each method's caption is taken from the registry's UserCaption, where an empty
            // caption means the standard one.
            const TStatMethod& m = list.Item(item->data(0, kIndexRole).toInt());
            item->setText(0, m.UserCaption.empty() ? item->data(0, kStandardRole).toString() : Q(m.UserCaption));
        }
    }
    return true;
}

// Exports the names as the tree shows them now, renames not yet applied included.
bool FavoritesDialog::ExportNames(const QString& file) { return service_.ExportNames(file.toStdString(), Draft()); }

void FavoritesDialog::Import() {
    const QString file = FileDialog::Choose(this, Q(texts::kFavoritesNamesImport),
                                            QString::fromStdString(ctx_.Ws.Files().Folder.string()), NamesFilter(),
                                            false, QStringLiteral("flt"));
    // An empty file name means the chooser was cancelled.
    if (!file.isEmpty()) ImportNames(file);
}

void FavoritesDialog::Export() {
    const QString file = FileDialog::Choose(this, Q(texts::kFavoritesNamesExport),
                                            QString::fromStdString(ctx_.Ws.Files().Folder.string()), NamesFilter(),
                                            true, QStringLiteral("flt"));
    if (!file.isEmpty()) ExportNames(file);
}

// The dialog closes only when the service applies the draft; otherwise it stays open with the
// edits intact.
void FavoritesDialog::accept() {
    if (service_.Apply(Draft())) QDialog::accept();
}

}  // namespace corvel::gui
