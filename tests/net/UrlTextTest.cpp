// The text helpers of the HTTP layer: address tests and parts, query and form
// building, and reading a proxy directory page. No network.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "net/HttpClient.h"
#include "net/ProxyDirectory.h"

namespace corvel::net {
namespace {

TEST(UrlText, IsHttpsUrlTakesTheSchemeInAnyCase) {
    const std::vector<std::pair<std::string, bool>> cases = {{"https://example.com/a", true},
                                                             {"HTTPS://EXAMPLE.COM", true},
                                                             {"HtTpS://x", true},
                                                             {"https://", true},
                                                             {"http://example.com", false},
                                                             {"https:/example.com", false},
                                                             {" https://example.com", false},
                                                             {"ftp://example.com", false},
                                                             {"https", false},
                                                             {"", false},
                                                             {"httpsx://example.com", false}};
    for (const auto& [url, expected] : cases) EXPECT_EQ(IsHttpsUrl(url), expected) << url;
}

TEST(UrlText, UrlBaseEndsAtTheLastSlashOfThePath) {
    // The query and fragment are dropped before the last slash is sought, so the slashes in
    // next=/c/d#x/y do not count; an address with no path gains a slash, and text without a scheme
    // keeps its folder part or, with no slash, becomes empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://host/a/b/page.html", "https://host/a/b/"},
        {"https://host/a/b/", "https://host/a/b/"},
        {"https://host/page", "https://host/"},
        {"https://host", "https://host/"},
        {"https://host:8443?x=1", "https://host:8443/"},
        {"https://host/a/b.php?next=/c/d#x/y", "https://host/a/"},
        {"http://host/a#frag/ment", "http://host/"},
        {"dir/file.txt", "dir/"},
        {"file.txt", ""},
        {"", ""}};
    for (const auto& [url, expected] : cases) EXPECT_EQ(UrlBase(url), expected) << url;
}

// An empty side adds no ampersand, so joins can be chained from an empty start.
TEST(UrlText, JoinQueryPutsAnAmpersandBetweenNonEmptyParts) {
    EXPECT_EQ(JoinQuery("a=1", "b=2"), "a=1&b=2");
    EXPECT_EQ(JoinQuery("", "b=2"), "b=2");
    EXPECT_EQ(JoinQuery("a=1", ""), "a=1");
    EXPECT_EQ(JoinQuery("", ""), "");
    EXPECT_EQ(JoinQuery(JoinQuery("a=1", "b=2"), "c=3"), "a=1&b=2&c=3");
}

TEST(UrlText, FormUrlEncodeEscapesEverythingButUnreservedCharacters) {
    // An empty list gives empty text, and an empty value still keeps its equals sign.
    EXPECT_EQ(FormUrlEncode({}), "");
    EXPECT_EQ(FormUrlEncode({{"draw", "1024"}, {"empty", ""}}), "draw=1024&empty=");
    // A space becomes a plus, while &, =, + and % are written as percent escapes in uppercase
    // hexadecimal.
    EXPECT_EQ(FormUrlEncode({{"a b", "c&d=e+f%"}}), "a+b=c%26d%3De%2Bf%25");
    EXPECT_EQ(FormUrlEncode({{"safe", "AZaz09-._~"}}), "safe=AZaz09-._~");
    // Each byte of a UTF-8 sequence is escaped on its own, as are CR and LF.
    EXPECT_EQ(FormUrlEncode({{"ru", "\xD1\x8F"}, {"nl", "\r\n"}}), "ru=%D1%8F&nl=%0D%0A");
}

TEST(ProxyDirectoryQueryText, ItemsInTheDirectorysOrderWithAnOffsetAfterPageOne) {
    // Pages hold 15 items and the offset counts the items before the page: page 2 skips (2 - 1) *
    // 15 = 15, page 10 skips 9 * 15 = 135, and page 1 carries no offset.
    EXPECT_EQ(ProxyDirectoryQuery(1), "protocol=https&min_uptime=75");
    EXPECT_EQ(ProxyDirectoryQuery(2), "protocol=https&min_uptime=75&offset=15");
    EXPECT_EQ(ProxyDirectoryQuery(10), "protocol=https&min_uptime=75&offset=135");
}

// A page and the rows read from it, or the markers of the pair it lacks.
struct PageCase {
    // Also the test's name suffix, so it must be unique and made only of letters, digits and
    // underscores.
    const char* Name;
    std::string Html;
    std::vector<TProxyDirectoryRow> Rows;
    // When set, the page must fail with this start and end marker pair, and Rows is not looked at.
    std::optional<std::pair<std::string, std::string>> MissingPair;
};

// Lets googletest print a failing case by its name instead of the bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.Name; }

class ProxyDirectoryPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ProxyDirectoryPage, ReadsTheRowsOrNamesTheMissingMarker) {
    const PageCase& c = GetParam();
    if (!c.MissingPair) {
        EXPECT_EQ(ParseProxyDirectoryPage(c.Html), c.Rows);
        return;
    }
    // ParseProxyDirectoryPage must throw; reaching ADD_FAILURE means it returned.
    try {
        ParseProxyDirectoryPage(c.Html);
        ADD_FAILURE() << "no error";
    } catch (const ENetworkError& e) {
        EXPECT_EQ(e.Kind(), ENetworkError::EKind::BadReply);
        // The expected message is built from the same text template, so the check follows the
        // template rather than fixed words.
        EXPECT_EQ(e.what(), Format(texts::kNetMarkerPairMissing, {c.MissingPair->first, c.MissingPair->second}));
    }
}

