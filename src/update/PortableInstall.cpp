#include "update/PortableInstall.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <set>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::update {
namespace fs = std::filesystem;
namespace {

// Folders whose programs belong to the system's package manager.
constexpr std::array<std::string_view, 10> kSystemFolders = {
    "/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/snap", "/nix/store", "/app", "/var/lib/flatpak"};

bool IsSystemFolder(const fs::path& folder) {
    const std::string text = folder.lexically_normal().string();
    for (const std::string_view system : kSystemFolders)
        if (text == system || (text.starts_with(system) && text[system.size()] == '/')) return true;
    return false;
}

class TDescriptor {
  public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void SyncFolder(const fs::path& folder) {
    const TDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) ThrowFileError(folder, errno);
}

void WriteAll(int fd, const fs::path& path, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ThrowFileError(path, n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A new file with the bytes, flushed to the disk; nothing may be in its place.
void WriteNewFile(const fs::path& path, std::string_view bytes, mode_t mode) {
    const TDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.get() < 0) ThrowFileError(path, errno);
    WriteAll(fd.get(), path, bytes);
    // The umask must not take the execute bit of a program away.
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0) ThrowFileError(path, errno);
}

void CopyFile(const fs::path& from, const fs::path& to, mode_t mode) {
    const TDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) ThrowFileError(from, errno);
    const TDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.get() < 0) ThrowFileError(to, errno);
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileError(from, errno);
        if (n == 0) break;
        WriteAll(out.get(), to, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (::fchmod(out.get(), mode) != 0 || ::fsync(out.get()) != 0) ThrowFileError(to, errno);
}

void MakeFolder(const fs::path& folder, mode_t mode = 0755) {
    if (::mkdir(folder.c_str(), mode) != 0) ThrowFileError(folder, errno);
}

// Removes what is at the path (a folder with its contents); nothing there is fine.
void RemoveAll(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) ThrowFileError(path, ec.value());
}

// Copies the folder's files, folders and links (as links) into the new
// folder `to`, each file flushed.
void CopyTree(const fs::path& from, const fs::path& to, const std::function<void()>& point) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0) ThrowFileError(entry.path(), errno);
        const fs::path target = to / entry.path().filename();
        if (S_ISDIR(st.st_mode)) {
            MakeFolder(target, st.st_mode & 07777);
            CopyTree(entry.path(), target, point);
        } else if (S_ISREG(st.st_mode)) {
            CopyFile(entry.path(), target, st.st_mode & 07777);
        } else if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            fs::create_symlink(fs::read_symlink(entry.path()), target, ec);
            if (ec) ThrowFileError(target, ec.value());
        }
        point();
    }
}

// Flushes the entries of every folder below and of the folder itself.
void SyncTree(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_directory() && !entry.is_symlink()) SyncTree(entry.path());
    SyncFolder(folder);
}

// The folders of a package path inside the staged folder: each made a real
// folder (a file or a link of the old version in its way goes), so that
// writing never follows a link out of the folder.
void MakeParents(const fs::path& base, std::string_view path) {
    fs::path folder = base;
    const std::vector<std::string_view> names = SplitAny(path, "/", false);
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        folder /= names[i];
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            RemoveAll(folder);
        }
        MakeFolder(folder);
    }
}

struct TCurrent {
    TVersion Version;
    fs::path Folder;
};

// The version "current" names: a relative link "versions/<version>" to a folder.
std::optional<TCurrent> ReadCurrent(const fs::path& root) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(root / kCurrentLink, ec);
    if (ec) return std::nullopt;
    std::string text = target.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const std::string prefix = std::string(kVersionsFolder) + "/";
    if (!text.starts_with(prefix)) return std::nullopt;
    const std::string name = text.substr(prefix.size());
    const auto version = ParseVersion(name);
    if (!version || name.find('/') != std::string::npos) return std::nullopt;
    const fs::path folder = root / kVersionsFolder / name;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return std::nullopt;
    return TCurrent{*version, folder};
}

// The version update-pending watches (the line "next="); the line
// "previous=" is the launcher's.
struct TPending {
    std::string Next;
};

