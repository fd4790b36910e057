// The draw download's session and the automatic proxy search against the real
// test servers: cookies kept for the session, the idle time-out and the stop,
// the three proxy modes (a real CONNECT proxy with basic authentication, the
// directory pages of the automatic search and the rotation through what they
// list), and the environment's proxy variables ignored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetTestServer.h"
#include "TestSupport.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "net/HttpClient.h"
#include "net/HttpSession.h"
#include "net/ProxyDirectory.h"

namespace corvel::net {
namespace {

using namespace nettest;
using namespace std::chrono_literals;
using EKind = ENetworkError::EKind;
using Clock = std::chrono::steady_clock;

// Builds the wait-window text the session is expected to report. Waiting() alone is the bare
// downloading text; with a detail, the detail follows after two carriage returns.
std::string Waiting(std::string_view detail = {}) {
    std::string text = texts::kNetArchiveDownloading.Str();
    if (!detail.empty()) text += "\r\r" + std::string(detail);
    return text;
}

std::string AttemptText(int attempt, int port) {
    return Waiting(Format(texts::kNetAttemptProxy, {attempt, "127.0.0.1", port}));
}

// Expected server log line for one directory page. Page 1 has no offset and page n has offset
// (n-1)*15, so page 2 gives offset=15 and page 3 gives offset=30.
std::string DirectoryLine(std::string_view name, int page) {
    std::string line = "DIRECTORY /directory/" + std::string(name) + "?" + std::string(kDirectoryQuery);
    if (page > 1) line += "&offset=" + std::to_string((page - 1) * 15);
    return line;
}

// A session trusting the test CA that records the wait-window texts.
struct SessionRig {
    // CAFile is always replaced by the test CA, whatever the given settings held. The Status
    // callback is set first, so adjust runs afterwards and may change anything, and the session is
    // built last from the finished options.
    explicit SessionRig(TProxySettings proxy = {}, std::function<void(THttpSessionOptions&)> adjust = {}) {
        proxy.CAFile = TTestServer::Get().CAFile();
        THttpSessionOptions options;
        // The callback captures this, so each rig is used where it was constructed and status
        // texts collect in order.
        options.Status = [this](std::string_view text) { Statuses.emplace_back(text); };
        if (adjust) adjust(options);
        Session = std::make_unique<THttpSession>(std::move(proxy), std::move(options));
    }
    std::vector<std::string> Statuses;
    std::unique_ptr<THttpSession> Session;
};

// Manual mode with the given server and port; user name and password stay empty unless given.
TProxySettings Manual(std::string server, int port, std::string user = {}, std::string password = {}) {
    TProxySettings p;
    p.Mode = kProxyManual;
    p.Server = std::move(server);
    p.Port = port;
    p.Username = std::move(user);
    p.Password = std::move(password);
    return p;
}

// Automatic mode; only the directory address is set, so no stored proxy exists until one is found.
TProxySettings Automatic(std::string directory) {
    TProxySettings p;
    p.Mode = kProxyAuto;
    p.Directory = std::move(directory);
    return p;
}

using HttpSession = NetTest;

TEST_F(HttpSession, DownloadsDirectlyAndCountsItsAttempts) {
    test::TempDir dir;
    SessionRig rig;
    // With no proxy configured, the download goes directly to the server.
    rig.Session->DownloadToFile(Server().Https("/binary"), dir / "archive.bin");
    EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), BinaryBody());
    rig.Session->DownloadToFile(Server().Https("/redirect/3"), dir / "archive.bin");
    EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), kText);
    // Each download counts as one attempt even without a proxy, so two downloads give 2.
    EXPECT_EQ(rig.Session->Attempts(), 2);
    // A direct download reports only the bare waiting text, once per download.
    EXPECT_EQ(rig.Statuses, (std::vector<std::string>{Waiting(), Waiting()}));
    // After the second download has replaced the file, no temporary file remains.
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"archive.bin"});
}

