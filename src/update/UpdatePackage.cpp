/*
 * Parses and checks an update package: a text header giving the version and, for each file, its
 * mode, size, SHA-256 and path, then the files' bytes back to back. ReadPackage first walks the
 * header line by line. Each path goes through IsSafePackagePath and two sets that catch clashes.
 * It then slices the bytes after "end" into the files in header order and checks each slice with
 * Sha256Hex. VerifySignature stands apart: it tries each PEM key in turn and accepts the bytes as
 * soon as one Ed25519 key verifies the 64-byte signature.
 */
#include "update/UpdatePackage.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <set>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::update {
namespace {

// Checked before a file line is added, so the 10000th file line is accepted and the 10001st is
// refused.
constexpr std::size_t kMaxFiles = 10000;
constexpr std::size_t kMaxPathBytes = 1024;
constexpr std::size_t kMaxNameBytes = 255;

// Every refusal goes through here, so the reason is always wrapped in the general damaged-package
// text.
TFailure Damaged(std::string_view why) { return Failure(Format(texts::kUpdatePackageDamaged, {why})); }

// At most twelve digits keeps the value below 10^12, far below the uint64 limit, so the loop needs
// no overflow check. "0" gives 0, which allows an empty file; "", "+5" and "12a" give nothing.
std::optional<std::uint64_t> Size(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

}  // namespace

// Bytes of 0x80 and above pass the checks below, so UTF-8 names are accepted; only backslash,
// bytes below 0x20 and DEL are refused.
bool IsSafePackagePath(std::string_view path) {
    if (path.empty() || path.size() > kMaxPathBytes || path.front() == '/') return false;
    for (std::string_view name : SplitAny(path, "/", false)) {
        if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameBytes) return false;
        for (const char c : name)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// EVP_Digest fills 32 bytes for SHA-256, and each byte becomes two digits with the high nibble
// first (0x3c gives "3c"). When the digest fails the result is empty, which never equals a
// 64-digit header hash.
std::string Sha256Hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[md[i] >> 4];
        text += kHex[md[i] & 0xF];
    }
    return text;
}

// The header pass fills package.Files and, at the same index in `sizes`, the declared size and
// hash. The data pass then pairs them by index.
TExpected<TPackage> ReadPackage(std::string_view bytes) {
    TPackage package;
    struct TLine {
        std::uint64_t Size;
        std::string Sha256;
    };
    std::vector<TLine> sizes;
    std::set<std::string, std::less<>> paths, folders;
    bool versionSeen = false;
    std::size_t at = 0;
    // If the bytes run out before an "end" line, the whole header counts as missing, whatever line
    // it stopped on.
    for (int lineNo = 1;; ++lineNo) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) return Damaged(texts::kUpdatePackageNoHeader);
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (lineNo == 1) {
            // The comparison is exact, so a header written with "\r\n" endings fails here.
            if (line != kPackageMagic) return Damaged(texts::kUpdatePackageNoHeader);
            continue;
        }
        // After "end", `at` points at the first byte of the first file.
        if (line == "end") break;
        const auto badLine = [&] { return Damaged(Format(texts::kUpdatePackageBadLine, {lineNo})); };
        if (line.starts_with("version ")) {
            const auto v = ParseVersion(line.substr(8));
            // Both an unreadable version and a second version line are refused.
            if (!v || versionSeen) return badLine();
            package.Version = *v;
            versionSeen = true;
            continue;
        }
        if (!line.starts_with("file ")) return badLine();
        // file <mode> <size> <sha256> <path>: the path last, so it may hold spaces.
        std::string_view rest = line.substr(5);
        // Only the first three spaces split the line, so the path keeps any later spaces. Two
        // spaces in a row leave an empty field, which the mode or size check then refuses.
        std::string_view fields[3];
        for (std::string_view& f : fields) {
            const std::size_t space = rest.find(' ');
            if (space == std::string_view::npos) return badLine();
            f = rest.substr(0, space);
            rest = rest.substr(space + 1);
        }
        const std::string_view path = rest;
        if (fields[0] != "644" && fields[0] != "755") return badLine();
        const auto size = Size(fields[1]);
        // Only lower-case digits are allowed, because Sha256Hex produces lower case and the two
        // are compared as plain strings.
        if (!size || fields[2].size() != 64 ||
            fields[2].find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return badLine();
        if (!IsSafePackagePath(path)) return Damaged(Format(texts::kUpdatePackageBadPath, {path}));
        if (package.Files.size() == kMaxFiles) return Damaged(texts::kUpdatePackageTooMany);
        // A file may not also be a folder of another file.
        if (paths.contains(path) || folders.contains(path)) return Damaged(Format(texts::kUpdatePackageTwice, {path}));
        // Each prefix ending before a slash is a folder: "a/b/c" yields "a" and "a/b". A folder
        // already listed as a file is refused here. A file listed later under a recorded folder
        // name is refused by the check above, so both orders are caught.
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
            const std::string_view folder = path.substr(0, slash);
            if (paths.contains(folder)) return Damaged(Format(texts::kUpdatePackageTwice, {folder}));
            folders.emplace(folder);
        }
        paths.emplace(path);
        package.Files.push_back({std::string(path), fields[0] == "755", {}});
        sizes.push_back({*size, std::string(fields[2])});
    }
    if (!versionSeen) return Damaged(Format(texts::kUpdatePackageBadLine, {2}));
    if (package.Files.empty()) return Damaged(texts::kUpdatePackageEmpty);

    // `left` counts the bytes after the header.
    std::uint64_t left = bytes.size() - at;
    for (std::size_t i = 0; i < package.Files.size(); ++i) {
        // Each size is checked against what is left before slicing. So `at` never passes the end,
        // and the running total cannot overflow.
        if (sizes[i].Size > left) return Damaged(texts::kUpdatePackageSizes);
        package.Files[i].Bytes = bytes.substr(at, sizes[i].Size);
        at += sizes[i].Size;
        left -= sizes[i].Size;
        if (Sha256Hex(package.Files[i].Bytes) != sizes[i].Sha256)
            return Damaged(Format(texts::kUpdatePackageHash, {package.Files[i].Path}));
    }
    // Bytes after the last file are refused just like missing ones.
    if (left != 0) return Damaged(texts::kUpdatePackageSizes);
    return package;
}

bool VerifySignature(std::string_view bytes, std::span<const unsigned char, 64> signature,
                     std::span<const std::string_view> publicKeysPem) {
    // Each key gets its own memory BIO. A key that fails to parse, or is not Ed25519, is skipped
    // rather than ending the loop.
    for (const std::string_view pem : publicKeysPem) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                      &BIO_free);
        if (!bio) continue;
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
            PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
        if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) continue;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // Ed25519 must be set up with a null digest type. The context is made fresh for each key.
        if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) continue;
        // Ed25519 signs the message itself (no separate digest): one call over all of it.
        if (EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1)
            return true;
    }
    // No key matched; this includes an empty key list.
    return false;
}

}  // namespace corvel::update
