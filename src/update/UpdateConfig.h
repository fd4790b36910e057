#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Expected.h"
#include "update/UpdateVersion.h"

// The update configuration that the service publishes ("Tessary_AU.cfg"): an
// ini text in code page 1251 with one section per program, named like the
// program, and the section GlobalOptions for every program. It announces the
// newest release; nothing in it is trusted beyond that: the package it names
// must carry a valid signature of the release key, and the version inside the
// signed package decides.
namespace corvel::update {

// Where the service keeps the configuration, below its address.
inline constexpr std::string_view kUpdateConfigPath = "/files/autoupdates/Tessary_AU.cfg";
inline constexpr std::string_view kGlobalOptionsSection = "GlobalOptions";
// The largest package accepted: it is held in memory to check its signature.
inline constexpr std::uint64_t kMaxPackageBytes = 256ull << 20;

// The keys of the program's section and of GlobalOptions, as texts.
struct TUpdateVerData {
    std::string VerId;
    std::string Description;
    std::string DownloadUrl;
    std::string OriginalFileName;
    std::string ChecksumCRC32;
    std::string GlobalDeleteAfter, GlobalDeleteBefore, GlobalExecAfter, GlobalExecBefore;
    std::string DeleteAfter, DeleteBefore, ExecAfter, ExecBefore;
    // The package's size in bytes and its Ed25519 signature (hexadecimal).
    std::string Size;
    std::string Signature;
};

// Reads the section `program` and GlobalOptions from the configuration's
// bytes. Without the key VerId (or without the section) VerId is
// `runningVersion`, so nothing newer is announced.
TUpdateVerData ReadUpdateVerData(std::string_view cp1251Text, std::string_view program,
                                 std::string_view runningVersion);

// Whether the configuration offers something newer than `installed`: a VerId
// of a later version and a DownloadUrl. A VerId that is not a version is a
// refusal (the configuration is damaged).
TExpected<bool> OffersNewer(const TUpdateVerData& data, const TVersion& installed);

// A newer release as the configuration announces it, checked.
struct TRelease {
    TVersion Version;
    std::string VerId;
    std::string Description;
    std::string DownloadUrl;             // as written
    std::optional<std::uint32_t> Crc32;  // none: not announced
    std::uint64_t Size = 0;
    std::array<unsigned char, 64> Signature{};
    // Bare file names to remove from the new version's folder before and
    // after its files are written (GlobalOptions first).
    std::vector<std::string> DeleteBefore, DeleteAfter;
};

// Checks the announcement: a version, the size (at most kMaxPackageBytes),
// the signature, the checksum's form, deletions of bare file names only, and
// no command to run (ExecBefore and ExecAfter are refused: a package only
// carries files).
TExpected<TRelease> CheckRelease(const TUpdateVerData& data);

// The 64 bytes of a signature written as 128 hexadecimal digits (either case).
std::optional<std::array<unsigned char, 64>> ParseSignatureHex(std::string_view text);
// The CRC-32 as the configuration writes it: 8 hexadecimal digits, upper case.
std::string Crc32Text(std::uint32_t crc);

// The address of the package: an https address as it is; an address of
// another scheme is refused; a name without a scheme is taken relative to the
// configuration (beside it, or from the server's root when it starts with
// "/"), and for a configuration read from a file it is a file path (relative
// to the configuration's folder).
TExpected<std::string> PackageAddress(std::string_view configAddress, std::string_view downloadUrl);

// The places of the release note, in the order they are tried: in the folder
// "UpdDescr" beside the configuration, "UpdDescr_<abbreviation>_<VerId>.txt",
// "UpdDescr_<language id>_<VerId>.txt", then "UpdDescr_<VerId>.txt"; with a
// language of 0 only the last.
std::vector<std::string> NoteAddresses(std::string_view configAddress, std::string_view verId, int language,
                                       std::string_view languageAbbreviation);

// Whether the address is one for HTTPS (else a file path); an address of
// another scheme ("http://", "ftp://") is refused.
TExpected<bool> IsWebAddress(std::string_view address);

}  // namespace corvel::update
