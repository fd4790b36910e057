/*
 * Keeps the draw archive and its view, and sends every edit through one path. Queries hand draws_
 * and offset_ to free functions. AddDraw, ReplaceDraw and DeleteDrawsNumbered edit a copy through
 * Change, and DeleteDrawsAt edits its own copy. Each copy goes to Save, which writes the file
 * first and only then replaces draws_, pulls the offset back inside the archive and sends the
 * notices. Load sets complete_, and Save checks that flag before writing. CSV import and export
 * run under a busy guard with status text, and the import feeds its new draws to Change.
 */
#include "app/ArchiveService.h"

#include <algorithm>

#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "io/DrawsCsv.h"
#include "model/DrawArchive.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"

namespace corvel::app {

ArchiveService::ArchiveService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes)
    : files_(files), hooks_(hooks), changes_(changes) {}

// Passes the offset through so the hidden newest draws are left out. NewDrawNumber passes 0
// instead, so its number always follows the newest draw.
int ArchiveService::LastAnalysedIndex() const { return corvel::LastAnalysedIndex(draws_, offset_); }

int ArchiveService::NextDrawNumber() const { return corvel::NextDrawNumber(draws_, offset_); }

int ArchiveService::NewDrawNumber() const { return corvel::NextDrawNumber(draws_, 0); }

int ArchiveService::IndexOf(int drawNumber) const { return FindDrawIndex(draws_, drawNumber); }

TDrawRec ArchiveService::Draw(int index, bool sorted) const { return GetDraw(draws_, index, sorted); }

std::array<std::string, 3> ArchiveService::StatusTexts() const { return ArchiveStatusTexts(draws_, offset_); }

bool ArchiveService::Load() {
    TDrawsArray read;
    // When reading throws, the assignment inside the lambda never runs, so read stays empty and
    // the archive becomes empty.
    const bool ok = RunOperation(hooks_, {texts::kArchiveLoading, texts::kArchiveReadError},
                                 [&] { read = ReadArchiveFile(files_.Archive()); });
    draws_ = std::move(read);
    complete_ = ok;
    // The max keeps the upper bound at 0 for an empty archive. For example, offset 5 with 3 draws
    // becomes 2, and with no draws it becomes 0.
    offset_ = std::clamp(offset_, 0, std::max(0, static_cast<int>(draws_.size()) - 1));
    // The archive is announced even after a failed read, so views show the emptied archive.
    changes_.Notify(EChange::Archive);
    return ok;
}

void ArchiveService::SetOffset(int offset) {
    const int high = std::max(0, static_cast<int>(draws_.size()) - 1);
    const int clamped = std::clamp(offset, 0, high);
    // Nothing is announced when clamping gives back the current offset, as with SetOffset(-3)
    // while the offset is 0.
    if (clamped == offset_) return;
    offset_ = clamped;
    changes_.Notify(EChange::Offset);
}

void ArchiveService::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    changes_.Notify(EChange::Sorted);
}

bool ArchiveService::Save(TDrawsArray changed) {
    // The completeness check runs inside the operation, so a refusal is reported through the same
    // failure path as a write error.
    const bool saved = RunOperation(hooks_, {texts::kArchiveSaving, texts::kArchiveWriteError}, [&] {
        // Saving what could be read of a damaged archive would lose the rest.
        if (!complete_) throw EFileError(texts::kArchiveNotReadWhole);
        WriteArchiveFile(files_.Archive(), changed);
    });
    // On failure draws_ is left untouched, so memory still matches the file on disk.
    if (!saved) return false;
    draws_ = std::move(changed);
    // A shorter archive may leave the offset past its end.
    const int high = std::max(0, static_cast<int>(draws_.size()) - 1);
    // With 10 draws and offset 9, saving 5 draws gives high 4 and offset 4, and both Archive and
    // Offset are announced.
    const bool offsetMoved = offset_ > high;
    offset_ = std::min(offset_, high);
    changes_.Notify(EChange::Archive);
    if (offsetMoved) changes_.Notify(EChange::Offset);
    return true;
}

bool ArchiveService::Change(const std::function<void(TDrawsArray&)>& edit) {
    TDrawsArray changed = draws_;
    // An edit that throws is reported by RunOperation, its copy is dropped, and nothing is saved.
    if (!RunOperation(hooks_, {}, [&] { edit(changed); })) return false;
    return Save(std::move(changed));
}