TEST_F(HttpSession, KeepsItsCookiesForItsLifetimeOnly) {
    test::TempDir dir;
    const auto file = dir / "page.txt";
    SessionRig first;
    // The cookie set here is kept by the session and sent with its following requests.
    first.Session->DownloadToFile(Server().Https("/set-cookie"), file);
    first.Session->DownloadToFile(Server().Https("/echo-cookie"), file);
    EXPECT_EQ(test::ReadBytes(file), kCookie);
    first.Session->DownloadToFile(Server().Https("/echo-cookie"), file);
    // Still present on the third request, so the cookie is not used up by a single request.
    EXPECT_EQ(test::ReadBytes(file), kCookie);

    SessionRig second;
    // A new session starts with no cookies, even though it writes to the same file.
    second.Session->DownloadToFile(Server().Https("/echo-cookie"), file);
    EXPECT_EQ(test::ReadBytes(file), kNoCookie);
}

TEST_F(HttpSession, AStalledDownloadEndsByItsIdleTimeOrAStopAndKeepsTheOldFile) {
    test::TempDir dir;
    const auto file = dir / "archive.bin";
    test::WriteBytes(file, "old archive");

    // This session gives up after one second without data.
    SessionRig idle({}, [](THttpSessionOptions& o) { o.IdleTimeout = 1s; });
    auto start = Clock::now();
    const TNetFailure timedOut = NetFailureOf([&] { idle.Session->DownloadToFile(Server().Https("/stall"), file); });
    EXPECT_EQ(timedOut.Kind, EKind::Timeout);
    EXPECT_EQ(timedOut.Message, Format(texts::kNetIdleTimeout, {Server().Host(), 1}));
    // Between 900 ms and 3 s: not before the idle time, and not long after it.
    EXPECT_GE(Clock::now() - start, 900ms);
    EXPECT_LT(Clock::now() - start, 3s);

    const auto stopAt = Clock::now() + 300ms;
    // Same behaviour as StopAt in the client test: false until the moment passes, true from then
    // on.
    SessionRig stop({}, [&](THttpSessionOptions& o) { o.StopRequested = [stopAt] { return Clock::now() >= stopAt; }; });
    const TNetFailure stopped = NetFailureOf([&] { stop.Session->DownloadToFile(Server().Https("/stall"), file); });
    EXPECT_EQ(stopped.Kind, EKind::Stopped);
    EXPECT_EQ(stopped.Message, texts::kOperationStopped.Str());
    // The stop must end the stalled download within 300 ms of the stop moment.
    EXPECT_LT(Clock::now() - stopAt, 300ms);

    // Neither the time-out nor the stop has touched the old file.
    EXPECT_EQ(test::ReadBytes(file), "old archive");
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"archive.bin"});
}

TEST_F(HttpSession, ManualProxyTunnelsWithBasicAuthentication) {
    const int proxyPort = Server().Ports().Proxy;
    const std::string proxyName = "127.0.0.1:" + std::to_string(proxyPort);
    // The test proxy logs each CONNECT under its own name together with what it made of the
    // Authorization header: ok, bad or none.
    const std::string connect = "PROXY proxy CONNECT " + Server().Host();
    struct Case {
        const char* Name;
        std::string User;
        std::string Password;
        std::string Auth;  // what the proxy saw
        bool Delivers;
    };
    const std::vector<Case> cases = {
        {"RightPassword", std::string(kProxyUser), std::string(kProxyPassword), "ok", true},
        {"WrongPassword", std::string(kProxyUser), "guess", "bad", false},
        {"NoCredentials", "", "", "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        test::WriteBytes(dir / "archive.bin", "old archive");
        // Only log lines written after this mark are inspected, so earlier tests' traffic does not
        // count.
        const std::size_t mark = Server().LogLines().size();
        SessionRig rig(Manual("127.0.0.1", proxyPort, c.User, c.Password));
        const TNetFailure failure =
            NetFailureOf([&] { rig.Session->DownloadToFile(Server().Https("/binary"), dir / "archive.bin"); });
        // Exactly one CONNECT is made per case: a wrong or missing password is not retried.
        EXPECT_EQ(NewLogLines(mark, "PROXY"), std::vector<std::string>{connect + " auth=" + c.Auth});
        // A manual proxy reports its single attempt with its address and port.
        EXPECT_EQ(rig.Statuses, std::vector<std::string>{AttemptText(1, proxyPort)});
        if (c.Delivers) {
            EXPECT_FALSE(failure.Thrown) << failure.Message;
            EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), BinaryBody());
        } else {
            EXPECT_EQ(failure.Kind, EKind::Proxy);
            EXPECT_EQ(failure.Message, Format(texts::kNetProxyAuthFailed, {proxyName}));
            // The proxy's 407 answer is kept as the failure's HTTP status, and the message names
            // the proxy rather than the site.
            EXPECT_EQ(failure.HttpStatus, 407);
            EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), "old archive");
        }
    }
}

