// The self-update end to end with real processes: a portable install made by
// scripts/make-portable-install around the built `corvel`, a package made and
// signed by scripts/make-update-package and published on the project's HTTPS
// service, `corvel update --install` run through the install's launcher, and
// the next start of the program.
#include <gtest/gtest.h>

#include "UpdateFixtures.h"
#include "cli/CliRunner.h"
#include "net/LibraryTestServer.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::update::FilesOf;

class PortableUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        // MakePortableInstall lays out root_ with the launcher `corvel`, the versions folder and
        // the `current` link that the tests below read.
        test::update::MakePortableInstall(root_, {CORVEL_CLI_PATH}, "0.1.0.0");
        fs::create_directories(server_.FilesFolder() / "autoupdates");
        fs::create_directories(release_);
        // The release starts with the same built program binary; tests add files to it or replace
        // it.
        fs::copy_file(CORVEL_CLI_PATH, release_ / "corvel");
    }

    // The program started as a person starts it: through the launcher.
    test::ProcessResult Start(const std::vector<std::string>& args) const {
        return test::update::RunTool((root_ / "corvel").string(), args);
    }

    // Writes SelfUpdate_<version>.upd and the Tessary_AU.cfg announcing it into autoupdates. The
    // extra arguments go to the package script unchanged, for example --description and --notes.
    void Publish(const std::string& version, const std::vector<std::string>& extra = {}) const {
        const fs::path folder = server_.FilesFolder() / "autoupdates";
        test::update::MakePackage(release_, version, folder / ("SelfUpdate_" + version + ".upd"),
                                  folder / "Tessary_AU.cfg", extra);
    }

    // server_ is declared before dir_, so it is constructed first and destroyed last.
    test::TLibraryServer server_;
    test::TempDir dir_;
    fs::path root_ = dir_ / "inst";
    fs::path release_ = dir_ / "release";
};

