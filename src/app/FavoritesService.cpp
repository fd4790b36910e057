/*
 * Edits the statistics registry's favourite marks, user captions and list options, and writes each
 * edit to the filter-names file. Every changing method first takes a Snapshot of the registry,
 * changes the registry in place, then calls Save. Save writes the file through RunOperation and
 * then either notifies a Settings change or restores the snapshot, so a failed write leaves the
 * registry as it was. Caption text is checked by CheckCaption before it is stored, and OwnCaption
 * reduces it to empty when it matches the standard caption. ReadNamesFile checks a names file line
 * by line before any of it is parsed.
 */
#include "app/FavoritesService.h"

#include <algorithm>

#include "app/UserOperation.h"
#include "app/Workspace.h"
#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Cp1251Check.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/IniFile.h"
#include "model/TextUtil.h"
#include "stats/StatClass.h"

namespace corvel::app {
namespace {

// A names file holds a few hundred short lines; anything far larger is some
// other file.
constexpr std::uint64_t kMaxNamesFile = 1024 * 1024;

// C0 controls, DEL and the C1 range 0x80..0x9F; a line break or tab falls here, which is what
// keeps a caption on one line.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// The code point of one UTF-8 character as Utf8Characters cuts them.
char32_t CodePoint(std::string_view ch) {
    const auto b0 = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1) return b0;
    // The lead byte keeps its low (7 - size) bits and each continuation byte adds six: for 0xD0
    // 0x90, 0xFF >> 3 = 0x1F keeps 0x10, then (0x10 << 6) | 0x10 gives 0x410.
    char32_t cp = b0 & (0xFF >> (ch.size() + 1));
    for (std::size_t i = 1; i < ch.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(ch[i]) & 0x3F);
    return cp;
}

}  // namespace

int TFavoritesDraft::MethodCount() const {
    int count = 0;
    for (const TFavoriteGroup& g : Groups) count += static_cast<int>(g.Methods.size());
    return count;
}

std::string OwnCaption(std::string_view caption, std::string_view standard) {
    const std::string_view text = Trim(caption);
    // Both sides are trimmed and case-folded before comparing: caption "  Sum " against standard
    // "sum" gives an empty string, so the standard caption is used; any other text is kept
    // trimmed, in its own case.
    if (text.empty() || FoldCaseRussian(text) == FoldCaseRussian(Trim(standard))) return {};
    return std::string(text);
}

TCheck CheckCaption(std::string_view caption) {
    const auto chars = Utf8Characters(caption);
    // Control characters are refused before length and code page are tested, so a caption with a
    // line break reports that fault first.
    for (std::string_view ch : chars)
        if (IsControl(CodePoint(ch))) return Failure(texts::kCaptionControlChar);
    // The limit counts UTF-8 characters, not bytes: 255 Cyrillic letters take 510 bytes and still
    // pass.
    if (static_cast<int>(chars.size()) > kMaxCaption) return Failure(Format(texts::kCaptionTooLong, {kMaxCaption}));
    return CheckCp1251Text(caption);
}

IniFile ReadNamesFile(const std::filesystem::path& file, std::string_view language) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(file, kMaxNamesFile);
    } catch (const EFileTooLarge&) {
        // The size cap becomes a names-file error that names the file and the limit.
        throw EFileError(Format(texts::kNamesFileTooLarge, {file.string(), kMaxNamesFile}));
    }
    // A NUL byte marks a binary file; otherwise the bytes are read as code page 1251 and converted
    // to UTF-8 for the checks and parsing below.
    if (bytes.find('\0') != std::string::npos) throw EFileError(Format(texts::kNamesFileNotText, {file.string()}));
    const std::string text = Cp1251ToUtf8(bytes);
    // Every line must be what an ini file holds; a line of anything else means
    // the file is not a names file or is damaged, and none of it is taken.
    int number = 0;
    // Lines are counted from 1 so the error can point at the bad one; blank lines, comments
    // starting with ';' or '#', bracketed section headers and lines with a non-empty key before
    // '=' are accepted.
    for (std::string_view raw : SplitAny(text, "\n", false)) {
        ++number;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) continue;
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && !Trim(line.substr(0, eq)).empty()) continue;
        // The quoted line is cut to its first 60 bytes; one bad line rejects the whole file before
        // IniFile::Parse sees it.
        throw EFileError(Format(texts::kNamesFileBadLine, {file.string(), number, std::string(line.substr(0, 60))}));
    }
    IniFile ini = IniFile::Parse(text);
    // The captions are looked for in the section STRINGS_ followed by the language code; a file
    // without that section is refused even when every line is well formed.
    const std::string section = Format("STRINGS_%s", {language});
    if (!ini.HasSection(section)) throw EFileError(Format(texts::kNamesFileNoNames, {file.string(), section}));
    return ini;
}

// The part of the registry an edit can change: each entry's favourite mark and user caption,
// indexed by registry position, plus the all-favourites flag and the list options.
struct FavoritesService::Snapshot {
    std::vector<bool> Favorite;
    std::vector<std::string> Captions;
    bool AllFavorites = true;
    TListOptions Options;
};

