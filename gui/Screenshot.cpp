#include "Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "MainWindow.h"
#include "tabs/DrawsTab.h"

namespace corvel::gui {
namespace {

constexpr int kSettleMs = 700;
constexpr int kGiveUpTicks = 60;

// A window the command opened: a dialog, a message box or a window of its
// own; the borderless progress and wait windows are passing, not pictured.
QWidget* OpenedWindow(const MainWindow& main) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint) &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    return nullptr;
}

void CloseOpened(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w))
        box->done(QMessageBox::No);
    else if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

}  // namespace

bool TakeScreenshot(MainWindow& window, const ScreenshotRequest& request, int* exitCode) {
    if (!request.Tab.isEmpty())
        for (QTabWidget* tabs : {window.LeftTabs(), window.RightTabs()})
            if (auto* page = tabs->findChild<QWidget*>(request.Tab)) tabs->setCurrentWidget(page);
    QPointer<MainWindow> main(&window);
    auto save = [exitCode, file = request.File](QWidget* w) {
        if (!w->grab().save(file)) *exitCode = 1;
    };
    if (request.Action.isEmpty()) {
        QTimer::singleShot(kSettleMs, &window, [main, save] {
            save(main);
            main->close();
        });
        return true;
    }
    QAction* action = window.Actions().Find(request.Action.toStdString());
    if (!action) {
        *exitCode = 2;
        window.close();
        return false;
    }
    // Wait for the window the command opens and for its work to end.
    auto* poll = new QTimer(&window);
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, &window, [main, poll, seen, ticks, save, exitCode] {
        // A command that opens nothing (disabled, or refused) ends the run.
        if (++*ticks > kGiveUpTicks) {
            poll->stop();
            *exitCode = 1;
            if (QWidget* modal = QApplication::activeModalWidget()) CloseOpened(modal);
            QTimer::singleShot(0, main, [main] { main->close(); });
            return;
        }
        QWidget* opened = OpenedWindow(*main);
        if (!opened || !main->Hooks().IsIdle()) return;
        if (*seen != opened) {
            *seen = opened;
            return;
        }
        poll->stop();
        save(opened);
        CloseOpened(opened);
        QTimer::singleShot(0, main, [main] { main->close(); });
    });
    poll->start(kSettleMs);
    QTimer::singleShot(0, &window, [main, action] {
        // Commands that act on a draw find the newest one selected.
        main->Draws()->View()->selectRow(0);
        main->Actions().UpdateAll();
        action->trigger();
    });
    return true;
}

}  // namespace corvel::gui
