// The self-update service against the project's own HTTPS service
// (service/corvel_service.py with the test CA): a temporary portable install
// of small files, packages signed with the test build's key or another one,
// and every refusal leaving the install exactly as it was.
#include <gtest/gtest.h>

#include "FakeUiHooks.h"
#include "net/LibraryTestServer.h"
#include "UpdateFixtures.h"
#include "app/UpdateService.h"
#include "i18n/Texts.h"
#include "model/Crc32.h"
#include "model/Format.h"
#include "model/GameSettingsFile.h"
#include "update/PortableInstall.h"
#include "update/UpdateConfig.h"

namespace corvel::app {
namespace {

namespace fs = std::filesystem;
using test::update::HandMadePackage;
using test::update::Snapshot;

using TFields = std::vector<std::pair<std::string, std::string>>;

class UpdateServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "versions" / "1.0.0.0");
        test::WriteBytes(root_ / "versions" / "1.0.0.0" / "prog", "old program");
        fs::create_symlink("versions/1.0.0.0", root_ / "current");
        // Only the first two fields of the service settings are set: the server address and the CA
        // file.
        SaveServiceSettings(files_.GameSettings(), {server_.Url(), test::TLibraryServer::CAFile(), "", ""});
        // Creating UpdDescr also creates the autoupdates folder that Published places every other
        // file in.
        fs::create_directories(Published("UpdDescr"));
    }

    fs::path Published(const std::string& name) const { return server_.FilesFolder() / "autoupdates" / name; }

    // The section of the program in the configuration on the service.
    void Announce(const TFields& fields, const std::string& more = "") {
        // Every line ends in CRLF and the text is converted to CP1251 before writing. `more` goes
        // ahead of the program's section, so a test can put other sections in front of it.
        std::string text = more + "[corvel-lotto]\r\n";
        for (const auto& [key, value] : fields) text += key + "=" + value + "\r\n";
        test::WriteBytes(Published("Tessary_AU.cfg"), Utf8ToCp1251(text));
    }

    // A package published on the service and its announcement, signed by `key`.
    TFields Release(const std::string& version, const std::string& bytes,
                    const fs::path& key = test::update::TestPrivateKey()) {
        const std::string name = "SelfUpdate_" + version + ".upd";
        test::WriteBytes(Published(name), bytes);
        // DownloadUrl is a bare file name that the service resolves against the configuration's
        // address, as the PackageAddress check below shows. CRC32, size and hex signature are all
        // computed over the bytes exactly as written.
        return {{"VerId", version},
                {"Description", "Выпуск " + version},
                {"DownloadUrl", name},
                {"ChecksumCRC32", update::Crc32Text(Crc32(bytes))},
                {"Size", std::to_string(bytes.size())},
                {"Signature", test::update::Hex(test::update::SignWithOpenssl(bytes, key))}};
    }

    // Replaces the value of the first field with that key, or appends the key when it is absent,
    // so a test can both alter and add announcement fields.
    static void Set(TFields& fields, const std::string& key, const std::string& value) {
        for (auto& [k, v] : fields)
            if (k == key) {
                v = value;
                return;
            }
        fields.emplace_back(key, value);
    }

    UpdateService Service() {
        return UpdateService(files_, hooks_, update::InspectInstall(root_ / "versions" / "1.0.0.0"));
    }

    // server_ comes before dir_, so the server is built first and outlives the install folder.
    test::TLibraryServer server_;
    test::TempDir dir_;
    fs::path root_ = dir_ / "inst";
    // The data files are rooted at the install folder, as for a portable install whose data folder
    // is its install folder.
    DataFiles files_{root_};
    test::FakeUiHooks hooks_;
};

