#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <string>

#include "GuiContext.h"
#include "app/FavoritesService.h"

class QAction;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvel::gui {

// The filters manager (texts::kFavoritesTitle): the methods by group in a
// tree, each with its check mark (a favourite) and its caption, the commands
// that mark, rename and describe them and that import and export the names,
// and the three options of the method lists. The check marks and options are
// taken over only on OK (through the favourites service; when the names file
// cannot be written the error is shown and the dialog stays open); an import
// changes the methods' captions at once, as the service does.
class FavoritesDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FavoritesDialog(GuiContext& ctx, QWidget* parent = nullptr);

    // The dialog on the registry; true when OK took the choice over.
    static bool Run(GuiContext& ctx, QWidget* parent);

    QTreeWidget* Tree() const { return tree_; }
    QLabel* Total() const { return total_; }
    // A command of the dialog by its name: CheckNone, CheckAll, GroupNone,
    // GroupAll, Rename, ResetName, Info, NamesImport, NamesExport.
    QAction* Command(const std::string& name) const;
    QCheckBox* OrderedBox() const { return ordered_; }
    QCheckBox* GroupNameBox() const { return groupName_; }
    QCheckBox* MethodFlagsBox() const { return methodFlags_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

    // The method node of a code, nullptr when none.
    QTreeWidgetItem* MethodItem(const QString& code) const;
    // The tree and the options as the service takes them.
    app::TFavoritesDraft Draft() const;

    // The commands without their file and input dialogs.
    void RenameSelected(const QString& caption);
    bool ImportNames(const QString& file);
    bool ExportNames(const QString& file);

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildTree();
    void UpdateCommands();
    void SetChecks(QTreeWidgetItem* group, bool on);
    static bool IsMethod(const QTreeWidgetItem* item);
    void Toggle(QTreeWidgetItem* item);
    void Rename();
    void Import();
    void Export();

    GuiContext& ctx_;
    app::FavoritesService service_;
    QTreeWidget* tree_ = nullptr;
    QLabel* total_ = nullptr;
    QCheckBox* ordered_ = nullptr;
    QCheckBox* groupName_ = nullptr;
    QCheckBox* methodFlags_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::map<std::string, QAction*> commands_;
};

}  // namespace corvel::gui