TEST_F(PortableUpdate, TheNextStartRunsTheNewVersion) {
    test::WriteBytes(release_ / "whatsnew.txt", "new in 0.1.0.1");
    // The two note lines must appear verbatim after the description heading in the output checked
    // below.
    test::WriteBytes(dir_ / "notes.txt", "Исправлены ошибки.\nДобавлен раздел справки.\n");
    Publish("0.1.0.1", {"--description", "Корвел 0.1.0.1", "--notes", (dir_ / "notes.txt").string()});

    // The data folder of a portable install is the install folder: the
    // settings written now are the ones the update reads its service from.
    auto r = Start({"library", "settings", "--url", server_.Url(), "--ca-file", test::TLibraryServer::CAFile()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    ASSERT_TRUE(fs::exists(root_ / "CorvelLotto_6x48.ini"));

    // No --url is given here, so the service address comes from the settings written by the
    // previous command.
    r = Start({"update", "--install"});
    ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    // Standard output carries the current version, the new one as description followed by the
    // version in parentheses, and the notes. The success message goes to standard error.
    EXPECT_EQ(r.Out,
              "Текущая версия программы: 0.1.0.0\n"
              "Новая версия программы: Корвел 0.1.0.1 (0.1.0.1)\n"
              "Описание версии:\n"
              "Исправлены ошибки.\nДобавлен раздел справки.\n");
    EXPECT_NE(r.Err.find("Установка обновления \"Корвел 0.1.0.1\" успешно выполнена."), std::string::npos) << r.Err;
    // The update-pending marker stays until the new version has started once.
    EXPECT_TRUE(fs::exists(root_ / "update-pending"));

    // The second process is the new version, and its start ends the watch.
    r = Start({"update", "--check"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Текущая версия программы: 0.1.0.1\nОбновлений не найдено!\n");
    EXPECT_FALSE(fs::exists(root_ / "update-pending"));
    EXPECT_FALSE(fs::exists(root_ / "update-tried"));
    // The link is relative, so the install keeps working if its folder is moved.
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.0.1");
    EXPECT_EQ(FilesOf(root_ / "current/"), FilesOf(release_));
    // The old version folder is kept next to the new one, and nothing else is left in versions.
    EXPECT_EQ(test::FolderEntries(root_ / "versions"), (std::vector<std::string>{"0.1.0.0", "0.1.0.1"}));
    // The settings file lives in the install root, outside the version folders, so switching
    // versions leaves it in place.
    EXPECT_TRUE(fs::exists(root_ / "CorvelLotto_6x48.ini"));
}

TEST_F(PortableUpdate, ANewVersionThatNeverCameUpIsLeftAtTheStartAfter) {
    // A release whose program ends at once without reporting a good start.
    test::WriteBytes(release_ / "corvel", "#!/bin/sh\nexit 7\n");
    // The script must be executable for the launcher to run it at all.
    fs::permissions(release_ / "corvel", fs::perms(0755));
    Publish("0.1.0.1");
    const std::string config = (server_.FilesFolder() / "autoupdates" / "Tessary_AU.cfg").string();

    auto r = Start({"update", "--install", "--url", config});
    ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    // Installation switches the link even though the new program is broken; it has not been
    // started yet.
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.0.1");

    r = Start({"update", "--check", "--url", config});
    // The first start after the install runs the new version once, as exit code 7 shows.
    EXPECT_EQ(r.ExitCode, 7) << "the new version ran once";
    r = Start({"update", "--check", "--url", config});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(test::Lines(r.Out).front(), "Текущая версия программы: 0.1.0.0");
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.0.0");
    EXPECT_FALSE(fs::exists(root_ / "update-pending"));
    EXPECT_FALSE(fs::exists(root_ / "update-tried"));
}

TEST_F(PortableUpdate, ASignatureOfAnotherKeyIsRefusedAndNothingChanges) {
    // The package is signed with a freshly made key, so its signature cannot match the program's
    // built-in keys.
    const auto [key, pub] = test::update::NewKeyPair(dir_.path());
    const fs::path folder = server_.FilesFolder() / "autoupdates";
    test::update::MakePackage(release_, "0.1.0.1", folder / "SelfUpdate_0.1.0.1.upd", folder / "Tessary_AU.cfg", {},
                              key);
    // Snapshot records the whole install tree, so any file written, removed or relinked by the
    // refused install would show up.
    const auto before = test::update::Snapshot(root_);
    const auto r = Start({"update", "--install", "--url", server_.Url() + "/files/autoupdates/Tessary_AU.cfg",
                          "--ca-file", test::TLibraryServer::CAFile()});
    // Exit code 1 marks a refused installation, in contrast to the argument errors that give 2.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Ошибка установки обновления!\n\nПодпись пакета обновления не подтверждена"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(test::update::Snapshot(root_), before);
}

TEST(UpdateCommand, AModeIsRequiredAndOnlyOne) {
    // Exit code 2 is the argument-error case: `update` needs exactly one of --check or --install.
    EXPECT_EQ(test::RunCorvel({"update"}).ExitCode, 2);
    EXPECT_EQ(test::RunCorvel({"update", "--check", "--install"}).ExitCode, 2);
}

// The program runs from the build folder, not a portable install. A check still works, but an
// install is refused.
TEST(UpdateCommand, ABuildFolderChecksButDoesNotInstall) {
    test::TempDir dir;
    fs::create_directories(dir / "release");
    test::WriteBytes(dir / "release" / "x.txt", "x");
    test::update::MakePackage(dir / "release", "99.0", dir / "p.upd", dir / "Tessary_AU.cfg");
    const std::string config = (dir / "Tessary_AU.cfg").string();
    auto r = test::RunCorvel({"--data-dir", dir.path().string(), "update", "--check", "--url", config});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("Новая версия программы: Corvel Lotto 6x48 99.0.0.0 (99.0.0.0)"), std::string::npos) << r.Out;
    r = test::RunCorvel({"--data-dir", dir.path().string(), "update", "--install", "--url", config});
    // The install is refused with exit 1 and a message saying the program was not started from a
    // portable install.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Программа запущена не из переносимой установки"), std::string::npos) << r.Err;
}

TEST(UpdatePackageScript, TakesRegularFilesOnlyAndSignsWithAnEd25519KeyOnly) {
    test::TempDir dir;
    fs::create_directories(dir / "release");
    test::WriteBytes(dir / "release" / "a.txt", "a");
    // A symbolic link in the release folder must make the script refuse the whole package.
    fs::create_symlink("/etc/passwd", dir / "release" / "link");
    const std::string script = (test::update::ProjectDir() / "scripts" / "make-update-package").string();
    const auto run = [&](const std::string& key) {
        return test::update::RunTool(
            "/usr/bin/env", {"python3", script, "--from", (dir / "release").string(), "--version", "1.0", "--key", key,
                             "--out", (dir / "p.upd").string()});
    };
    auto r = run(test::update::TestPrivateKey().string());
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("only regular files go into a package"), std::string::npos) << r.Err;
    // With the link gone, signing with a P-256 key must still fail, and the script must not leave
    // a package file behind.
    fs::remove(dir / "release" / "link");
    ASSERT_EQ(test::update::RunTool("/usr/bin/openssl", {"genpkey", "-algorithm", "EC", "-pkeyopt",
                                                         "ec_paramgen_curve:P-256", "-out", (dir / "ec.pem").string()})
                  .ExitCode,
              0);
    r = run((dir / "ec.pem").string());
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_FALSE(fs::exists(dir / "p.upd"));
    // Without --config the section to publish is printed.
    r = run(test::update::TestPrivateKey().string());
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(r.Out.starts_with("[corvel-lotto]\nVerId=1.0.0.0\n")) << r.Out;
    EXPECT_NE(r.Out.find("Size=" + std::to_string(fs::file_size(dir / "p.upd"))), std::string::npos) << r.Out;
}

}  // namespace
}  // namespace corvel
