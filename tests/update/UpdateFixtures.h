#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Cp1251.h"
#include "update/UpdatePackage.h"

// Pieces of the self-update tests: the project's own scripts run as real
// processes (scripts/make-portable-install, scripts/make-update-package),
// openssl for keys and signatures, hand-made packages for the cases the
// script refuses to make, and a picture of an install's files.
namespace corvel::test::update {

namespace fs = std::filesystem;

inline fs::path ProjectDir() { return fs::path(CORVEL_SAMPLE_DIR).parent_path().parent_path(); }
// The private half of the key the test build trusts (made by the build).
inline fs::path TestPrivateKey() { return CORVEL_UPDATE_TEST_PRIVATE_KEY; }

// Runs a program to its end (two minutes at most).
inline ProcessResult RunTool(const std::string& program, const std::vector<std::string>& args) {
    ChildProcess child(program, args);
    ProcessResult r;
    r.ExitCode = child.Wait(std::chrono::minutes(2));
    r.Out = child.Out();
    r.Err = child.Err();
    return r;
}

inline void Require(const ProcessResult& r, const std::string& what) {
    if (r.ExitCode != 0) throw std::runtime_error(what + " failed: " + r.Out + r.Err);
}

// A portable install of the programs at `dest` (scripts/make-portable-install).
inline void MakePortableInstall(const fs::path& dest, const std::vector<fs::path>& programs,
                                const std::string& version) {
    std::vector<std::string> args{(ProjectDir() / "scripts" / "make-portable-install").string(), "--version", version};
    for (const fs::path& p : programs) args.insert(args.end(), {"--program", p.string()});
    args.push_back(dest.string());
    Require(RunTool("/bin/bash", args), "make-portable-install");
}

// A signed package of the folder and its section in the configuration
// (scripts/make-update-package); `extra` adds options.
inline void MakePackage(const fs::path& from, const std::string& version, const fs::path& package,
                        const fs::path& config, const std::vector<std::string>& extra = {},
                        const fs::path& key = TestPrivateKey()) {
    std::vector<std::string> args{(ProjectDir() / "scripts" / "make-update-package").string(),
                                  "--from",
                                  from.string(),
                                  "--version",
                                  version,
                                  "--key",
                                  key.string(),
                                  "--out",
                                  package.string(),
                                  "--config",
                                  config.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Require(RunTool("/usr/bin/env",
                    [&] {
                        std::vector<std::string> a{"python3"};
                        a.insert(a.end(), args.begin(), args.end());
                        return a;
                    }()),
            "make-update-package");
}

// A fresh Ed25519 key pair in the folder: {private, public}.
inline std::pair<fs::path, fs::path> NewKeyPair(const fs::path& folder) {
    const fs::path priv = folder / "other.key.pem", pub = folder / "other.pub.pem";
    Require(RunTool("/usr/bin/openssl", {"genpkey", "-algorithm", "ed25519", "-out", priv.string()}), "genpkey");
    Require(RunTool("/usr/bin/openssl", {"pkey", "-in", priv.string(), "-pubout", "-out", pub.string()}), "pkey");
    return {priv, pub};
}

// The Ed25519 signature of the bytes by the key, made by openssl.
inline std::string SignWithOpenssl(std::string_view bytes, const fs::path& key) {
    TempDir work;
    WriteBytes(work / "message", bytes);
    Require(RunTool("/usr/bin/openssl", {"pkeyutl", "-sign", "-inkey", key.string(), "-rawin", "-in",
                                         (work / "message").string(), "-out", (work / "signature").string()}),
            "pkeyutl");
    return ReadBytes(work / "signature");
}

inline std::string Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        text += kHex[static_cast<unsigned char>(c) >> 4];
        text += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    return text;
}

// One file of a hand-made package.
struct TFileSpec {
    std::string Path;
    std::string Bytes;
    std::string Mode = "644";
};

// A package written line by line as the format reads, for packages the
// script would refuse to make (a path out of the folder, a lie in a size).
inline std::string HandMadePackage(const std::string& version, const std::vector<TFileSpec>& files) {
    std::string text = "CORVEL-UPDATE 1\nversion " + version + "\n";
    for (const TFileSpec& f : files)
        text += "file " + f.Mode + " " + std::to_string(f.Bytes.size()) + " " + corvel::update::Sha256Hex(f.Bytes) +
                " " + f.Path + "\n";
    text += "end\n";
    for (const TFileSpec& f : files) text += f.Bytes;
    return text;
}

// Every entry below the folder: a file as "file <mode> <contents>", a link
// as "link <target>", a folder as "folder"; the update lock, which any
// installation attempt may leave, is left out.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), folder).string();
        if (rel == "update.lock") continue;
        if (it->is_symlink()) {
            entries[rel] = "link " + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            entries[rel] = "folder";
        } else {
            struct stat st {};
            ::lstat(it->path().c_str(), &st);
            entries[rel] = "file " + std::to_string(st.st_mode & 0777) + " " + ReadBytes(it->path());
        }
    }
    return entries;
}

// The files of one folder, path to contents (links and folders left out);
// programs as their SHA-256, so that a failure prints readably.
inline std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& [path, entry] : Snapshot(folder))
        if (entry.starts_with("file ")) {
            const std::string contents = entry.substr(entry.find(' ', 5) + 1);
            files[path] = contents.size() > 100 ? "sha256 " + corvel::update::Sha256Hex(contents) : contents;
        }
    return files;
}

}  // namespace corvel::test::update
