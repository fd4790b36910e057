/*
 * Reads a proxy directory page by page and turns each page's HTML list into checked, deduplicated
 * host and port pairs. SearchProxyDirectory builds each page address from the directory's own
 * query plus ProxyDirectoryQuery, fetches the page, hands it to ParseProxyDirectoryPage and
 * validates every row with PortNumber and IsHostName. Parsing searches an upper-cased copy of the
 * page through NextElement, which finds one element inside a bounded range. Rows are therefore
 * taken only within the table, and cells only within their row.
 */
#include "net/ProxyDirectory.h"

#include <optional>
#include <set>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::net {
namespace {

using EKind = ENetworkError::EKind;

// Matched in upper case, so only letter case may differ; the attribute's spacing and quotes must
// be exactly these.
constexpr std::string_view kListOpen = "<table id=\"proxy-list\">";
constexpr std::string_view kListClose = "</table>";
constexpr std::string_view kMinUptimeItem = "min_uptime=75";
constexpr std::string_view kProtocolItem = "protocol=https";  // the session searches for https downloads only

[[noreturn]] void ThrowMissingPair(std::string_view open, std::string_view close) {
    throw ENetworkError(EKind::BadReply, Format(texts::kNetMarkerPairMissing, {open, close}));
}

// The next element `tag` (as "<tag>" or "<tag attributes>") in text[from, end):
// its content's bounds and where the search goes on. False when there is none;
// an element that opens and does not close is a damaged page.
struct TElement {
    std::size_t ContentBegin = 0;
    std::size_t ContentEnd = 0;
    std::size_t Next = 0;
};

// After a near match such as "<TRACK", the search resumes one character later, so a real "<TR"
// further on is still found. Content runs from the first ">" after the name to the first close
// tag, so a nested element of the same tag would end at the inner close.
bool NextElement(std::string_view upperText, std::string_view tag, std::size_t from, std::size_t end, TElement& out) {
    const std::string open = "<" + ToUpperAscii(tag), close = "</" + ToUpperAscii(tag) + ">";
    for (std::size_t at = upperText.find(open, from); at != std::string_view::npos && at < end;
         at = upperText.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        // An open tag cut off by the range's end counts as no element, not as damage.
        if (after >= end) break;
        const char next = upperText[after];
        // "<tr" must not match "<track": the name ends with ">" or a space.
        if (next != '>' && next != ' ' && next != '\t' && next != '\r' && next != '\n') continue;
        const std::size_t openEnd = upperText.find('>', after);
        const std::size_t closeAt = openEnd == std::string_view::npos ? openEnd : upperText.find(close, openEnd);
        // The close tag must end inside the range, so a row whose </tr> lies past </table>, or a
        // cell that ends past its row, throws.
        if (closeAt == std::string_view::npos || closeAt + close.size() > end)
            ThrowMissingPair("<" + std::string(tag) + ">", "</" + std::string(tag) + ">");
        out = {openEnd + 1, closeAt, closeAt + close.size()};
        return true;
    }
    return false;
}

bool IsHostName(std::string_view host) {
    // Accepts one to 253 ASCII letters, digits, dots and hyphens, not starting with a dot or
    // hyphen; a dotted IPv4 address passes as such a name.
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    for (const char c : host) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<int> PortNumber(std::string_view text) {
    // Five digits at most keep the value under 100000 before the range check. Leading zeros are
    // allowed, so "080" gives 80, while "0" and "70000" are refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int port = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

[[noreturn]] void ThrowChoiceError(const std::string& reason) {
    throw ENetworkError(EKind::BadReply, Format(texts::kNetProxyChoiceError, {reason}));
}

[[noreturn]] void ThrowNoProxies() {
    throw ENetworkError(EKind::NoProxies, Format(texts::kNetProxyListError, {texts::kNetNoProxiesFound.Str()}));
}

}  // namespace

std::vector<TProxyDirectoryRow> ParseProxyDirectoryPage(std::string_view html) {
    std::vector<TProxyDirectoryRow> rows;
    // Searched in capitals (ASCII only, so the positions stay those of html).
    const std::string upper = ToUpperAscii(html);
    const std::size_t listAt = upper.find(ToUpperAscii(kListOpen));
    if (listAt == std::string::npos) return rows;
    const std::size_t listBegin = listAt + kListOpen.size();
    const std::size_t listEnd = upper.find(ToUpperAscii(kListClose), listBegin);
    if (listEnd == std::string::npos) ThrowMissingPair(kListOpen, kListClose);

    TElement row;
    for (std::size_t at = listBegin; NextElement(upper, "tr", at, listEnd, row); at = row.Next) {
        std::string_view cells[2];
        int count = 0;
        TElement cell;
        // Only the first two <td> cells are read; heading rows of <th> cells and rows with fewer
        // cells are dropped below. Bounds from the upper-cased copy equal those in html, so the
        // slice keeps the page's own letter case.
        for (std::size_t c = row.ContentBegin; count < 2 && NextElement(upper, "td", c, row.ContentEnd, cell);
             c = cell.Next)
            cells[count++] = Trim(html.substr(cell.ContentBegin, cell.ContentEnd - cell.ContentBegin));
        if (count == 2) rows.push_back({std::string(cells[0]), std::string(cells[1])});
    }
    return rows;
}

std::string ProxyDirectoryQuery(int page) {
    std::string query = JoinQuery(kProtocolItem, kMinUptimeItem);
    // Page 3 gives offset=(3-1)*15=30; page 1 or less sends no offset.
    if (page > 1) query = JoinQuery(query, Format("offset=%d", {(page - 1) * kProxyDirectoryPageRows}));
    return query;
}

std::vector<TProxyAddress> SearchProxyDirectory(std::string_view directory, const THttpOptions& options, int maxPages) {
    directory = Trim(directory);
    if (directory.empty()) ThrowNoProxies();
    // A directory address with a query of its own keeps it, ahead of ours.
    const std::size_t queryAt = directory.find('?');
    const std::string_view base = directory.substr(0, queryAt);
    // A directory "<base>?key=1" is split so that key=1 goes ahead of the page's own items, after
    // a single "?".
    const std::string_view ownQuery =
        queryAt == std::string_view::npos ? std::string_view{} : directory.substr(queryAt + 1);

    THttpOptions pageOptions = options;
    // A zero limit, or one above 1 MiB, becomes 1 MiB.
    if (pageOptions.MaxBytes == 0 || pageOptions.MaxBytes > kMaxProxyDirectoryPageBytes)
        pageOptions.MaxBytes = kMaxProxyDirectoryPageBytes;

    std::vector<TProxyAddress> found;
    std::set<std::string> seen;
    for (int page = 1; page <= maxPages; ++page) {
        const std::string url = std::string(base) + "?" + JoinQuery(ownQuery, ProxyDirectoryQuery(page));
        std::vector<TProxyDirectoryRow> rows;
        try {
            rows = ParseProxyDirectoryPage(HttpGetText(url, true, pageOptions));
        } catch (const ENetworkError& e) {
            // A stop passes through unchanged; other failures keep their kind and HTTP status
            // inside the proxy-list message.
            if (e.Kind() == EKind::Stopped) throw;
            throw ENetworkError(e.Kind(), Format(texts::kNetProxyListError, {e.what()}), e.HttpStatus());
        }
        for (const TProxyDirectoryRow& row : rows) {
            const std::optional<int> port = PortNumber(row.Port);
            // One invalid row fails the whole search rather than being skipped.
            if (!port) ThrowChoiceError(Format(texts::kNetBadProxyPort, {row.Port}));
            if (!IsHostName(row.Host)) ThrowChoiceError(Format(texts::kNetBadProxyAddress, {row.Host}));
            // Hosts are compared upper-cased, so one host:port written in two letter cases counts
            // once, and the first spelling found is kept.
            if (seen.insert(ToUpperAscii(row.Host) + ":" + std::to_string(*port)).second)
                found.push_back({row.Host, *port});
        }
        // A page of fewer than 15 rows, an empty one included, is taken as the last.
        if (found.size() >= kWantedProxies || rows.size() < static_cast<std::size_t>(kProxyDirectoryPageRows)) break;
    }
    if (found.empty()) ThrowNoProxies();
    return found;
}

}  // namespace corvel::net