TEST_F(HttpSession, ManualModeWithoutAServerGoesDirectAndADeadProxyIsNamed) {
    test::TempDir dir;
    const std::size_t mark = Server().LogLines().size();
    // A server name of only spaces counts as no server, so manual mode goes directly to the site.
    SessionRig direct(Manual("  ", 3128));
    direct.Session->DownloadToFile(Server().Https("/text"), dir / "a.txt");
    EXPECT_EQ(test::ReadBytes(dir / "a.txt"), kText);
    EXPECT_EQ(direct.Statuses, std::vector<std::string>{Waiting()});
    // No CONNECT reached the test proxy, which confirms that no proxy was used.
    EXPECT_TRUE(NewLogLines(mark, "PROXY").empty());

    const int dead = Server().Ports().Dead[0];
    SessionRig deadProxy(Manual("127.0.0.1", dead));
    const TNetFailure failure =
        NetFailureOf([&] { deadProxy.Session->DownloadToFile(Server().Https("/text"), dir / "a.txt"); });
    // A proxy that refuses connections is a proxy error naming host:port, not a connection error
    // for the site.
    EXPECT_EQ(failure.Kind, EKind::Proxy);
    EXPECT_EQ(failure.Message, Format(texts::kNetProxyConnectFailed, {"127.0.0.1:" + std::to_string(dead)}));
}

TEST_F(HttpSession, AutomaticModeSearchesTheDirectoryAndTriesItsProxiesInTurn) {
    const TServerPorts& ports = Server().Ports();
    test::TempDir dir;
    const std::size_t mark = Server().LogLines().size();
    // The rotation directory lists 15 dead proxies before the working one, spread over two pages.
    SessionRig rig(Automatic(Server().Https("/directory/rotation")));
    rig.Session->DownloadToFile(Server().Https("/binary"), dir / "archive.bin");
    EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), BinaryBody());

    // Two pages: 15 rows with one repeated, then three with the working proxy
    // second; the 15 dead proxies before it are tried and dropped.
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY"),
              (std::vector<std::string>{DirectoryLine("rotation", 1), DirectoryLine("rotation", 2)}));
    // The search is announced once, then each listed proxy is tried in turn with its own attempt
    // number: 1 to 15 dead, 16 the working one.
    std::vector<std::string> expected{Waiting(texts::kNetProxySearching)};
    for (int i = 0; i < 15; ++i) expected.push_back(AttemptText(i + 1, ports.Dead[i]));
    expected.push_back(AttemptText(16, ports.OpenProxy));
    EXPECT_EQ(rig.Statuses, expected);
    EXPECT_EQ(rig.Session->Attempts(), 16);
    EXPECT_EQ(NewLogLines(mark, "PROXY"),
              std::vector<std::string>{"PROXY openproxy CONNECT " + Server().Host() + " auth=none"});
    // After success the found list holds only the proxy that delivered, and the session's settings
    // now name it.
    EXPECT_EQ(rig.Session->FoundProxies(), (std::vector<TProxyAddress>{{"127.0.0.1", ports.OpenProxy}}));
    EXPECT_EQ(rig.Session->ProxySettings().Server, "127.0.0.1");
    EXPECT_EQ(rig.Session->ProxySettings().Port, ports.OpenProxy);

    // The proxy that worked serves the next download without a new search.
    rig.Statuses.clear();
    rig.Session->DownloadToFile(Server().Https("/text"), dir / "archive.bin");
    EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), kText);
    // The next download reuses the stored proxy as attempt 17, without asking the directory again.
    EXPECT_EQ(rig.Statuses, std::vector<std::string>{AttemptText(17, ports.OpenProxy)});
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY").size(), 2u);

    // There is no further proxy, so NextProxy answers false and leaves the list empty; asking
    // again still gives false.
    EXPECT_FALSE(rig.Session->NextProxy());
    EXPECT_TRUE(rig.Session->FoundProxies().empty());
    EXPECT_FALSE(rig.Session->NextProxy());
}

