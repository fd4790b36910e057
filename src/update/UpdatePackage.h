#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Expected.h"
#include "update/UpdateVersion.h"

// An update package: the files of one release of the program, signed as a
// whole with the release key (Ed25519).
//
// Format (scripts/make-update-package writes it): a text header of lines
// ended by "\n", then the contents of the files back to back in the order of
// the header, and nothing after them.
//   CORVEL-UPDATE 1
//   version 1.2.3.4
//   file <mode> <size> <sha256> <path>     one line per file
//   end
// <mode> is 644 or 755 (octal permissions), <size> the length in bytes,
// <sha256> 64 lower-case hexadecimal digits, <path> the place in the
// version's folder: "/"-separated names, never absolute, never "." or "..",
// no backslash or control character. Only files: no links, no folders of their
// own, no command to run.
namespace corvel::update {

inline constexpr std::string_view kPackageMagic = "CORVEL-UPDATE 1";

struct TPackageFile {
    std::string Path;
    bool Executable = false;
    std::string_view Bytes;  // inside the package's bytes
};

struct TPackage {
    TVersion Version;
    std::vector<TPackageFile> Files;
};

// Reads a package whose signature was checked; the files refer to `bytes`,
// which must outlive the result. Refused: a damaged header, a path that could
// leave the version's folder, a file named twice (or as a folder of another),
// sizes that do not add up to the package, a file whose SHA-256 differs.
TExpected<TPackage> ReadPackage(std::string_view bytes);

// Whether a path of a package stays inside the version's folder (see above).
bool IsSafePackagePath(std::string_view path);

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// Whether `signature` is an Ed25519 signature of `bytes` by one of the public
// keys (PEM texts). A key that cannot be read, or is not an Ed25519 key,
// counts as not matching.
bool VerifySignature(std::string_view bytes, std::span<const unsigned char, 64> signature,
                     std::span<const std::string_view> publicKeysPem);

// The public keys this program trusts for its updates: the release key, and
// in a test build also the tests' key (both built into the program).
std::span<const std::string_view> TrustedUpdateKeys();

}  // namespace corvel::update
