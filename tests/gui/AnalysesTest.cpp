// The analyses of the "Расширенная статистика" menu and the combination's
// detail window, offscreen on the sample archive.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QValueAxis>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "GraphChart.h"
#include "GraphShow.h"
#include "GraphWindow.h"
#include "SumDistributionWindow.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "dialogs/DetailsDialog.h"
#include "dialogs/RepeatsDialog.h"
#include "model/Progress.h"
#include "tabs/CombsTab.h"
#include "views/RepeatsAnalysis.h"

namespace corvel {
namespace {

// Adds nothing of its own. window_ and Run come from MainWindowTest.
class AnalysesTest : public test::MainWindowTest {
  protected:
};

TEST_F(AnalysesTest, TheRepeatsDialogShowsTheEnginesRowsAndALinePerMatchCount) {
    // The engine needs a progress object. This one lets it run without a dialog.
    TSilentProgress silent;
    // The expected result comes straight from the engine with the same 20 and 5 the dialog is
    // given.
    const TRepeatsAnalysis expected = AnalyzeRepeats(window_->Workspace().Archive().Draws(), 20, 5, silent);
    // The -1 values make the checks fail if the dialog is never read.
    int rows = -1, lines = -1;
    QString firstDraw;
    // Any other modal that appears is closed, so Run cannot hang on it.
    test::AnswerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<gui::RepeatsDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->LengthBox()->setValue(20);
        dialog->DepthBox()->setValue(5);
        dialog->Compute();
        // Read once every computation asked for has ended.
        auto read = std::make_shared<std::function<void()>>();
        *read = [&, dialog, read] {
            // Polls every 20 ms until the computation ends.
            if (dialog->Computing()) {
                QTimer::singleShot(20, dialog, *read);
                return;
            }
            rows = dialog->Rows()->rowCount();
            firstDraw = dialog->Rows()->item(0, 0)->text();
            // The chart has one line per count of matches, so the expected number of lines is
            // LargestMatch.
            lines = static_cast<int>(dialog->Chart()->Lines().size());
            test::SavePicture(dialog, "repeats.png");
            // Rejecting the dialog ends the modal loop, which lets Run return.
            dialog->reject();
        };
        // A zero delay runs the read once the dialog's own event loop is running.
        QTimer::singleShot(0, dialog, *read);
    });
    Run("AnalyzeRepeats");
    EXPECT_EQ(rows, static_cast<int>(expected.Rows.size()));
    EXPECT_EQ(firstDraw, QStringLiteral("1500"));
    EXPECT_EQ(lines, expected.LargestMatch);
    // The numbers are kept for the next time.
    EXPECT_EQ(window_->Workspace().Settings().View().ReadInt("TFormRepeats", "DrawsLength", 0), 20);
}

// Enter in either number field computes again with the typed number; the
// dialog stays open until its close button.
TEST_F(AnalysesTest, EnterInTheRepeatsDialogRecomputesAndKeepsItOpen) {
    TSilentProgress silent;
    const auto& draws = window_->Workspace().Archive().Draws();
    struct Step {
        int Length, Depth;
        bool InDepthField;
    };
    // Step one types a length of 7 with the depth at 3. Step two keeps 7 and types a depth of 12.
    const Step steps[] = {{7, 3, false}, {7, 12, true}};
    std::vector<int> rows;
    std::vector<bool> open;
    test::AnswerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<gui::RepeatsDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // One step at a time, each once the computation before it has ended
        // (the progress of a computation lets these timers run inside it).
        auto next = std::make_shared<std::size_t>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [&, dialog, next, step] {
            if (dialog->Computing()) {
                QTimer::singleShot(20, dialog, *step);
                return;
            }
            // Once a step has run, its result is recorded before the next step begins.
            if (*next > 0) {
                rows.push_back(dialog->Rows()->rowCount());
                open.push_back(dialog->isVisible());
            }
            // The loop stops after the last step, or early if Enter closed the dialog. An early
            // stop leaves too few records, and the size check then fails.
            if (*next == std::size(steps) || !dialog->isVisible()) {
                dialog->reject();
                return;
            }
            const Step& s = steps[(*next)++];
            QSpinBox* typed = s.InDepthField ? dialog->DepthBox() : dialog->LengthBox();
            QSpinBox* other = s.InDepthField ? dialog->LengthBox() : dialog->DepthBox();
            // The other field is set directly, and only the typed field goes through keystrokes.
            other->setValue(s.InDepthField ? s.Length : s.Depth);
            typed->setFocus();
            // Selecting the whole text makes the typed digits replace the old value instead of
            // adding to it.
            typed->findChild<QLineEdit*>()->selectAll();
            QTest::keyClicks(typed, QString::number(s.InDepthField ? s.Depth : s.Length));
            QTest::keyClick(typed, Qt::Key_Return);
            QTimer::singleShot(0, dialog, *step);
        };
        QTimer::singleShot(0, dialog, *step);
    });
    Run("AnalyzeRepeats");
    ASSERT_EQ(rows.size(), std::size(steps));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TRepeatsAnalysis expected = AnalyzeRepeats(draws, steps[i].Length, steps[i].Depth, silent);
        EXPECT_EQ(rows[i], static_cast<int>(expected.Rows.size())) << i;
        EXPECT_TRUE(open[i]) << i;
    }
    // The last depth typed, 12, is the one saved.
    EXPECT_EQ(window_->Workspace().Settings().View().ReadInt("TFormRepeats", "DrawsDeep", 0), 12);
}

