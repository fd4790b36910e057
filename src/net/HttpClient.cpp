/*
 * Builds the engine's single requests on RunTransfer. Each public request turns its THttpOptions
 * into transfer settings with SettingsOf, which sets no proxy and no cookie share, and passes a
 * sink that either collects the body in a string or writes it through an atomic file writer. The
 * helpers beside them treat addresses and form fields as raw bytes with ASCII-only rules. Only the
 * two GET requests report progress through Received.
 */
#include "net/HttpClient.h"

#include "model/FileIo.h"
#include "net/CurlTransfer.h"

namespace corvel::net {
namespace {

// The default limit applies only when the caller gave 0, so a zero MaxBytes becomes 64 MiB for a
// file and 16 MiB for a text.
detail::TTransferSettings SettingsOf(const THttpOptions& options, bool followRedirects, std::uint64_t defaultLimit) {
    detail::TTransferSettings s;
    s.FollowRedirects = followRedirects;
    s.ConnectTimeout = options.ConnectTimeout;
    s.IdleTimeout = options.IdleTimeout;
    s.MaxBytes = options.MaxBytes != 0 ? options.MaxBytes : defaultLimit;
    s.CAFile = options.CAFile;
    s.StopRequested = options.StopRequested;
    return s;
}

// Only 'A' to 'Z' change, so bytes above 0x7F pass through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Appends instead of returning so FormUrlEncode builds one string. "a b&" becomes "a+b%26", and a
// UTF-8 "é" (bytes C3 A9) becomes "%C3%A9".
void AppendFormEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // Unsigned, so a byte above 0x7F gives a high nibble of 8 to 15 and indexes kHex within
        // bounds.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

}  // namespace

std::function<bool()> StopTestOf(const TProgress& progress) {
    return [&progress] { return progress.StopRequested(); };
}

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (LowerAscii(url[i]) != kScheme[i]) return false;
    return true;
}

std::string UrlBase(std::string_view url) {
    const std::string_view withoutQuery = url.substr(0, url.find_first_of("?#"));
    // The path starts after "scheme://authority"; without a scheme, at the start.
    const std::size_t schemeEnd = withoutQuery.find("://");
    const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t pathStart = withoutQuery.find('/', authorityStart);
    // Only an address with a scheme gets a slash added. Without one, "a/b" gives "a/" and
    // "page.html" gives an empty base.
    if (schemeEnd != std::string_view::npos && pathStart == std::string_view::npos)
        return std::string(withoutQuery) + "/";
    const std::size_t lastSlash = withoutQuery.rfind('/');
    if (lastSlash == std::string_view::npos) return {};
    return std::string(withoutQuery.substr(0, lastSlash + 1));
}

std::string JoinQuery(std::string_view query, std::string_view item) {
    // The item is joined as given, not encoded: "a=1" and "b=2" give "a=1&b=2".
    if (query.empty()) return std::string(item);
    if (item.empty()) return std::string(query);
    std::string joined(query);
    joined += '&';
    joined += item;
    return joined;
}

std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // A separator before each field but the first; no fields give an empty body.
        if (!body.empty()) body += '&';
        AppendFormEncoded(body, name);
        body += '=';
        AppendFormEncoded(body, value);
    }
    return body;
}

void HttpGetToFile(std::string_view url, const std::filesystem::path& path, const THttpOptions& options) {
    // The writer's temporary file goes unless Commit renames it over the
    // target, so every failure below leaves the old file alone.
    TAtomicFileWriter writer(path);
    // The writer does not count, so the running total is kept here and Received gets the sum over
    // all pieces so far.
    std::uint64_t received = 0;
    detail::RunTransfer(url, SettingsOf(options, true, kMaxFileBytes), nullptr, [&](std::string_view bytes) {
        writer.Write(bytes);
        if (options.Received) options.Received(received += bytes.size());
    });
    // Reached only when the transfer and every sink call returned, so a throw from either skips
    // the rename.
    writer.Commit();
}

std::string HttpGetText(std::string_view url, bool followRedirects, const THttpOptions& options) {
    std::string body;
    detail::RunTransfer(url, SettingsOf(options, followRedirects, kMaxTextBytes), nullptr, [&](std::string_view bytes) {
        body += bytes;
        if (options.Received) options.Received(body.size());
    });
    return body;
}

std::string HttpPostForm(std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields,
                         bool followRedirects, const THttpOptions& options) {
    // Encoded once before the transfer; the pointer passed to RunTransfer refers to this local,
    // which lives until the function returns.
    const std::string form = FormUrlEncode(fields);
    std::string body;
    detail::RunTransfer(url, SettingsOf(options, followRedirects, kMaxTextBytes), &form,
                        [&body](std::string_view bytes) { body += bytes; });
    return body;
}

}  // namespace corvel::net
