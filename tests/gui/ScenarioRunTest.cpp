// Running the current scenario from the "Сценарий" tab on the sample archive:
// the forecast stakes for the next draw, the test asks for its count, runs the
// offsets down to 1, restores the offset and shows the report beside random
// stakes; the stop asks first and leaves the offset where it came; the tabs
// are locked only while the scenario runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "GuiTestSupport.h"
#include "GuiText.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "QtUiHooks.h"
#include "ScenarioRunControl.h"
#include "dialogs/ScenarioReportDialog.h"
#include "TestSupport.h"
#include "tabs/ScenarioTab.h"

namespace corvel {
namespace {

// Builds a QString from UTF-8 bytes, because the expected Russian texts below are written as UTF-8
// literals.
QString U(const char* text) { return QString::fromUtf8(text); }

// Each test starts from the main window on the sample archive that MainWindowTest sets up, with
// two pasted combinations and a one-line scenario.
class ScenarioRunTest : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        tab_ = window_->Scenario();
        control_ = tab_->RunControl();
        // The report is captured into report_ instead of being shown, so an empty report_ means no
        // report was produced.
        control_->ShowReport = [this](const QString& report) { report_ = report; };
        ASSERT_TRUE(Ws().Combinations().Paste("1 2 3 4 5 6\r\n7 8 9 10 11 12\r\n"));
        // A scenario line is its start field, then seven filter fields (a single space when
        // unused), then the comment, all separated by "|".
        ASSERT_TRUE(Ws().Scenario().Add("CURR#LAST| | | | | | | |Последняя"));
    }
    // Refreshes every action first, so isEnabled reflects the current state; a missing action
    // fails the test and counts as disabled.
    bool Enabled(const char* name) {
        window_->Actions().UpdateAll();
        QAction* action = window_->Actions().Find(name);
        EXPECT_NE(action, nullptr) << name;
        return action && action->isEnabled();
    }
    void Run(const char* name) {
        window_->Actions().UpdateAll();
        QAction* action = window_->Actions().Find(name);
        // ASSERT_NE in a void helper returns only from Run, so the test goes on after a missing
        // action, with the failure recorded.
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Reads every record of the stakes file in file order and drops the separators.
    std::vector<TStakeRec> Stakes() {
        std::vector<TStakeRec> out;
        const TStakesFile& file = Ws().Stakes().File();
        for (std::int64_t i = 0; i < file.Count(); ++i)
            if (const TStakeRec rec = file.Read(i); !rec.IsSeparator()) out.push_back(rec);
        return out;
    }
    // Finds the tab's status label by its object name.
    QString Panel(const char* name) { return tab_->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    gui::ScenarioTab* tab_ = nullptr;
    gui::ScenarioRunControl* control_ = nullptr;
    QString report_;
};

TEST_F(ScenarioRunTest, TheForecastStakesForTheNextDraw) {
    ASSERT_TRUE(Enabled("ScriptRun"));
    EXPECT_FALSE(Enabled("ScriptStop"));
    Run("ScriptRun");
    const auto stakes = Stakes();
    ASSERT_EQ(stakes.size(), 1u);
    // The forecast goes to the draw after the archive's last one.
    EXPECT_EQ(stakes[0].Draw, 1501);
    // The stake's comment joins a run prefix, the line's comment and, after " @ ", the line's
    // start field.
    EXPECT_EQ(stakes[0].Comment(), "01.000: Последняя @ CURR#LAST");
    EXPECT_EQ(Panel("ScenarioStakesPanel"), U("Ставок: 1"));
    EXPECT_EQ(Panel("ScenarioTextPanel"), U("Сценарий завершен!"));
    // A plain run produces no report; only the test run does.
    EXPECT_TRUE(report_.isEmpty());
    EXPECT_TRUE(window_->LeftTabs()->isEnabled());
}

TEST_F(ScenarioRunTest, TheTestAsksForItsCountAndShowsTheReport) {
    int asked = 0;
    // Replaces the count dialog: it receives the largest allowed count and the proposed one (10),
    // and answering 3 runs three test cycles.
    control_->SetCountAsker([&](int maximum, int proposed) {
        asked = maximum;
        EXPECT_EQ(proposed, 10);
        return 3;
    });
    bool lockedWhileRunning = false;
    auto& runner = control_->Runner();
    // Keeps the original handler, which updates the panels, and chains it so the lock can be
    // sampled while the runner is still running.
    auto panels = runner.StateChanged;
    runner.StateChanged = [&] {
        panels();
        if (runner.Running()) lockedWhileRunning = !window_->LeftTabs()->isEnabled() && !tab_->View()->isEnabled();
    };
    Run("ScriptTest");
    EXPECT_EQ(asked, 1499);
    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_TRUE(window_->LeftTabs()->isEnabled());
    // After the test, the archive offset is back at 0, where it started.
    EXPECT_EQ(Ws().Archive().Offset(), 0);
    const auto stakes = Stakes();
    ASSERT_EQ(stakes.size(), 3u);
    // Test stakes are checked against their draws as they are made.
    for (const TStakeRec& rec : stakes) EXPECT_TRUE(rec.Checked);
    EXPECT_TRUE(report_.contains(U("Случайные тиражи:")));
    EXPECT_TRUE(report_.contains(U("Тиражей: 3, ставок: 3")));
    // The report is also written to a file named ScriptReport_ in the data folder.
    bool saved = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        saved = saved || e.path().filename().string().starts_with("ScriptReport_");
    EXPECT_TRUE(saved);
}

// The real count dialog: cancelling it runs nothing; OK runs the count typed.
TEST_F(ScenarioRunTest, TheCountDialogCancelledRunsNoTest) {
    // A failing ASSERT inside the handler returns only from the lambda; reject then closes the
    // dialog as Cancel would.
    test::AnswerNextModal([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), U("Количество тестов"));
        EXPECT_EQ(input->intValue(), 10);
        input->reject();
    });
    Run("ScriptTest");
    EXPECT_TRUE(Stakes().empty());
    EXPECT_TRUE(report_.isEmpty());
    test::AnswerNextModal([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(input, nullptr);
        // Two typed in gives two stakes, one per cycle, because the scenario has a single line.
        input->setIntValue(2);
        input->accept();
    });
    Run("ScriptTest");
    EXPECT_EQ(Stakes().size(), 2u);
}

