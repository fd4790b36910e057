// The self-update in the desktop program: the new version's dialog, the
// automatic-update switch, and the whole check against the project's HTTPS
// service into a temporary portable install, with the restart recorded
// instead of made.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ActionList.h"
#include "GuiContext.h"
#include "GuiTestSupport.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "UpdateActions.h"
#include "app/ProcessList.h"
#include "dialogs/UpdateDialog.h"
#include "i18n/Texts.h"
#include "model/Crc32.h"
#include "model/Format.h"
#include "model/GameSettingsFile.h"
#include "net/LibraryTestServer.h"
#include "update/PortableInstall.h"
#include "update/UpdatePackage.h"
#include "update/UpdateConfig.h"
#include "update/UpdateFixtures.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// The note's CRLF line ends are shown as plain newlines: "Что нового:\r\nвсё" becomes "Что
// нового:\nвсё". The OK button carries the install label and hint.
TEST(UpdateDialog, ShowsBothVersionsAndTheNote) {
    app::TUpdateOffer offer;
    offer.CurrentVersion = "1.0.0.0";
    offer.Release.Description = "Корвел 1.1";
    offer.Note = "Что нового:\r\nвсё";
    gui::UpdateDialog dialog(offer);
    EXPECT_EQ(dialog.windowTitle(), gui::Q(texts::kUpdateDialogTitle));
    EXPECT_EQ(dialog.CurrentVersionField()->text(), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(dialog.NewVersionField()->text(), gui::Q("Корвел 1.1"));
    EXPECT_EQ(dialog.NoteField()->toPlainText(), gui::Q("Что нового:\nвсё"));
    EXPECT_TRUE(dialog.NoteField()->isReadOnly());
    EXPECT_TRUE(dialog.NewVersionField()->isReadOnly());
    QPushButton* install = dialog.Buttons()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(install->text(), gui::Q(texts::kUpdateInstallButton));
    EXPECT_EQ(install->toolTip(), gui::Q(texts::kUpdateInstallHint));
    EXPECT_EQ(dialog.Buttons()->button(QDialogButtonBox::Cancel)->toolTip(), gui::Q(texts::kUpdateDeclineHint));
}

// A workspace on the data folder of a portable install of small files, the
// project's service publishing a signed package of 1.0.0.1, and the window's
// self-update with the install and the restart given by the test.
class UpdateGui : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "versions" / "1.0.0.0");
        test::WriteBytes(root_ / "versions" / "1.0.0.0" / "prog", "old");
        // "current" is a relative link to the version folder. The install tests read it back to
        // see which version is in use.
        fs::create_symlink("versions/1.0.0.0", root_ / "current");
        // The launcher the restart goes through, named like this program.
        test::WriteBytes(root_ / app::ProgramFileName(), "#!/bin/sh\n");
        place_ = update::InspectInstall(root_ / "versions" / "1.0.0.0");
        // Points the service settings at the local test server and its CA file; the last two
        // fields stay empty.
        SaveServiceSettings(ws_.Files().GameSettings(), {server_.Url(), test::TLibraryServer::CAFile(), "", ""});
        const fs::path folder = server_.FilesFolder() / "autoupdates";
        fs::create_directories(folder);
        const std::string package = test::update::HandMadePackage("1.0.0.1", {{"prog", "new"}});
        test::WriteBytes(folder / "p.upd", package);
        // The service's file is CP1251 with CRLF line ends. Its size, CRC32 and signature are all
        // computed from the same package bytes written above, so they match what is downloaded.
        test::WriteBytes(
            folder / "Tessary_AU.cfg",
            Utf8ToCp1251(
                "[corvel-lotto]\r\nVerId=1.0.0.1\r\nDescription=Корвел 1.0.0.1\r\n"
                "DownloadUrl=p.upd\r\nChecksumCRC32=" +
                update::Crc32Text(Crc32(package)) + "\r\nSize=" + std::to_string(package.size()) + "\r\nSignature=" +
                test::update::Hex(test::update::SignWithOpenssl(package, test::update::TestPrivateKey())) + "\r\n"));
        // Messages go to the log, not to boxes that wait for a click.
        hooks_.SetUnattended(true);
        // Captures this, so place_ is read when a service is made. A test that reassigns place_
        // before checking changes the install that the service sees.
        update_.SetServiceFactory([this] { return std::make_unique<app::UpdateService>(ws_.Files(), hooks_, place_); });
        // Records the program that would be started and reports success, so no process is
        // launched.
        update_.SetRestarter([this](const QString& program) {
            restarted_ << program;
            return true;
        });
    }

    test::TLibraryServer server_;
    test::TempDir dir_;
    // Members are built in declaration order: root_ needs dir_, ws_ needs root_ and hooks_, ctx_
    // needs hub_ and actions_, and update_ needs ctx_ and window_. Reordering them would use
    // unbuilt members.
    fs::path root_ = dir_ / "inst";
    update::TInstallPlace place_;
    gui::QtUiHooks hooks_;
    app::Workspace ws_{app::DataFiles{root_}, hooks_, 16};
    gui::ViewHub hub_{ws_};
    gui::ActionList actions_{hooks_};
    gui::GuiContext ctx_{ws_, hooks_, ws_.Settings().View(), hub_, actions_};
    QWidget window_;
    gui::UpdateActions update_{ctx_, &window_};
    QStringList restarted_;
};

