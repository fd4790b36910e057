/*
 * Builds the main window: two tab groups in a splitter, seven status panels, the menus, and the
 * wiring from the workspace's change notifications to the views. The constructor creates the
 * hooks, workspace, view hub and action list in member order, loads the view settings, opens
 * settings and registry, builds the tabs and menus, and restores the placement. Initialise, called
 * once afterwards, starts the workspace and fills the views through its callback. ViewHub signals
 * drive RefreshViews and the panel setters, and RefreshViews does nothing until data have been
 * shown. A close asked for during a running operation requests a stop and is repeated by the idle
 * handler.
 */
#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "GuiText.h"
#include "HelpActions.h"
#include "app/Version.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "LanguageMenu.h"
#include "ListLayout.h"
#include "ScenarioRunControl.h"
#include "SettingsActions.h"
#include "StatusBarPanel.h"
#include "SumDistributionWindow.h"
#include "UpdateActions.h"
#include "WindowPlacement.h"
#include "dialogs/RepeatsDialog.h"
#include "tabs/CardTab.h"
#include "tabs/CombsTab.h"
#include "tabs/LayoutTab.h"
#include "tabs/DrawsTab.h"
#include "tabs/GraphsTab.h"
#include "tabs/RatingsTab.h"
#include "tabs/ScenarioTab.h"
#include "tabs/ScriptLibraryPanel.h"
#include "tabs/StakesTab.h"
#include "tabs/StatsTab.h"
#include "tabs/SystemsTab.h"
#include "tabs/TablesTab.h"

