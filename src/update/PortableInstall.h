#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Progress.h"
#include "update/UpdatePackage.h"
#include "update/UpdateVersion.h"

// The portable install, the only kind that updates itself, and the switch to
// a new version that a crash cannot leave half done.
//
// Layout of the install folder (scripts/make-portable-install makes it):
//   current              a relative symbolic link to versions/<version>
//   versions/<version>/  the program files of one release ("1.2.3.4")
//   corvel, corvel-lotto the launchers: small scripts that start
//                        current/<their own name>
//   update-pending       "previous=<version>" and "next=<version>" lines,
//                        from a switch until the new version starts well
//   update-tried         the launcher's note that it started the new version
//   update.lock          held while an update is installed
// and the data files, which live in the install folder itself.
//
// An update stages the new version in a fresh folder beside the others
// (the current version's files, the deletions of the announcement and the
// package's files over them), flushes it to the disk and renames it to
// versions/<version>. Then it writes update-pending and puts a new link over
// "current" with rename(2), which replaces the link in one step: whatever
// moment a crash or a kill -9 strikes, "current" names either the old
// version or the complete new one. The previous version stays.
//
// The new version's first start: the launcher finds update-pending naming
// the version "current" points at and, on the first start, notes
// update-tried; the program removes both once it came up (ReportGoodStart).
// Should the launcher find its own note of an earlier start, that start never
// came up, and it switches "current" back to the previous version the same
// atomic way before starting it.
namespace corvel::update {

enum class EInstallKind {
    Portable,       // the layout above, the install folder writable
    SystemPackage,  // a program of the system's folders (/usr, ...), the package manager's
    ReadOnly,       // a folder this user cannot write
    NotPortable,    // a writable folder without the layout (a build folder)
};

struct TInstallPlace {
    EInstallKind Kind = EInstallKind::NotPortable;
    std::filesystem::path ProgramFolder;  // where the running program's file is
    std::filesystem::path Root;           // the install folder of the layout (empty without one)
    std::optional<TVersion> Running;      // the release of the running program's folder
    std::optional<TVersion> Current;      // the release "current" names
};

// Where the running program lives and what may be done there.
TInstallPlace InspectInstall(const std::filesystem::path& programFolder);
// The folder of the running program's file (from /proc/self/exe).
std::filesystem::path RunningProgramFolder();
// The install folder when the program folder is versions/<version> of a
// portable layout; nothing otherwise.
std::optional<std::filesystem::path> PortableRootOf(const std::filesystem::path& programFolder);
// Why a place that is not a portable install does not update itself.
std::string NotUpdatableText(const TInstallPlace& place);

// The program of the running version came up: the switch to it is final
// (update-pending and update-tried go). Does nothing anywhere else; never
// throws.
void ReportGoodStart(const std::filesystem::path& programFolder) noexcept;

// The file to start the program `name` again: its launcher in a portable
// install, else the program file itself.
std::filesystem::path RestartProgram(const TInstallPlace& place, const std::string& name);

// Installs the package into the portable install `root` as described above.
// Refused (ECorvelError, nothing changed): another update in progress, a
// version not newer than the current one, a broken layout, a file error
// (the staged folder is removed again), a stop before the switch. `point` is
// called at every moment an interruption could strike (before and after each
// change on the disk), so that the tests can kill the process there.
void InstallVersion(const std::filesystem::path& root, const TPackage& package,
                    const std::vector<std::string>& deleteBefore, const std::vector<std::string>& deleteAfter,
                    const TProgress& progress, const std::function<void()>& point = {});

// The names of the layout.
inline constexpr const char* kCurrentLink = "current";
inline constexpr const char* kVersionsFolder = "versions";
inline constexpr const char* kPendingFile = "update-pending";
inline constexpr const char* kTriedFile = "update-tried";
inline constexpr const char* kUpdateLockFile = "update.lock";

}  // namespace corvel::update
