// The update package: its reader refuses whatever could leave the version's
// folder or does not add up, and the signature check accepts only the keys
// built into the program.
#include <gtest/gtest.h>

#include "UpdateFixtures.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "update/UpdatePackage.h"

namespace corvel::update {
namespace {

using test::update::HandMadePackage;
using test::update::TFileSpec;

// Sha256Hex is expected to return the digest as 64 lowercase hexadecimal characters, the form the
// package reader compares against.
TEST(PackageHash, Sha256OfKnownTexts) {
    // FIPS 180-2 test vectors.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(PackageReading, GivesEveryFileWithItsPlaceAndMode) {
    // The third field of a file spec is its mode. Omitting it, as for the second and third files,
    // yields a non-executable file. The files come back in the order they were given, and an empty
    // file is kept as an entry with no bytes rather than dropped.
    const std::string bytes = HandMadePackage(
        "1.2.3.4", {{"corvel", "#!/bin/sh\n", "755"}, {"help/index of topics.html", "<p>"}, {"empty", ""}});
    // ReadPackage returns a result that converts to bool, dereferences to the package, and carries
    // Error() text when it refuses.
    const auto package = ReadPackage(bytes);
    ASSERT_TRUE(package) << package.Error();
    EXPECT_EQ(package->Version.Text(), "1.2.3.4");
    ASSERT_EQ(package->Files.size(), 3u);
    EXPECT_EQ(package->Files[0].Path, "corvel");
    EXPECT_TRUE(package->Files[0].Executable);
    EXPECT_EQ(package->Files[0].Bytes, "#!/bin/sh\n");
    EXPECT_EQ(package->Files[1].Path, "help/index of topics.html");
    EXPECT_FALSE(package->Files[1].Executable);
    EXPECT_EQ(package->Files[1].Bytes, "<p>");
    EXPECT_EQ(package->Files[2].Bytes, "");
}

// Each specific reason is wrapped in the general kUpdatePackageDamaged text, so the expected
// messages below have the same outer form as the reader's own refusals.
std::string Damaged(std::string_view why) { return Format(texts::kUpdatePackageDamaged, {why}); }

// Name becomes the test's name through the generator at the instantiation below, so every row
// needs a distinct name that is a valid identifier.
struct PackageRefusal {
    const char* Name;
    std::string Bytes;
    std::string Expected;
};

class PackageRefused : public ::testing::TestWithParam<PackageRefusal> {};

// Only the error text is compared. Each bad input must therefore produce exactly the one reason
// listed for it, not just any refusal.
TEST_P(PackageRefused, WithItsReason) { EXPECT_EQ(ReadPackage(GetParam().Bytes).Error(), GetParam().Expected); }

std::string BadPath(const char* path) { return Damaged(Format(texts::kUpdatePackageBadPath, {path})); }

// Every damaged variant is derived from one good single-file package, so each case differs from a
// valid package in exactly one respect.
std::vector<PackageRefusal> Refusals() {
    const std::string good = HandMadePackage("1.0.0.1", {{"a.txt", "abc"}});
    std::string tampered = good;
    // The last byte belongs to the contents of a.txt, as the expected hash refusal for a.txt
    // shows. The length is unchanged, so only the per-file hash can catch this.
    tampered.back() = 'd';
    std::string wrongSize = good;
    // The first " 3 " in the text is a.txt's declared size, as the expected size refusal shows.
    // Raising it to 4 makes the header claim one byte more than the body holds.
    wrongSize.replace(wrongSize.find(" 3 "), 3, " 4 ");
    return {
        {"AbsolutePath", HandMadePackage("1.0.0.1", {{"/etc/passwd", "x"}}), BadPath("/etc/passwd")},
        {"ParentFolder", HandMadePackage("1.0.0.1", {{"../data.ldr", "x"}}), BadPath("../data.ldr")},
        {"ParentInside", HandMadePackage("1.0.0.1", {{"help/../../x", "x"}}), BadPath("help/../../x")},
        {"CurrentFolder", HandMadePackage("1.0.0.1", {{"./x", "x"}}), BadPath("./x")},
        {"EmptyName", HandMadePackage("1.0.0.1", {{"a//b", "x"}}), BadPath("a//b")},
        {"Backslash", HandMadePackage("1.0.0.1", {{"..\\x", "x"}}), BadPath("..\\x")},
        {"ControlCharacter", HandMadePackage("1.0.0.1", {{"a\tb", "x"}}), BadPath("a\tb")},
        {"NamedTwice", HandMadePackage("1.0.0.1", {{"a", "x"}, {"a", "y"}}),
         Damaged(Format(texts::kUpdatePackageTwice, {"a"}))},
        {"FileAndFolder", HandMadePackage("1.0.0.1", {{"a", "x"}, {"a/b", "y"}}),
         Damaged(Format(texts::kUpdatePackageTwice, {"a"}))},
        {"FolderAndFile", HandMadePackage("1.0.0.1", {{"a/b", "x"}, {"a", "y"}}),
         Damaged(Format(texts::kUpdatePackageTwice, {"a"}))},
        {"ContentChanged", tampered, Damaged(Format(texts::kUpdatePackageHash, {"a.txt"}))},
        {"SizeTooLarge", wrongSize, Damaged(texts::kUpdatePackageSizes)},
        {"BytesAfterTheFiles", good + "!", Damaged(texts::kUpdatePackageSizes)},
        {"Cut", good.substr(0, good.size() - 1), Damaged(texts::kUpdatePackageSizes)},
        {"NoMagic", "CORVEL-UPDATE 2\nversion 1\nend\n", Damaged(texts::kUpdatePackageNoHeader)},
        {"NoEnd", "CORVEL-UPDATE 1\nversion 1\n", Damaged(texts::kUpdatePackageNoHeader)},
        {"Nothing", "", Damaged(texts::kUpdatePackageNoHeader)},
        {"NoFiles", "CORVEL-UPDATE 1\nversion 1\nend\n", Damaged(texts::kUpdatePackageEmpty)},
        {"NoVersion", "CORVEL-UPDATE 1\nend\n", Damaged(Format(texts::kUpdatePackageBadLine, {2}))},
        {"OtherMode", HandMadePackage("1.0.0.1", {{"a", "x", "4755"}}),
         Damaged(Format(texts::kUpdatePackageBadLine, {3}))},
        {"UnknownLine", "CORVEL-UPDATE 1\nversion 1\nrun rm -rf /\nend\n",
         Damaged(Format(texts::kUpdatePackageBadLine, {3}))},
        {"LinkLine", "CORVEL-UPDATE 1\nversion 1\nlink 644 0 x y\nend\n",
         Damaged(Format(texts::kUpdatePackageBadLine, {3}))},
    };
}

// Each row is reported as Packages/PackageRefused.<Name>, so a failure names the refusal that
// broke.
INSTANTIATE_TEST_SUITE_P(Packages, PackageRefused, ::testing::ValuesIn(Refusals()),
                         [](const auto& row) { return std::string(row.param.Name); });

// Dots are refused only as whole components. "x..y", "..." and ".hidden" pass, while "..", "a/.."
// and "a/./b" fail. A trailing slash leaves an empty last component, and a drive-letter path with
// a backslash is refused as well.
TEST(PackagePath, StaysInsideTheVersionFolder) {
    for (const char* ok : {"corvel", "help/a b.html", "x..y", "...", ".hidden"})
        EXPECT_TRUE(IsSafePackagePath(ok)) << ok;
    for (const char* bad : {"", "/x", "..", "a/..", "a/./b", "a/", "C:\\x"})
        EXPECT_FALSE(IsSafePackagePath(bad)) << bad;
}

// The span borrows the string's buffer without copying it, so the string must outlive the
// VerifySignature call that uses the span.
std::span<const unsigned char, 64> AsSignature(const std::string& bytes) {
    EXPECT_EQ(bytes.size(), 64u);
    return std::span<const unsigned char, 64>(reinterpret_cast<const unsigned char*>(bytes.data()), 64);
}

// A signature made by openssl with the test private key must verify against TrustedUpdateKeys().
// So in this build that list holds the public half of the test key.
TEST(PackageSignature, OnlyTheTrustedKeysAndTheUnchangedBytesPass) {
    test::TempDir dir;
    const std::string message = HandMadePackage("1.0.0.1", {{"a.txt", "abc"}});
    const std::string signature = test::update::SignWithOpenssl(message, test::update::TestPrivateKey());
    EXPECT_TRUE(VerifySignature(message, AsSignature(signature), TrustedUpdateKeys()));

    // One byte changed anywhere, in the message or the signature.
    std::string changed = message;
    // Flips the lowest bit of the middle byte; a single-bit change anywhere in the message must
    // fail.
    changed[changed.size() / 2] ^= 0x01;
    EXPECT_FALSE(VerifySignature(changed, AsSignature(signature), TrustedUpdateKeys()));
    std::string badSignature = signature;
    // Flips one bit in byte 10 of the signature itself.
    badSignature[10] ^= 0x40;
    EXPECT_FALSE(VerifySignature(message, AsSignature(badSignature), TrustedUpdateKeys()));

    // A key of somebody else: valid for its own public key, not for the program.
    const auto [otherPrivate, otherPublic] = test::update::NewKeyPair(dir.path());
    // A fresh key pair made for this test signs the same message.
    const std::string otherSignature = test::update::SignWithOpenssl(message, otherPrivate);
    EXPECT_FALSE(VerifySignature(message, AsSignature(otherSignature), TrustedUpdateKeys()));
    const std::string otherPem = test::ReadBytes(otherPublic);
    // Passing the other public key alone shows that VerifySignature judges only against the keys
    // it is given, not against a fixed list.
    const std::string_view otherKeys[] = {otherPem};
    EXPECT_TRUE(VerifySignature(message, AsSignature(otherSignature), otherKeys));

    // A key that cannot be read, or of another kind, matches nothing.
    ASSERT_EQ(test::update::RunTool("/usr/bin/openssl", {"genpkey", "-algorithm", "EC", "-pkeyopt",
                                                         "ec_paramgen_curve:P-256", "-out", (dir / "ec.pem").string()})
                  .ExitCode,
              0);
    ASSERT_EQ(test::update::RunTool("/usr/bin/openssl", {"pkey", "-in", (dir / "ec.pem").string(), "-pubout", "-out",
                                                         (dir / "ec.pub.pem").string()})
                  .ExitCode,
              0);
    const std::string ecPem = test::ReadBytes(dir / "ec.pub.pem");
    // Text that is not a key, a P-256 public key and an empty entry must each simply fail to
    // match. Verification then returns false rather than erroring, even though the signature is
    // valid under the test key.
    const std::string_view strangeKeys[] = {"not a key", ecPem, ""};
    EXPECT_FALSE(VerifySignature(message, AsSignature(signature), strangeKeys));
}

TEST(PackageSignature, TheReleaseKeyIsBuiltIn) {
    // The release key file under keys/ must be the first entry of TrustedUpdateKeys(), not merely
    // present somewhere in it.
    const std::string release = test::ReadBytes(test::update::ProjectDir() / "keys" / "update-release.pub.pem");
    ASSERT_FALSE(TrustedUpdateKeys().empty());
    EXPECT_EQ(TrustedUpdateKeys().front(), release);
}

}  // namespace
}  // namespace corvel::update
