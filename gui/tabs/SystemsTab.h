#pragma once

#include <QList>
#include <QWidget>
#include <vector>

#include "GuiContext.h"

class QAction;
class QStandardItemModel;
class QTableView;

namespace corvel::gui {

// The systems tab (texts::kMainWindowSystemsTab): the catalogue of systems
// of the online service (the placeholder row when it cannot be reached), the
// systems of the folder "Systems" that are no downloaded catalogue system
// below it, and system play over the distinct numbers of the combination
// list, the whole system or only the combinations the list holds, through
// the multi-stake dialog. The catalogue's commands download the selected
// systems, add one's own, show or edit a system's properties and delete
// one's own; one's own rows are bold, the downloaded ones carry a mark. Two
// more make a system with the wheel generator (saved into the folder, the
// list read anew) and check the promise of any system file.
class SystemsTab : public QWidget {
    Q_OBJECT
  public:
    SystemsTab(GuiContext& ctx, QWidget* parent = nullptr);
    QList<QAction*> MenuActions() const { return menuActions_; }

    QTableView* View() const { return view_; }
    QStandardItemModel* Model() const { return model_; }

    // The tab shown reads the list, the tab hidden empties it; the play
    // actions need it shown.
    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    // The program has started (the data folder is its own): from now on the
    // catalogue is read, the first time when the tab comes on the screen.
    void SetReady();
    // The catalogue as last read; empty when it could not be reached.
    const std::vector<app::TCatalogueSystem>& Catalogue() const { return catalogue_; }
    bool CatalogueAvailable() const { return available_; }
    // The catalogue row a list row shows, or null (the placeholder, a file).
    const app::TCatalogueSystem* SystemAt(int row) const;

  public slots:
    void Refresh();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildActions();
    // Reads the catalogue when it is due and nothing else runs (else later).
    void ReadWhenIdle();
    void Play(bool listOnly);
    void Download();
    void Add();
    void Properties();
    void Delete();
    // The wheel generator's dialog, and the exact check of a system file.
    void MakeSystem();
    void CheckSystem();
    // The catalogue rows of the selection, in list order.
    std::vector<const app::TCatalogueSystem*> SelectedSystems() const;
    // The current row when it is a selected catalogue row, else the first one.
    const app::TCatalogueSystem* ChosenSystem() const;
    void SelectIds(const std::vector<int>& ids);

    GuiContext& ctx_;
    QList<QAction*> menuActions_;
    QStandardItemModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    std::vector<app::TCatalogueSystem> catalogue_;
    bool shown_ = false;
    bool ready_ = false;
    bool available_ = false;       // the catalogue was read
    bool catalogueAsked_ = false;  // since the tab was shown
};

}  // namespace corvel::gui