FavoritesService::FavoritesService(const DataFiles& files, UiHooks& hooks, ChangeNotifier& changes,
                                   StatisticsService& statistics)
    : files_(files), hooks_(hooks), changes_(changes), statistics_(statistics) {}

FavoritesService::FavoritesService(Workspace& ws)
    : FavoritesService(ws.Files(), ws.Hooks(), ws.Changes(), ws.Statistics()) {}

// Entries whose class is disabled are left out. A group is created when its first enabled method
// appears, so groups follow registration order. Each method shows its user caption if set, else
// the standard one, and is checked when the registry reports it visible.
TFavoritesDraft FavoritesService::Draft() const {
    const TStatList& list = statistics_.Registry();
    TFavoritesDraft draft;
    draft.Options = Options();
    for (int i = 0; i < list.Count(); ++i) {
        const TStatMethod& m = list.Item(i);
        if (!m.StatClass->Enabled) continue;
        const int group = m.StatClass->Group;
        auto it = std::find_if(draft.Groups.begin(), draft.Groups.end(),
                               [group](const TFavoriteGroup& g) { return g.Group == group; });
        if (it == draft.Groups.end()) {
            draft.Groups.push_back({group, GroupHeading(group), {}});
            it = std::prev(draft.Groups.end());
        }
        const std::string standard = m.StatClass->CaptionFor(m.Param);
        it->Methods.push_back(
            {i, m.Code(), m.UserCaption.empty() ? standard : m.UserCaption, standard, list.IsVisible(i)});
    }
    return draft;
}

TListOptions FavoritesService::Options() const {
    const TStatList& list = statistics_.Registry();
    return {list.Ordered, list.ShowGroupName, list.ShowMethodFlags};
}

FavoritesService::Snapshot FavoritesService::Take() const {
    const TStatList& list = statistics_.Registry();
    Snapshot s;
    for (int i = 0; i < list.Count(); ++i) {
        s.Favorite.push_back(list.Item(i).Favorite);
        s.Captions.push_back(list.Item(i).UserCaption);
    }
    s.AllFavorites = list.AllFavorites;
    s.Options = Options();
    return s;
}

// Take and Restore must pair on a registry whose entry count has not changed, since the snapshot's
// vectors are indexed by the current Count.
void FavoritesService::Restore(const Snapshot& s) {
    TStatList& list = statistics_.Registry();
    for (int i = 0; i < list.Count(); ++i) {
        list.Item(i).Favorite = s.Favorite[static_cast<std::size_t>(i)];
        list.Item(i).UserCaption = s.Captions[static_cast<std::size_t>(i)];
    }
    list.AllFavorites = s.AllFavorites;
    list.Ordered = s.Options.Ordered;
    list.ShowGroupName = s.Options.ShowGroupName;
    list.ShowMethodFlags = s.Options.ShowMethodFlags;
}

bool FavoritesService::Save(const Snapshot& before) {
    // The write runs under RunOperation; on a false result the registry goes back to the snapshot
    // so memory and file agree, and no Settings notification is sent.
    const bool saved = RunOperation(hooks_, {texts::kPleaseWait, texts::kFiltersSaveError},
                                    [&] { statistics_.Registry().SaveNames(files_.FilterNames(), true, false); });
    if (!saved) {
        Restore(before);
        return false;
    }
    changes_.Notify(EChange::Settings);
    return true;
}

bool FavoritesService::Apply(const TFavoritesDraft& draft) {
    TStatList& list = statistics_.Registry();
    // Every caption is checked before anything changes, so one bad caption reports its method code
    // and leaves both the registry and the file untouched.
    for (const TFavoriteGroup& g : draft.Groups)
        for (const TFavoriteMethod& m : g.Methods)
            if (const TCheck check = CheckCaption(Trim(m.Caption)); !check) {
                hooks_.Error(ErrorReport(texts::kFiltersSaveError, m.Code + ": " + check.Error()));
                return false;
            }
    // The snapshot is taken only after validation, right before the first change it may have to
    // undo.
    const Snapshot before = Take();
    for (const TFavoriteGroup& g : draft.Groups)
        for (const TFavoriteMethod& m : g.Methods) {
            TStatMethod& entry = list.Item(m.Index);
            entry.Favorite = m.Favorite;
            entry.UserCaption = OwnCaption(m.Caption, entry.StatClass->CaptionFor(entry.Param));
        }
    // NormalizeFavorites runs after all marks are written and before Save, so the saved state is
    // the normalized one.
    list.NormalizeFavorites();
    list.Ordered = draft.Options.Ordered;
    list.ShowGroupName = draft.Options.ShowGroupName;
    list.ShowMethodFlags = draft.Options.ShowMethodFlags;
    return Save(before);
}

bool FavoritesService::ResetFavorites() {
    const Snapshot before = Take();
    statistics_.Registry().SetAllFavorites();
    return Save(before);
}