namespace corvel::gui {
namespace {

// Form name under which every view setting of this window is stored.
constexpr const char* kForm = "TFormMain";
// This one setting both shows the tables tab and decides whether the tables get loaded.
constexpr const char* kTablesTabKey = "TabTables";

// Tabs whose parts come later: a short note, and the tab stays disabled.
QWidget* Placeholder(const QString& what, QWidget* parent) {
    // arg fills the placeholder in the note with the tab's caption.
    auto* label = new QLabel(Q(texts::kMainWindowSectionLater).arg(what), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Joins the exclusive-access message and the note that the program will close into one error
// report.
QString ExclusiveAccessText() { return Q(ErrorReport(texts::kExclusiveAccess, texts::kProgramWillClose)); }

// The initialisers depend on each other: ws_ takes hooks_, hub_ takes ws_, and ctx_ binds ws_,
// hooks_, the view settings, hub_ and actions_. They rely on the members being declared in this
// order.
MainWindow::MainWindow(app::DataFiles files, app::StartupSwitches switches, QWidget* parent)
    : QMainWindow(parent),
      hooks_(this),
      ws_(std::move(files), hooks_),
      switches_(std::move(switches)),
      hub_(ws_),
      actions_(hooks_, this),
      ctx_{ws_, hooks_, ws_.Settings().View(), hub_, actions_} {
    setObjectName(QStringLiteral("MainWindow"));
    // The view settings are loaded before anything is built, so later reads of placement, panel
    // widths and tab switches see the stored values.
    ws_.Settings().LoadView();
    setWindowTitle(Q(texts::kMainWindowTitle));
    BuildLayout();
    // Panel 6 becomes the target of ShowStatus texts.
    hooks_.SetStatusLabel(panels_[6]);
    hooks_.SetUnattended(switches_.Unattended());
    hooks_.SetIdleHandler([this] {
        // Commands become available as soon as the operation ends.
        actions_.UpdateAll();
        // Closing asked for during a long operation: ask again once it stopped.
        if (!closeAfterStop_) return;
        closeAfterStop_ = false;
        // A zero-delay timer runs close from the event loop after the handler has returned, not
        // inside it; closeEvent then checks again whether the hooks are idle.
        QTimer::singleShot(0, this, &QWidget::close);
    });

    hooks_.ShowStatus(texts::kConfigLoading);
    // Settings and registry are opened before any tab is created, with a status text shown while
    // this runs.
    ws_.OpenSettingsAndRegistry();
    hooks_.ShowStatus("");

    drawsTab_ = new DrawsTab(ctx_, left_);
    combsTab_ = new CombsTab(ctx_, left_);
    statsTab_ = new StatsTab(ctx_, right_);
    graphsTab_ = new GraphsTab(ctx_, right_);
    left_->addTab(drawsTab_, Q(texts::kMainWindowDrawsTab));
    left_->addTab(combsTab_, Q(texts::kMainWindowCombs));
    // The creation order follows the constructor arguments: the stakes and scenario tabs take the
    // combinations tab, and the tables tab takes both the combinations and the stakes tabs.
    stakesTab_ = new StakesTab(ctx_, *combsTab_, right_);
    ratingsTab_ = new RatingsTab(ctx_, right_);
    tablesTab_ = new TablesTab(ctx_, *combsTab_, *stakesTab_, right_);
    scenarioTab_ = new ScenarioTab(ctx_, *combsTab_, right_);
    systemsTab_ = new SystemsTab(ctx_, right_);
    cardTab_ = new CardTab(ctx_, right_);
    layoutTab_ = new LayoutTab(ctx_, right_);
    right_->addTab(statsTab_, Q(texts::kMainWindowStats));
    // The right tabs are added in this caption order. Each caption is matched by key to a built
    // tab, and the one caption without a tab, the week view, gets a hidden, disabled placeholder.
    for (const i18n::TextId& caption :
         {texts::kMainWindowChartsTab, texts::kMainWindowMapTab, texts::kMainWindowSchemeTab, texts::kMainWindowWeekTab,
          texts::kMainWindowStakesTab, texts::kMainWindowRatingTab, texts::kMainWindowRegularsTab,
          texts::kMainWindowSystemsTab, texts::kMainWindowScenarioTab}) {
        const QString name = Q(caption);
        QWidget* built = nullptr;
        // The comparison is on the Key strings; std::string_view compares their contents, not
        // their addresses.
        if (std::string_view(caption.Key) == texts::kMainWindowChartsTab.Key) built = graphsTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowStakesTab.Key) built = stakesTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowRatingTab.Key) built = ratingsTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowRegularsTab.Key) built = tablesTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowScenarioTab.Key) built = scenarioTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowSystemsTab.Key) built = systemsTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowMapTab.Key) built = cardTab_;
        if (std::string_view(caption.Key) == texts::kMainWindowSchemeTab.Key) built = layoutTab_;
        if (built) {
            right_->addTab(built, name);
            continue;
        }
        // The week view is never shown; its switch only keeps its setting.
        const int index = right_->addTab(Placeholder(name, right_), name);
        right_->setTabEnabled(index, false);
        right_->setTabVisible(index, false);
    }
    // While a scenario runs, its lines, the archive, the combinations and the
    // statistics are its own.
    scenarioTab_->RunControl()->SetLockedWidgets({left_, statsTab_, scenarioTab_->View()});
    BuildMenus();
    RestoreViewSettings();

    // A change of archive or offset updates the three archive panels and forces the views to
    // refresh.
    connect(&hub_, &ViewHub::archiveChanged, this, [this] {
        UpdateArchivePanels();
        RefreshViews(true);
    });
    connect(&hub_, &ViewHub::offsetChanged, this, [this] {
        UpdateArchivePanels();
        RefreshViews(true);
    });
    connect(&hub_, &ViewHub::settingsChanged, this, [this] { RefreshViews(true); });
    // Combinations, stakes and ratings changes only update their status panel.
    connect(&hub_, &ViewHub::combsChanged, this, [this] { UpdateCombsPanel(); });
    connect(&hub_, &ViewHub::stakesChanged, this, [this] { UpdateStakesPanel(); });
    connect(&hub_, &ViewHub::ratingsChanged, this, [this] { UpdateRatingsPanel(); });
    // Adding lines from the ratings, or switching on a library script, brings the scenario tab to
    // the front.
    connect(ratingsTab_, &RatingsTab::linesAddedToScenario, this, [this] { right_->setCurrentWidget(scenarioTab_); });
    connect(scenarioTab_->Library(), &ScriptLibraryPanel::switchedOn, this,
            [this] { right_->setCurrentWidget(scenarioTab_); });
    connect(&hub_, &ViewHub::refreshViews, this, &MainWindow::RefreshViews);
    // A tab switched while an operation runs is brought up to date by the
    // refresh that follows the operation.
    connect(right_, &QTabWidget::currentChanged, this, [this] {
        if (hooks_.IsIdle()) RefreshViews(false);
    });

    // Action enabling follows the state: tested a few times a second and after
    // every command.
    actionTimer_ = new QTimer(this);
    connect(actionTimer_, &QTimer::timeout, &actions_, &ActionList::UpdateAll);
    // 200 ms, so the enabling is checked five times a second.
    actionTimer_->start(200);
    actions_.UpdateAll();
}

