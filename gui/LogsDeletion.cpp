/*
 * Runs a log deletion under a busy guard with a status text, then reports the deletion's journal
 * to the user.
 */
#include "LogsDeletion.h"

#include <optional>

#include "QtUiHooks.h"

namespace corvel::gui {

void DeleteLogsShowingOutcome(QtUiHooks& hooks, std::string_view searching, std::string_view notFound,
                              const std::function<TFileOperation()>& deleteLogs) {
    std::optional<TFileOperation> deletion;
    {
        app::BusyGuard busy(hooks);
        hooks.ShowStatus(searching);
        deletion.emplace(deleteLogs());
        // The status text is cleared and the busy guard released before any message appears.
        hooks.ShowStatus("");
    }
    // The notFound text appears only when nothing was found and nothing failed.
    if (deletion->Total == 0 && deletion->Errors == 0) {
        hooks.Info(notFound);
        return;
    }
    const std::string text = StakeLogsDeletionText(*deletion);
    if (deletion->State == TOperationState::Completed)
        hooks.Info(text);
    else
        hooks.Warning(text);
}

}  // namespace corvel::gui
