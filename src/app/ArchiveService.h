#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Changes.h"
#include "app/DataFolder.h"
#include "app/UiHooks.h"
#include "model/DrawRecord.h"

namespace corvel::app {

// What an import of a draws file did.
struct TDrawsImportOutcome {
    std::int64_t Added = 0;
    std::int64_t Present = 0;  // skipped: already in the archive (or earlier in the file)
    std::int64_t Refused = 0;  // lines that are no draw (field count, number, numbers out of range or repeated)
    std::vector<std::int64_t> FirstRefused;  // the first refused line numbers, from 1
};
// The report of an import as one text.
std::string DrawsImportText(const TDrawsImportOutcome& outcome);

// The draw archive of the run with the view over it: the draws (oldest
// first), DrawsOffset (the newest draws hidden from every computation; 0 at
// every start, never saved) and the sorted order of the numbers. Every change
// saves the archive file at once; when saving fails the change is taken back,
// so the archive in memory always equals the file. Each change is announced
// (Archive, Offset, Sorted) through the notifier.
class ArchiveService {
  public:
    ArchiveService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes);

    const TDrawsArray& Draws() const { return draws_; }
    int Offset() const { return offset_; }
    bool Sorted() const { return sorted_; }
    // The draw that ends the analysed window: High - offset.
    int LastAnalysedIndex() const;
    // The number of the draw after the analysed window (stakes are made for
    // it), and the number a new draw gets: the one after the newest. 1 for
    // an empty archive.
    int NextDrawNumber() const;
    int NewDrawNumber() const;
    // The archive index of the draw with that number, -1 when none.
    int IndexOf(int drawNumber) const;
    // The record at an archive index, its numbers sorted when asked (all
    // zero outside the archive).
    TDrawRec Draw(int index, bool sorted) const;
    // The texts of status panels 0 to 2: the archive and the offset.
    std::array<std::string, 3> StatusTexts() const;

    // Reads the archive file. After a read error (reported) the archive is
    // empty and false is returned; such a file is never rewritten, so every
    // change is refused until the program starts on a sound file.
    bool Load();

    // Clamped to 0..Count-1; announced when it changes.
    void SetOffset(int offset);
    void SetSorted(bool sorted);

    bool AddDraw(const TDrawRec& rec);
    bool ReplaceDraw(int index, const TDrawRec& rec);
    // Removes the draws at the archive indexes given (any order, repeats
    // ignored); an index outside the archive changes nothing.
    bool DeleteDrawsAt(const std::vector<int>& indexes);
    // Removes the draws with the numbers, in the order given, each found by
    // its number just before it goes (numbers may repeat in an imported
    // archive); a number that is not there refuses the whole change
    // (texts::kDrawNumberNotFound, reported).
    bool DeleteDrawsNumbered(const std::vector<int>& numbers);
    // Any other change: the edit works on a copy, which replaces the archive
    // once it is saved. An edit that throws changes nothing; an engine error
    // is reported, any other exception goes on to the caller.
    bool Change(const std::function<void(TDrawsArray&)>& edit);

    // Appends the new draws of a semicolon-separated draws file (code page
    // 1251), oldest number first; nothing changes when the file cannot be
    // read or the archive cannot be saved (reported: no outcome).
    std::optional<TDrawsImportOutcome> ImportCsv(const std::filesystem::path& file);
    // Writes the draws numbered from..to to a draws file of the person's
    // choice (never one of the program's own files) through a temporary
    // file. False after an error (reported).
    bool ExportCsv(const std::filesystem::path& file, std::int64_t from, std::int64_t to) const;

  private:
    bool Save(TDrawsArray changed);

    const DataFiles& files_;
    UiHooks& hooks_;
    ChangeNotifier& changes_;
    TDrawsArray draws_;
    int offset_ = 0;
    bool sorted_ = false;
    bool complete_ = true;  // the file was read whole (else it is never rewritten)
};

}  // namespace corvel::app