// The idle handler captures this; clearing it keeps the hooks from calling into a window being
// destroyed.
MainWindow::~MainWindow() { hooks_.SetIdleHandler(nullptr); }

void MainWindow::BuildLayout() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    left_ = new QTabWidget(splitter_);
    right_ = new QTabWidget(splitter_);
    left_->setObjectName(QStringLiteral("LeftTabs"));
    right_->setObjectName(QStringLiteral("RightTabs"));
    splitter_->addWidget(left_);
    splitter_->addWidget(right_);
    // Only the right tab group grows when the window widens; the left one keeps its width.
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);

    // Panel roles: 0–2 archive texts, 3 combinations count, 4 stakes, 5 ratings, 6 status text.
    // The Update methods and event() use these indices.
    const std::string initial[7] = {Format(texts::kStatusArchive, {0}),
                                    "",
                                    "",
                                    Format(texts::kCombsCount, {0}),
                                    Format(texts::kMainWindowStatusStakes, {0}),
                                    Format(texts::kMainWindowStatusRating, {0}),
                                    ""};
    // Panel 6 has width 0 because it is added with stretch 1 and takes the remaining room.
    const int widths[7] = {140, 150, 150, 170, 90, 90, 0};
    for (int i = 0; i < 7; ++i) {
        auto* panel = new StatusBarPanel(widths[i], this);
        panel->setText(Q(initial[i]));
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusBar()->addWidget(panel, i == 6 ? 1 : 0);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    // The status text takes the room the other panels leave and never asks
    // for more: a long filter text must not widen the window.
    panels_[6]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(Q(texts::kMainWindowProgramMenu));
    // Alt+F4 calls close(), which goes through closeEvent, so a running operation is asked to stop
    // first.
    auto* exit = actions_.Add("ExitProgram", Q(texts::kMainWindowExit), QKeySequence(Qt::ALT | Qt::Key_F4), {}, nullptr,
                              [this] { close(); });
    // A null entry in the list becomes a separator.
    auto addMenu = [this](const QString& title, const QList<QAction*>& list) {
        QMenu* menu = menuBar()->addMenu(title);
        for (QAction* a : list) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
    };
    addMenu(Q(texts::kMainWindowDrawsMenu), drawsTab_->MenuActions());
    addMenu(Q(texts::kMainWindowCombs), combsTab_->MenuActions());
    addMenu(Q(texts::kMainWindowStats), statsTab_->MenuActions());
    addMenu(Q(texts::kMainWindowStakesTab), stakesTab_->MenuActions());
    addMenu(Q(texts::kMainWindowRatingTab), ratingsTab_->MenuActions());
    addMenu(Q(texts::kMainWindowRegularsTab), tablesTab_->MenuActions());
    addMenu(Q(texts::kMainWindowScenarioTab), scenarioTab_->MenuActions());
    // Enabled only while the archive holds draws; the dialog runs modally.
    auto* repeats = actions_.Add(
        "AnalyzeRepeats", Q(texts::kAnalyzeRepeats), {}, {}, [this] { return !ws_.Archive().Draws().empty(); },
        [this] {
            RepeatsDialog dialog(ctx_, this);
            dialog.exec();
        });
    auto* sums = actions_.Add("TotalSumCombs", Q(texts::kTotalSumCombs), {}, {}, nullptr, [this] {
        // Collecting runs under the busy guard with a status text, and the status is cleared
        // before the result window opens.
        app::BusyGuard busy(hooks_);
        hooks_.ShowStatus(texts::kRepeatsCollecting);
        const app::TSumDistributionView view = ws_.Views().SumDistributionView();
        hooks_.ShowStatus("");
        ShowSumDistribution(this, view);
    });
    addMenu(Q(texts::kAnalysesMenu), {repeats, sums});
    QList<QAction*> settings = CreateSettingsActions(ctx_, this);
    settings << CreateUpdateActions(ctx_, this);
    // The null entry puts a separator before the language submenu.
    settings << nullptr << CreateLanguageMenu(ctx_, this)->menuAction();
    addMenu(Q(texts::kMainWindowSettingsMenu), settings);
    // ShowGraphsTab finds this action by the name given here; the visibility itself is stored
    // under the separate key TabGraphs. The toggle goes by the tab's current visibility, not by
    // the action's check mark.
    auto* graphsToggle = actions_.Add("TabGraps", Q(texts::kMainWindowGraphsToggle), QKeySequence(), {}, nullptr,
                                      [this] { ShowGraphsTab(!right_->isTabVisible(right_->indexOf(graphsTab_))); });
    graphsToggle->setCheckable(true);
    graphsToggle->setChecked(ws_.Settings().View().ReadBool(kForm, "TabGraphs", true));
    auto* tablesToggle = actions_.Add("TabTables", Q(texts::kTablesTabToggle), QKeySequence(), {}, nullptr,
                                      [this] { ShowTablesTab(!right_->isTabVisible(right_->indexOf(tablesTab_))); });
    tablesToggle->setCheckable(true);
    tablesToggle->setChecked(ws_.Settings().View().ReadBool(kForm, kTablesTabKey, true));
    // Ctrl+J opens a scenario, so the systems tab is switched with Ctrl+Shift+J.
    auto* systemsToggle = actions_.Add(
        "SystemsOn", Q(texts::kSystemsOn), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), Q(texts::kSystemsOnHint),
        nullptr, [this] { ShowSystemsTab(!right_->isTabVisible(right_->indexOf(systemsTab_))); });
    systemsToggle->setCheckable(true);
    systemsToggle->setChecked(ws_.Settings().View().ReadBool(kForm, "SystemsEnabled", true));
    QList<QAction*> systemsMenu{systemsToggle, nullptr};
    systemsMenu << systemsTab_->MenuActions();
    addMenu(Q(texts::kMainWindowSystemsTab), systemsMenu);
    // The card and layout tabs: shown, they are rebuilt and come to the front.
    auto tabToggle = [this](const char* name, const i18n::TextId& caption, QWidget* tab, auto show) {
        QAction* toggle = actions_.Add(name, Q(caption), {}, {}, nullptr, [this, name, tab, show] {
            const bool on = !right_->isTabVisible(right_->indexOf(tab));
            right_->setTabVisible(right_->indexOf(tab), on);
            ws_.Settings().View().WriteBool(kForm, name, on);
            ws_.Settings().SaveView();
            // The check mark is set from the visibility so the two always agree.
            if (QAction* self = actions_.Find(name)) self->setChecked(on);
            show(on);
            if (on) right_->setCurrentWidget(tab);
        });
        toggle->setCheckable(true);
        toggle->setChecked(ws_.Settings().View().ReadBool(kForm, name, true));
        return toggle;
    };
    auto* cardToggle = tabToggle("TabCard", texts::kTabCard, cardTab_, [this](bool on) { cardTab_->SetShown(on); });
    auto* layoutToggle =
        tabToggle("TabLayout", texts::kTabLayout, layoutTab_, [this](bool on) { layoutTab_->SetShown(on); });
    // The week view is never shown: its switch stores that it is off.
    auto* weekToggle = actions_.Add("TabWeek", Q(texts::kTabWeek), {}, {}, nullptr, [this] {
        ws_.Settings().View().WriteBool(kForm, "TabWeek", false);
        ws_.Settings().SaveView();
        // The mark the checkable item set itself is cleared again, so the switch never shows as
        // on.
        if (QAction* self = actions_.Find("TabWeek")) self->setChecked(false);
    });
    weekToggle->setCheckable(true);
    addMenu(Q(texts::kMainWindowMapTab), cardTab_->MenuActions());
    addMenu(Q(texts::kMainWindowSchemeTab), layoutTab_->MenuActions());
    addMenu(Q(texts::kMainWindowViewMenu),
            {graphsToggle, cardToggle, layoutToggle, weekToggle, tablesToggle, systemsToggle, nullptr,
             drawsTab_->ColourAction(), combsTab_->ColourAction()});
    // Help: F1 opens the topic of the tab in front of the tab group that has
    // the keyboard focus (the right one when neither has).
    addMenu(Q(texts::kHelpMenu), CreateHelpActions(ctx_, this, [this]() -> QWidget* {
                QWidget* focus = QApplication::focusWidget();
                return focus && left_->isAncestorOf(focus) ? left_->currentWidget() : right_->currentWidget();
            }));
    file->addAction(exit);
    // Also added to the window itself, so Alt+F4 works without going through the menu.
    addActions(QList<QAction*>{exit});
}

