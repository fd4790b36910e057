// The portable install: what kind of install the program is in, the staged
// installation of a version with its atomic switch, and the good start that
// makes the switch final. Installs here are folders of small files; the
// round trip with the real program is in UpdateRoundTripTest.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "UpdateFixtures.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "update/PortableInstall.h"

namespace corvel::update {
namespace {

namespace fs = std::filesystem;
using test::update::Snapshot;

// An install folder with one version of two files and the link "current".
fs::path MakeLayout(const fs::path& root, const std::string& version = "1.0.0.0") {
    // Builds versions/<version>/help so the help file below has its folder; the folder is named by
    // the version text exactly as given, which later tests vary.
    fs::create_directories(root / "versions" / version / "help");
    test::WriteBytes(root / "versions" / version / "prog", "old program");
    // Mode 0755 makes prog executable, as a program file in a real install would be.
    fs::permissions(root / "versions" / version / "prog", fs::perms(0755));
    test::WriteBytes(root / "versions" / version / "help" / "a.html", "old help");
    // obsolete.txt is removed by the deletion list in the staging test, and other tests expect it
    // to be carried into the new version.
    test::WriteBytes(root / "versions" / version / "obsolete.txt", "gone soon");
    // The link is relative, "versions/<version>", and the tests compare fs::read_symlink against
    // exactly that form.
    fs::create_symlink("versions/" + version, root / "current");
    // A data file at the root, outside versions, which installation must leave as it is.
    test::WriteBytes(root / "CorvelLotto_6x48.ldr", "the data stay");
    // Returns the version folder, which the tests pass as the folder the running program lives in.
    return root / "versions" / version;
}

TPackage Package(const std::string& version, std::vector<TPackageFile> files) {
    // ParseVersion's result is dereferenced without a check, so callers pass only well-formed
    // version text.
    return TPackage{*ParseVersion(version), std::move(files)};
}

TEST(InstallPlace, TellsPortableSystemAndOtherFolders) {
    test::TempDir dir;
    const fs::path program = MakeLayout(dir / "inst");
    // InspectInstall is given the program's folder; the root it reports is two levels up, above
    // versions/<version>.
    const TInstallPlace portable = InspectInstall(program);
    EXPECT_EQ(portable.Kind, EInstallKind::Portable);
    EXPECT_EQ(portable.Root, dir / "inst");
    EXPECT_EQ(portable.Running->Text(), "1.0.0.0");
    EXPECT_EQ(portable.Current->Text(), "1.0.0.0");
    EXPECT_EQ(PortableRootOf(program), dir / "inst");

    // These folders need not exist; the one with ".." still counts as a system folder, and each
    // message carries the path exactly as it was passed in.
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/opt/../usr/lib/corvel", "/snap/corvel/12"}) {
        const TInstallPlace place = InspectInstall(system);
        EXPECT_EQ(place.Kind, EInstallKind::SystemPackage) << system;
        EXPECT_EQ(NotUpdatableText(place), Format(texts::kUpdateSystemPackage, {system}));
    }
    // A writable folder without the layout (a build folder), and one whose
    // "current" is no link.
    EXPECT_EQ(InspectInstall(dir.path()).Kind, EInstallKind::NotPortable);
    // PortableRootOf gives no root for a folder without the layout.
    EXPECT_FALSE(PortableRootOf(dir.path()));
    fs::create_directories(dir / "fake" / "versions" / "1.0");
    // "current" is made a real folder rather than a link, so the layout is rejected even though
    // versions/1.0 exists.
    fs::create_directories(dir / "fake" / "current");
    EXPECT_EQ(InspectInstall(dir / "fake" / "versions" / "1.0").Kind, EInstallKind::NotPortable);
    EXPECT_FALSE(PortableRootOf(dir / "fake" / "versions" / "1.0"));
}

TEST(InstallPlace, AFolderThisUserCannotWriteIsNotUpdated) {
    test::TempDir dir;
    const fs::path program = MakeLayout(dir / "inst");
    // The temporary folder is opened to 0755 so the ordinary user can reach inst at all; only inst
    // and versions are made unwritable.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(dir / "inst", fs::perms(0555));
    fs::permissions(dir / "inst" / "versions", fs::perms(0555));
    // The kind, as its int value, and the message are packed into one string, the form in which
    // RunAsOrdinaryUser hands the result back.
    const auto kind = test::RunAsOrdinaryUser([&] {
        const TInstallPlace place = InspectInstall(program);
        return std::to_string(static_cast<int>(place.Kind)) + "|" + NotUpdatableText(place);
    });
    // Write access is restored before ASSERT_TRUE can leave the test, so the temporary folder can
    // still be removed afterwards.
    fs::permissions(dir / "inst", fs::perms(0755));
    fs::permissions(dir / "inst" / "versions", fs::perms(0755));
    ASSERT_TRUE(kind);
    EXPECT_EQ(*kind, std::to_string(static_cast<int>(EInstallKind::ReadOnly)) + "|" +
                         Format(texts::kUpdateReadOnly, {(dir / "inst").string()}));
}

TEST(InstallVersion, StagesTheNewVersionBesideTheOldAndSwitchesToIt) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root);
    // prog is marked executable, b.html goes into an existing folder, y.txt needs two new folders,
    // and readme.txt is both shipped and listed for deletion afterwards.
    const TPackage package = Package("1.0.0.1", {{"prog", true, "new program"},
                                                 {"help/b.html", false, "new help"},
                                                 {"tools/x/y.txt", false, "deep"},
                                                 {"readme.txt", false, "to be removed after"}});
    TSilentProgress progress;
    // obsolete.txt is dropped from the copy, readme.txt is dropped although the package brings it,
    // and a.html is carried over from 1.0.0.0.
    InstallVersion(root, package, {"obsolete.txt"}, {"readme.txt"}, progress);

    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/1.0.0.1");
    const fs::path next = root / "versions" / "1.0.0.1";
    // The old files, the deletions and the package's files over them.
    EXPECT_EQ(test::update::FilesOf(next), (std::map<std::string, std::string>{{"help/a.html", "old help"},
                                                                               {"help/b.html", "new help"},
                                                                               {"prog", "new program"},
                                                                               {"tools/x/y.txt", "deep"}}));
    // The execute bit follows the bool in each package entry: it is set for prog and absent for
    // b.html.
    EXPECT_EQ(fs::status(next / "prog").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(fs::status(next / "help" / "b.html").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The previous version stays whole, the data are untouched.
    EXPECT_EQ(test::ReadBytes(root / "versions" / "1.0.0.0" / "prog"), "old program");
    EXPECT_EQ(test::ReadBytes(root / "versions" / "1.0.0.0" / "obsolete.txt"), "gone soon");
    EXPECT_EQ(test::ReadBytes(root / "CorvelLotto_6x48.ldr"), "the data stay");
    // The pending marker names the folder to go back to and the folder just switched to, one
    // key=value pair per line.
    EXPECT_EQ(test::ReadBytes(root / kPendingFile), "previous=1.0.0.0\nnext=1.0.0.1\n");
    // No staging folder or anything else is left under versions.
    EXPECT_EQ(test::FolderEntries(root / "versions"), (std::vector<std::string>{"1.0.0.0", "1.0.0.1"}));

    // The next version keeps 1.0.0.1 as the one before and removes 1.0.0.0.
    InstallVersion(root, Package("1.0.1.0", {{"prog", true, "third"}}), {}, {}, progress);
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/1.0.1.0");
    EXPECT_EQ(test::FolderEntries(root / "versions"), (std::vector<std::string>{"1.0.0.1", "1.0.1.0"}));
    EXPECT_EQ(test::ReadBytes(root / kPendingFile), "previous=1.0.0.1\nnext=1.0.1.0\n");
}

TEST(InstallVersion, TheMarkerNamesThePreviousFolderAsItIsCalled) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root, "1.0");
    TSilentProgress progress;
    InstallVersion(root, Package("1.0.0.1", {{"prog", true, "x"}}), {}, {}, progress);
    // The launcher goes back to versions/<previous> itself.
    EXPECT_EQ(test::ReadBytes(root / kPendingFile), "previous=1.0\nnext=1.0.0.1\n");
    // The old folder survives under its own name, so the marker's "previous" still names a folder
    // to go back to.
    EXPECT_TRUE(fs::is_directory(root / "versions" / "1.0"));
}

