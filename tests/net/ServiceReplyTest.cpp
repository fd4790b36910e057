// The service conventions: the escaping table, Base64 (the RFC 4648 test
// vectors), the reply document (rows, tags in any case, quoted values, a
// start tag without its end, error rows, a reply cut short), the reply dates
// in UTC shown in local time, and the installation identifier.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "net/ServiceClient.h"
#include "net/ServiceReply.h"
#include "TestSupport.h"

namespace corvel::net {
namespace {

TEST(ServiceEscape, EscapesControlsQuotesQuestionMarksAndBackslashes) {
    using namespace std::string_literals;
    const struct {
        std::string In, Out;
    } cases[] = {
        {"\0\1\2\3\4\5\6"s, R"(\0\1\2\3\4\5\6)"},
        {"\a\b\t\n\v\f\r", R"(\a\b\t\n\v\f\r)"},
        {"\x1b", R"(\e)"},
        {R"(say "hi")", R"(say \"hi\")"},
        {"it's?", R"(it\'s\?)"},
        {R"(C:\dir)", R"(C:\\dir)"},
        {"Система 12/3 (x)", "Система 12/3 (x)"},
        {"\x0e\x1f", "\x0e\x1f"},  // other control characters pass as they are
    };
    // Streaming the expected text names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(EscapeServiceText(c.In), c.Out) << c.Out;
}

TEST(ServiceBase64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    // Each vector is checked both ways, so an encoder and a decoder that agree on a wrong alphabet
    // still fail.
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), std::optional<std::string>(plain)) << encoded;
    }
    // Line breaks between groups are skipped when decoding.
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
    // Refused: a length that is not a multiple of four, a character outside the alphabet, padding
    // followed by another group, three padding characters, and a stray padding character after two
    // full groups.
    for (const char* bad : {"Zm9", "Zm9v!", "Zg==Zg==", "Z===", "Zm9vYmFy="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(ServiceReply, ReadsRowsTagsInAnyCaseAndQuotedValues) {
    // Text before and after the result element is ignored, row and field tags match in any case,
    // the blanks around 7 do not stop it reading as a number, and a quoted value loses its quotes
    // with each doubled quote read as one.
    const auto rows = ReadServiceReply(
        "junk<RESULT>\n<row><ID> 7 </ID><title>\"say \"\"hi\"\"\"</title></row>\n"
        "<Row><id>8</id><Empty></Empty></Row></Result>trailer");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Integer("id"), 7);
    EXPECT_EQ(rows[0].Value("Title"), "say \"hi\"");
    // A field the row lacks reads as empty text rather than throwing.
    EXPECT_EQ(rows[0].Value("missing"), "");
    EXPECT_EQ(rows[1].Integer("ID"), 8);
    // An empty element gives Integer's default, here -5.
    EXPECT_EQ(rows[1].Integer("empty", -5), -5);
    // No result element, an empty one, and one of blanks only all give no rows and raise no error.
    EXPECT_TRUE(ReadServiceReply("no document at all").empty());
    EXPECT_TRUE(ReadServiceReply("<result></result>").empty());
    EXPECT_TRUE(ReadServiceReply("<result>  </result>").empty());
}

// An error row fails the whole reply even when a good row comes before it.
TEST(ServiceReply, FailsForAnElementNeverClosedAndForAnErrorRow) {
    const struct {
        const char* Reply;
        const char* Message;  // a part of the message
    } cases[] = {
        {"<result><row><id>1</id><title>abc</row></result>", "\"<title>\" - \"</title>\""},
        {"<result><row><id>1</id></result>", "\"<row>\" - \"</row>\""},
        {"<result><row><id>1</id></row>", "\"<result>\" - \"</result>\""},
        {"<result><row><error>Нет доступа</error></row></result>", "Нет доступа"},
        {"<result><row><id>1</id></row><row><ERROR> x </ERROR></row></result>", "x"},
    };
    for (const auto& c : cases) {
        try {
            // The reply is read and a field is asked for; a throw from either counts, and reaching
            // the next line means none came.
            ReadServiceReply(c.Reply)[0].Value("title");
            ADD_FAILURE() << c.Reply;
        } catch (const EServiceReplyError& e) {
            // Only part of the message is matched: the unclosed tag's start and end markers, or
            // the error element's text.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
    // An empty error element is no error.
    EXPECT_EQ(ReadServiceReply("<result><row><error></error><id>3</id></row></result>").size(), 1u);
}

TEST(ServiceReply, DecodesBase64TextsAndRefusesOthers) {
    // Text64 decodes Base64 and then requires UTF-8, so @@ fails at the first step.
    const auto rows = ReadServiceReply("<result><row><t>0KHQuNGB0YLQtdC80LA=</t><u>@@</u><v>/w==</v></row></result>");
    EXPECT_EQ(rows[0].Text64("t"), "Система");
    EXPECT_THROW(rows[0].Text64("u"), EServiceReplyError);
    EXPECT_THROW(rows[0].Text64("v"), EServiceReplyError);  // a byte 0xFF is no UTF-8
}

TEST(ServiceTime, ReadsUtcByPositionAndShowsLocalTime) {
    // The time is read by position as UTC, and ServiceTimeText writes it back in the same form.
    const auto t = ParseServiceTime("2026-12-13 10:20:30");
    ASSERT_TRUE(t);
    EXPECT_EQ(ServiceTimeText(*t), "2026-12-13 10:20:30");
    EXPECT_EQ(t->time_since_epoch().count(), 1797157230);  // date -u -d '2026-12-13 10:20:30' +%s
    // A month of 13, a 30 February, an hour of 24, words and an empty text are all refused.
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-12-13 24:00:00", "yesterday"})
        EXPECT_FALSE(ParseServiceTime(bad).has_value()) << bad;

    // TZ is saved so it can be put back afterwards, or unset if it had no value, for the tests
    // that run later.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    // In POSIX form <+03>-3 names a zone three hours east of UTC, so 10:20:30 UTC shows as
    // 13:20:30.
    setenv("TZ", "<+03>-3", 1);
    // tzset makes the C library's local time conversions pick up the new TZ; it is called again
    // after restoring.
    tzset();
    EXPECT_EQ(LocalTimeText(t), "2026-12-13 13:20:30");
    // No time gives an empty text.
    EXPECT_EQ(LocalTimeText(std::nullopt), "");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The identifier is a SHA-256 in hexadecimal that hides the machine identifier:
// not the identifier itself, nor its plain hash (worked out by sha256sum).
TEST(ServiceIdentity, InstallationIdHidesTheMachineId) {
    test::TempDir dir;
    const auto file = dir / "machine-id";
    // The file holds a 32-digit hexadecimal identifier followed by a newline.
    std::ofstream(file) << "0123456789abcdef0123456789abcdef\n";
    const std::string id = InstallationId(file);
    ASSERT_EQ(id.size(), 64u);
    // Uppercase digits or any other character would fail this check.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id.find("0123456789abcdef0123456789abcdef"), std::string::npos);
    // printf %s feeds the identifier without its newline, and sha256sum prints the 64-digit hash
    // before a separator and a dash, so the first 64 bytes are the plain hash.
    std::FILE* pipe = popen("printf %s 0123456789abcdef0123456789abcdef | sha256sum", "r");
    ASSERT_NE(pipe, nullptr);
    // Zero-filled with one spare byte, so the 64 digits end in a terminator when turned into a
    // std::string.
    char plain[65] = {};
    ASSERT_EQ(std::fread(plain, 1, 64, pipe), 64u);
    pclose(pipe);
    EXPECT_NE(id, std::string(plain));
    EXPECT_EQ(InstallationId(file), id);  // stable
    // Rewriting the file with another identifier must change the result.
    std::ofstream(file) << "fedcba9876543210fedcba9876543210\n";
    EXPECT_NE(InstallationId(file), id);
}

}  // namespace
}  // namespace corvel::net
