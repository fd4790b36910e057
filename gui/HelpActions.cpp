/*
 * Creates the two help commands through the shared action list. F1 turns the tab that currentTab
 * gives at trigger time into a help topic, and About opens a modal dialog.
 */
#include "HelpActions.h"

#include <QAction>

#include "ActionList.h"
#include "GuiText.h"
#include "HelpWindow.h"
#include "dialogs/AboutDialog.h"
#include "i18n/Texts.h"

namespace corvel::gui {

QList<QAction*> CreateHelpActions(GuiContext& ctx, QWidget* window, std::function<QWidget*()> currentTab) {
    ActionList& a = ctx.Actions;
    QAction* help = a.Add("GetHelp", Q(texts::kGetHelp), QKeySequence(Qt::Key_F1), Q(texts::kGetHelpHint), nullptr,
                          [&ctx, window, currentTab] { ShowHelp(ctx, window, TabHelpTopic(currentTab())); });
    // The empty key sequence leaves About without a shortcut.
    QAction* about = a.Add("About", Q(texts::kAbout), {}, Q(texts::kAboutHint), nullptr, [window] {
        AboutDialog dialog(Q(texts::kMainWindowTitle), window);
        dialog.exec();
    });
    return {help, about};
}

}  // namespace corvel::gui