TEST(InstallVersion, ALinkOfTheOldVersionNeverLeadsTheFilesOut) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    const fs::path old = MakeLayout(root);
    fs::create_directories(dir / "outside");
    // docs is a link to a folder outside the install and note.txt a link to a file outside it; the
    // package writes to both names.
    fs::create_symlink(dir / "outside", old / "docs");
    fs::create_symlink(dir / "outside" / "victim.txt", old / "note.txt");
    test::WriteBytes(dir / "outside" / "victim.txt", "keep me");
    TSilentProgress progress;
    InstallVersion(root, Package("1.0.0.1", {{"docs/a.txt", false, "inside"}, {"note.txt", false, "mine"}}), {}, {},
                   progress);
    // Nothing was created in the outside folder, and nothing was written through either link.
    EXPECT_EQ(test::FolderEntries(dir / "outside"), (std::vector<std::string>{"victim.txt"}));
    EXPECT_EQ(test::ReadBytes(dir / "outside" / "victim.txt"), "keep me");
    // In the new version docs becomes a real folder holding the package's file, and note.txt
    // becomes a real file.
    EXPECT_FALSE(fs::is_symlink(root / "versions" / "1.0.0.1" / "docs"));
    EXPECT_EQ(test::ReadBytes(root / "versions" / "1.0.0.1" / "docs" / "a.txt"), "inside");
    EXPECT_EQ(test::ReadBytes(root / "versions" / "1.0.0.1" / "note.txt"), "mine");
}

