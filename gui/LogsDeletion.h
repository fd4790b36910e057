#pragma once

#include <functional>

#include "app/StakesService.h"

namespace corvel::gui {

class QtUiHooks;

// Deletes a kind of log files with the status text `searching` and shows the
// outcome from the deletion's journal: `notFound` when there were none, else
// what was deleted and what stayed, as information when the deletion
// completed and as a warning when some file could not be deleted.
void DeleteLogsShowingOutcome(QtUiHooks& hooks, std::string_view searching, std::string_view notFound,
                              const std::function<TFileOperation()>& deleteLogs);

}  // namespace corvel::gui
