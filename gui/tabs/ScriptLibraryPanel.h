#pragma once

#include <QList>
#include <QWidget>
#include <array>
#include <vector>

#include "GuiContext.h"

class QAction;
class QComboBox;
class QMenu;
class QStandardItemModel;
class QTableView;

namespace corvel::gui {

// The online catalogue of scenarios under the scenario editor: the entries
// the chosen filter lets through (texts::kLibScriptFilter0..7; the service's
// filter is the item's index minus one), and the commands on them: download
// one into the current scenario, publish the current scenario, replace or
// delete one's own entry, look at an entry's properties and its users'
// ratings, rate it, remove one's rating, hide it. The panel is switched on
// and off with the toggle (Ctrl+L); the view settings keep whether it is on
// (ScriptLibraryOn), its height (ScriptLibraryHeight, kept by the scenario
// tab's splitter) and the filter (ScriptLibraryFilter). The list is read when
// the panel comes on the screen, on Refresh, on a filter change and after a
// rating, keeping the selected entry.
class ScriptLibraryPanel : public QWidget {
    Q_OBJECT
  public:
    explicit ScriptLibraryPanel(GuiContext& ctx, QWidget* parent = nullptr);

    // The toggle, then the submenu of the catalogue's commands, for the
    // scenario menu.
    QList<QAction*> MenuActions() const;
    QAction* ToggleAction() const { return toggle_; }
    QMenu* CommandsMenu() const { return menu_; }

    QTableView* View() const { return view_; }
    QStandardItemModel* Model() const { return model_; }
    QComboBox* FilterBox() const { return filter_; }
    const std::vector<net::TScriptInfo>& Entries() const { return entries_; }
    bool Available() const { return available_; }
    // The selected entry, or null.
    const net::TScriptInfo* Selected() const;
    // Selects the entry with the Id (nothing when it is not listed).
    void SelectId(int id);

    // Whether the panel is on (shown under the editor).
    bool On() const { return on_; }
    // Switches the panel on or off and keeps the choice; switched on, the
    // list is read when the panel is on the screen.
    void SetOn(bool on);
    // The program has started: from now on the catalogue is read.
    void SetReady();

  public slots:
    void Refresh();

  signals:
    // The panel was switched on (the scenario tab comes to the front).
    void switchedOn();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildActions();
    // Reads the list when it is due and nothing else runs (else later).
    void ReadWhenIdle();
    void UpdateChecks();
    bool ScenarioHasText() const;
    void Download();
    // The properties dialog over the entry's values; publishing (a new entry or a
    // replacement) or only looking.
    void Publish(const net::TScriptData& script, bool replace);
    void ViewEntry();
    void ShowRates();
    void Delete();
    void Rate(int value);

    GuiContext& ctx_;
    QAction* toggle_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, 6> rates_{};  // 0 removes the rating, 1..5 rate
    QAction* hide_ = nullptr;
    QComboBox* filter_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    std::vector<net::TScriptInfo> entries_;
    bool on_ = true;
    bool ready_ = false;
    bool available_ = false;  // the list was read
    bool stale_ = true;       // to be read when the panel comes on the screen
};

}  // namespace corvel::gui
