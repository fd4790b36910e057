// The update configuration: what it announces and which announcements are
// refused before anything is downloaded.
#include <gtest/gtest.h>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Crc32.h"
#include "model/Format.h"
#include "update/UpdateConfig.h"

namespace corvel::update {
namespace {

// 128 hex digits, the length the parser accepts in HexOfEitherCaseGivesTheBytes; the value itself
// does not matter to these checks.
const std::string kSignature(128, 'a');

TEST(UpdateChecksum, AbcIsTheStandardCrc32InUpperCase) {
    // The IEEE 802.3 check value of "abc".
    EXPECT_EQ(Crc32Text(Crc32("abc")), "352441C2");
    // Small values are padded with zeros to eight digits.
    EXPECT_EQ(Crc32Text(0x0000ABCD), "0000ABCD");
}

TEST(UpdateChecksum, LowerCaseChecksumTextMatchesTheSameValue) {
    TUpdateVerData d;
    d.VerId = "1.0.0.1";
    // A release complete enough for CheckRelease: version, address, size and signature text.
    d.DownloadUrl = "p.upd";
    d.Size = "3";
    d.Signature = kSignature;
    d.ChecksumCRC32 = "352441c2";
    // The checksum text is matched without regard to case before it is turned into a number.
    const auto r = CheckRelease(d);
    ASSERT_TRUE(r) << r.Error();
    EXPECT_EQ(r->Crc32, Crc32("abc"));
    // An empty checksum is no error: the release is accepted with no checksum to compare.
    d.ChecksumCRC32 = "";
    EXPECT_FALSE(CheckRelease(d)->Crc32.has_value());
}

TEST(UpdateConfiguration, ReadsTheProgramsSectionAndTheGlobalOptions) {
    // The text is converted to CP1251 first, as ReadUpdateVerData reads it, and its lines end in
    // CRLF.
    const std::string text = Utf8ToCp1251(
        "[other]\r\nVerId=9.9.9.9\r\n"
        "[GlobalOptions]\r\nDeleteBefore=a.txt\r\nDeleteAfter=b.txt\r\n"
        "[corvel-lotto]\r\nVerId=1.2.3.4\r\nDescription=Новая версия\r\nDownloadUrl=u.upd\r\n"
        "ChecksumCRC32=0000ABCD\r\nSize=10\r\nSignature=" +
        kSignature + "\r\nDeleteBefore=c.txt; d.txt\r\n");
    // The second argument picks the section by its exact name; the third is the version assumed
    // when none is announced.
    const TUpdateVerData d = ReadUpdateVerData(text, "corvel-lotto", "0.1.0.0");
    EXPECT_EQ(d.VerId, "1.2.3.4");
    // The description is read from CP1251 and comes back in UTF-8.
    EXPECT_EQ(d.Description, "Новая версия");
    // The [GlobalOptions] keys go into their own Global fields, not into the program's.
    EXPECT_EQ(d.GlobalDeleteBefore, "a.txt");
    const auto r = CheckRelease(d);
    ASSERT_TRUE(r) << r.Error();
    EXPECT_EQ(r->Size, 10u);
    // The global deletion comes first, then the program's own list, split at ";" with the blank
    // after it dropped.
    EXPECT_EQ(r->DeleteBefore, (std::vector<std::string>{"a.txt", "c.txt", "d.txt"}));
    // With no DeleteAfter of its own, the program gets the global one.
    EXPECT_EQ(r->DeleteAfter, (std::vector<std::string>{"b.txt"}));
}

TEST(UpdateConfiguration, WithoutASectionForTheProgramNothingIsNewer) {
    // Only [corvel] exists, and it does not match "corvel-lotto".
    const std::string text = "[corvel]\r\nVerId=9.0.0.0\r\nDownloadUrl=x.upd\r\n";
    const TUpdateVerData d = ReadUpdateVerData(text, "corvel-lotto", "0.1.0.0");
    // Without a section, VerId takes the given current version, so nothing counts as newer.
    EXPECT_EQ(d.VerId, "0.1.0.0");
    const auto newer = OffersNewer(d, *ParseVersion("0.1.0.0"));
    ASSERT_TRUE(newer);
    EXPECT_FALSE(*newer);
}

TEST(UpdateConfiguration, NewerMeansALaterVersionAndAnAddress) {
    TUpdateVerData d;
    d.VerId = "2.0.0.5";
    d.DownloadUrl = "p.upd";
    // Parts are compared as numbers from the left: 2 beats 1 before the nines are looked at.
    EXPECT_TRUE(*OffersNewer(d, *ParseVersion("1.9.9.7")));
    EXPECT_FALSE(*OffersNewer(d, *ParseVersion("2.0.0.5")));
    EXPECT_FALSE(*OffersNewer(d, *ParseVersion("2.0.1.0")));
    // An address of blanks only counts as none, so nothing is offered.
    d.DownloadUrl = " ";
    EXPECT_FALSE(*OffersNewer(d, *ParseVersion("1.0.0.0")));
    d.VerId = "v2";
    // An unreadable VerId is an error, not a plain "no".
    EXPECT_EQ(OffersNewer(d, *ParseVersion("1.0.0.0")).Error(), Format(texts::kUpdateBadVersion, {"v2"}));
}

// One refusal: the test name, which field to spoil, its value and the message CheckRelease must
// give.
struct RefusalCase {
    const char* Name;
    const char* Key;
    const char* Value;
    std::string Expected;
};

class ReleaseRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReleaseRefusal, IsRefusedWithItsReason) {
    const RefusalCase& c = GetParam();
    // Starts from a release that passes, so the one spoiled field is the only reason for the
    // refusal.
    TUpdateVerData d;
    d.VerId = "1.0.0.1";
    d.DownloadUrl = "p.upd";
    d.Size = "100";
    d.Signature = kSignature;
    // Maps each Key of the table to its field; the G-prefixed keys reach the global fields, and
    // at() throws on a key not listed.
    const std::map<std::string, std::string*> fields{{"VerId", &d.VerId},
                                                     {"Size", &d.Size},
                                                     {"Signature", &d.Signature},
                                                     {"ChecksumCRC32", &d.ChecksumCRC32},
                                                     {"ExecBefore", &d.ExecBefore},
                                                     {"ExecAfter", &d.ExecAfter},
                                                     {"GExecBefore", &d.GlobalExecBefore},
                                                     {"GExecAfter", &d.GlobalExecAfter},
                                                     {"DeleteBefore", &d.DeleteBefore},
                                                     {"GDeleteAfter", &d.GlobalDeleteAfter}};
    *fields.at(c.Key) = c.Value;
    EXPECT_EQ(CheckRelease(d).Error(), c.Expected);
}

// Every Exec entry is refused, the global ones under the key name without the prefix; a deletion
// must be a bare file name, and the message quotes only the bad entry of a list; size, signature,
// checksum and version text are each checked for form, so a three-digit checksum and a "0x" prefix
// both fail.
INSTANTIATE_TEST_SUITE_P(
    Announcements, ReleaseRefusal,
    ::testing::Values(
        RefusalCase{"ExecBefore", "ExecBefore", "setup.sh",
                    Format(texts::kUpdateExecRefused, {"ExecBefore", "setup.sh"})},
        RefusalCase{"ExecAfter", "ExecAfter", "x", Format(texts::kUpdateExecRefused, {"ExecAfter", "x"})},
        RefusalCase{"GlobalExecBefore", "GExecBefore", "y", Format(texts::kUpdateExecRefused, {"ExecBefore", "y"})},
        RefusalCase{"GlobalExecAfter", "GExecAfter", "z", Format(texts::kUpdateExecRefused, {"ExecAfter", "z"})},
        RefusalCase{"DeletionWithAPath", "DeleteBefore", "ok.txt;../data.ldr",
                    Format(texts::kUpdateBadDeletion, {"../data.ldr", "DeleteBefore"})},
        RefusalCase{"DeletionInAFolder", "GDeleteAfter", "help/a.html",
                    Format(texts::kUpdateBadDeletion, {"help/a.html", "DeleteAfter"})},
        RefusalCase{"DeletionBackslash", "DeleteBefore", "a\\b",
                    Format(texts::kUpdateBadDeletion, {"a\\b", "DeleteBefore"})},
        RefusalCase{"DeletionDotDot", "DeleteBefore", "..", Format(texts::kUpdateBadDeletion, {"..", "DeleteBefore"})},
        RefusalCase{"NoSize", "Size", "", texts::kUpdateSizeMissing.Str()},
        RefusalCase{"SizeNotANumber", "Size", "12kB", Format(texts::kUpdateBadSize, {"12kB"})},
        RefusalCase{"SizeZero", "Size", "0", Format(texts::kUpdateBadSize, {"0"})},
        RefusalCase{"SizeOverTheLimit", "Size", "268435457",
                    Format(texts::kUpdateSizeOverLimit, {ByteSizeText(268435457), ByteSizeText(kMaxPackageBytes)})},
        RefusalCase{"NoSignature", "Signature", "", texts::kUpdateSignatureMissing.Str()},
        RefusalCase{"SignatureTooShort", "Signature", "abcd", texts::kUpdateSignatureBadText.Str()},
        RefusalCase{"SignatureNotHex", "Signature",
                    "zz00000000000000000000000000000000000000000000000000000000000000"
                    "00000000000000000000000000000000000000000000000000000000000000",
                    texts::kUpdateSignatureBadText.Str()},
        RefusalCase{"ChecksumTooShort", "ChecksumCRC32", "ABC", Format(texts::kUpdateBadChecksumText, {"ABC"})},
        RefusalCase{"ChecksumWithPrefix", "ChecksumCRC32", "0x1234AB",
                    Format(texts::kUpdateBadChecksumText, {"0x1234AB"})},
        RefusalCase{"VersionNotANumber", "VerId", "1.0.0.1b", Format(texts::kUpdateBadVersion, {"1.0.0.1b"})}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(UpdateSignatureText, HexOfEitherCaseGivesTheBytes) {
    // Eight leading digits in both cases, then 120 zeros, make the 128 digits of a signature.
    const std::string hex = "00ff10AB" + std::string(120, '0');
    const auto bytes = ParseSignatureHex(hex);
    ASSERT_TRUE(bytes);
    // Each pair of digits gives one byte, high digit first.
    EXPECT_EQ((*bytes)[0], 0x00);
    EXPECT_EQ((*bytes)[1], 0xFF);
    EXPECT_EQ((*bytes)[2], 0x10);
    EXPECT_EQ((*bytes)[3], 0xAB);
}

struct AddressCase {
    const char* Name;
    const char* Config;
    const char* DownloadUrl;
    const char* Expected;  // nullptr: refused
};

class PackageAddressOf : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PackageAddressOf, ResolvesAgainstTheConfiguration) {
    const AddressCase& c = GetParam();
    // PackageAddress resolves DownloadUrl against the configuration's own address.
    const auto address = PackageAddress(c.Config, c.DownloadUrl);
    if (!c.Expected) {
        EXPECT_FALSE(address);
        return;
    }
    ASSERT_TRUE(address) << address.Error();
    EXPECT_EQ(*address, c.Expected);
}

// A bare name resolves beside the configuration and a leading "/" against the server's root; an
// absolute https address on any server is kept as written, scheme case included; plain http is
// refused for either address, as is any other scheme; local file configurations resolve the same
// way.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PackageAddressOf,
    ::testing::Values(AddressCase{"BesideTheConfiguration", "https://h:8443/files/autoupdates/Tessary_AU.cfg", "p.upd",
                                  "https://h:8443/files/autoupdates/p.upd"},
                      AddressCase{"FromTheServersRoot", "https://h/files/autoupdates/Tessary_AU.cfg", "/pkg/p.upd",
                                  "https://h/pkg/p.upd"},
                      AddressCase{"AnotherServer", "https://h/a.cfg", "HTTPS://mirror/p.upd", "HTTPS://mirror/p.upd"},
                      AddressCase{"PlainHttpRefused", "https://h/a.cfg", "http://mirror/p.upd", nullptr},
                      AddressCase{"OtherSchemeRefused", "https://h/a.cfg", "ftp://mirror/p.upd", nullptr},
                      AddressCase{"HttpConfigurationRefused", "http://h/a.cfg", "p.upd", nullptr},
                      AddressCase{"FileBesideAFileConfiguration", "/media/usb/Tessary_AU.cfg", "p.upd",
                                  "/media/usb/p.upd"},
                      AddressCase{"AbsoluteFile", "/media/usb/Tessary_AU.cfg", "/srv/p.upd", "/srv/p.upd"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(ReleaseNote, LanguageFormsAreTriedBeforeThePlainOne) {
    // Notes live in UpdDescr beside the configuration; the language text form is tried first, then
    // the number, then the plain name.
    EXPECT_EQ(NoteAddresses("https://h/files/autoupdates/Tessary_AU.cfg", "1.2.3.4", 1049, "RUS"),
              (std::vector<std::string>{"https://h/files/autoupdates/UpdDescr/UpdDescr_RUS_1.2.3.4.txt",
                                        "https://h/files/autoupdates/UpdDescr/UpdDescr_1049_1.2.3.4.txt",
                                        "https://h/files/autoupdates/UpdDescr/UpdDescr_1.2.3.4.txt"}));
    // With 0 and an empty language, only the plain name is tried.
    EXPECT_EQ(NoteAddresses("/srv/upd/Tessary_AU.cfg", "5", 0, ""),
              (std::vector<std::string>{"/srv/upd/UpdDescr/UpdDescr_5.txt"}));
}

}  // namespace
}  // namespace corvel::update