TEST_F(UpdateServiceTest, FindsTheNewReleaseWithItsNoteAndInstallsIt) {
    Announce(Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "new program", "755"}, {"help/a.html", "<p>"}})));
    // The note in the interface's language comes before the plain one.
    test::WriteBytes(Published("UpdDescr/UpdDescr_1.0.0.1.txt"), Utf8ToCp1251("общее описание"));
    // The note is decoded from CP1251 but keeps its CRLF line ends, as the comparison with
    // offer.Note below shows.
    test::WriteBytes(Published("UpdDescr/UpdDescr_RUS_1.0.0.1.txt"), Utf8ToCp1251("Что нового:\r\nвсё"));
    UpdateService service = Service();
    // The second argument false makes the check report its failures through the error hook; the
    // silent start-up form passes true.
    const TUpdateCheck check = service.Check({}, false);
    ASSERT_EQ(check.Result, EUpdateCheck::Found) << testing::PrintToString(hooks_.Errors);
    const TUpdateOffer& offer = *check.Offer;
    EXPECT_EQ(offer.CurrentVersion, "1.0.0.0");
    EXPECT_EQ(offer.Release.Description, "Выпуск 1.0.0.1");
    EXPECT_EQ(offer.Note, "Что нового:\r\nвсё");
    EXPECT_EQ(offer.PackageAddress, server_.Url() + "/files/autoupdates/SelfUpdate_1.0.0.1.upd");
    // A check raises just one progress text, the searching message.
    EXPECT_EQ(hooks_.ProgressTexts, (std::vector<std::string>{texts::kUpdateSearching.Str()}));

    ASSERT_TRUE(service.Install(offer)) << testing::PrintToString(hooks_.Errors);
    EXPECT_TRUE(hooks_.Errors.empty());
    // Success is reported through the warning hook, with the release's description.
    EXPECT_EQ(hooks_.Warnings, (std::vector<std::string>{Format(texts::kUpdateInstalled, {"Выпуск 1.0.0.1"})}));
    EXPECT_EQ(hooks_.ProgressTexts.back(), Format(texts::kUpdateInstalling, {"1.0.0.1"}));
    // Progress must reach its maximum, and every busy mark must be released by the end of the
    // install.
    EXPECT_EQ(hooks_.ProgressSteps, hooks_.ProgressMaximum);
    EXPECT_EQ(hooks_.Busy, 0);
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/1.0.0.1");
    // Only paths and contents are compared here; the mode recorded in the package is not checked.
    EXPECT_EQ(test::update::FilesOf(root_ / "current/"),
              (std::map<std::string, std::string>{{"help/a.html", "<p>"}, {"prog", "new program"}}));
    // Installed: the same configuration offers nothing any more.
    EXPECT_EQ(service.Check({}, false).Result, EUpdateCheck::NoUpdate);
}

TEST_F(UpdateServiceTest, WithoutANoteThePlaceholderStillOffersTheInstallation) {
    Announce(Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}})));
    UpdateService service = Service();
    const TUpdateCheck check = service.Check({}, false);
    ASSERT_EQ(check.Result, EUpdateCheck::Found);
    // With no note published in either form, the offer carries the kUpdateNoteMissing text, and
    // the install still goes ahead.
    EXPECT_EQ(check.Offer->Note, texts::kUpdateNoteMissing.Str());
    EXPECT_TRUE(service.Install(*check.Offer)) << testing::PrintToString(hooks_.Errors);
}

TEST_F(UpdateServiceTest, NothingNewerIsNoUpdate) {
    UpdateService service = Service();
    // No section for this program; then an older release honestly announced.
    test::WriteBytes(Published("Tessary_AU.cfg"), "[corvel]\r\nVerId=9.0.0.0\r\nDownloadUrl=x.upd\r\n");
    EXPECT_EQ(service.Check({}, false).Result, EUpdateCheck::NoUpdate);
    // A correctly announced older release is no update, and no error is raised for it.
    Announce(Release("0.9.0.9", HandMadePackage("0.9.0.9", {{"prog", "older"}})));
    EXPECT_EQ(service.Check({}, false).Result, EUpdateCheck::NoUpdate);
    EXPECT_TRUE(hooks_.Errors.empty()) << testing::PrintToString(hooks_.Errors);
}

