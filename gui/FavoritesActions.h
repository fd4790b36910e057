#pragma once

#include <QList>
#include <functional>

#include "GuiContext.h"

class QAction;
class QWidget;

namespace corvel::gui {

// The main window's commands of the filters manager, in menu order:
// FiltersManager (the manager dialog), FiltersReset (every method offered
// again, after a question; the captions stay) and FiltersInfo (the
// description of the method `selectedMethod` gives, -1 for none). Both
// changes go through the favourites service, whose notification fills the
// method lists again and recomputes the views.
//
// F7 and Ctrl+F7 keep and remove the selected values of the statistics
// table, so the manager is Shift+F7 and the reset Ctrl+Shift+F7.
QList<QAction*> CreateFavoritesActions(GuiContext& ctx, QWidget* window, std::function<int()> selectedMethod);

}  // namespace corvel::gui