// A stop request that arrives while the files are written.
class TStopAfter : public TProgress {
  public:
    // left_ counts the StopRequested answers that still say to go on.
    explicit TStopAfter(int answers) : left_(answers) {}
    void Status(std::string_view) override {}
    void Step(int) override {}
    // Compares before decrementing: with 2, the first and second calls see 2 and 1 and return
    // false, and the third and every later call see 0 or less and ask to stop.
    bool StopRequested() const override { return left_-- <= 0; }

  private:
    // Mutable because StopRequested is const yet must count its calls.
    mutable int left_;
};

TEST(InstallVersion, RefusalsChangeNothing) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root, "2.0.0.0");
    // Snapshot records every entry with its mode and contents, so equality below means nothing at
    // all changed.
    const auto before = Snapshot(root);
    TSilentProgress progress;
    // The progress is taken by const reference, so a temporary TStopAfter can be passed straight
    // in.
    const auto refusal = [&](const TPackage& package, const TProgress& p) {
        return test::ErrorOf([&] { InstallVersion(root, package, {}, {}, p); });
    };
    // Not newer: the same version, or an older one with a larger build number.
    EXPECT_EQ(refusal(Package("2.0.0.0", {{"prog", true, "x"}}), progress),
              Format(texts::kUpdateNotNewer, {"2.0.0.0", "2.0.0.0"}));
    EXPECT_EQ(refusal(Package("1.9.9.7", {{"prog", true, "x"}}), progress),
              Format(texts::kUpdateNotNewer, {"1.9.9.7", "2.0.0.0"}));
    // The refused versions leave no trace, not even a staging folder.
    EXPECT_EQ(Snapshot(root), before);

    // Stopped halfway through the files: the staged folder goes again.
    EXPECT_EQ(refusal(Package("2.0.0.1", {{"a", false, "1"}, {"b", false, "2"}, {"c", false, "3"}}), TStopAfter(2)),
              texts::kOperationStopped.Str());
    // The half-filled staging folder is removed again.
    EXPECT_EQ(Snapshot(root), before);
}

TEST(InstallVersion, AFileErrorLeavesNothingBehind) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    const fs::path old = MakeLayout(root);
    // A file of the current version that this user cannot read.
    fs::permissions(dir.path(), fs::perms(0755));
    // The root and versions are made writable for everyone, so the ordinary user gets as far as
    // copying the old files.
    fs::permissions(root, fs::perms(0777));
    fs::permissions(root / "versions", fs::perms(0777));
    // Taken before a.html loses its permissions, so restoring 0644 below must give back the mode
    // it had then.
    const auto before = Snapshot(root);
    fs::permissions(old / "help" / "a.html", fs::perms::none);
    const auto error = test::RunAsOrdinaryUser([&] {
        TSilentProgress progress;
        return test::ErrorOf([&] {
            InstallVersion(root, Package("1.0.0.1", {{"prog", true, "x"}}), {}, {}, progress);
        });
    });
    fs::permissions(old / "help" / "a.html", fs::perms(0644));
    ASSERT_TRUE(error);
    // The error names the file that could not be read.
    EXPECT_NE(error->find("a.html"), std::string::npos) << *error;
    // The partial new version is gone, and the link and the old version are as they were.
    EXPECT_EQ(Snapshot(root), before);
}

