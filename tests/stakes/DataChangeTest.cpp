// One change of the data folder, whole or not at all: committed, given up,
// and put right from its journal after a crash (the journal as the crashed
// change left it on the disk), also when the end of a committed change
// cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "model/Errors.h"
#include "model/GameSettings.h"
#include "stakes/DataChange.h"
#include "stakes/StakeCheck.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

TStakeRec StakeFor(std::int32_t draw) {
    TStakeRec r;
    r.Kind = TStakeKind::Manual;
    r.Draw = draw;
    r.Stake = {6, {1, 2, 3, 4, 5, 6}};
    r.Hits.Count = -1;
    r.SetComment("c");
    return r;
}

class DataChangeTest : public testing::Test {
  protected:
    void SetUp() override {
        file_.Open();
        file_.Append(StakeFor(1));
        test::WriteBytes(dir_ / "CorvelLotto_6x48.ltb", "old");
        before_ = test::ReadBytes(file_.Path());
    }
    fs::path Journal() const { return DataChangeJournal(dir_.path()); }
    test::TempDir dir_;
    TStakesFile file_{dir_ / "CorvelLotto_6x48.lsk"};
    std::string before_;
};

TEST_F(DataChangeTest, ACommitPutsEverythingInPlaceAndLeavesNothingBehind) {
    std::vector<std::string> events;
    {
        TDataChange change(dir_.path(), file_);
        change.BeginAppend();
        EXPECT_TRUE(fs::exists(Journal()));
        file_.Append(StakeFor(2));
        change.Stage(dir_ / "CorvelLotto_6x48.ltb", "new");
        EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.ltb"), "old");
        change.AfterCommit([&] { events.push_back("committed"); });
        change.AfterRollback([&] { events.push_back("rolled back"); });
        change.Commit();
    }
    EXPECT_EQ(events, std::vector<std::string>{"committed"});
    EXPECT_EQ(file_.Count(), 2);
    EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.ltb"), "new");
    EXPECT_EQ(test::FolderEntries(dir_.path()),
              (std::vector<std::string>{"CorvelLotto_6x48.lsk", "CorvelLotto_6x48.ltb"}));
}

TEST_F(DataChangeTest, AChangeGivenUpTakesTheAppendBack) {
    std::vector<std::string> events;
    {
        TDataChange change(dir_.path(), file_);
        change.BeginAppend();
        file_.Append(StakeFor(2));
        change.Stage(dir_ / "CorvelLotto_6x48.ltb", "new");
        change.AfterRollback([&] { events.push_back("rolled back"); });
    }
    EXPECT_EQ(events, std::vector<std::string>{"rolled back"});
    EXPECT_EQ(test::ReadBytes(file_.Path()), before_);
    EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.ltb"), "old");
    EXPECT_EQ(test::FolderEntries(dir_.path()),
              (std::vector<std::string>{"CorvelLotto_6x48.lsk", "CorvelLotto_6x48.ltb"}));
}

// A crash after the journal said "begun": the append and the staged file go.
TEST_F(DataChangeTest, AnInterruptedAppendIsTakenBackWhenTheFolderIsOpened) {
    std::string journal, appended;
    {
        TDataChange change(dir_.path(), file_);
        change.BeginAppend();
        file_.Append(StakeFor(2));
        file_.Append(StakeFor(3));
        change.Stage(dir_ / "CorvelLotto_6x48.ltb", "new");
        journal = test::ReadBytes(Journal());
        appended = test::ReadBytes(file_.Path());
    }
    // The files as the killed process left them.
    test::WriteBytes(file_.Path(), appended + "partial");
    test::WriteBytes(Journal(), journal);
    test::WriteBytes(dir_ / ".CorvelLotto_6x48.ltb.~new", "new");
    const auto notes = RecoverDataChange(dir_.path(), file_.Path());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("отменена"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("записей: 3"), std::string::npos) << notes[0];  // two records and the partial one
    EXPECT_EQ(test::ReadBytes(file_.Path()), before_);
    EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.ltb"), "old");
    EXPECT_EQ(test::FolderEntries(dir_.path()),
              (std::vector<std::string>{"CorvelLotto_6x48.lsk", "CorvelLotto_6x48.ltb"}));
    // Nothing more to do the next time.
    EXPECT_TRUE(RecoverDataChange(dir_.path(), file_.Path()).empty());
}

// A committed check whose staged file cannot be put in place (a folder
// stands in its way): the change stays in its journal, later changes are
// refused, and the next opening finishes it - the file and the checked stakes.
TEST_F(DataChangeTest, ACommittedChangeWhoseEndFailsIsFinishedFromItsJournal) {
    const TDrawsArray draws = {test::MakeDraw(1, {1, 2, 3, 40, 41, 42})};
    TConfigData config;
    config.Cost = TMoney::FromDouble(1);
    fs::create_directories(dir_ / "rated" / "inside");
    {
        TDataChange change(dir_.path(), file_);
        const TStakeCheckPlan plan = PlanStakeCheck(file_, draws, config, nullptr);
        ASSERT_EQ(plan.Result.Checked, 1);
        change.Stage(dir_ / "rated", "ratings");
        change.SetCheck(plan.Redo);
        try {
            change.Commit();
            ADD_FAILURE() << "the commit cannot end";
        } catch (const ECorvelError& e) {
            EXPECT_NE(std::string(e.what()).find("при следующем открытии"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::exists(Journal()));
    {
        TDataChange next(dir_.path(), file_);
        EXPECT_THROW(next.BeginAppend(), ECorvelError);
    }
    EXPECT_TRUE(fs::exists(Journal())) << "a refused change leaves the journal alone";
    fs::remove_all(dir_ / "rated");
    const auto notes = RecoverDataChange(dir_.path(), file_.Path());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("завершена"), std::string::npos) << notes[0];
    EXPECT_EQ(test::ReadBytes(dir_ / "rated"), "ratings");
    const TStakeRec checked = file_.Read(0);
    EXPECT_TRUE(checked.Checked);
    EXPECT_EQ(checked.Hits.Count, 3);
    EXPECT_FALSE(fs::exists(Journal()));
}

TEST_F(DataChangeTest, AJournalThatCannotBeReadIsKeptAsideAndTheFilesStay) {
    file_.Append(StakeFor(2));
    const std::string files = test::ReadBytes(file_.Path());
    test::WriteBytes(Journal(), "CVJ1 not a journal");
    const auto notes = RecoverDataChange(dir_.path(), file_.Path());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("CorvelLotto_6x48.jnl.1.bak"), std::string::npos) << notes[0];
    EXPECT_EQ(test::ReadBytes(file_.Path()), files);
    EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.jnl.1.bak"), "CVJ1 not a journal");
    EXPECT_FALSE(fs::exists(Journal()));
}

}  // namespace
}  // namespace corvel