void MainWindow::RestoreViewSettings() {
    ViewSettings& view = ws_.Settings().View();
    // 1280×800 is the size used when no placement is stored.
    RestoreWindowPlacement(view, kForm, *this, QSize(1280, 800));
    const int leftWidth = view.ReadInt(kForm, "LeftPanelWidth", 430);
    // The right side gets the rest, at least 200 pixels: with a window width of 1280 and a left
    // width of 430 the sizes are {430, 850}; with a width of 500 they are {430, 200}.
    splitter_->setSizes({leftWidth, std::max(200, width() - leftWidth)});
    for (const auto& [name, list] : Lists()) RestoreListLayout(view, kForm, name, *list);
    right_->setTabVisible(right_->indexOf(graphsTab_), view.ReadBool(kForm, "TabGraphs", true));
    for (auto [tab, key] : {std::pair<QWidget*, const char*>{cardTab_, "TabCard"}, {layoutTab_, "TabLayout"}})
        right_->setTabVisible(right_->indexOf(tab), view.ReadBool(kForm, key, true));
    const bool systems = view.ReadBool(kForm, "SystemsEnabled", true);
    right_->setTabVisible(right_->indexOf(systemsTab_), systems);
    // Unlike the graphs and tables tabs, the systems tab is also told whether it is shown.
    systemsTab_->SetShown(systems);
    right_->setTabVisible(right_->indexOf(tablesTab_), view.ReadBool(kForm, kTablesTabKey, true));
}

