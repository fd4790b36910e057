/*
 * Deletes log files from one folder, one name pattern at a time. A name test picks the files to
 * remove, and DeleteLogFiles collects every match before removing any of them. It records each
 * outcome as a step of a TFileOperation journal. DeleteStakeLogs and DeleteScenarioLogs differ
 * only in the mask shown in the journal and in the name test they pass. StakeLogsDeletionText
 * turns a finished journal into the text shown afterwards.
 */
#include "stakes/StakeLogs.h"

#include <vector>

#include "i18n/Texts.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/GameConstants.h"

namespace corvel {
namespace {

// The log name pattern with its number replaced by "*": the stem and a dash
// before, ".log" after.
bool IsStakeLogName(const std::string& name) {
    // The prefix is the game stem followed by a dash. The size test rejects names too short to
    // hold both prefix and suffix without the two overlapping.
    const std::string prefix = std::string(kGameStem) + "-";
    const std::string suffix = ".log";
    return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

bool IsScenarioLogName(const std::string& name) {
    // A name must be longer than 14 characters, which is the length of "ScriptLog_.txt" itself, so
    // something must lie between the prefix and the suffix.
    return name.size() > 14 && name.starts_with("ScriptLog_") && name.ends_with(".txt");
}

template <class IsLog>
TFileOperation DeleteLogFiles(const std::filesystem::path& folder, std::string_view mask, IsLog isLog) {
    TFileOperation deletion(Format(texts::kJournalDeleting, {mask, folder.string()}));
    // Matches are gathered before any removal, so deleting files never happens while the directory
    // is still being iterated.
    std::vector<std::filesystem::path> logs;
    std::error_code ec;
    // A failure to open the folder or to step the iterator ends the loop with ec set; the logs
    // found up to then are still deleted below.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code typeError;
        // A folder that happens to carry such a name is no log.
        if (entry.is_directory(typeError) || !isLog(entry.path().filename().string())) continue;
        logs.push_back(entry.path());
    }
    // Total counts every log found, including those that fail to delete below.
    deletion.Total = static_cast<std::int32_t>(logs.size());
    if (ec)
        deletion.AddEntry(folder.string(),
                          Format(texts::kStakeLogsSearchError, {folder.string(), SystemErrorText(ec.value())}),
                          TStepKind::Error, kJournalErrorsAsWarnings);
    for (const std::filesystem::path& log : logs) {
        std::error_code sizeError, removeError;
        // The size is read before the file is removed, since it cannot be read afterwards; if the
        // size query fails, the step records 0 instead.
        const std::uintmax_t size = std::filesystem::file_size(log, sizeError);
        if (std::filesystem::remove(log, removeError) && !removeError)
            deletion.AddEntry(log.string(), {}, TStepKind::Done, kJournalErrorsAsWarnings, sizeError ? 0 : size);
        else
            deletion.AddEntry(log.string(),
                              Format(texts::kStakeLogNotDeleted, {log.string(), SystemErrorText(removeError.value())}),
                              TStepKind::Error, kJournalErrorsAsWarnings);
    }
    deletion.End(TEmptyKind::Fine);
    return deletion;
}

}  // namespace

TFileOperation DeleteStakeLogs(const std::filesystem::path& folder) {
    return DeleteLogFiles(folder, std::string(kGameStem) + "-*.log", IsStakeLogName);
}

TFileOperation DeleteScenarioLogs(const std::filesystem::path& folder) {
    return DeleteLogFiles(folder, "ScriptLog_*.txt", IsScenarioLogName);
}

std::string StakeLogsDeletionText(const TFileOperation& deletion) {
    std::string text = Format(texts::kStakeLogsDeleted, {deletion.Processed, deletion.Total});
    // Two carriage returns leave an empty line between the summary and the details; the details
    // themselves are joined by single carriage returns.
    text += "\r\r";
    std::string details;
    for (const TOperationStep& step : deletion.Entries)
        if (step.Kind != TStepKind::Done) details += (details.empty() ? "" : "\r") + step.Message;
    text += details.empty() ? texts::kStakeLogsAllDeleted.Str() : details;
    return text;
}

}  // namespace corvel