TEST_F(HttpSession, AutomaticModeStopsAtTheSitesOwnAnswerAndWhenEveryProxyFailed) {
    const TServerPorts& ports = Server().Ports();
    test::TempDir dir;
    const auto file = dir / "archive.bin";
    test::WriteBytes(file, "old archive");

    // The site's 404 through a working proxy is final: no other proxy is tried.
    SessionRig open(Automatic(Server().Https("/directory/open")));
    // A 404 from the site itself, delivered through a working proxy, is final; Attempts stays at
    // 1, so no other proxy is tried.
    const TNetFailure notFound =
        NetFailureOf([&] { open.Session->DownloadToFile(Server().Https("/status/404"), file); });
    EXPECT_EQ(notFound.Kind, EKind::HttpStatus);
    EXPECT_EQ(notFound.Message, Format(texts::kNetHttpStatus, {404, Server().Https("/status/404")}));
    EXPECT_EQ(open.Session->Attempts(), 1);
    // Nor is a redirect to plain http followed through a found proxy.
    const std::size_t mark = Server().LogLines().size();
    // Through a found proxy, a redirect from https to http is refused as insecure rather than
    // followed.
    const TNetFailure insecure =
        NetFailureOf([&] { open.Session->DownloadToFile(Server().Https("/redirect-http"), file); });
    EXPECT_EQ(insecure.Kind, EKind::Redirect);
    EXPECT_EQ(insecure.Message,
              Format(texts::kNetInsecureRedirect, {Server().Https("/redirect-http"), Server().Http("/text")}));
    // The refused redirect produced a single CONNECT, and nothing reached the http address through
    // the proxy.
    EXPECT_EQ(NewLogLines(mark, "PROXY"),
              std::vector<std::string>{"PROXY openproxy CONNECT " + Server().Host() + " auth=none"});
    EXPECT_EQ(open.Session->Attempts(), 2);
    // This directory lists the working proxy and then Dead[0], and both stay in the found list in
    // that order.
    EXPECT_EQ(open.Session->FoundProxies(),
              (std::vector<TProxyAddress>{{"127.0.0.1", ports.OpenProxy}, {"127.0.0.1", ports.Dead[0]}}));
    // NextProxy drops the current front entry and answers true while another proxy remains.
    EXPECT_TRUE(open.Session->NextProxy());
    EXPECT_EQ(open.Session->FoundProxies(), (std::vector<TProxyAddress>{{"127.0.0.1", ports.Dead[0]}}));
    // New settings discard everything found so far.
    open.Session->SetProxySettings(Automatic(Server().Https("/directory/open")));
    EXPECT_TRUE(open.Session->FoundProxies().empty());

    // Three dead proxies: the error counts them and gives the last one's failure.
    SessionRig dead(Automatic(Server().Https("/directory/dead")));
    const TNetFailure allFailed = NetFailureOf([&] { dead.Session->DownloadToFile(Server().Https("/text"), file); });
    EXPECT_EQ(allFailed.Kind, EKind::Proxy);
    // With every proxy failing, the error counts them (3) and quotes only the last failure, the
    // one for Dead[2].
    EXPECT_EQ(allFailed.Message,
              Format(texts::kNetAllProxiesFailed,
                     {3, Format(texts::kNetProxyConnectFailed, {"127.0.0.1:" + std::to_string(ports.Dead[2])})}));
    // Each dead proxy cost one attempt, and none of them is kept afterwards.
    EXPECT_EQ(dead.Session->Attempts(), 3);
    EXPECT_TRUE(dead.Session->FoundProxies().empty());

    // No directory: no search possible.
    SessionRig none(Automatic(""));
    const TNetFailure noProxies = NetFailureOf([&] { none.Session->DownloadToFile(Server().Https("/text"), file); });
    EXPECT_EQ(noProxies.Kind, EKind::NoProxies);
    EXPECT_EQ(noProxies.Message, Format(texts::kNetProxyListError, {texts::kNetNoProxiesFound.Str()}));
    // SearchFailed is set only when the proxy search itself failed, and not when listed proxies
    // failed. The CLI's empty-directory test relies on this distinction, because it expects no
    // retry question.
    EXPECT_TRUE(noProxies.SearchFailed);
    EXPECT_FALSE(allFailed.SearchFailed);
    // The search was announced, but since no proxy was found, no attempt was made and Attempts
    // stays 0.
    EXPECT_EQ(none.Statuses, std::vector<std::string>{Waiting(texts::kNetProxySearching)});
    EXPECT_EQ(none.Session->Attempts(), 0);

    EXPECT_EQ(test::ReadBytes(file), "old archive");
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"archive.bin"});
}