TEST_F(UpdateServiceTest, AnAnnouncementThatAsksToRunACommandIsRefused) {
    TFields fields = Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}}));
    // An ExecAfter field is enough to fail the whole check. The reason names both the key and the
    // value.
    Set(fields, "ExecAfter", "setup.sh");
    Announce(fields);
    EXPECT_EQ(Service().Check({}, false).Result, EUpdateCheck::Failed);
    EXPECT_EQ(hooks_.Errors,
              (std::vector<std::string>{
                  Format(texts::kUpdateCheckFailed, {Format(texts::kUpdateExecRefused, {"ExecAfter", "setup.sh"})})}));
    // Silent (at start-up): the same failure, not shown.
    hooks_.Errors.clear();
    // A silent check fails the same way but reports nothing through the hooks.
    EXPECT_EQ(Service().Check({}, true).Result, EUpdateCheck::Failed);
    EXPECT_TRUE(hooks_.Errors.empty());
}

TEST_F(UpdateServiceTest, WithoutAServiceAddressTheCheckSaysWhereToSetIt) {
    // Empty service settings fail the check with a reason pointing to the missing service address.
    SaveServiceSettings(files_.GameSettings(), {});
    EXPECT_EQ(Service().Check({}, false).Result, EUpdateCheck::Failed);
    EXPECT_EQ(hooks_.Errors,
              (std::vector<std::string>{Format(texts::kUpdateCheckFailed, {texts::kServiceUrlMissing})}));
}

// The forward declaration lets RefusalCase::Prepare take an UpdateRefusal before that class is
// defined.
class UpdateRefusal;

// One way a package can be wrong, and the reason the installation gives.
struct RefusalCase {
    // Name becomes the test's name in the instantiation below.
    const char* Name;
    // Downloads made: a transfer or checksum failure is tried three times,
    // a package that came whole but is refused once.
    int Attempts;
    // Publishes the package and writes its announcement; gives the reason.
    std::function<std::string(UpdateRefusal&)> Prepare;
};

// The using-declarations make the fixture's protected helpers public, so the free-standing lambdas
// in RefusalCases can call them. keys_ holds extra keys and absolute escape targets outside the
// install.
class UpdateRefusal : public UpdateServiceTest, public ::testing::WithParamInterface<RefusalCase> {
  public:
    using UpdateServiceTest::Announce;
    using UpdateServiceTest::Published;
    using UpdateServiceTest::Release;
    using UpdateServiceTest::server_;
    using UpdateServiceTest::Set;
    test::TempDir keys_;
};

TEST_P(UpdateRefusal, ChangesNothing) {
    // Prepare runs before the snapshot, and the published files live in the server's folder, not
    // under root_, so they do not affect the comparison.
    const std::string reason = GetParam().Prepare(*this);
    const auto before = Snapshot(root_);
    UpdateService service = Service();
    const TUpdateCheck check = service.Check({}, false);
    // Every case is built so the check still finds the release; only the installation may refuse.
    ASSERT_EQ(check.Result, EUpdateCheck::Found) << testing::PrintToString(hooks_.Errors);
    EXPECT_FALSE(service.Install(*check.Offer));
    EXPECT_EQ(hooks_.Errors, (std::vector<std::string>{Format(texts::kUpdateInstallFailed, {reason})}));
    // Counts the statuses "downloading attempt n of 3". Exactly one for Attempts and none for
    // Attempts + 1 pins how many downloads were made.
    const auto attempted = [&](int n) {
        return std::count(hooks_.Statuses.begin(), hooks_.Statuses.end(), Format(texts::kUpdateDownloading, {n, 3}));
    };
    EXPECT_EQ(attempted(GetParam().Attempts), 1);
    EXPECT_EQ(attempted(GetParam().Attempts + 1), 0);
    EXPECT_TRUE(hooks_.Warnings.empty());
    // A refused installation leaves the install tree exactly as it was, and nothing is written
    // into the test folder either.
    EXPECT_EQ(Snapshot(root_), before);
    EXPECT_FALSE(fs::exists(dir_ / "escaped.txt"));
    // Even on failure every busy mark is released and the progress window is closed.
    EXPECT_EQ(hooks_.Busy, 0);
    EXPECT_FALSE(hooks_.ProgressOpen);
}