// Accepting moves "current" to the new version, whose prog holds "new". The restart goes once
// through the launcher at the install's root, and one message names the installed version. The
// config gives no note, so the dialog shows the missing-note text.
TEST_F(UpdateGui, InstallsWhatThePersonAcceptsAndRestartsThroughTheLauncher) {
    ASSERT_EQ(place_.Kind, update::EInstallKind::Portable);
    bool shown = false;
    test::AnswerDialog<gui::UpdateDialog>([&](gui::UpdateDialog& d) {
        shown = true;
        EXPECT_EQ(d.CurrentVersionField()->text(), QStringLiteral("1.0.0.0"));
        EXPECT_EQ(d.NewVersionField()->text(), gui::Q("Корвел 1.0.0.1"));
        EXPECT_EQ(d.NoteField()->toPlainText(), gui::Q(texts::kUpdateNoteMissing));
        test::PressOk(d);
    });
    EXPECT_TRUE(update_.Check(false));
    EXPECT_TRUE(shown);
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/1.0.0.1");
    EXPECT_EQ(test::ReadBytes(root_ / "current" / "prog"), "new");
    EXPECT_EQ(restarted_, QStringList{QString::fromStdString((root_ / app::ProgramFileName()).string())});
    EXPECT_EQ(hooks_.Messages(), QStringList{gui::Q(Format(texts::kUpdateInstalled, {"Корвел 1.0.0.1"}))});
    EXPECT_TRUE(hooks_.IsIdle());
}

TEST_F(UpdateGui, DecliningChangesNothing) {
    const auto before = test::update::Snapshot(root_);
    // The whole install tree is compared before and after, so declining must leave every file and
    // link as it was.
    test::AnswerDialog<gui::UpdateDialog>([](gui::UpdateDialog& d) { d.reject(); });
    EXPECT_FALSE(update_.Check(false));
    EXPECT_EQ(test::update::Snapshot(root_), before);
    EXPECT_TRUE(restarted_.isEmpty());
}

TEST_F(UpdateGui, AProgramOfThePackageManagerIsToldWhatToDo) {
    // /usr/bin is not a portable install, so the found version is reported together with the
    // system-package text naming that folder, and nothing is installed.
    place_ = update::InspectInstall("/usr/bin");
    EXPECT_FALSE(update_.Check(false));
    EXPECT_EQ(hooks_.Messages(),
              QStringList{gui::Q(Format(texts::kUpdateFoundNotInstallable,
                                        {"Корвел 1.0.0.1", Format(texts::kUpdateSystemPackage, {"/usr/bin"})}))});
    // At start-up such a program does not even ask the service.
    fs::remove(server_.FilesFolder() / "autoupdates" / "Tessary_AU.cfg");
    EXPECT_FALSE(update_.CheckAtStart());
    EXPECT_EQ(hooks_.Messages().size(), 1);
}

TEST_F(UpdateGui, NothingNewIsSaidOnDemandOnly) {
    fs::remove(server_.FilesFolder() / "autoupdates" / "Tessary_AU.cfg");
    // The service now offers the running version 1.0.0.0. The start-up check stays silent; the
    // check on demand says that none was found.
    test::WriteBytes(server_.FilesFolder() / "autoupdates" / "Tessary_AU.cfg", "[corvel-lotto]\r\nVerId=1.0.0.0\r\n");
    EXPECT_FALSE(update_.CheckAtStart());
    EXPECT_TRUE(hooks_.Messages().isEmpty());
    EXPECT_FALSE(update_.Check(false));
    EXPECT_EQ(hooks_.Messages(), QStringList{gui::Q(texts::kUpdateNoneFound)});
}

TEST_F(UpdateGui, TheAutomaticSwitchIsKeptAndTurnsTheStartUpCheckOff) {
    const QList<QAction*> actions = update_.Actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), gui::Q(texts::kUpdateCheckAction));
    QAction* automatic = actions[1];
    EXPECT_EQ(automatic->text(), gui::Q(texts::kUpdateAutoAction));
    EXPECT_TRUE(automatic->isCheckable());
    EXPECT_TRUE(automatic->isChecked());
    automatic->trigger();
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_NE(test::ReadBytes(ws_.Files().ViewSettings()).find("AutoUpdates=0"), std::string::npos);
    // Off: the start-up passes the check by, even with a new version waiting.
    EXPECT_FALSE(update_.CheckAtStart());
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/1.0.0.0");
    EXPECT_TRUE(hooks_.Messages().isEmpty());
}

TEST(UpdatedDesktopProgram, KeepsItsNewVersionOnceItCameUp) {
    // A portable install of the desktop program with the sample archive in
    // its folder, switched to a new version that has not started yet.
    test::TempDir dir;
    const fs::path root = dir / "inst";
    test::update::MakePortableInstall(root, {CORVEL_GUI_PATH}, "0.1.0.0");
    test::CopySampleArchive(root);
    const std::string bytes =
        test::update::HandMadePackage("0.1.0.1", {{"corvel-lotto", test::ReadBytes(CORVEL_GUI_PATH), "755"}});
    const auto package = update::ReadPackage(bytes);
    ASSERT_TRUE(package) << package.Error();
    TSilentProgress progress;
    update::InstallVersion(root, *package, {}, {}, progress);
    ASSERT_TRUE(fs::exists(root / "update-pending"));

    // The offscreen platform lets the program start with no display. Both markers must be gone
    // after one start, with "current" still on the new version.
    test::ChildProcess program((root / "corvel-lotto").string(), {"--report-startup"}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(program.Wait(std::chrono::minutes(2)), 0) << program.Err();
    EXPECT_NE(program.Err().find("startup"), std::string::npos) << program.Err();
    EXPECT_FALSE(fs::exists(root / "update-pending"));
    EXPECT_FALSE(fs::exists(root / "update-tried"));
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.0.1");
    // The data folder is the install folder, the same for every version.
    EXPECT_TRUE(fs::exists(root / "CorvelLotto_6x48.lsk"));
    EXPECT_FALSE(fs::exists(root / "versions" / "0.1.0.1" / "CorvelLotto_6x48.lsk"));
}

}  // namespace
}  // namespace corvel