// The proxy chosen on an earlier evening (kept in the settings) is tried
// before any search; once it fails, it is forgotten and the directory's
// proxies are tried as usual.
TEST_F(HttpSession, AutomaticModeTriesTheStoredProxyBeforeSearching) {
    const TServerPorts& ports = Server().Ports();
    test::TempDir dir;
    const std::size_t mark = Server().LogLines().size();
    TProxySettings stored = Automatic(Server().Https("/directory/open"));
    stored.Server = "127.0.0.1";
    stored.Port = ports.OpenProxy;
    SessionRig works(stored);
    // A stored server and port in automatic mode are tried first.
    works.Session->DownloadToFile(Server().Https("/text"), dir / "archive.bin");
    EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), kText);
    EXPECT_EQ(works.Statuses, std::vector<std::string>{AttemptText(1, ports.OpenProxy)});
    // The stored proxy delivered, so the directory was never requested.
    EXPECT_TRUE(NewLogLines(mark, "DIRECTORY").empty());
    EXPECT_EQ(works.Session->ProxySettings().Port, ports.OpenProxy);

    stored.Port = ports.Dead[4];
    // The stored proxy here is dead. It is tried once, then the search starts, and the proxy that
    // works replaces it in the settings.
    SessionRig fails(stored);
    fails.Session->DownloadToFile(Server().Https("/binary"), dir / "archive.bin");
    EXPECT_EQ(test::ReadBytes(dir / "archive.bin"), BinaryBody());
    // The attempt count carries on through the search: the stored proxy is 1 and the first listed
    // one is 2.
    EXPECT_EQ(fails.Statuses,
              (std::vector<std::string>{AttemptText(1, ports.Dead[4]), Waiting(texts::kNetProxySearching),
                                        AttemptText(2, ports.OpenProxy)}));
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY").size(), 1u);
    EXPECT_EQ(fails.Session->ProxySettings().Server, "127.0.0.1");
    EXPECT_EQ(fails.Session->ProxySettings().Port, ports.OpenProxy);

    // A stored proxy and every listed one dead: all are counted, none kept.
    stored.Directory = Server().Https("/directory/dead");
    SessionRig none(stored);
    const TNetFailure allFailed =
        NetFailureOf([&] { none.Session->DownloadToFile(Server().Https("/text"), dir / "archive.bin"); });
    EXPECT_EQ(allFailed.Kind, EKind::Proxy);
    // The count includes the stored proxy, so 1 stored plus 3 listed gives 4; the message quotes
    // the last listed failure.
    EXPECT_EQ(allFailed.Message,
              Format(texts::kNetAllProxiesFailed,
                     {4, Format(texts::kNetProxyConnectFailed, {"127.0.0.1:" + std::to_string(ports.Dead[2])})}));
    // After everything fails, the stored proxy is cleared: an empty server and port 0.
    EXPECT_TRUE(none.Session->ProxySettings().Server.empty());
    EXPECT_EQ(none.Session->ProxySettings().Port, 0);
}