// The exact start marker of the list; an error for a list with no end names it as written here.
const std::string kOpen = "<table id=\"proxy-list\">";

// The cases fix the rules: a row of th headings and any third cell give nothing, cells lose
// blanks, CR, LF and tabs around them, tags and the list's id match in any case, only rows inside
// the list count, a row of fewer than two cells gives no proxy, track and tdx are neither rows nor
// cells, and a row tag with no closing angle bracket counts as unclosed.
INSTANTIATE_TEST_SUITE_P(
    Pages, ProxyDirectoryPage,
    ::testing::Values(
        PageCase{"RowsAfterTheHeading",
                 "<p>list</p>" + kOpen +
                     "<tr><th>IP</th><th>Port</th></tr>"
                     "<tr><td>203.0.113.1</td><td>8080</td><td>99%</td></tr>\n"
                     "<tr class=\"odd\"><td class=\"ip\"> proxy.example </td><td>\r\n 3128\t</td></tr></table>",
                 {{"203.0.113.1", "8080"}, {"proxy.example", "3128"}},
                 std::nullopt},
        PageCase{"TagsInAnyCase",
                 "<TABLE ID=\"PROXY-LIST\"><TR><TD>a.example</TD><Td>81</tD></TR></Table>",
                 {{"a.example", "81"}},
                 std::nullopt},
        PageCase{"OnlyTheListCounts",
                 "<table><tr><td>198.51.100.1</td><td>1</td></tr></table>" + kOpen +
                     "<tr><td>203.0.113.2</td><td>2</td></tr></table><tr><td>198.51.100.3</td><td>3</td></tr>",
                 {{"203.0.113.2", "2"}},
                 std::nullopt},
        PageCase{"RowWithOneCellIsNoProxy", kOpen + "<tr><td>203.0.113.1</td></tr><tr></tr></table>", {}, std::nullopt},
        PageCase{"SimilarTagNamesAreNotRows",
                 kOpen + "<track><td>x</td><td>1</td></track><tr><tdx>1</tdx><td>h</td><td>2</td></tr></table>",
                 {{"h", "2"}},
                 std::nullopt},
        PageCase{"NoList", "<html><body>No proxies today</body></html>", {}, std::nullopt},
        PageCase{"EmptyPage", "", {}, std::nullopt},
        PageCase{"ListWithoutItsEnd",
                 kOpen + "<tr><td>203.0.113.1</td><td>8080</td></tr>",
                 {},
                 std::make_pair(kOpen, std::string("</table>"))},
        PageCase{"RowWithoutItsEnd",
                 kOpen + "<tr><td>203.0.113.1</td><td>8080</td></table>",
                 {},
                 std::make_pair(std::string("<tr>"), std::string("</tr>"))},
        PageCase{"CellWithoutItsEnd",
                 kOpen + "<tr><td>203.0.113.1<td>8080</tr></table>",
                 {},
                 std::make_pair(std::string("<td>"), std::string("</td>"))},
        PageCase{"RowTagNeverClosed",
                 kOpen + "<tr class=\"x\"</table>",
                 {},
                 std::make_pair(std::string("<tr>"), std::string("</tr>"))}),
    [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace corvel::net