std::optional<TDrawsImportOutcome> ArchiveService::ImportCsv(const std::filesystem::path& file) {
    BusyGuard busy(hooks_);
    std::optional<TDrawsImport> found;
    const bool read = RunOperation(
        hooks_, {Format(texts::kDrawsImporting, {file.string()}), Format(texts::kDrawsFileReadError, {file.string()})},
        [&] { found = ParseDrawsCsv(ReadFileBytes(file, kMaxDrawsFileBytes), draws_); });
    hooks_.ShowStatus("");
    if (!read) return std::nullopt;
    // When the file adds nothing, nothing is saved, but the outcome is still returned.
    if (!found->Added.empty() &&
        !Change([&](TDrawsArray& draws) { draws.insert(draws.end(), found->Added.begin(), found->Added.end()); }))
        return std::nullopt;
    return TDrawsImportOutcome{static_cast<std::int64_t>(found->Added.size()), found->Present, found->Refused,
                               found->FirstRefused};
}

bool ArchiveService::ExportCsv(const std::filesystem::path& file, std::int64_t from, std::int64_t to) const {
    BusyGuard busy(hooks_);
    const bool ok = RunOperation(
        hooks_, {Format(texts::kDrawsExporting, {file.string()}), Format(texts::kDrawsFileWriteError, {file.string()})},
        [&] {
            RequireUserFile(files_, file);
            WriteFileAtomically(file, DrawsCsvText(draws_, from, to));
        });
    hooks_.ShowStatus("");
    return ok;
}

std::string DrawsImportText(const TDrawsImportOutcome& outcome) {
    std::string text = Format(texts::kDrawsImported, {outcome.Added, outcome.Present, outcome.Refused});
    if (!outcome.FirstRefused.empty()) {
        std::string lines;
        // With FirstRefused {3, 7} and Refused 5, the lines read "3, 7, ...". They are joined to
        // the summary after a carriage return.
        for (std::int64_t line : outcome.FirstRefused) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
        if (outcome.Refused > static_cast<std::int64_t>(outcome.FirstRefused.size())) lines += ", ...";
        text += "\r" + Format(texts::kDrawsRefusedLines, {lines});
    }
    return text;
}

bool ArchiveService::AddDraw(const TDrawRec& rec) {
    return Change([&](TDrawsArray& draws) { draws.push_back(rec); });
}

bool ArchiveService::ReplaceDraw(int index, const TDrawRec& rec) {
    return Change([&](TDrawsArray& draws) {
        // The index is checked inside the edit, so an out-of-range index is reported and the
        // archive is not saved.
        if (index < 0 || static_cast<std::size_t>(index) >= draws.size())
            throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {index}));
        draws[static_cast<std::size_t>(index)] = rec;
    });
}

bool ArchiveService::DeleteDrawsAt(const std::vector<int>& indexes) {
    std::vector<int> order = indexes;
    // Sorting downward and then removing neighbours that are equal leaves each index once, so {2,
    // 5, 2} becomes {5, 2}.
    std::sort(order.begin(), order.end(), std::greater<>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    TDrawsArray changed = draws_;
    const bool edited = RunOperation(hooks_, {.Status = texts::kDeleting}, [&] {
        for (int index : order)
            if (index < 0 || static_cast<std::size_t>(index) >= changed.size())
                throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {index}));
        // From the highest index down, so each removal leaves the indexes
        // still to go where they were.
        for (int index : order) DeleteDraw(changed, index);
    });
    // Save runs only when the whole edit succeeded.
    return edited && Save(std::move(changed));
}

bool ArchiveService::DeleteDrawsNumbered(const std::vector<int>& numbers) {
    return Change([&](TDrawsArray& draws) {
        for (int number : numbers) {
            // Each lookup is made on the copy as earlier removals left it, so a repeated number
            // removes the next draw that carries it.
            const int index = FindDrawIndex(draws, number);
            if (index < 0) throw EInvalidArgument(Format(texts::kDrawNumberNotFound, {number}));
            DeleteDraw(draws, index);
        }
    });
}

}  // namespace corvel::app
