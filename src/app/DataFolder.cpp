/*
 * Decides where the data folder is, makes sure it exists, names the data files inside it, sets an
 * unreadable data file aside as a numbered backup, and refuses user-chosen targets that would
 * overwrite the program's own files. Paths are compared only after Resolved has followed links and
 * normalised them, so different spellings of the same place match.
 */
#include "app/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <vector>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/GameConstants.h"
#include "update/PortableInstall.h"

namespace corvel::app {

// Each source counts only when it is non-empty; for example, with no switch, an empty
// CORVEL_DATA_DIR, a read-only program folder and XDG_DATA_HOME="/d", the result is /d/<program
// stem>.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& switchValue,
                                        const char* environmentValue, const std::filesystem::path& programFolder,
                                        const char* xdgDataHome, const char* home) {
    if (switchValue && !switchValue->empty()) return *switchValue;
    if (environmentValue && *environmentValue) return environmentValue;
    // A program folder counts only when the process can write into it, checked with access(W_OK).
    if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) return programFolder;
    if (xdgDataHome && *xdgDataHome) return std::filesystem::path(xdgDataHome) / kProgramStem;
    // With HOME unset or empty the path is relative to the current directory:
    // ./.local/share/<program stem>.
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / kProgramStem;
}

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& switchValue,
                                        const std::filesystem::path& programFolder) {
    return ResolveDataFolder(switchValue, std::getenv("CORVEL_DATA_DIR"), programFolder, std::getenv("XDG_DATA_HOME"),
                             std::getenv("HOME"));
}

void EnsureDataFolder(const std::filesystem::path& folder) {
    struct stat st {};
    int err = 0;
    // stat follows links, so a link to a directory is accepted as the folder.
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        throw EFileError(Format("%s: %s", {folder.string(), texts::kPathNotFolder}));
    }
    // errno is saved at once, because the lstat below may overwrite it.
    err = errno;
    // stat reported no such entry, yet lstat finds a link: the link itself exists and points
    // nowhere, so creating the folder must not be tried.
    if (err == ENOENT && ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw EFileError(Format("%s: %s", {folder.string(), texts::kPathDanglingSymlink}));
    if (err == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Created, or already there by the time create_directories ran.
        if (!ec) return;
        err = ec.value();
    }
    // Any other stat failure, such as a permission error or a link loop, ends here with its system
    // message, as does a failed create_directories.
    throw EFileError(Format("%s: %s", {folder.string(), SystemErrorText(err)}));
}

std::filesystem::path ProgramFolder() {
    const std::filesystem::path folder = update::RunningProgramFolder();
    // A release of a portable install lives in versions/<version>/; the data
    // stay in the install folder, the same for every version.
    return update::PortableRootOf(folder).value_or(folder);
}

// Each name is the folder joined with a stem plus a fixed extension, so every data file lies
// directly in the folder.
std::filesystem::path DataFiles::Archive() const { return Folder / (std::string(kGameStem) + ".ldr"); }
std::filesystem::path DataFiles::GameSettings() const { return Folder / (std::string(kGameStem) + ".ini"); }
std::filesystem::path DataFiles::Stakes() const { return Folder / (std::string(kGameStem) + ".lsk"); }
std::filesystem::path DataFiles::Scenario() const { return Folder / (std::string(kGameStem) + ".lss"); }
std::filesystem::path DataFiles::Ratings() const { return Folder / (std::string(kGameStem) + ".lrt"); }
std::filesystem::path DataFiles::Tables() const { return Folder / (std::string(kGameStem) + ".ltb"); }
std::filesystem::path DataFiles::ArchiveWorkbook() const { return Folder / (std::string(kGameStem) + ".xls"); }
std::filesystem::path DataFiles::ViewSettings() const { return Folder / (std::string(kProgramStem) + ".frm"); }
std::filesystem::path DataFiles::FilterNames() const { return Folder / (std::string(kProgramStem) + ".flt"); }
std::filesystem::path DataFiles::PrefetchFolder() const { return Folder / "Prefetchs"; }
std::filesystem::path DataFiles::SystemsFolder() const { return Folder / "Systems"; }

std::string KeepUnreadableFileAside(const std::filesystem::path& file, std::string_view setAside) {
    std::error_code ec;
    // A missing file, a directory or an error while checking gives an empty text and renames
    // nothing.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    // A new numbered name: a backup kept earlier is never written over.
    const std::filesystem::path aside = NextBackupPath(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) return Format(texts::kDataFileNotSetAside, {SystemErrorText(ec.value())});
    // Old backups are pruned only after a successful rename, so a failed rename removes no backup.
    PruneBackups(file);
    return Format(setAside, {aside.string()});
}

namespace {

// The path with links and "." and ".." resolved as far as it exists.
std::filesystem::path Resolved(const std::filesystem::path& p) {
    std::error_code ec;
    // weakly_canonical resolves the existing leading part and keeps the rest as written; if it
    // fails, the absolute path is used, and if that also fails, the path as given, both normalised
    // lexically.
    std::filesystem::path r = std::filesystem::weakly_canonical(p, ec);
    if (!ec) return r;
    r = std::filesystem::absolute(p, ec);
    return (ec ? p : r).lexically_normal();
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool InDataFolder(const DataFiles& files, const std::filesystem::path& target) {
    // Only files directly inside the folder count; a file in a subfolder such as Prefetchs gives
    // false.
    return Resolved(target).parent_path() == Resolved(files.Folder);
}

void RequireUserFile(const DataFiles& files, const std::filesystem::path& target, bool scenarioAllowed) {
    const std::filesystem::path t = Resolved(target);
    // The data, prefetch and systems folders themselves are refused as targets, whatever the file
    // name.
    for (const std::filesystem::path& folder : {files.Folder, files.PrefetchFolder(), files.SystemsFolder()})
        if (t == Resolved(folder)) throw ECorvelError(Format(texts::kOwnDataFolder, {target.string()}));
    const std::filesystem::path parent = t.parent_path();
    // Anything directly inside the prefetch folder is the program's own; files inside the systems
    // folder are not refused.
    bool own = parent == Resolved(files.PrefetchFolder());
    if (!own && parent == Resolved(files.Folder)) {
        const std::string name = t.filename().string();
        std::vector<std::filesystem::path> named = {files.Archive(),      files.GameSettings(), files.Stakes(),
                                                    files.Ratings(),      files.Tables(),       files.ArchiveWorkbook(),
                                                    files.ViewSettings(), files.FilterNames(),  files.Scenario()};
        for (const std::filesystem::path& f : named) {
            const std::string ownName = f.filename().string();
            // The file itself (the scenario's save when allowed) and its numbered backups.
            if (name == ownName && !(scenarioAllowed && f == files.Scenario())) own = true;
            // A numbered backup such as "<stem>.ini.3.bak" starts with the own name plus a dot and
            // ends in ".bak"; this is refused even when the scenario file itself is allowed.
            if (StartsWith(name, ownName + ".") && name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0)
                own = true;
        }
        const std::string game = kGameStem;
        // The journal, the buffer file and stakes logs named "<game stem>-….log" in the folder are
        // refused too.
        own = own || name == game + ".jnl" || name == std::string(kProgramStem) + ".~buff" ||
              (StartsWith(name, game + "-") && name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0);
    }
    if (own) throw ECorvelError(Format(texts::kOwnDataFile, {target.string()}));
}

}  // namespace corvel::app