// The sum distribution window: the axis over the sums a combination can
// have, a mark at each local peak only, and the bands named with their sums in
// a legend and a table that show them whole.
TEST_F(AnalysesTest, TheSumDistributionShowsItsBandsWhereTheyCanBeRead) {
    Run("TotalSumCombs");
    auto* shown = window_->findChild<gui::SumDistributionWindow*>(QStringLiteral("SumDistributionWindow"));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    // Lets the window finish its layout before sizes are read.
    QApplication::processEvents();
    // 21 is 1+...+6 and 273 is 43+...+48, which gives 253 possible sums.
    EXPECT_EQ(shown->Chart()->AxisX()->min(), 21);
    EXPECT_EQ(shown->Chart()->AxisX()->max(), 273);
    EXPECT_GE(shown->Chart()->AxisY()->min(), 0);
    const auto lines = shown->Chart()->Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1]->count(), 253);  // every sum of a combination, 21..273

    const TSumDistribution d = window_->Workspace().Views().SumDistribution();
    // Non-breaking spaces are turned into spaces so the plain-text legend can be matched.
    const QString legend =
        QTextDocumentFragment::fromHtml(shown->Legend()->text()).toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
    QTableWidget* bands = shown->Bands();
    ASSERT_EQ(bands->rowCount(), 3);
    for (int b = 0; b < 3; ++b) {
        const QString sums = QStringLiteral("%1-%2").arg(d.Bands[b].Lower).arg(d.Bands[b].Upper);
        EXPECT_TRUE(legend.contains(QStringLiteral("Диапазон %1: суммы %2").arg(b + 1).arg(sums)))
            << legend.toStdString();
        EXPECT_EQ(bands->item(b, 2)->text(), sums);
        // No cell text may be wider than its column.
        for (int c = 0; c < bands->columnCount(); ++c)
            EXPECT_GE(bands->columnWidth(c), bands->fontMetrics().horizontalAdvance(bands->item(b, c)->text()))
                << b << "," << c;
    }
    // The table and the wrapped legend fit the window.
    EXPECT_GE(shown->width(), bands->width());
    // The legend must be tall enough for its wrapped text.
    EXPECT_GE(shown->Legend()->height(), shown->Legend()->heightForWidth(shown->Legend()->width()));

    // Marks only at the local peaks of the draws' line.
    QLineSeries* drawn = shown->DrawsLine();
    ASSERT_NE(drawn, nullptr);
    const std::vector<int>& marked = shown->MarkedPoints();
    ASSERT_FALSE(marked.empty());
    // Marks have to be sparse, fewer than one point in five.
    EXPECT_LT(marked.size() * 5, static_cast<std::size_t>(drawn->count()));
    EXPECT_TRUE(drawn->pointLabelsVisible());
    const auto hidden = drawn->pointsConfiguration();
    for (int i = 0; i < drawn->count(); ++i) {
        const bool isMarked = std::find(marked.begin(), marked.end(), i) != marked.end();
        // A point that has its own configuration is a hidden label, so only the marked points show
        // their values.
        EXPECT_EQ(hidden.contains(i), !isMarked) << i;
    }
    // Each marked point is at least as high as every point within 8 on the x axis.
    for (int i : marked)
        for (int j = 0; j < drawn->count(); ++j)
            if (std::abs(drawn->at(j).x() - drawn->at(i).x()) <= 8) {
                EXPECT_LE(drawn->at(j).y(), drawn->at(i).y()) << i << " " << j;
            }
    shown->MarksBox()->setChecked(false);
    EXPECT_FALSE(drawn->pointLabelsVisible());
    shown->close();
}

TEST(SumDistributionPeaks, EachPointAboveItsNeighboursWithinTheRadius) {
    struct Case {
        const char* Name;
        std::vector<QPointF> Points;
        std::vector<int> Peaks;
    } const cases[] = {
        {"one point", {{50, 3}}, {0}},
        {"a hill", {{50, 1}, {51, 4}, {52, 2}}, {1}},
        {"equal heights: the leftmost", {{50, 5}, {52, 5}, {53, 1}}, {0}},
        {"two hills apart", {{40, 2}, {41, 6}, {60, 1}, {62, 3}}, {1, 3}},
        {"a lower hill too near", {{40, 9}, {45, 7}, {47, 1}}, {0}},
    };
    // With a radius of 8: in "a lower hill too near", 45 lies 5 from 40, which is higher, so only
    // index 0 is kept. In "two hills apart", 41 and 62 are 21 apart, so both are peaks.
    for (const Case& c : cases) EXPECT_EQ(gui::SumDistributionWindow::Peaks(c.Points, 8), c.Peaks) << c.Name;
}

TEST_F(AnalysesTest, TheCombinationsDetailsHaveNoDrawLines) {
    ASSERT_TRUE(window_->Workspace().Combinations().Paste("1 2 3 4 5 6\r\n"));
    QTableView* view = window_->Combs()->CombsView();
    // The details command acts on the current row.
    view->setCurrentIndex(view->model()->index(0, 0));
    QString first, sum;
    test::AnswerNextModal([&](QWidget* w) {
        auto* details = qobject_cast<gui::DetailsDialog*>(w);
        if (!details) {
            w->close();
            return;
        }
        first = details->Properties()->item(0, 0)->text();
        for (int r = 0; r < details->Properties()->rowCount(); ++r)
            if (details->Properties()->item(r, 0)->text() == QStringLiteral("Сумма тиража: все значения"))
                sum = details->Properties()->item(r, 1)->text();
        test::SavePicture(details, "details.png");
        details->reject();
    });
    Run("CombsInfo");
    EXPECT_FALSE(first.isEmpty());
    // The first property row must not be a draw's number.
    EXPECT_NE(first, QStringLiteral("Номер тиража:"));
    // 21 is 1+2+3+4+5+6, the sum of the pasted combination.
    EXPECT_EQ(sum, QStringLiteral("21"));
}

}  // namespace
}  // namespace corvel