void MainWindow::ShowGraphsTab(bool on) {
    right_->setTabVisible(right_->indexOf(graphsTab_), on);
    if (QAction* toggle = actions_.Find("TabGraps")) toggle->setChecked(on);
    ws_.Settings().View().WriteBool(kForm, "TabGraphs", on);
    ws_.Settings().SaveView();
    // Coming to the front draws the tab when its inputs changed meanwhile.
    if (on) right_->setCurrentWidget(graphsTab_);
}

void MainWindow::ShowSystemsTab(bool on) {
    right_->setTabVisible(right_->indexOf(systemsTab_), on);
    if (QAction* toggle = actions_.Find("SystemsOn")) toggle->setChecked(on);
    ws_.Settings().View().WriteBool(kForm, "SystemsEnabled", on);
    ws_.Settings().SaveView();
    systemsTab_->SetShown(on);
    if (on) right_->setCurrentWidget(systemsTab_);
}

void MainWindow::ShowTablesTab(bool on) {
    right_->setTabVisible(right_->indexOf(tablesTab_), on);
    if (QAction* toggle = actions_.Find("TabTables")) toggle->setChecked(on);
    ws_.Settings().View().WriteBool(kForm, kTablesTabKey, on);
    ws_.Settings().SaveView();
    // Hiding the tables tab unloads the tables. Showing it loads them only once data have been
    // shown; before that, Initialise's callback loads them.
    if (!on) {
        ws_.Tables().Unload();
        return;
    }
    if (dataShown_) ws_.Tables().Load();
    right_->setCurrentWidget(tablesTab_);
}

void MainWindow::SaveViewSettings() {
    ViewSettings& view = ws_.Settings().View();
    SaveWindowPlacement(view, kForm, *this);
    // The first splitter size is the left group's width; an empty size list writes nothing.
    if (!splitter_->sizes().isEmpty()) view.WriteInt(kForm, "LeftPanelWidth", splitter_->sizes().front());
    for (const auto& [name, list] : Lists()) SaveListLayout(view, kForm, name, *list);
    ws_.Settings().SaveView();
}

// Each list view paired with the key prefix its layout is stored under. Saving and restoring both
// walk this list, so an entry added here gets both.
std::vector<std::pair<std::string, QTableView*>> MainWindow::Lists() const {
    return {{"lvDraws", drawsTab_->View()},          {"lvCombs", combsTab_->CombsView()},
            {"lvFilters", combsTab_->FiltersView()}, {"lvDrawsStat", statsTab_->Table()},
            {"lvStakes", stakesTab_->View()},        {"lvRatings", ratingsTab_->View()},
            {"lvScript", scenarioTab_->View()},      {"lvSystems", systemsTab_->View()},
            {"lvTables", tablesTab_->View()},        {"lvOnlineScripts", scenarioTab_->Library()->View()}};
}