TEST_F(ScenarioRunTest, TheStopAsksFirstAndLeavesTheOffsetWhereItCame) {
    control_->SetCountAsker([](int, int) { return 3; });
    auto& runner = control_->Runner();
    auto panels = runner.StateChanged;
    // At cycle 2 the handler queues a Yes for the confirmation and triggers the stop; the
    // StopRequested check stops it from doing this again when StateChanged fires once more during
    // the same cycle.
    runner.StateChanged = [&] {
        panels();
        if (runner.Cycle() != 2 || runner.StopRequested()) return;
        // The person presses the stop and confirms.
        test::AnswerNextModal([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) box->done(QMessageBox::Yes);
        });
        ASSERT_TRUE(Enabled("ScriptStop"));
        Run("ScriptStop");
    };
    Run("ScriptTest");
    // A stopped test leaves the offset at 2, where the run stood, instead of restoring 0; only the
    // first cycle's stake was made.
    EXPECT_EQ(Ws().Archive().Offset(), 2);
    EXPECT_EQ(Stakes().size(), 1u);
    EXPECT_FALSE(runner.Running());
    EXPECT_TRUE(Enabled("ScriptRun"));
}

// The report window: the text, and for the chosen line its balance by tested
// draw between the 5 % and 95 % of the random draws.
TEST_F(ScenarioRunTest, TheReportWindowDrawsTheBalanceOfTheChosenLine) {
    // A second line gives the report two lines, so combo index 1 is "Строка 2".
    ASSERT_TRUE(Ws().Scenario().Add("CURR#FIRST| | | | | | | |Первая"));
    control_->SetCountAsker([](int, int) { return 4; });
    Run("ScriptTest");
    gui::ScenarioReportDialog dialog(report_, control_->Runner().Report());
    dialog.resize(900, 640);
    dialog.show();
    EXPECT_EQ(dialog.Text()->toPlainText(), report_);
    ASSERT_EQ(dialog.Lines()->count(), 2);
    EXPECT_EQ(dialog.Lines()->itemText(1), U("Строка 2: CURR#FIRST| | | | | | | |Первая"));
    dialog.Lines()->setCurrentIndex(1);
    // series[0] is the 5 %–95 % band and series[2] the line's balance; the middle series is not
    // checked here.
    const QList<QAbstractSeries*> series = dialog.Chart()->chart()->series();
    ASSERT_EQ(series.size(), 3);
    auto* band = qobject_cast<QAreaSeries*>(series[0]);
    auto* balance = qobject_cast<QLineSeries*>(series[2]);
    ASSERT_NE(band, nullptr);
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->name(), U("Баланс строки"));
    ASSERT_EQ(balance->count(), 4);
    const auto& points = control_->Runner().Report().Lines[1].Chance.Series;
    for (int i = 0; i < 4; ++i) {
        // With four tested draws, x runs 1497, 1498, 1499, 1500, one point per draw, and y is
        // taken from the report's series.
        EXPECT_EQ(balance->at(i).x(), 1497 + i);
        EXPECT_EQ(balance->at(i).y(), points[static_cast<std::size_t>(i)].Balance);
        EXPECT_LE(band->lowerSeries()->at(i).y(), band->upperSeries()->at(i).y());
    }
}

// The whole list for two draws would take 7 GB: the desktop program asks,
// and a "no" makes no stakes.
TEST_F(ScenarioRunTest, StakesOverAGigabyteAskFirst) {
    // Only FULL#ALL is left in the scenario, so the size question comes from that line alone.
    ASSERT_TRUE(Ws().Scenario().Clear());
    ASSERT_TRUE(Ws().Scenario().Add("FULL#ALL"));
    control_->SetCountAsker([](int, int) { return 2; });
    QString question;
    test::AnswerNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->done(QMessageBox::No);
    });
    Run("ScriptTest");
    EXPECT_TRUE(question.contains(U("около 7.1 ГБ"))) << question.toStdString();
    EXPECT_TRUE(Stakes().empty());
    // Answering No leaves no stakes and also restores the offset to 0.
    EXPECT_EQ(Ws().Archive().Offset(), 0);
}

TEST_F(ScenarioRunTest, DeletingTheRunLogsKeepsEveryOtherFile) {
    test::WriteBytes(dir_ / "ScriptLog_2026-12-01-10-00-00.txt", "log");
    test::WriteBytes(dir_ / "ScriptLog_2026-12-02-10-00-00.txt", "log");
    test::WriteBytes(dir_ / "ScriptReport_2026-12-02-10-00-00.txt", "report");
    // Whatever modal window follows the deletion is closed so the run does not block.
    test::AnswerNextModal([](QWidget* w) { w->close(); });
    Run("LogsDelete");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ScriptLog_2026-12-01-10-00-00.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ScriptLog_2026-12-02-10-00-00.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "ScriptReport_2026-12-02-10-00-00.txt"));
    // Only ScriptLog_ files go; the report and the archive stay.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "CorvelLotto_6x48.ldr"));
}

}  // namespace
}  // namespace corvel
