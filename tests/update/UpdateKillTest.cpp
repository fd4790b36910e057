// An installation killed with SIGKILL at every moment it can be interrupted,
// and the real `corvel update --install` killed at random times: afterwards
// the install always starts, with the old version or the complete new one,
// never a mixture, and a new installation finishes the job.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>

#include "UpdateFixtures.h"
#include "cli/CliRunner.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::update::FilesOf;

class KilledUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        test::update::MakePortableInstall(pristine_, {CORVEL_CLI_PATH}, "0.1.0.0");
        fs::create_directories(release_ / "help");
        fs::copy_file(CORVEL_CLI_PATH, release_ / "corvel");
        test::WriteBytes(release_ / "help" / "index.html", "<h1>0.1.0.1</h1>");
        test::WriteBytes(release_ / "whatsnew.txt", std::string(200000, 'n'));
        test::update::MakePackage(release_, "0.1.0.1", dir_ / "SelfUpdate_0.1.0.1.upd", config_);
        oldFiles_ = FilesOf(pristine_ / "current/");
        newFiles_ = FilesOf(release_);
    }

    // A fresh copy of the install before the update.
    void Reset() const {
        fs::remove_all(root_);
        fs::copy(pristine_, root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    test::ProcessResult Start(const std::vector<std::string>& args) const {
        return test::update::RunTool((root_ / "corvel").string(), args);
    }

    // The install starts, and with whole files of one of the two versions;
    // an interrupted installation is then finished by running it again.
    void ExpectWholeAndRecoverable(const std::string& when) const {
        const auto files = FilesOf(root_ / "current/");
        const bool isOld = files == oldFiles_, isNew = files == newFiles_;
        ASSERT_TRUE(isOld || isNew) << when << ": current holds a mixture";
        auto r = Start({"update", "--check", "--url", config_.string()});
        ASSERT_EQ(r.ExitCode, 0) << when << ": " << r.Err;
        EXPECT_EQ(test::Lines(r.Out).front(),
                  std::string("Текущая версия программы: ") + (isOld ? "0.1.0.0" : "0.1.0.1"))
            << when;
        if (isOld) {
            r = Start({"update", "--install", "--url", config_.string()});
            ASSERT_EQ(r.ExitCode, 0) << when << ": " << r.Err;
        }
        EXPECT_EQ(FilesOf(root_ / "current/"), newFiles_) << when;
        for (const std::string& entry : test::FolderEntries(root_ / "versions"))
            EXPECT_FALSE(entry.starts_with(".")) << when << ": " << entry << " left behind";
    }

    test::TempDir dir_;
    fs::path pristine_ = dir_ / "pristine";
    fs::path root_ = dir_ / "inst";
    fs::path release_ = dir_ / "release";
    fs::path config_ = dir_ / "Tessary_AU.cfg";
    std::map<std::string, std::string> oldFiles_, newFiles_;
};

TEST_F(KilledUpdate, AtEveryMomentOfTheInstallation) {
    Reset();
    const auto whole = test::update::RunTool(CORVEL_UPDATE_CHILD_PATH, {root_.string(), config_.string(), "0"});
    ASSERT_EQ(whole.ExitCode, 0) << whole.Err;
    const int moments = std::stoi(whole.Out);
    // The copy of the old files, the package's files, the flushes, the
    // rename, the marker and the switch.
    ASSERT_GE(moments, 8);
    for (int k = 1; k <= moments; ++k) {
        Reset();
        const auto killed =
            test::update::RunTool(CORVEL_UPDATE_CHILD_PATH, {root_.string(), config_.string(), std::to_string(k)});
        ASSERT_EQ(killed.ExitCode, 128 + SIGKILL) << "moment " << k << ": " << killed.Err;
        ExpectWholeAndRecoverable("killed at moment " + std::to_string(k) + " of " + std::to_string(moments));
    }
}

TEST_F(KilledUpdate, TheCommandAtRandomTimes) {
    // How long a whole installation takes here, to spread the kills over it.
    Reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Start({"update", "--install", "--url", config_.string()}).ExitCode, 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(20240613);
    std::uniform_int_distribution<long> delay(0, took.count());
    for (int round = 0; round < 8; ++round) {
        Reset();
        const long after = delay(random);
        {
            test::ChildProcess child((root_ / "corvel").string(), {"update", "--install", "--url", config_.string()});
            std::this_thread::sleep_for(std::chrono::microseconds(after));
            child.Signal(SIGKILL);
            child.Wait(30s);
        }
        ExpectWholeAndRecoverable("killed after " + std::to_string(after) + " us");
    }
}

}  // namespace
}  // namespace corvel
