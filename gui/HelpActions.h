#pragma once

#include <QList>
#include <functional>

#include "GuiContext.h"

class QAction;
class QWidget;

namespace corvel::gui {

// The main window's help commands, in menu order: GetHelp (F1: the help
// window on the topic of the tab `currentTab` gives) and About.
QList<QAction*> CreateHelpActions(GuiContext& ctx, QWidget* window, std::function<QWidget*()> currentTab);

}  // namespace corvel::gui
