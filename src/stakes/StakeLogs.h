#pragma once

#include <filesystem>
#include <string>

#include "model/OperationJournal.h"

// Deleting the stakes logs: every file of the data folder named like a log
// ("CorvelLotto_6x48-*.log", one per match count), whatever its number.
namespace corvel {

// Deletes the log files of the folder and returns the journal of the
// deletion: Total is the number of logs found, each deleted log a done step
// with its size, each one that stayed an error step whose message says why
// (errors count as warnings: the state is "completed" or "with warnings").
// A file that cannot be deleted does not keep the others.
TFileOperation DeleteStakeLogs(const std::filesystem::path& folder);

// The same for the scenario run logs ("ScriptLog_*.txt").
TFileOperation DeleteScenarioLogs(const std::filesystem::path& folder);

// What to show once the deletion ran: the summary, an empty line, and the
// details (the files that stayed, with their errors).
std::string StakeLogsDeletionText(const TFileOperation& deletion);

}  // namespace corvel