bool MainWindow::Initialise() {
    // A second call returns true without starting the workspace again.
    if (initialised_) return true;
    initialised_ = true;
    hooks_.ShowStatus(texts::kMainWindowInitialising);
    setWindowTitle(
        Q(texts::kMainWindowTitleWithVersion).arg(windowTitle(), QString::fromLatin1(app::ProgramVersion())));
    // dataShown_ is set first so that the RefreshViews at the end of the callback is not skipped.
    // The card and layout tabs are told whether they are visible.
    const auto result = ws_.Start(switches_, [this] {
        dataShown_ = true;
        cardTab_->SetShown(right_->isTabVisible(right_->indexOf(cardTab_)));
        layoutTab_->SetShown(right_->isTabVisible(right_->indexOf(layoutTab_)));
        UpdateArchivePanels();
        UpdateCombsPanel();
        UpdateStakesPanel();
        UpdateRatingsPanel();
        stakesTab_->Refresh(false);
        ratingsTab_->Refresh();
        scenarioTab_->Refresh();
        // The tables load only when their tab is switched on in the settings, the same rule
        // ShowTablesTab follows.
        if (ws_.Settings().View().ReadBool(kForm, kTablesTabKey, true)) ws_.Tables().Load();
        RefreshViews(true);
    });
    // Any result other than Running makes Initialise return false and leaves the status text
    // shown.
    if (result != app::Workspace::StartResult::Running) return false;
    hooks_.ShowStatus("");
    // The online catalogues are read from now on, each when it comes on the
    // screen.
    systemsTab_->SetReady();
    scenarioTab_->Library()->SetReady();
    actions_.UpdateAll();
    // Actions are updated both before and after the start-up download.
    drawsTab_->DownloadAtStart();
    actions_.UpdateAll();
    return true;
}

void MainWindow::RefreshViews(bool force) {
    // Before data are shown, hub signals and tab switches cause no refresh.
    if (!dataShown_) return;
    // Only the statistics take the force flag; the draws and combinations tabs are refreshed with
    // false, as are the graphs.
    statsTab_->Refresh(force);
    // The graphs keep the revisions they were drawn at: they are redrawn
    // only when something they show changed.
    graphsTab_->Refresh(false);
    drawsTab_->Refresh(false);
    combsTab_->Refresh(false);
    // The combinations count panel is updated after the combinations tab has refreshed.
    UpdateCombsPanel();
}

void MainWindow::UpdateArchivePanels() {
    const auto texts = ws_.Archive().StatusTexts();
    // The archive supplies the three texts for panels 0–2.
    for (int i = 0; i < 3; ++i) panels_[static_cast<std::size_t>(i)]->setText(Q(texts[static_cast<std::size_t>(i)]));
}

void MainWindow::UpdateCombsPanel() {
    panels_[3]->setText(Q(Format(texts::kCombsCount, {ws_.Combinations().List().Current().Count()})));
}

void MainWindow::UpdateStakesPanel() {
    const auto& stakes = ws_.Stakes();
    // A closed stakes file shows a count of 0.
    panels_[4]->setText(Q(Format(texts::kMainWindowStatusStakes, {stakes.IsOpen() ? stakes.File().Count() : 0})));
}

void MainWindow::UpdateRatingsPanel() {
    panels_[5]->setText(Q(Format(texts::kMainWindowStatusRating, {ws_.Ratings().Table().Count()})));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!hooks_.IsIdle()) {
        // A long operation is running: it is asked to stop, and the window
        // closes once it has returned (the operation's data stay whole).
        hooks_.RequestStop();
        closeAfterStop_ = true;
        // The window stays open; closeAfterStop_ makes the idle handler call close again once the
        // operation returns.
        event->ignore();
        return;
    }
    // The view settings are saved only on a close that is accepted.
    SaveViewSettings();
    event->accept();
}

bool MainWindow::event(QEvent* e) {
    // Hints go to panel 6 while nothing runs; the status text of a running
    // operation is left alone.
    if (e->type() == QEvent::StatusTip) {
        if (hooks_.IsIdle()) panels_[6]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        // Returning true keeps QMainWindow from handling the tip as well.
        return true;
    }
    return QMainWindow::event(e);
}

}  // namespace corvel::gui
