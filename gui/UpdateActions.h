#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/UpdateService.h"

class QAction;
class QWidget;

namespace corvel::gui {

struct GuiContext;

// The self-update of the desktop program: the commands CheckUpdate
// (texts::kUpdateCheckAction) and AutoSelfUpdate (the check item of the
// setting AutoUpdates of the main window's view settings), and the silent
// check at start-up. The new version's dialog comes before the installation;
// the download shows its progress and can be stopped. A version installed
// restarts the program: its launcher is started with "restart" (it waits
// until this instance has ended) and this instance ends.
class UpdateActions : public QObject {
    Q_OBJECT
  public:
    UpdateActions(GuiContext& ctx, QWidget* window);

    // Registers the two commands in the context's action list; menu order.
    QList<QAction*> Actions();
    // The check at start-up: only with AutoUpdates on and in an install
    // that updates itself; nothing is shown unless a new version is found.
    // True when the program restarts (the start-up ends).
    bool CheckAtStart();
    // The whole procedure; true when the program restarts.
    bool Check(bool silent);

    // Seams of the tests: the service of the install (by default the running
    // program's), and how the program is started again (by default
    // QProcess::startDetached with "restart" in the program's folder).
    using ServiceFactory = std::function<std::unique_ptr<app::UpdateService>()>;
    using Restarter = std::function<bool(const QString& program)>;
    void SetServiceFactory(ServiceFactory factory) { makeService_ = std::move(factory); }
    void SetRestarter(Restarter restarter) { restart_ = std::move(restarter); }

  private:
    GuiContext& ctx_;
    QPointer<QWidget> window_;
    ServiceFactory makeService_;
    Restarter restart_;
};

// The window's self-update (made a child of the window), with its check at
// start-up given to the workspace; its commands in menu order.
QList<QAction*> CreateUpdateActions(GuiContext& ctx, QWidget* window);

}  // namespace corvel::gui