std::optional<TPending> ReadPending(const fs::path& root) {
    std::string text;
    try {
        text = ReadFileBytes(root / kPendingFile, 4096);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    TPending p;
    for (std::string_view line : SplitAny(text, "\n", true)) {
        if (line.starts_with("next=")) p.Next = std::string(line.substr(5));
    }
    return p;
}

// Held while an update is installed: one installer at a time per install.
class TUpdateLock {
  public:
    explicit TUpdateLock(const fs::path& root)
        : fd_(::open((root / kUpdateLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)) {
        if (fd_.get() < 0) ThrowFileError(root / kUpdateLockFile, errno);
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) throw ECorvelError(texts::kUpdateBusy);
            ThrowFileError(root / kUpdateLockFile, errno);
        }
    }

  private:
    TDescriptor fd_;
};

constexpr std::string_view kStagingPrefix = ".staging-";
constexpr const char* kNewLink = ".current.new";

// What an earlier installation left when it was killed: staged folders and
// a link that never replaced "current".
void RemoveLeftovers(const fs::path& root, const std::function<void()>& point) {
    std::vector<fs::path> staged;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / kVersionsFolder))
        if (entry.path().filename().string().starts_with(kStagingPrefix)) staged.push_back(entry.path());
    for (const fs::path& folder : staged) {
        RemoveAll(folder);
        point();
    }
    if (::unlink((root / kNewLink).c_str()) != 0 && errno != ENOENT) ThrowFileError(root / kNewLink, errno);
}

// Points "current" at the version folder: a new link, renamed over the old
// one, the install folder flushed. Refused, "current" stays as it was.
void SwitchCurrent(const fs::path& root, const std::string& version, const std::function<void()>& point) {
    const fs::path link = root / kNewLink;
    if (::symlink((std::string(kVersionsFolder) + "/" + version).c_str(), link.c_str()) != 0)
        ThrowFileError(link, errno);
    point();
    if (::rename(link.c_str(), (root / kCurrentLink).c_str()) != 0) {
        const int err = errno;
        ::unlink(link.c_str());
        ThrowFileError(root / kCurrentLink, err);
    }
    point();
    // The switch is made; a failed flush only leaves it to the system to write.
    const TDescriptor fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

fs::path RunningProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::optional<fs::path> PortableRootOf(const fs::path& programFolder) {
    if (programFolder.empty() || !ParseVersion(programFolder.filename().string())) return std::nullopt;
    const fs::path versions = programFolder.parent_path();
    if (versions.filename() != kVersionsFolder) return std::nullopt;
    const fs::path root = versions.parent_path();
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(root / kCurrentLink, ec))) return std::nullopt;
    return root;
}

TInstallPlace InspectInstall(const fs::path& programFolder) {
    TInstallPlace place;
    place.ProgramFolder = programFolder;
    if (IsSystemFolder(programFolder)) {
        place.Kind = EInstallKind::SystemPackage;
        return place;
    }
    if (const auto root = PortableRootOf(programFolder)) {
        place.Root = *root;
        place.Running = ParseVersion(programFolder.filename().string());
        if (const auto current = ReadCurrent(*root)) place.Current = current->Version;
        if (::access(root->c_str(), W_OK) != 0 || ::access((*root / kVersionsFolder).c_str(), W_OK) != 0)
            place.Kind = EInstallKind::ReadOnly;
        else
            place.Kind = place.Current ? EInstallKind::Portable : EInstallKind::NotPortable;
        return place;
    }
    place.Kind = ::access(programFolder.c_str(), W_OK) == 0 ? EInstallKind::NotPortable : EInstallKind::ReadOnly;
    return place;
}

std::string NotUpdatableText(const TInstallPlace& place) {
    switch (place.Kind) {
        case EInstallKind::SystemPackage:
            return Format(texts::kUpdateSystemPackage, {place.ProgramFolder.string()});
        case EInstallKind::ReadOnly:
            return Format(texts::kUpdateReadOnly, {(place.Root.empty() ? place.ProgramFolder : place.Root).string()});
        case EInstallKind::NotPortable:
            return Format(texts::kUpdateNotPortable, {place.ProgramFolder.string()});
        case EInstallKind::Portable:
            break;
    }
    return {};
}