bool FavoritesService::SetFavorites(const std::vector<int>& indexes) {
    TStatList& list = statistics_.Registry();
    const Snapshot before = Take();
    // All marks are cleared first so the result is exactly the given indexes; an empty list leaves
    // every mark false for NormalizeFavorites to handle.
    for (int i = 0; i < list.Count(); ++i) list.Item(i).Favorite = false;
    for (int i : indexes) list.Item(i).Favorite = true;
    list.NormalizeFavorites();
    return Save(before);
}

bool FavoritesService::ChangeFavorites(const std::vector<int>& indexes, bool favorite) {
    TStatList& list = statistics_.Registry();
    const Snapshot before = Take();
    // "All favourites" may stand for every entry whatever its own mark says.
    if (list.AllFavorites) list.SetAllFavorites();
    // Only the listed entries change; the rest keep the marks they have after the step above.
    for (int i : indexes) list.Item(i).Favorite = favorite;
    list.NormalizeFavorites();
    return Save(before);
}

bool FavoritesService::SetOptions(const TListOptions& options) {
    TStatList& list = statistics_.Registry();
    const Snapshot before = Take();
    list.Ordered = options.Ordered;
    list.ShowGroupName = options.ShowGroupName;
    list.ShowMethodFlags = options.ShowMethodFlags;
    return Save(before);
}

bool FavoritesService::SetCaption(int index, std::string_view caption) {
    TStatList& list = statistics_.Registry();
    // The trimmed text is checked here and OwnCaption trims again for storage; an empty text
    // passes and clears the own caption.
    if (const TCheck check = CheckCaption(Trim(caption)); !check) {
        hooks_.Error(ErrorReport(texts::kFiltersSaveError, check.Error()));
        return false;
    }
    const Snapshot before = Take();
    TStatMethod& entry = list.Item(index);
    entry.UserCaption = OwnCaption(caption, entry.StatClass->CaptionFor(entry.Param));
    return Save(before);
}

bool FavoritesService::ResetCaptions(const std::vector<int>& indexes) {
    TStatList& list = statistics_.Registry();
    const Snapshot before = Take();
    // An empty own caption means the standard caption is shown.
    for (int i : indexes) list.Item(i).UserCaption.clear();
    return Save(before);
}

bool FavoritesService::ImportNames(const std::filesystem::path& file) {
    TStatList& list = statistics_.Registry();
    // The snapshot is taken before reading, so whatever LoadNames has written into the registry
    // before a failure is undone.
    const Snapshot before = Take();
    const bool read = RunOperation(hooks_, {texts::kPleaseWait, texts::kNamesImportError}, [&] {
        const IniFile ini = ReadNamesFile(file);
        list.LoadNames(ini, false);
    });
    if (!read) {
        Restore(before);
        return false;
    }
    for (int i = 0; i < list.Count(); ++i) {
        TStatMethod& entry = list.Item(i);
        // What cannot be stored is not taken either.
        if (!CheckCaption(entry.UserCaption)) entry.UserCaption.clear();
        // Then a caption equal to the standard one is dropped, as on every other path.
        entry.UserCaption = OwnCaption(entry.UserCaption, entry.StatClass->CaptionFor(entry.Param));
    }
    return Save(before);
}

// Without a draft, the registry's current state is exported through the same path.
bool FavoritesService::ExportNames(const std::filesystem::path& file) const { return ExportNames(file, Draft()); }

bool FavoritesService::ExportNames(const std::filesystem::path& file, const TFavoritesDraft& draft) const {
    TStatList& list = statistics_.Registry();
    return RunOperation(hooks_, {texts::kPleaseWait, texts::kNamesExportError}, [&] {
        // Starts from the registry's own captions, so entries the draft does not list keep theirs.
        std::vector<std::string> captions(static_cast<std::size_t>(list.Count()));
        for (int i = 0; i < list.Count(); ++i) captions[static_cast<std::size_t>(i)] = list.Item(i).UserCaption;
        for (const TFavoriteGroup& g : draft.Groups)
            for (const TFavoriteMethod& m : g.Methods) {
                // A caption that cannot be stored throws before any swap, so the registry is still
                // untouched.
                if (const TCheck check = CheckCaption(Trim(m.Caption)); !check)
                    throw EInvalidArgument(m.Code + ": " + check.Error());
                const TStatMethod& entry = list.Item(m.Index);
                captions[static_cast<std::size_t>(m.Index)] =
                    OwnCaption(m.Caption, entry.StatClass->CaptionFor(entry.Param));
            }
        // The registry lends its entries for the writing and gets its own
        // captions back whatever happens.
        for (int i = 0; i < list.Count(); ++i) list.Item(i).UserCaption.swap(captions[static_cast<std::size_t>(i)]);
        // Declared right after the swap, so its destructor swaps the captions back whether
        // SaveNames returns or throws, and the registry ends with its own captions either way.
        struct GiveBack {
            TStatList& List;
            std::vector<std::string>& Captions;
            ~GiveBack() {
                for (int i = 0; i < List.Count(); ++i)
                    List.Item(i).UserCaption.swap(Captions[static_cast<std::size_t>(i)]);
            }
        } giveBack{list, captions};
        list.SaveNames(file, false, true);
    });
}

}  // namespace corvel::app
