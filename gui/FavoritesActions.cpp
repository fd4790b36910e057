/*
 * Builds the filters manager's three commands through the shared action list and returns them for
 * the menu. Each command's work runs in a lambda that holds a reference to the context, so the
 * context must outlive the actions.
 */
#include "FavoritesActions.h"

#include <QAction>

#include "ActionList.h"
#include "GuiText.h"
#include "HelpWindow.h"
#include "QtUiHooks.h"
#include "app/FavoritesService.h"
#include "dialogs/FavoritesDialog.h"
#include "i18n/Texts.h"

namespace corvel::gui {

QList<QAction*> CreateFavoritesActions(GuiContext& ctx, QWidget* window, std::function<int()> selectedMethod) {
    ActionList& a = ctx.Actions;
    QAction* manager =
        a.Add("FiltersManager", Q(texts::kFiltersManager), QKeySequence(Qt::SHIFT | Qt::Key_F7),
              Q(texts::kFiltersManagerHint), nullptr, [&ctx, window] { FavoritesDialog::Run(ctx, window->window()); });
    QAction* reset = a.Add("FiltersReset", Q(texts::kFiltersReset), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7),
                           Q(texts::kFiltersResetHint), nullptr, [&ctx] {
                               // If the question is declined, the favourites stay as they are.
                               if (!ctx.Hooks.Ask(texts::kFiltersResetQuestion, false)) return;
                               app::FavoritesService(ctx.Ws).ResetFavorites();
                           });
    // Only this command passes a condition where the others pass nullptr. It holds while
    // selectedMethod gives an index of 0 or more.
    QAction* info = a.Add(
        "FiltersInfo", Q(texts::kFiltersInfo), QKeySequence(Qt::Key_F8), Q(texts::kFiltersInfoHint),
        [selectedMethod] { return selectedMethod() >= 0; },
        [&ctx, window, selectedMethod] {
            // The index is asked for again when the command runs, because the selection may have
            // changed since the condition was checked; -1 shows nothing.
            const int method = selectedMethod();
            if (method >= 0) ShowMethodHelp(ctx, window->window(), ctx.Ws.Statistics().Registry().Item(method));
        });
    return {manager, reset, info};
}

}  // namespace corvel::gui