void ReportGoodStart(const fs::path& programFolder) noexcept {
    try {
        const auto root = PortableRootOf(programFolder);
        if (!root) return;
        const auto pending = ReadPending(*root);
        if (!pending || pending->Next != programFolder.filename().string()) return;
        const auto current = ReadCurrent(*root);
        if (!current || current->Folder.filename() != programFolder.filename()) return;
        // The marker first: a note left alone without it means nothing.
        ::unlink((*root / kPendingFile).c_str());
        ::unlink((*root / kTriedFile).c_str());
    } catch (...) {
        // Nothing to report: the launcher's rules decide at the next start.
    }
}

fs::path RestartProgram(const TInstallPlace& place, const std::string& name) {
    std::error_code ec;
    if (!place.Root.empty() && fs::exists(place.Root / name, ec)) return place.Root / name;
    return place.ProgramFolder / name;
}

void InstallVersion(const fs::path& root, const TPackage& package, const std::vector<std::string>& deleteBefore,
                    const std::vector<std::string>& deleteAfter, const TProgress& progress,
                    const std::function<void()>& point) {
    const auto at = [&point] {
        if (point) point();
    };
    const auto stopTest = [&progress] {
        if (progress.StopRequested()) throw ECorvelError(texts::kOperationStopped);
    };
    const TUpdateLock lock(root);
    at();
    const auto current = ReadCurrent(root);
    if (!current) throw ECorvelError(Format(texts::kUpdateLayoutBroken, {root.string()}));
    if (package.Version <= current->Version)
        throw ECorvelError(Format(texts::kUpdateNotNewer, {package.Version.Text(), current->Version.Text()}));
    RemoveLeftovers(root, at);
    at();

    const std::string name = package.Version.Text();
    const fs::path versions = root / kVersionsFolder;
    const fs::path staging = versions / (std::string(kStagingPrefix) + name + "-" + std::to_string(::getpid()));
    const fs::path target = versions / name;
    try {
        MakeFolder(staging);
        at();
        CopyTree(current->Folder, staging, at);
        for (const std::string& file : deleteBefore) {
            RemoveAll(staging / file);
            at();
        }
        for (const TPackageFile& file : package.Files) {
            stopTest();
            MakeParents(staging, file.Path);
            const fs::path path = staging / file.Path;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0) RemoveAll(path);
            WriteNewFile(path, file.Bytes, file.Executable ? 0755 : 0644);
            at();
        }
        for (const std::string& file : deleteAfter) {
            RemoveAll(staging / file);
            at();
        }
        SyncTree(staging);
        at();
        stopTest();
        // A folder of this version can only be what a killed installation
        // left: it is not current, and "current" never pointed at it.
        RemoveAll(target);
        at();
        if (::rename(staging.c_str(), target.c_str()) != 0) ThrowFileError(target, errno);
        at();
        SyncFolder(versions);
        at();
        // An unconfirmed start of an earlier update means nothing for this one.
        if (::unlink((root / kTriedFile).c_str()) != 0 && errno != ENOENT) ThrowFileError(root / kTriedFile, errno);
        at();
        // The launcher goes back to the folder named here.
        WriteFileAtomically(root / kPendingFile,
                            "previous=" + current->Folder.filename().string() + "\nnext=" + name + "\n", 0644);
        at();
    } catch (...) {
        std::error_code ec;
        fs::remove_all(staging, ec);
        throw;
    }
    try {
        SwitchCurrent(root, name, at);
    } catch (...) {
        // "current" still names the old version: the marker has no switch to watch.
        ::unlink((root / kPendingFile).c_str());
        throw;
    }

    // The new version and the one before it stay; older ones go.
    const std::set<std::string> keep{name, current->Folder.filename().string()};
    std::error_code ec;
    for (fs::directory_iterator it(versions, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (keep.contains(entry) || !ParseVersion(entry)) continue;
        std::error_code removed;
        fs::remove_all(it->path(), removed);
        at();
    }
}

}  // namespace corvel::update