TEST_F(HttpSession, AutomaticModeFetchesAnHttpAddressDirectly) {
    test::TempDir dir;
    const std::size_t mark = Server().LogLines().size();
    SessionRig rig(Automatic(Server().Https("/directory/rotation")));
    // In automatic mode an http address is fetched directly: no directory search and no proxy,
    // only the bare waiting text.
    rig.Session->DownloadToFile(Server().Http("/text"), dir / "a.txt");
    EXPECT_EQ(test::ReadBytes(dir / "a.txt"), kText);
    EXPECT_EQ(rig.Statuses, std::vector<std::string>{Waiting()});
    EXPECT_TRUE(NewLogLines(mark, "DIRECTORY").empty());
    EXPECT_TRUE(NewLogLines(mark, "PROXY").empty());
}

// The one test with a proxy variable in the environment, leading nowhere:
// requests without a proxy of their own must not take it.
TEST_F(HttpSession, TheEnvironmentsProxyVariablesAreIgnored) {
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(Server().Ports().Dead[0]);
    // setenv with overwrite 1 points every common proxy variable, in both letter cases, at a port
    // that refuses connections.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY"})
        ::setenv(name, deadProxy.c_str(), 1);
    test::TempDir dir;
    // Plain requests for https and http must both go directly to the server despite the variables.
    EXPECT_EQ(HttpGetText(Server().Https("/text"), true, Trusting()), kText);
    EXPECT_EQ(HttpGetText(Server().Http("/text"), true, Trusting()), kText);
    SessionRig off;
    off.Session->DownloadToFile(Server().Https("/text"), dir / "a.txt");
    EXPECT_EQ(test::ReadBytes(dir / "a.txt"), kText);
    // Manual mode with no server goes directly too, rather than falling back on the environment's
    // proxy.
    SessionRig manualWithoutServer(Manual("", 0));
    manualWithoutServer.Session->DownloadToFile(Server().Https("/binary"), dir / "a.txt");
    EXPECT_EQ(test::ReadBytes(dir / "a.txt"), BinaryBody());
    // The variables are removed again, since they would affect later tests in the same process.
    // Only EXPECT checks precede this line, so it is reached even after a failed check.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY"}) ::unsetenv(name);
}

using ProxySearch = NetTest;

TEST_F(ProxySearch, ReadsPagesWhileTheyAreFullAndFewerThan30AreFound) {
    std::vector<TProxyAddress> more;
    // 30 distinct addresses on port 8080: two full pages of 15 rows.
    for (int n = 1; n <= 30; ++n) more.push_back({"203.0.113." + std::to_string(n), 8080});
    // The first 15 addresses, which the repeat directory lists again on every page.
    std::vector<TProxyAddress> repeat(more.begin(), more.begin() + 15);
    std::vector<TProxyAddress> shortList;
    // Three addresses on port 3128, one short page.
    for (int n = 1; n <= 3; ++n) shortList.push_back({"203.0.113." + std::to_string(n), 3128});
    struct Case {
        const char* Name;
        std::vector<TProxyAddress> Expected;
        int Pages;  // asked for
    };
    // more stops after page 2 because 30 proxies are found. repeat keeps finding the same 15 on
    // full pages and stops at the 10-page limit. short stops at its first page because that page
    // has fewer than 15 rows.
    const std::vector<Case> cases = {
        {"more", more, 2},        // 30 found after two full pages: no third
        {"repeat", repeat, 10},   // full pages that repeat: up to the page limit
        {"short", shortList, 1},  // a page of 3 rows is the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t mark = Server().LogLines().size();
        // Duplicates across pages are dropped, so repeat yields each of its 15 addresses once.
        EXPECT_EQ(SearchProxyDirectory(Server().Https("/directory/" + std::string(c.Name)), Trusting()), c.Expected);
        std::vector<std::string> pages;
        for (int page = 1; page <= c.Pages; ++page) pages.push_back(DirectoryLine(c.Name, page));
        EXPECT_EQ(NewLogLines(mark, "DIRECTORY"), pages);
    }
    // A directory address with a query keeps it ahead of the search's.
    const std::size_t mark = Server().LogLines().size();
    // A query already in the directory address is kept first, and the search's own query is
    // appended after '&'.
    EXPECT_EQ(SearchProxyDirectory(Server().Https("/directory/short?lang=en"), Trusting()), shortList);
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY"),
              std::vector<std::string>{"DIRECTORY /directory/short?lang=en&" + std::string(kDirectoryQuery)});
}