std::string Damaged(const std::string& why) { return Format(texts::kUpdatePackageDamaged, {why}); }

std::vector<RefusalCase> RefusalCases() {
    return {

        RefusalCase{"TamperedByte", 1,
                    [](UpdateRefusal& f) {
                        // One byte changed after signing; the checksum made to fit, so only the signature tells.
                        std::string bytes = HandMadePackage("1.0.0.1", {{"prog", "new program", "755"}});
                        // The announcement is made from the untouched bytes, so the signature is
                        // correct for the original package only.
                        TFields fields = f.Release("1.0.0.1", bytes);
                        // Flipping bit 0x20 of the third byte from the end changes the package
                        // after signing.
                        bytes[bytes.size() - 3] ^= 0x20;
                        test::WriteBytes(f.Published("SelfUpdate_1.0.0.1.upd"), bytes);
                        // The checksum is recomputed over the changed bytes, so the download
                        // passes its CRC check and the signature alone refuses the package.
                        f.Set(fields, "ChecksumCRC32", update::Crc32Text(Crc32(bytes)));
                        f.Announce(fields);
                        return texts::kUpdateSignatureInvalid.Str();
                    }},
        RefusalCase{"TamperedByteFailsTheChecksumFirst", 3,
                    [](UpdateRefusal& f) {
                        // Here the checksum stays as announced, so the changed byte fails the CRC.
                        // That failure is treated as a bad transfer and is retried up to three
                        // times.
                        std::string bytes = HandMadePackage("1.0.0.1", {{"prog", "new program", "755"}});
                        f.Announce(f.Release("1.0.0.1", bytes));
                        bytes[20] ^= 0x01;
                        test::WriteBytes(f.Published("SelfUpdate_1.0.0.1.upd"), bytes);
                        return texts::kUpdateBadChecksum.Str();
                    }},
        RefusalCase{"WrongKey", 1,
                    [](UpdateRefusal& f) {
                        // A new key pair made in keys_ signs the package; the service must not
                        // accept its signature.
                        const auto [key, pub] = test::update::NewKeyPair(f.keys_.path());
                        f.Announce(f.Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}}), key));
                        return texts::kUpdateSignatureInvalid.Str();
                    }},
        RefusalCase{"OldSignedPackageAnnouncedAsNew", 1,
                    [](UpdateRefusal& f) {
                        // A genuine older release replayed under a newer VerId.
                        TFields fields = f.Release("0.9.0.0", HandMadePackage("0.9.0.0", {{"prog", "old one"}}));
                        f.Set(fields, "VerId", "1.0.0.5");
                        f.Announce(fields);
                        return Format(texts::kUpdateVersionMismatch, {"0.9.0.0", "1.0.0.5"});
                    }},
        RefusalCase{"SameVersionAgain", 1,
                    [](UpdateRefusal& f) {
                        TFields fields = f.Release("1.0.0.0", HandMadePackage("1.0.0.0", {{"prog", "again"}}));
                        f.Set(fields, "VerId", "1.0.0.1");
                        f.Announce(fields);
                        return Format(texts::kUpdateVersionMismatch, {"1.0.0.0", "1.0.0.1"});
                    }},
        RefusalCase{"PathOutOfTheFolder", 1,
                    [](UpdateRefusal& f) {
                        // The escaping path passes download, checksum and signature, and is
                        // refused by the package reader before anything is written.
                        f.Announce(f.Release(
                            "1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}, {"../../escaped.txt", "out"}})));
                        return Damaged(Format(texts::kUpdatePackageBadPath, {"../../escaped.txt"}));
                    }},
        RefusalCase{"AbsolutePath", 1,
                    [](UpdateRefusal& f) {
                        // The absolute target lies in keys_, so an escaped write would be visible
                        // there rather than in the install.
                        const std::string target = (f.keys_ / "escaped.txt").string();
                        f.Announce(f.Release("1.0.0.1", HandMadePackage("1.0.0.1", {{target, "out"}})));
                        return Damaged(Format(texts::kUpdatePackageBadPath, {target}));
                    }},
        RefusalCase{"TruncatedDownload", 3,
                    [](UpdateRefusal& f) {
                        // The service sends the first half with a fitting Content-Length.
                        const std::string bytes = HandMadePackage("1.0.0.1", {{"prog", std::string(1000, 'p')}});
                        TFields fields = f.Release("1.0.0.1", bytes);
                        // The query asks the test server to send only the first half. The reason
                        // then gives the received size and the announced size, for example 500 and
                        // 1000 bytes for a 1000-byte package.
                        f.Set(fields, "DownloadUrl", "SelfUpdate_1.0.0.1.upd?hook=truncated");
                        f.Announce(fields);
                        return Format(texts::kUpdateTruncated, {Format(texts::kSizeBytes, {bytes.size() / 2}),
                                                                Format(texts::kSizeBytes, {bytes.size()})});
                    }},
        RefusalCase{"LargerThanAnnounced", 3,
                    [](UpdateRefusal& f) {
                        const std::string bytes = HandMadePackage("1.0.0.1", {{"prog", std::string(5000, 'p')}});
                        TFields fields = f.Release("1.0.0.1", bytes);
                        // The announced size of 4096 bytes is smaller than the real package, so
                        // the download stops at that limit. This counts as a transfer failure and
                        // is retried.
                        f.Set(fields, "Size", "4096");
                        f.Announce(fields);
                        return Format(texts::kUpdateTooLarge, {ByteSizeText(4096)});
                    }},
        RefusalCase{"EndlessBody", 3,
                    [](UpdateRefusal& f) {
                        // 64 MiB without a Content-Length: cut off at the announced size.
                        TFields fields = f.Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}}));
                        // The server streams an endless body; the download is cut off at the
                        // announced 100000 bytes and refused as too large.
                        f.Set(fields, "DownloadUrl", "SelfUpdate_1.0.0.1.upd?hook=huge");
                        f.Set(fields, "Size", "100000");
                        f.Announce(fields);
                        return Format(texts::kUpdateTooLarge, {ByteSizeText(100000)});
                    }},
        RefusalCase{"PackageMissing", 3, [](UpdateRefusal& f) {
                        TFields fields = f.Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}}));
                        // The package is removed after its announcement fields were computed. The
                        // download then gets a 404 for the full resolved address and is retried
                        // three times.
                        fs::remove(f.Published("SelfUpdate_1.0.0.1.upd"));
                        f.Announce(fields);
                        return Format(texts::kNetHttpStatus,
                                      {404, f.server_.Url() + "/files/autoupdates/SelfUpdate_1.0.0.1.upd"});
                    }}};
}

// Each case is reported as Packages/UpdateRefusal.<Name>.
INSTANTIATE_TEST_SUITE_P(Packages, UpdateRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(UpdateServiceTest, AProgramOutsideAPortableInstallSaysWhatToDoInstead) {
    Announce(Release("1.0.0.1", HandMadePackage("1.0.0.1", {{"prog", "x"}})));
    // Inspecting /usr/bin describes a program outside any portable install. Checking still works,
    // but CanInstall is false and Install refuses with a message naming the folder.
    UpdateService service(files_, hooks_, update::InspectInstall("/usr/bin"));
    const TUpdateCheck check = service.Check({}, false);
    ASSERT_EQ(check.Result, EUpdateCheck::Found);
    EXPECT_FALSE(service.CanInstall());
    EXPECT_FALSE(service.Install(*check.Offer));
    EXPECT_EQ(hooks_.Errors, (std::vector<std::string>{Format(texts::kUpdateInstallFailed,
                                                              {Format(texts::kUpdateSystemPackage, {"/usr/bin"})})}));
}

}  // namespace
}  // namespace corvel::app
