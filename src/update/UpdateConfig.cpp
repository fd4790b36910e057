#include "update/UpdateConfig.h"

#include <charconv>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Format.h"
#include "model/IniFile.h"
#include "model/TextUtil.h"
#include "net/HttpClient.h"

namespace corvel::update {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The names of a ";"-separated list of files to delete; each must be a bare
// file name of the version's folder.
TExpected<std::vector<std::string>> DeletionNames(std::string_view key, std::string_view list) {
    std::vector<std::string> names;
    for (std::string_view piece : SplitAny(list, ";", true)) {
        const std::string_view name = Trim(piece);
        if (name.empty()) continue;
        bool bare = name != "." && name != "..";
        for (const char c : name)
            if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) bare = false;
        if (!bare) return Failure(Format(texts::kUpdateBadDeletion, {name, key}));
        names.emplace_back(name);
    }
    return names;
}

bool HasScheme(std::string_view address) {
    const std::size_t colon = address.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

// The folder part of a file path, with its separator ("" for a bare name).
std::string FileFolder(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace

TUpdateVerData ReadUpdateVerData(std::string_view cp1251Text, std::string_view program,
                                 std::string_view runningVersion) {
    const IniFile ini = IniFile::Parse(Cp1251ToUtf8(cp1251Text));
    auto own = [&](std::string_view key) { return ini.ReadString(program, key, ""); };
    auto global = [&](std::string_view key) { return ini.ReadString(kGlobalOptionsSection, key, ""); };
    TUpdateVerData d;
    d.VerId = ini.ReadString(program, "VerId", runningVersion);
    d.Description = own("Description");
    d.DownloadUrl = own("DownloadUrl");
    d.OriginalFileName = own("OriginalFileName");
    d.ChecksumCRC32 = own("ChecksumCRC32");
    d.GlobalDeleteAfter = global("DeleteAfter");
    d.GlobalDeleteBefore = global("DeleteBefore");
    d.GlobalExecAfter = global("ExecAfter");
    d.GlobalExecBefore = global("ExecBefore");
    d.DeleteAfter = own("DeleteAfter");
    d.DeleteBefore = own("DeleteBefore");
    d.ExecAfter = own("ExecAfter");
    d.ExecBefore = own("ExecBefore");
    d.Size = own("Size");
    d.Signature = own("Signature");
    return d;
}

TExpected<bool> OffersNewer(const TUpdateVerData& data, const TVersion& installed) {
    const auto version = ParseVersion(data.VerId);
    if (!version) return Failure(Format(texts::kUpdateBadVersion, {data.VerId}));
    return *version > installed && !Trim(data.DownloadUrl).empty();
}

std::optional<std::array<unsigned char, 64>> ParseSignatureHex(std::string_view text) {
    text = Trim(text);
    std::array<unsigned char, 64> bytes{};
    if (text.size() != bytes.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return bytes;
}

std::string Crc32Text(std::uint32_t crc) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, crc >>= 4) text[static_cast<std::size_t>(i)] = kHex[crc & 0xF];
    return text;
}

TExpected<TRelease> CheckRelease(const TUpdateVerData& data) {
    // Commands are never run: a package that needs one is not installed.
    for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"ExecBefore", &data.GlobalExecBefore},
                                     {"ExecAfter", &data.GlobalExecAfter},
                                     {"ExecBefore", &data.ExecBefore},
                                     {"ExecAfter", &data.ExecAfter}})
        if (!Trim(*value).empty()) return Failure(Format(texts::kUpdateExecRefused, {key, Trim(*value)}));

    TRelease r;
    const auto version = ParseVersion(data.VerId);
    if (!version) return Failure(Format(texts::kUpdateBadVersion, {data.VerId}));
    r.Version = *version;
    r.VerId = std::string(Trim(data.VerId));
    r.Description = std::string(Trim(data.Description));
    if (r.Description.empty()) r.Description = r.VerId;
    r.DownloadUrl = std::string(Trim(data.DownloadUrl));

    const std::string_view crc = Trim(data.ChecksumCRC32);
    if (!crc.empty()) {
        std::uint32_t value = 0;
        const auto [end, err] = std::from_chars(crc.data(), crc.data() + crc.size(), value, 16);
        if (crc.size() != 8 || err != std::errc() || end != crc.data() + crc.size())
            return Failure(Format(texts::kUpdateBadChecksumText, {crc}));
        r.Crc32 = value;
    }

    const std::string_view size = Trim(data.Size);
    if (size.empty()) return Failure(texts::kUpdateSizeMissing);
    const auto bytes = ToInt64(size);
    if (!bytes || *bytes <= 0) return Failure(Format(texts::kUpdateBadSize, {size}));
    if (static_cast<std::uint64_t>(*bytes) > kMaxPackageBytes)
        return Failure(Format(texts::kUpdateSizeOverLimit,
                              {ByteSizeText(static_cast<std::uint64_t>(*bytes)), ByteSizeText(kMaxPackageBytes)}));
    r.Size = static_cast<std::uint64_t>(*bytes);

    if (Trim(data.Signature).empty()) return Failure(texts::kUpdateSignatureMissing);
    const auto signature = ParseSignatureHex(data.Signature);
    if (!signature) return Failure(texts::kUpdateSignatureBadText);
    r.Signature = *signature;

    for (const auto& [key, list, target] : {std::tuple<const char*, const std::string*, std::vector<std::string>*>{
                                                "DeleteBefore", &data.GlobalDeleteBefore, &r.DeleteBefore},
                                            {"DeleteBefore", &data.DeleteBefore, &r.DeleteBefore},
                                            {"DeleteAfter", &data.GlobalDeleteAfter, &r.DeleteAfter},
                                            {"DeleteAfter", &data.DeleteAfter, &r.DeleteAfter}}) {
        auto names = DeletionNames(key, *list);
        if (!names) return Failure(names.Error());
        target->insert(target->end(), names->begin(), names->end());
    }
    return r;
}

