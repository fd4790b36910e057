// The single requests against the real test servers (tests/net/https_server.py):
// bodies as sent, inflated and through redirects; every failure as its own
// error; the file download that replaces a file only when the whole body came;
// stopping and the idle time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "NetTestServer.h"
#include "TestSupport.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "net/HttpClient.h"

namespace corvel::net {
namespace {

using namespace nettest;
using namespace std::chrono_literals;
using EKind = ENetworkError::EKind;
using Clock = std::chrono::steady_clock;

// Accept header value each request must carry verbatim; the echo test below compares the whole
// text, so a change in the client must be mirrored here.
constexpr std::string_view kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
// Browser-like user agent that every request is expected to send unchanged, checked together with
// kAccept and the encoding header.
constexpr std::string_view kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/47.0.2526.80 Safari/537.36";

// A stop test that says "stop" from the given moment on.
std::function<bool()> StopAt(Clock::time_point when) {
    // The deadline is captured by value, so the lambda outlives the call. It answers false before
    // the moment and true from then on, so a request can start normally and be stopped
    // mid-transfer.
    return [when] { return Clock::now() >= when; };
}

using HttpClient = NetTest;

// Each case must give back exactly the body the server sent, whether it is plain, compressed,
// binary or reached through redirects.
TEST_F(HttpClient, GetTextReturnsTheBodyTheServerSent) {
    const TTestServer& s = Server();
    struct Case {
        const char* Name;
        std::string Url;
        bool Follow;
        std::string Expected;
    };
    // A host name instead of the literal address, so name resolution and the certificate's name
    // check are both involved.
    const std::string localhost = "https://localhost:" + std::to_string(s.Ports().Https) + "/text";
    // The scheme in capitals must still be recognised as https.
    const std::string upperScheme = "HTTPS://127.0.0.1:" + std::to_string(s.Ports().Https) + "/text";
    // With Follow true, ten redirects are still accepted (eleven fail below with the limit 10),
    // and an https page may redirect to http here. With Follow false, the redirect response's own
    // body comes back as the result, not an error.
    const std::vector<Case> cases = {
        {"Text", s.Https("/text"), true, std::string(kText)},
        {"PlainHttp", s.Http("/text"), true, std::string(kText)},
        {"HostName", localhost, true, std::string(kText)},
        {"SchemeInCapitals", upperScheme, true, std::string(kText)},
        {"Binary", s.Https("/binary"), true, BinaryBody()},
        {"Gzip", s.Https("/gzip"), true, std::string(kText)},
        {"Deflate", s.Https("/deflate"), true, std::string(kText)},
        {"OneRedirect", s.Https("/redirect/1"), true, std::string(kText)},
        {"TenRedirects", s.Https("/redirect/10"), true, std::string(kText)},
        {"RedirectFromHttpsToHttp", s.Https("/redirect-http"), true, std::string(kText)},
        {"RedirectNotFollowed", s.Https("/redirect/1"), false, std::string(kRedirectBody)},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure with the case name; EXPECT lets the loop go on to the
        // remaining cases.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(HttpGetText(c.Url, c.Follow, Trusting()), c.Expected);
    }
}

TEST_F(HttpClient, EveryRequestSendsTheBrowserHeaders) {
    // The echo endpoint returns the received headers one per line. The comparison is exact, so
    // these three lines must appear in this order, each ending in a newline.
    const std::string expected = "Accept: " + std::string(kAccept) + "\nUser-Agent: " + std::string(kUserAgent) +
                                 "\nAccept-Encoding: gzip, deflate\n";
    // No redirect is involved here, so Follow is false.
    EXPECT_EQ(HttpGetText(Server().Https("/echo-headers"), false, Trusting()), expected);
}

// A cookie set by a redirect is sent to the redirect's target within the same call, but a later
// call starts with no cookies at all.
TEST_F(HttpClient, CookiesLastOnlyAsLongAsTheRequest) {
    // Set by a redirect and sent to where it leads...
    EXPECT_EQ(HttpGetText(Server().Https("/set-cookie-redirect"), true, Trusting()), kCookie);
    // ...but not kept for the next request.
    EXPECT_EQ(HttpGetText(Server().Https("/set-cookie"), true, Trusting()), "cookie set\n");
    // Even straight after /set-cookie in the previous call, this request carries no cookie.
    EXPECT_EQ(HttpGetText(Server().Https("/echo-cookie"), true, Trusting()), kNoCookie);
}

TEST_F(HttpClient, PostFormSendsEscapedFields) {
    // The fields cover Cyrillic text, the reserved characters & = + % / ?, an empty value and a
    // space in a name. The server echoes them decoded, so an exact match shows the escaping
    // round-trips.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"draw", "1024"}, {"name", "Иван Петров"}, {"tricky", "a&b=c+d%e/f?"}, {"empty", ""}, {"a b", "~-._"}};
    // The echo starts with the Content-Type line and then lists each field as name=value in the
    // order sent.
    EXPECT_EQ(HttpPostForm(Server().Https("/echo-form"), fields, false, Trusting()),
              "Content-Type: application/x-www-form-urlencoded\n"
              "draw=1024\nname=Иван Петров\ntricky=a&b=c+d%e/f?\nempty=\na b=~-._\n");
    // A redirect after the post is followed with a GET, or returned as it is.
    EXPECT_EQ(HttpPostForm(Server().Https("/post-redirect"), fields, true, Trusting()), kText);
    // Without following, the redirect answer to the post is itself the result.
    EXPECT_EQ(HttpPostForm(Server().Https("/post-redirect"), fields, false, Trusting()), kRedirectBody);
}

// Each cause must map to its own error kind, its formatted message and, for HTTP status errors
// only, the status code.
TEST_F(HttpClient, EachFailureGetsItsOwnError) {
    const TTestServer& s = Server();
    const std::string host = s.Host();
    const std::string wrongCaHost = "127.0.0.1:" + std::to_string(s.Ports().WrongCa);
    const std::string otherNameHost = "127.0.0.1:" + std::to_string(s.Ports().OtherName);
    const std::string deadHost = "127.0.0.1:" + std::to_string(s.Ports().Dead[0]);
    // One byte over the default text limit. The /big endpoint is used both with an announced
    // length and with a streamed body.
    const std::string over = std::to_string(kMaxTextBytes + 1);
    // This folder only supplies a path for a CA file that does not exist.
    test::TempDir dir;
    struct Case {
        const char* Name;
        std::string Url;
        std::function<void(THttpOptions&)> Adjust;
        EKind Kind;
        std::string Message;
        // Defaults to 0, and it is checked for every case, so any failure other than an HTTP
        // status must report status 0.
        int Status = 0;
    };
    const auto none = [](THttpOptions&) {};
    const std::vector<Case> cases = {
        {"NotFound", s.Https("/status/404"), none, EKind::HttpStatus,
         Format(texts::kNetHttpStatus, {404, s.Https("/status/404")}), 404},
        {"ServerError", s.Https("/status/500"), none, EKind::HttpStatus,
         Format(texts::kNetHttpStatus, {500, s.Https("/status/500")}), 500},
        {"ElevenRedirects", s.Https("/redirect/11"), none, EKind::Redirect,
         Format(texts::kNetTooManyRedirects, {host, 10})},
        {"RedirectToFtp", s.Https("/redirect-ftp"), none, EKind::Redirect,
         Format(texts::kNetBadRedirect,
                {s.Https("/redirect-ftp"), "ftp://127.0.0.1:" + std::to_string(s.Ports().Https) + "/archive.zip"})},
        {"RedirectToFile", s.Https("/redirect-file"), none, EKind::Redirect,
         Format(texts::kNetBadRedirect, {s.Https("/redirect-file"), "file:///etc/passwd"})},
        {"CutShort", s.Https("/cut"), none, EKind::Broken, Format(texts::kNetTransferBroken, {host})},
        {"EmptyReply", s.Https("/empty-reply"), none, EKind::Broken, Format(texts::kNetEmptyReply, {host})},
        {"DamagedGzip", s.Https("/bad-gzip"), none, EKind::BadReply, Format(texts::kNetBadEncoding, {host})},
        {"GzipOverTheLimitInflated", s.Https("/gzip-bomb"), none, EKind::TooLarge,
         Format(texts::kNetBodyTooLarge, {host, ByteSizeText(kMaxTextBytes)})},
        {"AnnouncedOverTheLimit", s.Https("/big?length=1&bytes=" + over), none, EKind::TooLarge,
         Format(texts::kNetBodyTooLarge, {host, ByteSizeText(kMaxTextBytes)})},
        {"StreamedOverTheLimit", s.Https("/big?bytes=" + over), none, EKind::TooLarge,
         Format(texts::kNetBodyTooLarge, {host, ByteSizeText(kMaxTextBytes)})},
        {"OverTheCallersLimit", s.Https("/binary"), [](THttpOptions& o) { o.MaxBytes = 1000; }, EKind::TooLarge,
         Format(texts::kNetBodyTooLarge, {host, ByteSizeText(1000)})},
        {"CertificateOfAnotherCa", s.WrongCa("/text"), none, EKind::Tls,
         Format(texts::kNetTlsVerifyFailed, {wrongCaHost})},
        {"CertificateForAnotherName", s.OtherName("/text"), none, EKind::Tls,
         Format(texts::kNetTlsVerifyFailed, {otherNameHost})},
        {"TestCaUnknownToTheSystem", s.Https("/text"), [](THttpOptions& o) { o.CAFile.clear(); }, EKind::Tls,
         Format(texts::kNetTlsVerifyFailed, {host})},
        {"CaFileMissing", s.Https("/text"), [&](THttpOptions& o) { o.CAFile = (dir / "none.pem").string(); },
         EKind::Tls, Format(texts::kNetCAFileUnreadable, {(dir / "none.pem").string()})},
        {"ConnectionRefused", "http://" + deadHost + "/text", none, EKind::Connect,
         Format(texts::kNetConnectFailed, {deadHost})},
        {"HostNotFound", "https://no-such-host.invalid/text", none, EKind::Connect,
         Format(texts::kNetHostNotFound, {"no-such-host.invalid"})},
        {"FtpAddress", "ftp://127.0.0.1/file", none, EKind::BadAddress,
         Format(texts::kNetBadUrl, {"ftp://127.0.0.1/file"})},
        {"NoScheme", "127.0.0.1/text", none, EKind::BadAddress, Format(texts::kNetBadUrl, {"127.0.0.1/text"})},
        {"ZeroByteInside", std::string("https://127.0.0.1/\0x", 20), none, EKind::BadAddress,
         Format(texts::kNetBadUrl, {"https://127.0.0.1/?x"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from the trusting options, and Adjust then changes only what that case
        // is about, such as CAFile or MaxBytes.
        THttpOptions options = Trusting();
        c.Adjust(options);
        // NetFailureOf runs the request and records whether it threw, and if so the kind, message
        // and status.
        const TNetFailure failure = NetFailureOf([&] { HttpGetText(c.Url, true, options); });
        // ASSERT inside the loop ends the whole test at the first case that does not throw, since
        // the later fields would be meaningless.
        ASSERT_TRUE(failure.Thrown);
        // Comparing kind names with STREQ prints readable names on mismatch instead of enum
        // numbers.
        EXPECT_STREQ(KindName(failure.Kind), KindName(c.Kind));
        EXPECT_EQ(failure.Message, c.Message);
        EXPECT_EQ(failure.HttpStatus, c.Status);
    }
    // The post reports the same way.
    const TNetFailure post = NetFailureOf([&] { HttpPostForm(s.Https("/nowhere"), {{"a", "b"}}, true, Trusting()); });
    // A failed post reports its 404 in the same format as a get, naming the posted URL.
    EXPECT_EQ(post.Message, Format(texts::kNetHttpStatus, {404, s.Https("/nowhere")}));
}

// The limit is inclusive: 1000 bytes pass with MaxBytes 1000 and 1001 fail, both when the size is
// announced up front and when it is counted during a chunked body.
TEST_F(HttpClient, ABodyOfExactlyTheLimitIsAcceptedAndOneByteMoreIsNot) {
    // "length=1": the size is announced in Content-Length; else the body is
    // sent in chunks and counted as it comes.
    struct Case {
        std::string Query;
        std::size_t Bytes;
        bool Fits;
    };
    // The bytes=0 case shows that an empty body is a valid result, not an empty-reply failure.
    const std::vector<Case> cases = {{"bytes=1000", 1000, true},
                                     {"bytes=1000&length=1", 1000, true},
                                     {"bytes=1001", 1001, false},
                                     {"bytes=1001&length=1", 1001, false},
                                     {"bytes=0", 0, true}};
    THttpOptions options = Trusting();
    options.MaxBytes = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Query);
        const std::string url = Server().Https("/big?" + c.Query);
        // The /big endpoint sends the requested number of 'x' characters, so a body that fits must
        // be exactly that string.
        if (c.Fits)
            EXPECT_EQ(HttpGetText(url, true, options), std::string(c.Bytes, 'x'));
        else
            EXPECT_EQ(NetFailureOf([&] { HttpGetText(url, true, options); }).Kind, EKind::TooLarge);
    }
    // The default limits are the documented ones.
    const std::string atLimit =
        HttpGetText(Server().Https("/big?bytes=" + std::to_string(kMaxTextBytes)), true, Trusting());
    // With the default options, a body of exactly kMaxTextBytes is accepted in full.
    EXPECT_EQ(atLimit.size(), kMaxTextBytes);
}

TEST_F(HttpClient, GetToFileReplacesTheFileWithTheWholeBody) {
    test::TempDir dir;
    const auto file = dir / "archive.bin";
    test::WriteBytes(file, "old content");
    // The old file is replaced by the complete body.
    HttpGetToFile(Server().Https("/binary"), file, Trusting());
    EXPECT_EQ(test::ReadBytes(file), BinaryBody());
    // Redirects are followed for file downloads, and a new file is created where none existed.
    HttpGetToFile(Server().Https("/redirect/2"), dir / "new.txt", Trusting());
    EXPECT_EQ(test::ReadBytes(dir / "new.txt"), kText);
    // A gzip body is inflated before it is written, so the file holds the plain text.
    HttpGetToFile(Server().Https("/gzip"), file, Trusting());
    EXPECT_EQ(test::ReadBytes(file), kText);
    // Only the two target files remain, so no temporary file survives a successful download.
    EXPECT_EQ(test::FolderEntries(dir.path()), (std::vector<std::string>{"archive.bin", "new.txt"}));
    // A file's limit is its own, larger than a text's.
    const std::string over = std::to_string(kMaxTextBytes + 1);
    // kMaxTextBytes + 1 bytes, too big for a text request, still pass here, which shows the file
    // download's limit is larger.
    HttpGetToFile(Server().Https("/big?length=1&bytes=" + over), file, Trusting());
    EXPECT_EQ(std::filesystem::file_size(file), kMaxTextBytes + 1);
}

TEST_F(HttpClient, AFailedFileDownloadLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* Name;
        std::string Path;
        std::function<void(THttpOptions&)> Adjust;
        EKind Kind;
    };
    const auto none = [](THttpOptions&) {};
    // OverTheLimitAnnounced expects TooLarge for /binary at MaxBytes 100000, so that body exceeds
    // 100000 bytes. The Stopped deadline is fixed when this table is built, so by the time the
    // case runs it may already have passed. The second request in the same case then reuses an
    // expired deadline; both must still end as Stopped.
    const std::vector<Case> cases = {
        {"NotFound", "/status/404", none, EKind::HttpStatus},
        {"CutShort", "/cut", none, EKind::Broken},
        {"DamagedGzip", "/bad-gzip", none, EKind::BadReply},
        {"OverTheLimitAnnounced", "/binary", [](THttpOptions& o) { o.MaxBytes = 100'000; }, EKind::TooLarge},
        {"OverTheLimitStreamed", "/big?bytes=100001", [](THttpOptions& o) { o.MaxBytes = 100'000; }, EKind::TooLarge},
        {"OverTheFileLimit", "/big?length=1&bytes=" + std::to_string(kMaxFileBytes + 1), none, EKind::TooLarge},
        {"Stopped", "/stall", [](THttpOptions& o) { o.StopRequested = StopAt(Clock::now() + 200ms); }, EKind::Stopped},
        {"Untrusted", "/text", [](THttpOptions& o) { o.CAFile.clear(); }, EKind::Tls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh folder for each case, so the folder listing shows only what this case left
        // behind.
        test::TempDir dir;
        const auto file = dir / "archive.bin";
        test::WriteBytes(file, "old content");
        THttpOptions options = Trusting();
        c.Adjust(options);
        EXPECT_EQ(NetFailureOf([&] { HttpGetToFile(Server().Https(c.Path), file, options); }).Kind, c.Kind);
        // The old content must survive every kind of failure, whether it happens before or after
        // the body starts arriving.
        EXPECT_EQ(test::ReadBytes(file), "old content");
        EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"archive.bin"});
        // Without an old file, nothing at all is left.
        EXPECT_EQ(NetFailureOf([&] { HttpGetToFile(Server().Https(c.Path), dir / "new.bin", options); }).Kind, c.Kind);
        EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"archive.bin"});
    }
}

TEST_F(HttpClient, GetToFileIntoAMissingFolderIsAFileError) {
    test::TempDir dir;
    // A missing target folder is reported as a file error, not a network error, and nothing is
    // created in the parent folder.
    EXPECT_THROW(HttpGetToFile(Server().Https("/text"), dir / "no" / "archive.bin", Trusting()), EFileError);
    EXPECT_TRUE(test::FolderEntries(dir.path()).empty());
}

TEST_F(HttpClient, AStopCancelsAStalledRequestAtOnce) {
    // Both the text request and the file download must react to the stop while the server stalls.
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "file" : "text");
        test::TempDir dir;
        THttpOptions options = Trusting();
        const auto stopAt = Clock::now() + 300ms;
        options.StopRequested = StopAt(stopAt);
        const TNetFailure failure = NetFailureOf([&] {
            if (toFile)
                HttpGetToFile(Server().Https("/stall"), dir / "a.bin", options);
            else
                HttpGetText(Server().Https("/stall"), true, options);
        });
        // Measured from the stop moment, not from the start, so it shows how quickly the stop took
        // effect.
        const auto late = Clock::now() - stopAt;
        EXPECT_EQ(failure.Kind, EKind::Stopped);
        EXPECT_EQ(failure.Message, texts::kOperationStopped.Str());
        // The request must end within 300 ms after the stop request becomes true, even though the
        // server never sends data.
        EXPECT_LT(late, 300ms);
    }
    // A progress's stop request counts the same.
    struct TStopped final : TProgress {
        void Status(std::string_view) override {}
        void Step(int) override {}
        bool StopRequested() const override { return true; }
    } stopped;
    THttpOptions options = Trusting();
    // StopTestOf turns the progress object's StopRequested into the options' stop test, so the
    // request is stopped as soon as it checks.
    options.StopRequested = StopTestOf(stopped);
    EXPECT_EQ(NetFailureOf([&] { HttpGetText(Server().Https("/stall"), true, options); }).Kind, EKind::Stopped);
}

TEST_F(HttpClient, ARequestWithoutDataForTheIdleTimeIsGivenUp) {
    THttpOptions options = Trusting();
    // One second without data is the limit here, so the stalled endpoint must time out.
    options.IdleTimeout = 1s;
    const auto start = Clock::now();
    const TNetFailure failure = NetFailureOf([&] { HttpGetText(Server().Https("/stall"), true, options); });
    const auto took = Clock::now() - start;
    EXPECT_EQ(failure.Kind, EKind::Timeout);
    // The message names the host and the idle time in whole seconds, here 1.
    EXPECT_EQ(failure.Message, Format(texts::kNetIdleTimeout, {Server().Host(), 1}));
    // Between 900 ms and 4 s: the request is not given up before the idle time, and not long after
    // it.
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 4s);
}

}  // namespace
}  // namespace corvel::net