TEST(InstallVersion, WhatAKilledInstallationLeftIsCleared) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root);
    // Leftovers of an interrupted run: a staging folder, a version folder that "current" never
    // pointed to, and a stray ".current.new" link.
    fs::create_directories(root / "versions" / ".staging-1.0.0.1-99" / "half");
    fs::create_directories(root / "versions" / "1.0.0.1");
    test::WriteBytes(root / "versions" / "1.0.0.1" / "prog", "staged, never switched to");
    fs::create_symlink("versions/1.0.0.1", root / ".current.new");
    TSilentProgress progress;
    InstallVersion(root, Package("1.0.0.1", {{"prog", true, "whole"}}), {}, {}, progress);
    EXPECT_EQ(test::FolderEntries(root / "versions"), (std::vector<std::string>{"1.0.0.0", "1.0.0.1"}));
    EXPECT_EQ(test::update::FilesOf(root / "versions" / "1.0.0.1"),
              (std::map<std::string, std::string>{
                  {"help/a.html", "old help"}, {"obsolete.txt", "gone soon"}, {"prog", "whole"}}));
    // symlink_status looks at the link itself, so a leftover link would be found even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / ".current.new")));
}

TEST(InstallVersion, OneInstallationAtATime) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root);
    // Opens the same lock file that InstallVersion uses and holds it exclusively.
    const int fd = ::open((root / kUpdateLockFile).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const auto before = Snapshot(root);
    // flock locks belong to the open file: a second open in this process conflicts as another process would.
    TSilentProgress progress;
    // InstallVersion returns at once with the busy message rather than waiting for the lock, which
    // would hang this test.
    EXPECT_EQ(test::ErrorOf([&] {
                  InstallVersion(root, Package("1.0.0.1", {{"prog", true, "x"}}), {}, {}, progress);
              }),
              texts::kUpdateBusy.Str());
    ::close(fd);
    EXPECT_EQ(Snapshot(root), before);
}

TEST(InstallVersion, ABrokenLayoutIsRefused) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root);
    fs::remove(root / "current");
    fs::create_symlink("/usr", root / "current");
    TSilentProgress progress;
    // A "current" link that leads out of the install to an absolute path is refused, and the
    // message names the root.
    EXPECT_EQ(test::ErrorOf([&] {
                  InstallVersion(root, Package("1.0.0.1", {{"prog", true, "x"}}), {}, {}, progress);
              }),
              Format(texts::kUpdateLayoutBroken, {root.string()}));
}

TEST(GoodStart, OnlyTheNewVersionRunningFromCurrentEndsTheWatch) {
    test::TempDir dir;
    const fs::path root = dir / "inst";
    MakeLayout(root);
    TSilentProgress progress;
    // The install leaves the pending marker, and the tried file is written by hand beside it.
    InstallVersion(root, Package("1.0.0.1", {{"prog", true, "x"}}), {}, {}, progress);
    test::WriteBytes(root / kTriedFile, "");
    // The old version (still running somewhere) and a folder elsewhere say nothing.
    ReportGoodStart(root / "versions" / "1.0.0.0");
    ReportGoodStart(dir.path());
    // Neither call removes the markers.
    EXPECT_TRUE(fs::exists(root / kPendingFile));
    EXPECT_TRUE(fs::exists(root / kTriedFile));
    // Only a start from the new version's folder, the one "current" names, removes both markers.
    ReportGoodStart(root / "versions" / "1.0.0.1");
    EXPECT_FALSE(fs::exists(root / kPendingFile));
    EXPECT_FALSE(fs::exists(root / kTriedFile));
    // Nothing to watch: nothing happens.
    ReportGoodStart(root / "versions" / "1.0.0.1");
    // A call with no marker to clear leaves the link as it is.
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/1.0.0.1");
}

TEST(Restart, GoesThroughTheLauncherOfAPortableInstall) {
    test::TempDir dir;
    const fs::path program = MakeLayout(dir / "inst");
    // A launcher file at the root, with the name that is passed to RestartProgram.
    test::WriteBytes(dir / "inst" / "corvel-lotto", "#!/bin/sh\n");
    // When the root holds a file of that name, the restart goes through it.
    EXPECT_EQ(RestartProgram(InspectInstall(program), "corvel-lotto"), dir / "inst" / "corvel-lotto");
    // Without such a file, the program in its own version folder is restarted.
    EXPECT_EQ(RestartProgram(InspectInstall(program), "corvel"), program / "corvel");
    // A system install restarts the program from the folder it was found in.
    EXPECT_EQ(RestartProgram(InspectInstall("/usr/bin"), "corvel-lotto"), fs::path("/usr/bin/corvel-lotto"));
}

}  // namespace
}  // namespace corvel::update