TEST_F(ProxySearch, FailuresSayWhatWentWrong) {
    const std::string kListOpen = "<table id=\"proxy-list\">";
    const std::string big = Server().Https("/big?bytes=2000000");
    struct Case {
        const char* Name;
        std::string Directory;
        EKind Kind;
        std::string Message;
    };
    // Most failures are wrapped in the list error. A bad port is wrapped in the choice error
    // instead, and the 404 message names the full page URL including the search query.
    const std::vector<Case> cases = {
        {"NoDirectory", "", EKind::NoProxies, Format(texts::kNetProxyListError, {texts::kNetNoProxiesFound.Str()})},
        {"EmptyList", Server().Https("/directory/empty"), EKind::NoProxies,
         Format(texts::kNetProxyListError, {texts::kNetNoProxiesFound.Str()})},
        {"ListWithoutItsEnd", Server().Https("/directory/broken"), EKind::BadReply,
         Format(texts::kNetProxyListError, {Format(texts::kNetMarkerPairMissing, {kListOpen, "</table>"})})},
        {"BadPort", Server().Https("/directory/badport"), EKind::BadReply,
         Format(texts::kNetProxyChoiceError, {Format(texts::kNetBadProxyPort, {"80a"})})},
        {"NoSuchDirectory", Server().Https("/directory/none"), EKind::HttpStatus,
         Format(texts::kNetProxyListError, {Format(texts::kNetHttpStatus, {404, Server().Https("/directory/none?") +
                                                                                    std::string(kDirectoryQuery)})})},
        {"PageOverItsLimit", big, EKind::TooLarge,
         Format(texts::kNetProxyListError,
                {Format(texts::kNetBodyTooLarge, {Server().Host(), ByteSizeText(kMaxProxyDirectoryPageBytes)})})},
        {"UntrustedDirectory", Server().WrongCa("/directory/short"), EKind::Tls,
         Format(texts::kNetProxyListError,
                {Format(texts::kNetTlsVerifyFailed, {"127.0.0.1:" + std::to_string(Server().Ports().WrongCa)})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case must throw, with the expected kind and the wrapped message.
        const TNetFailure failure = NetFailureOf([&] { SearchProxyDirectory(c.Directory, Trusting()); });
        ASSERT_TRUE(failure.Thrown);
        EXPECT_STREQ(KindName(failure.Kind), KindName(c.Kind));
        EXPECT_EQ(failure.Message, c.Message);
    }
    // A stop during the search stays a stop.
    THttpOptions stopped = Trusting();
    // A stop test that is true from the start.
    stopped.StopRequested = [] { return true; };
    const TNetFailure stop = NetFailureOf([&] { SearchProxyDirectory(Server().Https("/directory/short"), stopped); });
    // A stop keeps its own kind and plain message, and is not wrapped as a list error.
    EXPECT_EQ(stop.Kind, EKind::Stopped);
    EXPECT_EQ(stop.Message, texts::kOperationStopped.Str());
}

}  // namespace
}  // namespace corvel::net
