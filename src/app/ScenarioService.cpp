/*
 * Keeps the current scenario list in step with its automatic save in the data folder. Every edit
 * goes through Change, which applies the edit to a copy, saves the copy to the scenario file
 * inside RunOperation, and only then moves it into list_ and announces EChange::Scenario. A thrown
 * error from the edit or the save therefore leaves list_ as the file still holds it. Load is the
 * one path that reads the automatic save without writing it. SaveAs, ReadFile and AppendToFile
 * work on files the person names; of these, only AppendToFile touches list_, and only when the
 * named file is the automatic save itself.
 */
#include "app/ScenarioService.h"

#include <system_error>

#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"

namespace corvel::app {

ScenarioService::ScenarioService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes)
    : files_(files), hooks_(hooks), changes_(changes) {}

void ScenarioService::Load() {
    const std::filesystem::path file = files_.Scenario();
    std::error_code ec;
    // No automatic save yet, or its existence cannot be checked: the list stays as it is and
    // nothing is reported.
    if (!std::filesystem::exists(file, ec)) return;
    TScriptList read;
    std::string error;
    const bool ok = RunOperation(hooks_, {Format(texts::kScriptFileLoading, {file.string()}), {}}, [&] {
        // The read goes into a local list, and its exception is caught here rather than thrown out
        // to RunOperation, so the one warning below can carry both the read error and the
        // set-aside note.
        try {
            read.Load(file);
        } catch (const std::exception& e) {
            error = ExceptionText(e);
        }
    });
    // Both must hold: ok false means the operation itself did not complete, and a non-empty error
    // means the file did not read whole; either way the partly read list is dropped.
    if (ok && error.empty()) {
        list_ = std::move(read);
        changes_.Notify(EChange::Scenario);
        return;
    }
    // What could not be read stays on the disk under another name.
    std::string message = ErrorReport(Format(texts::kScriptFileReadError, {file.string()}), error);
    // An empty result means nothing was set aside, and the warning carries the read error alone;
    // otherwise the note follows after two CR characters.
    if (std::string aside = KeepUnreadableFileAside(file, texts::kScriptSetAside); !aside.empty())
        message += "\r\r" + aside;
    hooks_.Warning(message);
}

bool ScenarioService::Change(std::string_view status, const std::function<void(TScriptList&)>& change) {
    const std::filesystem::path file = files_.Scenario();
    // The edit works on a copy, so an exception thrown by change or by Save leaves list_ matching
    // the file.
    TScriptList next = list_;
    const bool ok = RunOperation(hooks_, {status, {}}, [&] {
        change(next);
        try {
            next.Save(file);
        } catch (const std::exception& e) {
            // Wrapping the save error in ECorvelError gives RunOperation a text that names the
            // scenario file along with the cause.
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileWriteError, {file.string()}), ExceptionText(e)));
        }
    });
    if (!ok) return false;
    list_ = std::move(next);
    changes_.Notify(EChange::Scenario);
    return true;
}

bool ScenarioService::Open(const std::filesystem::path& file) {
    // Loading into the copy means a file that fails to read throws before Save; on success the
    // automatic save is rewritten with the opened file's lines.
    return Change(Format(texts::kScriptFileLoading, {file.string()}), [&](TScriptList& list) {
        try {
            list.Load(file);
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileReadError, {file.string()}), ExceptionText(e)));
        }
    });
}

bool ScenarioService::Append(const std::filesystem::path& file) {
    // Same transaction as Open, but the file's lines are added to the copy instead of replacing
    // it.
    return Change(Format(texts::kScriptFileLoading, {file.string()}), [&](TScriptList& list) {
        try {
            list.Append(file);
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileReadError, {file.string()}), ExceptionText(e)));
        }
    });
}

bool ScenarioService::SaveAs(const std::filesystem::path& file) const {
    return RunOperation(hooks_, {Format(texts::kScriptFileSaving, {file.string()}), {}}, [&] {
        // The check runs inside the operation, so a refused target is reported like a write error
        // and nothing is written.
        RequireUserFile(files_, file, true);
        try {
            list_.Save(file);
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileWriteError, {file.string()}), ExceptionText(e)));
        }
    });
}

std::optional<std::vector<std::string>> ScenarioService::ReadFile(const std::filesystem::path& file) const {
    TScriptList read;
    // Only a failure text is given, so no status line is shown; on error the caller gets nullopt,
    // and list_ is never involved.
    if (!RunOperation(hooks_, {.Failure = Format(texts::kScriptFileReadError, {file.string()})},
                      [&] { read.Load(file); }))
        return std::nullopt;
    return read.Lines();
}

bool ScenarioService::AppendToFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    TScriptList list;
    const bool ok = RunOperation(hooks_, {Format(texts::kScriptFileSaving, {file.string()}), {}}, [&] {
        RequireUserFile(files_, file, true);
        try {
            // A missing file starts from an empty list; an existing one must load whole, or the
            // operation stops before anything is written to it.
            if (PathExists(file)) list.Load(file);
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileReadError, {file.string()}), ExceptionText(e)));
        }
        for (const std::string& line : lines) list.Add(line);
        try {
            list.Save(file);
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileWriteError, {file.string()}), ExceptionText(e)));
        }
    });
    if (!ok) return false;
    std::error_code ec;
    // An error from equivalent counts as not the same file, so list_ stays as it is.
    if (std::filesystem::equivalent(file, files_.Scenario(), ec)) {
        list_ = std::move(list);
        changes_.Notify(EChange::Scenario);
    }
    return true;
}

bool ScenarioService::Add(std::string line) {
    // These edits pass no status text; Delete, Open, Append and the saves show one.
    return Change({}, [&](TScriptList& list) { list.Add(std::move(line)); });
}

bool ScenarioService::Replace(std::size_t index, std::string line) {
    return Change({}, [&](TScriptList& list) { list.Replace(index, std::move(line)); });
}

bool ScenarioService::Delete(std::vector<std::size_t> indexes) {
    return Change(texts::kScriptDeletingLines, [&](TScriptList& list) { list.Delete(std::move(indexes)); });
}

bool ScenarioService::Clear() {
    return Change({}, [](TScriptList& list) { list.Clear(); });
}

bool ScenarioService::ReplaceAll(std::vector<std::string> lines) {
    // Clear and the adds happen on the copy, so a failed Save leaves the old scenario whole rather
    // than emptied.
    return Change({}, [&](TScriptList& list) {
        list.Clear();
        for (std::string& line : lines) list.Add(std::move(line));
    });
}

bool ScenarioService::SwapWithNext(std::size_t index) {
    return Change({}, [&](TScriptList& list) { list.SwapWithNext(index); });
}

// The deletion is DeleteScenarioLogs over the data folder; the scenario list is not touched.
TFileOperation ScenarioService::DeleteRunLogs() { return DeleteScenarioLogs(files_.Folder); }

}  // namespace corvel::app
