#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/HttpClient.h"

// The automatic proxy search: reading a public proxy directory page by page.
//
// The directory answers "<directory>?protocol=https&min_uptime=75" with its
// first page and "...&offset=15", "...&offset=30" and so on with the next ones,
// 15 proxies a page. A page is HTML; its list is the table opened by the tag
// <table id="proxy-list">, one proxy a row, the address in the first cell and
// the port in the second (further cells, and attributes of the row and cell
// tags, are ignored):
//
//   <table id="proxy-list">
//     <tr><th>IP</th><th>Port</th></tr>
//     <tr><td>203.0.113.7</td><td>8080</td><td>...</td></tr>
//   </table>
//
// Tags are matched in any letter case, cell texts are trimmed. A row without
// two <td> cells (the heading) is no proxy. A page without the table holds no
// proxies; a table, row or cell that opens and never closes is a damaged page.
namespace corvel::net {

struct TProxyAddress {
    std::string Host;
    int Port = 0;
    friend bool operator==(const TProxyAddress&, const TProxyAddress&) = default;
};

// One row of the list as it stands on the page.
struct TProxyDirectoryRow {
    std::string Host;
    std::string Port;
    friend bool operator==(const TProxyDirectoryRow&, const TProxyDirectoryRow&) = default;
};

inline constexpr int kProxyDirectoryPageRows = 15;
inline constexpr std::size_t kWantedProxies = 30;
inline constexpr int kMaxProxyDirectoryPages = 10;
inline constexpr std::uint64_t kMaxProxyDirectoryPageBytes = 1u << 20;

// The rows of one page. A damaged page throws ENetworkError (BadReply) with
// texts::kNetMarkerPairMissing naming the tags.
std::vector<TProxyDirectoryRow> ParseProxyDirectoryPage(std::string_view html);

// The query of a page (1, 2, ...), its items in the directory's order.
std::string ProxyDirectoryQuery(int page);

// Reads the directory's pages while fewer than kWantedProxies were found and
// the last page was full (more than 14 rows), at most maxPages pages of at most
// kMaxProxyDirectoryPageBytes each, and returns the proxies in page order with
// repeated "host:port" entries left out. The pages are read with the options
// given (redirects followed; the stop test cancels).
//
// Errors (ENetworkError): an empty directory address or no proxy found,
// texts::kNetNoProxiesFound (NoProxies) and a page that cannot be read or is
// damaged, each inside texts::kNetProxyListError; a row whose port is
// not a number from 1 to 65535 or whose address is not a host name or an IPv4
// address, texts::kNetProxyChoiceError around it. A stop stays a stop.
std::vector<TProxyAddress> SearchProxyDirectory(std::string_view directory, const THttpOptions& options,
                                                int maxPages = kMaxProxyDirectoryPages);

}  // namespace corvel::net
