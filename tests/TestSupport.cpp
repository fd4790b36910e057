/*
 * Implements the shared test helpers: a temporary folder that removes itself, whole-file byte
 * reading and writing, draw fixtures, and three ways of running work in a forked child. RunCorvel
 * and ChildProcess send the child's standard output and error to files inside a TempDir and read
 * them back. RunCorvel waits for the child before returning; ChildProcess leaves it running until
 * Wait, Signal or its destructor. RunAsOrdinaryUser returns a callable's text through a pipe
 * instead. The two helpers that drop rights clear supplementary groups and take group and user id
 * 65534, but only when the process runs as root.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvel::test {

// mkdtemp fills in the trailing six X's in place, so the string's own buffer is passed and
// afterwards holds the created folder's name. A failure throws instead of leaving an empty path.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // All errors go to ec, so the destructor never throws; a folder that cannot be removed is
    // simply left behind.
    std::error_code ec;
    // A test may have made the folder read-only; make it writable to remove it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// Reads the whole file in binary mode, so bytes such as CR and zero come back unchanged. A file
// that cannot be opened reports no error.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Any earlier contents are truncated, so the file holds exactly these bytes. Embedded zero bytes
// are written too, because the length comes from the view and not from a terminator.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TDrawRec MakeDraw(int number, TCombination numbers, std::array<std::uint8_t, 2> extra, std::string_view date) {
    TDrawRec rec;
    rec.Number = number;
    rec.Numbers = numbers;
    rec.Extra = extra;
    rec.SetDateText(date);
    return rec;
}

// Sorting makes the result independent of the order the directory iterator yields entries in,
// which is unspecified.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// overwrite_existing lets a test copy into a folder that already holds an archive of that name.
void CopySampleArchive(const std::filesystem::path& folder) {
    std::filesystem::copy_file(std::filesystem::path(CORVEL_SAMPLE_DIR) / "CorvelLotto_6x48.ldr",
                               folder / "CorvelLotto_6x48.ldr", std::filesystem::copy_options::overwrite_existing);
}

namespace {
// Reads until read returns 0 at end of file or -1 on error; an error just ends the data gathered
// so far.
std::string DrainFd(int fd) {
    std::string data;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
    return data;
}
}  // namespace

// The capture files live in a TempDir of their own, separate from any folder named in the
// arguments. They are read after the child ends and removed when the call returns.
ProcessResult RunCorvel(const std::vector<std::string>& args, long fileSizeLimit, bool asNobody) {
    TempDir io;
    const std::string outPath = (io / "out").string(), errPath = (io / "err").string();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Soft and hard limits are both set, so the program cannot raise its own limit again.
        if (fileSizeLimit > 0) {
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Only root can change its user, so for any other user the flag has no effect. Exit code
        // 126 makes a failed drop show as a failure instead of running the program as root.
        if (asNobody && ::geteuid() == 0) {
            // Drop root's supplementary groups too, or group rights of root's files would still apply.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        }
        // execv needs mutable, null-terminated char* strings; the local copies keep those buffers
        // alive until execv replaces the process.
        std::vector<char*> argv;
        std::string program = CORVEL_CLI_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult result;
    // A death by signal maps to 128 + the signal number; for example, SIGKILL (9) gives 137. An
    // exit code of 127 means execv itself failed.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    int fd = ::open(outPath.c_str(), O_RDONLY);
    result.Out = DrainFd(fd);
    ::close(fd);
    fd = ::open(errPath.c_str(), O_RDONLY);
    result.Err = DrainFd(fd);
    ::close(fd);
    return result;
}

std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& part) {
    int fds[2];
    // A failed pipe or fork returns nothing, just as a failed child does.
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        int code = 0;
        std::string out;
        // An exception from part becomes exit code 125, so the parent discards whatever text was
        // written and returns nothing.
        try {
            out = part();
        } catch (...) {
            code = 125;
        }
        // write may transfer fewer bytes than asked, so it loops; a failed write ends the child
        // with 124.
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(124);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    // The parent closes its write end first, so DrainFd sees end of file once the child exits. It
    // drains before waiting, so a child writing more than the pipe buffers cannot block forever.
    std::string out = DrainFd(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Any nonzero code (124 to 126 from the child's own checks) or a signal yields nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// io_ is built before the body runs, so the capture paths lie inside its folder. argv and envp are
// built before fork, leaving the child only open, dup2, setrlimit and execve. The given entries
// come after the inherited environment.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, long long memoryLimit) {
    const std::string outPath = (io_ / "out").string(), errPath = (io_ / "err").string();
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // RLIMIT_AS caps the child's address space, so allocations past that size fail in the
        // child.
        if (memoryLimit > 0) {
            rlimit limit{static_cast<rlim_t>(memoryLimit), static_cast<rlim_t>(memoryLimit)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // pid_ is set only in the parent after a successful fork; a failed fork throws, so the object
    // never exists.
    pid_ = pid;
}

// The child is killed and reaped only if Wait has not already collected it, so no zombie is left.
// io_ is destroyed after this body runs, so the capture files outlive the child.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && exitCode_ < 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Polls waitpid with WNOHANG every 5 ms until the deadline. The code is cached in exitCode_,
// because a second waitpid on a reaped pid would fail. A zero timeout still checks once.
int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (exitCode_ >= 0) return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        // On timeout the child keeps running, and a later Wait can still collect it.
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Signal(int signal) {
    // Once the child has been collected, nothing is sent, so a signal never reaches a pid that may
    // have been reused.
    if (pid_ > 0 && exitCode_ < 0) ::kill(pid_, signal);
}

// Reads the files as they are at the moment of the call; while the child runs they may be
// incomplete.
std::string ChildProcess::Out() const { return ReadBytes(io_ / "out"); }
std::string ChildProcess::Err() const { return ReadBytes(io_ / "err"); }

}  // namespace corvel::test