TExpected<bool> IsWebAddress(std::string_view address) {
    address = Trim(address);
    if (net::IsHttpsUrl(address)) return true;
    if (HasScheme(address)) return Failure(Format(texts::kUpdateBadAddress, {address}));
    return false;
}

TExpected<std::string> PackageAddress(std::string_view configAddress, std::string_view downloadUrl) {
    downloadUrl = Trim(downloadUrl);
    const auto packageWeb = IsWebAddress(downloadUrl);
    if (!packageWeb) return Failure(packageWeb.Error());
    if (*packageWeb) return std::string(downloadUrl);
    const auto configWeb = IsWebAddress(configAddress);
    if (!configWeb) return Failure(configWeb.Error());
    if (*configWeb) {
        // A configuration from the service names its package on the service.
        const std::string base = net::UrlBase(Trim(configAddress));
        if (!downloadUrl.empty() && downloadUrl.front() == '/') {
            const std::size_t host = base.find("://") + 3;
            return base.substr(0, base.find('/', host)) + std::string(downloadUrl);
        }
        return base + std::string(downloadUrl);
    }
    if (!downloadUrl.empty() && downloadUrl.front() == '/') return std::string(downloadUrl);
    return FileFolder(Trim(configAddress)) + std::string(downloadUrl);
}

std::vector<std::string> NoteAddresses(std::string_view configAddress, std::string_view verId, int language,
                                       std::string_view languageAbbreviation) {
    configAddress = Trim(configAddress);
    const std::string base =
        (net::IsHttpsUrl(configAddress) ? net::UrlBase(configAddress) : FileFolder(configAddress)) + "UpdDescr/";
    std::vector<std::string> names;
    if (language != 0) {
        if (!languageAbbreviation.empty())
            names.push_back(base + Format("UpdDescr_%s_%s.txt", {languageAbbreviation, verId}));
        names.push_back(base + Format("UpdDescr_%d_%s.txt", {language, verId}));
    }
    names.push_back(base + Format("UpdDescr_%s.txt", {verId}));
    return names;
}

}  // namespace corvel::update
